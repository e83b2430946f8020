/*
 * Command-line entry of the session simulator: it reads the options and the scenario path, checks
 * each in turn and prepares the output folder. It then moves into the sandbox and the scenario's
 * folder, and hands the scenario to SessionPlayer, whose status it returns. The order is needed:
 * the output folder and bundle are resolved against the starting directory before the current
 * directory changes. After the session, recordOutputs lists what was written, which the next run's
 * output folder check relies on to decide what it may remove.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <iostream>

#include "tools/korvex-sim/FaultOptions.hpp"
#include "tools/korvex-sim/OutputFolder.hpp"
#include "tools/korvex-sim/Scenario.hpp"
#include "tools/korvex-sim/SessionPlayer.hpp"

namespace {

// Status for a wrong command line, a refused output folder or an invalid scenario; the session
// itself returns 0 or 1.
constexpr int kExitUsage = 2;

// Shown by --help as the tool's description; it is the full reference for the scenario format, so
// it has to change with the scenario reader.
const char* const kDescription =
    "Plays a scripted session of a person and of Sorvane against the simulated Archicad with the Korvex\n"
    "Lumivo bundle loaded, and writes what happened into the output folder:\n"
    "  report.md         each step with what it changed, the palette as the person sees it at the end, the\n"
    "                    menu's check marks and the host's leak report\n"
    "  snapshot.json     the simulated host's whole state at the end\n"
    "  KorvexLumivo.log  the add-on's debug log of this run\n"
    "  *.svg             floor-plan.svg, and one picture per worksheet, section and elevation holding "
    "pictures\n"
    "  snapshots/NAME/   the same at each \"snapshot\" step\n"
    "\n"
    "The session runs in a private home and temporary folder under the output folder (sandbox/), never the\n"
    "user's own ~/.Korvex or temporary folder. Relative paths in the scenario are taken from the scenario's\n"
    "folder, which is also the session's working directory.\n"
    "\n"
    "SCENARIO is a JSON object: an optional \"project\" {\"stories\": [{\"index\", \"level\", \"name\"}],\n"
    "\"layers\": [names], \"story\": index, \"window\": \"floor plan\" | \"3D\", \"perspective\": true if "
    "the 3D\n"
    "window shows a perspective} and \"steps\", an array of objects with \"do\" and its arguments (any step\n"
    "may carry a \"comment\"):\n"
    "  menu {item}                 choose the add-on's menu item by its English text or resource id\n"
    "  drop {file}                 Sorvane writes that interface file into ~/.Korvex; the host runs until "
    "the\n"
    "                              add-on has taken it and its commands have run (10 s at most)\n"
    "  window {type, name}         switch the current window: floor plan, 3D, section, elevation, worksheet\n"
    "                              (the last three by name)\n"
    "  story {index}               go to a story\n"
    "  select {rows}               select the palette rows with these element names\n"
    "  choose {popup, entry}       choose in the sheet, reference or layer pop-up of the selected row\n"
    "  import {rows}               click the Import column (of these rows, default the selected ones)\n"
    "  contextMenu {command, rows} right-click the list and choose the command\n"
    "  sort {column}               click a column's header\n"
    "  search {text}               type into the search field and press Return\n"
    "  answerAlert {button}        answer the next alert with that button (given before the step that\n"
    "                              shows it; an alert nobody answered fails its step)\n"
    "  settings {set, confirm}     open Settings, set the rows of these settings keys, confirm (default) or "
    "close\n"
    "  project {event, file}       new, open (file) or close the project\n"
    "  undo                        choose Undo\n"
    "  snapshot {name}             write the outputs into snapshots/NAME/ at this point (each name once)\n"
    "\n"
    "Without \"project\" the host's fresh project is used: stories 0 \"Ground Floor\" (0 m) and 1 \"First\n"
    "Floor\" (3 m), only the host's default layer \"Archicad Layer\" (which the layer pop-up never offers),\n"
    "the floor plan window on story 0, the 3D window axonometric.\n"
    "\n"
    "The pop-ups of the first selected palette row offer:\n"
    "  sheet      the row's own sheets by type (color, reflectivity, shading, ...; layout for a layout)\n"
    "  reference  with worksheets on (createWorksheets true): a section \"\" (a worksheet alone),\n"
    "             \"(new) Section - NAME\", \"(new) Elevation - NAME\" and the titles of the project's\n"
    "             elevations and sections; a layout \"\" and \"To stories\" (the floor plan behind its\n"
    "             worksheet). With worksheets off: \"To open window\" first, then for a section the same\n"
    "             (new) entries and titles, for a layout one entry per story, \"INDEX. NAME\" (\"0. Ground\n"
    "             floor\"): story entries exist only with worksheets off\n"
    "  layer      the project's layers but the host's default one, by name\n"
    "\n"
    "Settings keys of the settings step (the rows of the add-on's settings dialog):\n"
    "  language                             \"en\", \"de\" or \"pl\": the add-on's texts, from its next "
    "start\n"
    "  createWorksheets                     import onto new worksheets (default true)\n"
    "  deleteOrthophotoOnSorvaneDelete      a section Sorvane deletes loses its row (default false)\n"
    "  deleteSection                        deleting a row from the project deletes its section (true)\n"
    "  deleteWorksheet                      ... and its worksheet (default false)\n"
    "  lockImages                           lock the pictures an import placed (default true)\n"
    "  warnAboutDuplicates                  warn before importing a section the project has (true)\n"
    "  removeOrthophotoFromListAfterImport  an imported row leaves the list (default false)\n"
    "  interfaceFileCheckTimerMS            the watcher's poll period in ms when it cannot sleep (10)\n"
    "  parseCompleteKPJOnFirstLoad          read the whole project file on the first batch (false)\n"
    "  importMerger                         import a section's merged image, not its tiles (false)\n"
    "\n"
    "Exit status: 0 when every step was carried out and every output written; 1 when a step could not be\n"
    "carried out (its number, text and the reason on standard error; the outputs are written up to that\n"
    "step) or an output could not be written (named in the report's summary and on standard error); 2 for\n"
    "a wrong command line, an output folder that is refused (named, with the reason) or a scenario that\n"
    "is not valid (the file, the JSON error's position or the offending step).";

}  // namespace

int main(int argc, char* argv[]) {
    // Created first, since QCommandLineParser reads the arguments through QCoreApplication.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvex-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    // The default is relative and is resolved against the directory the tool was started in.
    const QCommandLineOption outOption(
        QStringLiteral("out"),
        QStringLiteral("The output folder (default: korvex-sim-out in the working directory). What an "
                       "earlier run wrote there (listed in its .korvex-sim-output) is removed first. The "
                       "root, a home folder, a folder holding the working directory or a file of the "
                       "scenario, and one holding files of something else are refused."),
        QStringLiteral("DIR"), QStringLiteral("korvex-sim-out"));
    // The default path comes from the KRX_DEFAULT_BUNDLE macro and is also shown in the help.
    const QCommandLineOption bundleOption(
        QStringLiteral("bundle"),
        QStringLiteral("The add-on bundle to load (default: the bundle of this build, %1).")
            .arg(QStringLiteral(KRX_DEFAULT_BUNDLE)),
        QStringLiteral("PATH"), QStringLiteral(KRX_DEFAULT_BUNDLE));
    const QCommandLineOption progressOption(QStringLiteral("progress"),
                                            QStringLiteral("Print one line per step on standard error (the "
                                                           "default when standard error is a terminal)."));
    // Read as text here and checked after parsing, so a bad value gets the usage message.
    const QCommandLineOption settleOption(
        QStringLiteral("settle"),
        QStringLiteral(
            "After a drop, how long the add-on must stay quiet before the next step (default 500)."),
        QStringLiteral("MS"), QStringLiteral("500"));
    parser.addOptions({outOption, bundleOption, progressOption, settleOption});
    // The fault options are defined and read back by the FaultOptions code, at readFaultOptions
    // below.
    parser.addOptions(krx::sim::tool::faultCommandLineOptions());
    parser.addPositionalArgument(QStringLiteral("SCENARIO"), QStringLiteral("The scenario, a JSON file."));

    // Prints the message with the help hint and returns 2, so each check can end with return
    // usage(...).
    const auto usage = [](const QString& message) {
        std::cerr << "korvex-sim: " << message.toStdString() << "\nTry 'korvex-sim --help'." << std::endl;
        return kExitUsage;
    };
    // parse returns instead of exiting, so a bad command line still gets status 2 through usage.
    if (!parser.parse(QCoreApplication::arguments())) {
        return usage(parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Reached only when --help was given.
        parser.process(app);  // prints the help and exits 0
    }
    // Exactly one scenario; none and several get different messages.
    if (parser.positionalArguments().size() != 1) {
        return usage(parser.positionalArguments().isEmpty() ? "no SCENARIO given" : "one SCENARIO at a time");
    }
    bool settleOk = false;
    const int settle = parser.value(settleOption).toInt(&settleOk);
    // toInt fails on text that is not a number. Example: "--settle 7000" is refused, while
    // "--settle 0" is accepted and means no quiet wait after a drop.
    if (!settleOk || settle < 0 || settle > 5000) {
        return usage("--settle takes a number of milliseconds from 0 to 5000");
    }
    QString error;
    krx::sim::tool::FaultOptions faults;
    if (!krx::sim::tool::readFaultOptions(parser, &faults, &error)) {
        return usage(error);
    }
    const auto scenario = krx::sim::tool::readScenario(parser.positionalArguments().front(), &error);
    // A scenario error names the file and the position or step, and comes without the help hint,
    // but still exits 2.
    if (!scenario) {
        std::cerr << "korvex-sim: " << error.toStdString() << std::endl;
        return kExitUsage;
    }
    // Made absolute now, so moving into the scenario's folder later does not change which bundle
    // is loaded; the path must be a directory.
    const QString bundle = QFileInfo(parser.value(bundleOption)).absoluteFilePath();
    if (!QFileInfo(bundle).isDir()) {
        // The build hint is given only when the default path was used.
        return usage("no bundle at " + bundle +
                     (parser.isSet(bundleOption) ? "" : " (build the KorvexLumivo target)"));
    }
    // Resolved against the directory the tool was started in, before the session moves into the
    // scenario's folder.
    const auto output = krx::sim::tool::prepareOutputFolder(
        parser.value(outOption), krx::sim::tool::protectedPaths(krx::sim::tool::scenarioFiles(*scenario)),
        &error);
    // A refused folder stops the run before anything is written to it.
    if (!output) {
        std::cerr << "korvex-sim: " << error.toStdString() << std::endl;
        return kExitUsage;
    }
    // Points the session's home and temporary folder into the output folder, after it was prepared
    // and before anything of the session runs.
    krx::sim::tool::enterSandbox(*output);
    // From here on, relative paths in the scenario resolve from the scenario's own folder.
    QDir::setCurrent(scenario->folder);

    krx::sim::tool::PlayerOptions options;
    options.bundle = bundle;
    options.drop.settle = std::chrono::milliseconds(settle);
    options.faults = faults;
    // Progress goes to standard error when asked for, or on its own when standard error is a
    // terminal.
    if (parser.isSet(progressOption) || isatty(STDERR_FILENO) != 0) {
        options.progress = &std::cerr;
    }
    krx::sim::tool::SessionPlayer player(*scenario, *output, options);
    // Failed steps and unwritten outputs are reported on standard error by the player.
    const int status = player.run(std::cerr);
    // The outputs are recorded even after a failed session. A failure to record only warns and
    // leaves the session's status unchanged.
    if (!krx::sim::tool::recordOutputs(*output, {}, &error)) {
        std::cerr << "korvex-sim: " << error.toStdString()
                  << "; the next run into that folder will refuse what it does not list" << std::endl;
    }
    return status;
}
