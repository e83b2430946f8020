#include "tests/tools/SimProcess.hpp"

#include <QProcess>

#include <gtest/gtest.h>

namespace krx::test {

QString simPath() {
    return QStringLiteral(KRX_SIM_PATH);
}

QString simExamplesDir() {
    return QStringLiteral(KRX_SOURCE_DIR "/examples");
}

SimRun runSim(const QStringList& arguments, const QString& workingDirectory) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(simPath(), arguments);
    SimRun run;
    // A whole session under the sanitizers takes a while; the deadline only ends a hung run.
    if (!process.waitForFinished(300000)) {
        ADD_FAILURE() << "korvex-sim did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.finished = true;
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace krx::test
