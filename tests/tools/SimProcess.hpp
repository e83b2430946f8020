#pragma once

#include <QString>
#include <QStringList>

namespace krx::test {

// One finished run of korvex-sim, started with the test's own HOME and TMPDIR.
struct SimRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
};

QString simPath();
QString simExamplesDir();

SimRun runSim(const QStringList& arguments, const QString& workingDirectory);

// Copies the example batch into `to`, so that a scenario of the test's own can lie beside it.
bool copySimExamples(const QString& to);
// Every path under `folder`, sorted, each file's with its content: compared before and after a run that
// must not change anything.
QStringList folderTree(const QString& folder);

// The names the marker of an output folder lists; none when it has no marker.
QStringList markerList(const QString& folder);

// A report's part for one step: from its heading to the next.
QString reportStep(const QString& report, int number);

}  // namespace krx::test
