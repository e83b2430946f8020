#pragma once

// report.md: the run at a glance (summary), each step with what it changed and what the add-on refused
// or ignored in it and why, then the palette as the person sees it at the end, the menu's check marks,
// and the host's leak report. Every text from the session is made printable (ProjectText's printable).

#include <QString>
#include <QStringList>

#include <vector>

#include "tools/korvex-sim/Scenario.hpp"

namespace krx::sim::tool {

struct StepRecord {
    Step step;
    bool done = false;
    QString failure;  // why the step could not be carried out
    QStringList changes;
    QStringList findings;  // refused or ignored input, from the add-on's log during the step
};

struct ReportData {
    QString scenario;
    QString bundle;
    int stepCount = 0;
    std::vector<StepRecord> steps;
    bool final = true;      // false for a snapshot taken during the run
    QString snapshotName;   // for a snapshot
    QString setUpFailure;   // the session could not start at all
    QString elementCounts;  // "1 cut plane, 4 pictures"
    QStringList databases;  // the project's databases other than floor plan and 3D
    std::size_t groups = 0;
    std::size_t undoEntries = 0;
    std::size_t alerts = 0;
    QString palette;       // the driver's rendering, empty when there is no palette
    QStringList menus;     // "Receive 3D points: checked"
    QStringList pictures;  // SVG file names
    QStringList leaks;     // the leak report's lines
    bool leakReportTaken = false;
    QStringList toolkitFaults;
    QStringList offMainThreadCalls;
    QStringList faults;  // each host refusal asked for, and how often it fired
    QStringList unansweredAlerts;
    int unusedAlertAnswers = 0;  // answers given in advance that no alert took
    QStringList outputErrors;    // outputs that could not be written, each with the reason
    QStringList startFindings;   // refused or ignored while the bundle was loaded
    QStringList quitFindings;    // ... while the host quit
};

QString reportMarkdown(const ReportData& data);
// The summary section alone, as demo scripts print it.
QString reportSummary(const ReportData& data);

}  // namespace krx::sim::tool
