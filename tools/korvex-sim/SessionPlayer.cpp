/*
 * Plays one scenario session end to end. setUp resets the host and toolkit, arms the session's
 * faults, shapes the project and loads the bundle. run then passes each step to play, capturing
 * the state before and after it and storing the changes, the new log findings, any new toolkit
 * faults and the reason in a StepRecord; it stops at the first step that fails. After the steps,
 * run takes the palette and menus, quits the host, collects leaks and quit findings and writes the
 * final outputs. reportData feeds both the final report and the snapshot steps, and writeOutputs
 * turns it into files.
 */
#include "tools/korvex-sim/SessionPlayer.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ostream>

#include "host/sim/Host.hpp"
#include "tools/korvex-sim/PaletteView.hpp"
#include "tools/korvex-sim/ProjectText.hpp"
#include "tools/korvex-sim/SvgPictures.hpp"

namespace krx::sim::tool {
namespace {

// Empty when the file was written, else why not.
QString writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A write shorter than the content counts as a failure, just like a failed open.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()) {
        return {};
    }
    return file.errorString();
}

}  // namespace

// host_ refers to the process-wide Host, so a SessionPlayer works on whatever state that singleton
// holds; setUp resets it before anything else.
SessionPlayer::SessionPlayer(const Scenario& scenario, const OutputFolder& output, PlayerOptions options)
    : scenario_(scenario),
      output_(output),
      options_(std::move(options)),
      host_(Host::instance()),
      log_(output.logFile()) {}

// The log tail returns only lines appended since its previous read, so each call covers the
// interval since the last one: the bundle load, one step, or the quit.
QStringList SessionPlayer::newFindings() {
    return findingsIn(log_.readNewLines(), output_.home);
}

bool SessionPlayer::setUp(QString* reason) {
    host_.reset();
    toolkit::Toolkit::instance().reset();
    // The faults are armed after both resets and before the project is shaped and the bundle
    // loaded, so the host's refusals apply from the bundle's first call on.
    armFaults(host_, options_.faults.faults);

    Project& project = host_.project();
    const ProjectSetup& setup = scenario_.project;
    if (!setup.stories.empty()) {
        project.stories.clear();
        for (const StorySetup& story : setup.stories) {
            project.stories.push_back(
                {static_cast<Int16>(story.index), story.level, GS::UniString(story.name.toStdU16String())});
        }
        // The current story is 0 when the scenario defines a story with index 0, otherwise the
        // first listed story's index; for stories -1, 1, 2 it becomes -1.
        project.currentStory = project.story(0) != nullptr ? 0 : project.stories.front().index;
    }
    for (const QString& layer : setup.layers) {
        project.layers.push_back({layer.toStdString(), false});
    }
    if (setup.story) {
        // The start story is checked against the stories now in the project, the scenario's or the
        // host's defaults. A miss fails before the bundle is loaded.
        if (project.story(static_cast<Int16>(*setup.story)) == nullptr) {
            *reason = QString("the project has no story %1").arg(*setup.story);
            return false;
        }
        project.currentStory = static_cast<Int16>(*setup.story);
    }
    project.projection.isPersp = setup.perspective;
    if (setup.window && setup.window->type == "3D") {
        // A 3D start window makes the 3D model both the current window and the current database.
        project.currentWindow = {APIWind_3DModelID, project.model3DId};
        project.currentDatabase = project.model3DId;
    }

    std::string error;
    module_ = host_.loadBundle(options_.bundle.toStdString(), &error);
    // A module of 0 means the load failed; otherwise the value is later used to pick this bundle's
    // menu items out of the host's.
    if (module_ == 0) {
        *reason = "the bundle " + options_.bundle + " could not be loaded: " + QString::fromStdString(error);
        return false;
    }
    return true;
}

// Each action name maps to exactly one handler; any other name fails with "unknown step".
bool SessionPlayer::play(const Step& step, QString* reason) {
    const QString& action = step.action;
    if (action == "menu") {
        return chooseMenu(step, reason);
    }
    if (action == "drop") {
        return dropInterfaceFile(host_, step.args.value("file").toString(), output_.korvexFolder(),
                                 output_.logFile(), options_.drop, reason);
    }
    if (action == "window") {
        return switchWindow(step, reason);
    }
    if (action == "story") {
        return goToStory(step, reason);
    }
    if (action == "select") {
        return selectRows(step, reason);
    }
    if (action == "choose") {
        return choosePopup(step, reason);
    }
    if (action == "import") {
        return clickImport(step, reason);
    }
    if (action == "contextMenu") {
        return openContextMenu(step, reason);
    }
    if (action == "sort") {
        return sortBy(step, reason);
    }
    if (action == "search") {
        return search(step, reason);
    }
    if (action == "answerAlert") {
        // The answer is queued before the alert appears; alertAnswers_ lets reportData count the
        // answers no alert used.
        driver_.answerNextAlert(step.args.value("button").toString().toStdString());
        ++alertAnswers_;
        return true;
    }
    if (action == "settings") {
        return changeSettings(step, reason);
    }
    if (action == "project") {
        return projectEvent(step, reason);
    }
    if (action == "undo") {
        return undo(reason);
    }
    if (action == "snapshot") {
        const QString name = step.args.value("name").toString();
        const QString folder = output_.file("snapshots/" + name);
        if (!QDir().mkpath(folder)) {
            *reason = folder + " cannot be made";
            return false;
        }
        // A snapshot writes the non-final outputs: the palette and menus are read live and the
        // quit findings stay empty.
        writeOutputs(folder, false, name);
        return true;
    }
    *reason = "unknown step";
    return false;
}

int SessionPlayer::run(std::ostream& err) {
    QString reason;
    int status = 0;
    // A failed setUp still leads to the quit and the outputs, with no steps played, so the report
    // can show setUpFailure_.
    if (!setUp(&reason)) {
        setUpFailure_ = reason;
        err << "korvex-sim: " << reason.toStdString() << std::endl;
        status = 1;
    }
    // Everything the add-on logged while the bundle loaded belongs to the start, not to step 1.
    startFindings_ = newFindings();
    const int count = static_cast<int>(scenario_.steps.size());
    for (const Step& step : status == 0 ? scenario_.steps : std::vector<Step>{}) {
        if (options_.progress != nullptr) {
            *options_.progress << "korvex-sim: step " << step.number << "/" << count << ": "
                               << step.text.toStdString() << std::endl;
        }
        const StateCapture before = captureState(host_, driver_, module_);
        StepRecord record{step, false, {}, {}, {}};
        reason.clear();
        // Only faults raised after this count belong to the step.
        const std::size_t faultsBefore = toolkit::Toolkit::instance().faults().size();
        record.done = play(step, &reason);
        // Whatever the step set going on the main thread is part of it.
        host_.processPending();
        // A toolkit fault (an alert nobody answered, an item that is not there) means the person
        // could not do what the step says.
        const std::vector<std::string> faults = toolkit::Toolkit::instance().faults();
        // A handler that returned true is still marked failed when the toolkit recorded new
        // faults; their messages are appended after any reason, joined by "; ", so two faults "a"
        // and "b" with an empty reason give "a; b".
        if (record.done && faults.size() > faultsBefore) {
            record.done = false;
            for (std::size_t i = faultsBefore; i < faults.size(); ++i) {
                reason += (reason.isEmpty() ? "" : "; ") + QString::fromStdString(faults[i]);
            }
        }
        // The after capture follows processPending, so work the step queued on the main thread
        // shows among its changes.
        record.changes = describeChanges(before, captureState(host_, driver_, module_));
        record.findings = newFindings();
        record.failure = reason;
        records_.push_back(record);
        // The failed step is recorded, but the later steps are neither played nor recorded.
        if (!record.done) {
            err << "korvex-sim: step " << step.number << " (" << step.text.toStdString()
                << ") could not be carried out: " << reason.toStdString() << std::endl;
            status = 1;
            break;
        }
    }

    // What the person sees is gone once the add-on is unloaded: take it first.
    finalPalette_ = PaletteView::render(driver_);
    for (const auto& [text, state] : captureState(host_, driver_, module_).menus) {
        finalMenus_ << text + ": " + state;
    }
    // The host's quit returns the leak report lines, which go into the final report.
    for (const std::string& line : host_.quit().lines) {
        leaks_ << QString::fromStdString(line);
    }
    quit_ = true;
    quitFindings_ = newFindings();
    // Call keys are written only when a file for them was given. Failing to write them is reported
    // on err but does not change the status.
    if (!options_.faults.recordCalls.isEmpty() &&
        !writeCallKeys(options_.faults.recordCalls, host_.calls(), &reason)) {
        err << "korvex-sim: " << reason.toStdString() << std::endl;
    }
    writeOutputs(output_.path, true, {});
    // Any output that could not be written makes the run fail even when every step succeeded.
    for (const QString& failure : outputFailures_) {
        err << "korvex-sim: not written: " << failure.toStdString() << std::endl;
        status = 1;
    }
    if (options_.progress != nullptr) {
        *options_.progress << "korvex-sim: report written to " << output_.file("report.md").toStdString()
                           << std::endl;
    }
    return status;
}

// final selects between the values saved after the quit and live values while the add-on is still
// loaded; the quit findings exist only in the final report.
ReportData SessionPlayer::reportData(bool final) const {
    ReportData data;
    data.scenario = scenario_.path;
    data.bundle = options_.bundle;
    data.stepCount = static_cast<int>(scenario_.steps.size());
    data.steps = records_;
    data.final = final;
    data.setUpFailure = setUpFailure_;
    data.startFindings = startFindings_;
    data.quitFindings = final ? quitFindings_ : QStringList();
    data.faults = describeFaults(options_.faults.faults, host_.calls());
    const Project& project = host_.project();
    // The elements are reduced to a type map so that countByType gives the same wording as the
    // step changes.
    std::map<API_Guid, API_ElemTypeID> elements;
    for (const auto& [guid, record] : project.elements) {
        elements.emplace(guid, record.element.header.typeID);
    }
    data.elementCounts = countByType(elements);
    std::vector<const DatabaseRecord*> databases;
    for (const auto& entry : project.databases) {
        // Floor plan and 3D databases are left out. The rest are listed in ascending seq order
        // under their labels.
        if (entry.second.type != APIWind_FloorPlanID && entry.second.type != APIWind_3DModelID) {
            databases.push_back(&entry.second);
        }
    }
    std::sort(databases.begin(), databases.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    const std::map<API_DatabaseUnId, QString> labels = databaseLabels(project);
    for (const DatabaseRecord* db : databases) {
        data.databases << labels.at(db->id);
    }
    data.groups = project.groups.size();
    data.undoEntries = host_.undoNames().size();
    const auto& toolkit = toolkit::Toolkit::instance();
    data.alerts = toolkit.alerts().size();
    int answered = 0;
    for (const toolkit::AlertRecord& alert : toolkit.alerts()) {
        if (!alert.scripted) {
            data.unansweredAlerts << QString::fromStdString("\"" + alert.largeText + "\"");
        }
        answered += alert.scripted ? 1 : 0;
    }
    // Unused answers are the answerAlert steps minus the alerts that took a scripted answer, never
    // below zero: 3 answers and 2 scripted alerts give 1, and 1 answer with 2 scripted alerts
    // gives 0.
    data.unusedAlertAnswers = std::max(0, alertAnswers_ - answered);
    if (final) {
        data.palette = finalPalette_;
        data.menus = finalMenus_;
        data.leakReportTaken = quit_;
        data.leaks = leaks_;
    } else {
        data.palette = PaletteView::render(driver_);
        for (const auto& [text, state] : captureState(host_, driver_, module_).menus) {
            data.menus << text + ": " + state;
        }
    }
    for (const std::string& fault : toolkit.faults()) {
        data.toolkitFaults << QString::fromStdString(fault);
    }
    for (const CallRecord& call : host_.offMainThreadCalls()) {
        data.offMainThreadCalls << QString::fromStdString(call.function +
                                                          (call.selector.empty() ? "" : " " + call.selector));
    }
    return data;
}

void SessionPlayer::writeOutputs(const QString& folder, bool final, const QString& snapshotName) {
    ReportData data = reportData(final);
    data.snapshotName = snapshotName;
    // The pictures are listed in the marker before the first is written, so that a run stopped while
    // writing them leaves none the next run would take for a stranger's file.
    QString error;
    // Only the final write records its picture names in the output folder's marker; snapshot
    // folders are not recorded.
    if (final && !recordOutputs(output_, pictureNames(host_.project()), &error)) {
        data.outputErrors << error;
    }
    data.pictures = writePictures(host_.project(), folder, &data.outputErrors);
    const QString snapshot = folder + "/snapshot.json";
    const QString snapshotError = writeFile(snapshot, QByteArray::fromStdString(host_.snapshotJson()));
    if (!snapshotError.isEmpty()) {
        data.outputErrors << snapshot + ": " + snapshotError;
    }
    const QString log = folder + "/KorvexLumivo.log";
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(log);
    if (QFileInfo::exists(output_.logFile()) && !QFile::copy(output_.logFile(), log)) {
        data.outputErrors << log + ": cannot be written";
    }
    // The errors so far are added to outputFailures_ before report.md is written. A failure to
    // write the report itself cannot appear inside it, so it is added separately.
    outputFailures_ << data.outputErrors;
    // Last, so that it names whatever else could not be written.
    const QString reportError = writeFile(folder + "/report.md", reportMarkdown(data).toUtf8());
    if (!reportError.isEmpty()) {
        outputFailures_ << folder + "/report.md: " + reportError;
    }
}

}  // namespace krx::sim::tool
