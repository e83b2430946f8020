/*
 * Renders a ReportData as Markdown: reportSummary gives the summary block, and reportMarkdown puts
 * a title and that summary before the sections for steps, palette, menu, alerts, findings, faults
 * and leaks. Texts from the session go through printable, one by one in bullets or in lists via
 * printableAll. allFindings gathers the findings of the whole run in one list; the summary counts
 * it, and the "Refused or ignored" section lists it.
 */
#include "tools/korvex-sim/Report.hpp"

#include "tools/korvex-sim/ProjectText.hpp"

namespace krx::sim::tool {
namespace {

// Each line is escaped, but the "none" text is written as given. Called with an empty "none" and
// an empty list, it gives the bare line "- ", so the callers that pass {} or "" first check that
// the list has entries.
QString bullets(const QStringList& lines, const QString& none) {
    if (lines.isEmpty()) {
        return "- " + none + "\n";
    }
    QString out;
    for (const QString& line : lines) {
        out += "- " + printable(line) + "\n";
    }
    return out;
}

QStringList printableAll(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        out << printable(line);
    }
    return out;
}

// Every finding of the run, each with where it came up.
QStringList allFindings(const ReportData& data) {
    // Order: start findings, then each step's findings in step order, then quit findings, each
    // with its prefix, e.g. "step 4: ".
    QStringList out;
    for (const QString& finding : data.startFindings) {
        out << "while the add-on was loaded: " + finding;
    }
    for (const StepRecord& record : data.steps) {
        for (const QString& finding : record.findings) {
            out << QString("step %1: ").arg(record.step.number) + finding;
        }
    }
    for (const QString& finding : data.quitFindings) {
        out << "while the host quit: " + finding;
    }
    return out;
}

// The first rule that holds wins: a set-up failure, then the first step not done (only that one is
// named), then a snapshot. A snapshot taken after 3 of 7 steps reads "3 of 7 steps carried out so
// far".
QString result(const ReportData& data) {
    if (!data.setUpFailure.isEmpty()) {
        return "the session could not start: " + printable(data.setUpFailure);
    }
    for (const StepRecord& record : data.steps) {
        if (!record.done) {
            return QString("step %1 could not be carried out: %2")
                .arg(record.step.number)
                .arg(printable(record.failure));
        }
    }
    // A final run counts stepCount, not the number of step records.
    if (!data.final) {
        return QString("%1 of %2 steps carried out so far").arg(data.steps.size()).arg(data.stepCount);
    }
    return QString("all %1 steps carried out").arg(data.stepCount);
}

}  // namespace

QString reportSummary(const ReportData& data) {
    QString out = "## Summary\n\n";
    out += "- Result: " + result(data) + "\n";
    out += "- Elements in the project: " +
           (data.elementCounts.isEmpty() ? QString("none") : data.elementCounts) + "\n";
    out += QString("- Groups: %1; undo entries: %2; alerts shown: %3\n")
               .arg(data.groups)
               .arg(data.undoEntries)
               .arg(data.alerts);
    // An empty database list stands for a project whose only databases are floor plan and 3D.
    out += "- Databases: " +
           (data.databases.isEmpty() ? QString("floor plan and 3D only")
                                     : printableAll(data.databases).join("; ")) +
           "\n";
    out += "- Pictures: " +
           (data.pictures.isEmpty() ? QString("none") : printableAll(data.pictures).join(", ")) + "\n";
    if (!data.outputErrors.isEmpty()) {
        out += "- Outputs not written:\n";
        for (const QString& error : data.outputErrors) {
            out += "  - " + printable(error) + "\n";
        }
    }
    // The same list that reportMarkdown prints under "Refused or ignored", so this count matches
    // that section.
    const int findings = static_cast<int>(allFindings(data).size());
    out += "- Refused or ignored: " +
           (findings == 0 ? QString("nothing") : QString("%1 (see \"Refused or ignored\")").arg(findings)) +
           "\n";
    // The leak line appears only once a leak report was taken; an empty report then reads "nothing
    // leaked".
    if (data.leakReportTaken) {
        out += "- Leak report: " +
               (data.leaks.isEmpty() ? QString("nothing leaked")
                                     : QString("%1 blocks leaked").arg(data.leaks.size())) +
               "\n";
    }
    out += "- Toolkit faults: " + QString::number(data.toolkitFaults.size()) +
           "; host calls refused off the main thread: " + QString::number(data.offMainThreadCalls.size()) +
           "\n";
    if (!data.faults.isEmpty()) {
        out += "- Host refusals injected: " + printableAll(data.faults).join("; ") + "\n";
    }
    return out;
}

QString reportMarkdown(const ReportData& data) {
    QString out = "# korvex-sim report";
    if (!data.final) {
        // Only a snapshot taken during the run names itself in the title.
        out += ": snapshot \"" + printable(data.snapshotName) + "\"";
    }
    out += "\n\n";
    // The two spaces before "\n" make a Markdown line break, so Bundle shows on its own line.
    out += "Scenario: `" + printable(data.scenario) + "`  \nBundle: `" + printable(data.bundle) + "`\n\n";
    out += reportSummary(data) + "\n";

    out += "## Steps\n\n";
    if (data.steps.empty()) {
        out += "No step was played.\n\n";
    }
    for (const StepRecord& record : data.steps) {
        out += QString("### %1. %2\n\n").arg(record.step.number).arg(printable(record.step.text));
        // The step's optional "comment" argument, shown in italics under its heading.
        const QString comment = record.step.args.value("comment").toString();
        if (!comment.isEmpty()) {
            out += "_" + printable(comment) + "_\n\n";
        }
        if (!record.done) {
            out += "**Could not be carried out:** " + printable(record.failure) + "\n\n";
        }
        out += bullets(record.changes, "no visible change");
        // Why nothing, or less than asked for, happened.
        if (!record.findings.isEmpty()) {
            // Guarded by the check above, because bullets with an empty "none" would print an
            // empty bullet.
            out += bullets(record.findings, {});
        }
        out += "\n";
    }

    // " at the end" only for the final report; a snapshot shows the palette as it stood then.
    out += "## Palette" + QString(data.final ? " at the end" : "") + "\n\n";
    if (data.palette.isEmpty()) {
        out += "The palette was never built.\n\n";
    } else {
        // A newline is added when the palette lacks one, so the closing fence starts its own line.
        // The palette goes in unescaped.
        out += "```text\n" + data.palette + (data.palette.endsWith('\n') ? "" : "\n") + "```\n\n";
    }
    out += "## Menu\n\n" + bullets(data.menus, "the add-on registered no menu item") + "\n";
    // Only present when alerts went unanswered; bullets' empty "none" is never reached.
    if (!data.unansweredAlerts.isEmpty()) {
        out +=
            "## Alerts nobody answered\n\nNo button was pressed; the step that showed one was not carried "
            "out.\n\n" +
            bullets(data.unansweredAlerts, "") + "\n";
    }
    if (data.unusedAlertAnswers > 0) {
        out +=
            QString(
                "## Answers no alert took\n\n%1 answer(s) given with answerAlert were never used: the alert "
                "they were meant for did not appear.\n\n")
                .arg(data.unusedAlertAnswers);
    }
    const QStringList findings = allFindings(data);
    if (!findings.isEmpty()) {
        out +=
            "## Refused or ignored\n\nWhat the add-on's debug log says it refused or passed over, and "
            "why:\n\n" +
            bullets(findings, {}) + "\n";
    }
    out += "## Toolkit faults\n\n" + bullets(data.toolkitFaults, "none") + "\n";
    out += "## Host calls refused off the main thread\n\n" + bullets(data.offMainThreadCalls, "none") + "\n";
    if (!data.faults.isEmpty()) {
        out += "## Host refusals injected\n\n" + bullets(data.faults, "") + "\n";
    }
    if (data.leakReportTaken) {
        out += "## Leak report\n\nAfter the host quit (FreeData, unload):\n\n" +
               bullets(data.leaks, "nothing leaked") + "\n";
    }
    return out;
}

}  // namespace krx::sim::tool
