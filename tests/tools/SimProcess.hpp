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

}  // namespace krx::test
