/*
 * Helpers for tests that run the korvex-sim executable and inspect what it leaves behind. runSim
 * starts the binary in a given working directory and collects its exit state and output.
 * copySimExamples puts the source tree's examples into a test folder. folderTree and markerList
 * read the file system back so that a test can compare folders or read the output marker, and
 * reportStep cuts one step out of a report's text.
 */
#include "tests/tools/SimProcess.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    // QProcess passes on this process's environment by default, so the run sees whatever HOME and
    // TMPDIR the test has set.
    process.start(simPath(), arguments);
    SimRun run;
    // A whole session under the sanitizers takes a while; the deadline only ends a hung run.
    if (!process.waitForFinished(300000)) {
        ADD_FAILURE() << "korvex-sim did not finish";
        process.kill();
        process.waitForFinished();
        // On timeout the returned run keeps its defaults: finished false, exitCode -1, and no
        // output.
        return run;
    }
    run.finished = true;
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool copySimExamples(const QString& to) {
    QDirIterator it(simExamplesDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The path inside the examples folder is kept with its leading slash, so
        // "<examples>/a/b.vsq" becomes "<to>/a/b.vsq". The first folder or copy that fails stops
        // the loop and returns false.
        const QString target = to + from.mid(simExamplesDir().size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(from, target)) {
            return false;
        }
    }
    return true;
}

QStringList folderTree(const QString& folder) {
    QStringList lines;
    // Without QDirIterator::FollowSymlinks, a link is listed but not entered, so a link that leads
    // out of the folder cannot pull in the tree it points to.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Only regular files that can be opened get their content; directories and links are
        // listed by path alone.
        const bool regular = it.fileInfo().isFile() && !it.fileInfo().isSymLink();
        lines << path + (regular && file.open(QIODevice::ReadOnly) ? " " + QString::fromUtf8(file.readAll())
                                                                   : QString());
    }
    lines.sort();
    return lines;
}

QStringList markerList(const QString& folder) {
    QFile marker(folder + "/.korvex-sim-output");
    if (!marker.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(marker.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line is the marker's header sentence, not a name.
    lines.removeFirst();
    return lines;
}

QString reportStep(const QString& report, int number) {
    const int start = report.indexOf(QString("### %1. ").arg(number));
    if (start < 0) {
        return {};
    }
    // The search for the next heading of level two or deeper begins after the "### " of this one.
    // With no later heading, the rest of the report is returned.
    const int end = report.indexOf("\n##", start + 4);
    return report.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace krx::test
