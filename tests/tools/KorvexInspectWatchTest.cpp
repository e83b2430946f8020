/*
 * Runs korvex-inspect in --watch mode as a child process inside an isolated home and feeds it
 * interface files through ~/.Korvex/korvexplexa.vsq. The first test checks that each batch yields
 * one JSON line on stdout whose "id" is the element's name, that the file disappears once read,
 * and that SIGINT or SIGTERM ends the tool normally with exit code 0 and "stopped" as its last
 * stderr line. The second test feeds unparsable files and checks that each one produces a stderr
 * line naming a byte-identical copy under refused/. stdout piles up in output_ across calls to
 * waitForLines, and names() parses whatever has piled up, so output_ must be cleared between runs.
 */
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/tools/ToolProcess.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace krx::test {
namespace {

// Builds a minimal interface document holding one point element. The name is spliced in as raw
// UTF-8 without XML escaping, so callers pass plain names with no quotes or angle brackets.
QByteArray pointBatch(const QString& name) {
    return "<SorvaneInterface version=\"1\"><Elements><E type=\"point\" name=\"" + name.toUtf8() +
           "\"><Geometry number=\"4\"><Shape><Point3d>1 2 3</Point3d></Shape>"
           "<Origin3d>0 0 0</Origin3d></Geometry></E></Elements></SorvaneInterface>";
}

class KorvexInspectWatch : public IsolatedEnvironment {
protected:
    QString korvexFolder() const { return QString::fromStdString(home()) + "/.Korvex"; }
    QString interfaceFile() const { return korvexFolder() + "/korvexplexa.vsq"; }

    // Written next to its place and renamed into it, as a careful writer does.
    void dropBatch(const QByteArray& content) {
        // The temporary file sits in the same folder as the target, so the rename at the end moves
        // it into place in one step and the watcher never sees a half-written file.
        QFile file(korvexFolder() + "/incoming.tmp");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // QFile::rename returns false if the target already exists, so the watcher must have
        // consumed the previous batch before the next drop.
        ASSERT_TRUE(QFile::rename(file.fileName(), interfaceFile()));
    }

    // Each poll waits up to 10 ms for output, appends it to output_ and counts newlines over
    // everything gathered so far. A count of 2 therefore means two lines in total, not two more.
    // Returns false if waitUntil times out.
    bool waitForLines(QProcess& process, int count) {
        return waitUntil([&] {
            process.waitForReadyRead(10);
            output_ += process.readAllStandardOutput();
            return output_.count('\n') >= count;
        });
    }

    // Splitting on newlines leaves an empty piece after the last newline, which is skipped. A line
    // that is not a JSON object yields an empty id rather than being dropped.
    QStringList names() const {
        QStringList out;
        for (const QByteArray& line : output_.split('\n')) {
            if (!line.isEmpty()) {
                out << QJsonDocument::fromJson(line).object()["id"].toString();
            }
        }
        return out;
    }

    // All stdout read from the current process so far. It is shared by waitForLines and names().
    QByteArray output_;
};

TEST_F(KorvexInspectWatch, ConsumesEachBatchAndEndsCleanlyOnASignal) {
    // Both signals run against the same isolated home, one fresh process each. Only output_ is
    // reset per iteration; the folder persists, and mkpath also succeeds when it already exists.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        output_.clear();
        ASSERT_TRUE(QDir().mkpath(korvexFolder()));
        QProcess process;
        process.start(toolPath(), {"--watch"});
        ASSERT_TRUE(process.waitForStarted());

        dropBatch(pointBatch("first"));
        // On a timeout the tool's stderr is printed to show why no line arrived.
        ASSERT_TRUE(waitForLines(process, 1)) << process.readAllStandardError().toStdString();
        // Consumed as the add-on consumes it: gone once its element is out.
        EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(interfaceFile()); }));
        // The second drop waits until the first file has vanished; otherwise the rename inside
        // dropBatch would fail.
        dropBatch(pointBatch("second"));
        ASSERT_TRUE(waitForLines(process, 2));
        // The ids must come in drop order, one per batch.
        EXPECT_EQ(names(), QStringList({"first", "second"}));

        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports CrashExit for a process killed by a signal. NormalExit with code 0
        // therefore means the tool caught the signal and returned on its own.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains("watching " + interfaceFile())) << err.toStdString();
        // endsWith requires that nothing is printed after the stop message.
        EXPECT_TRUE(err.endsWith("korvex-inspect: stopped\n")) << err.toStdString();
        // The watcher never writes the user's settings.
        EXPECT_FALSE(QFileInfo::exists(korvexFolder() + "/KorvexLumivo"));
    }
}

// A single watcher process takes three bad files and then one good one, so a refusal must not stop
// it from handling later files.
TEST_F(KorvexInspectWatch, SaysWhereEachRefusedFileWasKept) {
    ASSERT_TRUE(QDir().mkpath(korvexFolder()));
    QProcess process;
    process.start(toolPath(), {"--watch"});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray err;
    // Works like waitForLines but for stderr: it accumulates into err and returns the total number
    // of newlines seen.
    const auto errLines = [&] {
        process.waitForReadyRead(10);
        err += process.readAllStandardError();
        return err.count('\n');
    };
    // Waiting for the first line ensures the watcher is running before any file appears.
    ASSERT_TRUE(waitUntil([&] { return errLines() >= 1; }));  // the "watching" line

    // The first entry is binary with embedded zero bytes, so its length of 10 is given explicitly.
    // The second is unterminated XML and the third is an empty file.
    const QList<QByteArray> refused = {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
                                       "<SorvaneInterface><Elements>", ""};
    for (const QByteArray& content : refused) {
        // Old enough not to be taken for a file still being written.
        QFile file(korvexFolder() + "/incoming.tmp");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.flush();
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
        file.close();
        // The count is taken before the rename, so any line caused by this file raises it above
        // the count.
        const int before = errLines();
        ASSERT_TRUE(QFile::rename(file.fileName(), interfaceFile()));
        // Each refusal must be reported before the next file goes in. The target name must be free
        // again by then, or the next rename fails.
        ASSERT_TRUE(waitUntil([&] { return errLines() > before; })) << err.toStdString();
    }
    // dropBatch does not back-date its file, unlike the refused files.
    dropBatch(pointBatch("good"));
    ASSERT_TRUE(waitForLines(process, 1));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    // Collects whatever stderr the tool wrote after the last poll, including output written during
    // shutdown.
    err += process.readAllStandardError();
    // Refused files produce no stdout line; only the good batch does.
    EXPECT_EQ(names(), QStringList({"good"}));

    // One line each, naming where the file went; there it is, byte for byte.
    const QString prefix = "korvex-inspect: Interface file refused, kept as ";
    QStringList kept;
    for (const QString& line : QString::fromUtf8(err).split('\n')) {
        if (line.startsWith(prefix)) {
            // Worked example: for "korvex-inspect: Interface file refused, kept as
            // /h/.Korvex/refused/a: why", mid gives "/h/.Korvex/refused/a: why" and section(": ",
            // 0, 0) gives "/h/.Korvex/refused/a".
            kept << line.mid(prefix.size()).section(": ", 0, 0);
        }
    }
    // Kept paths are matched to the refused contents by index, so the refusal lines must come in
    // drop order.
    ASSERT_EQ(kept.size(), refused.size()) << err.toStdString();
    for (int i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].startsWith(korvexFolder() + "/refused/")) << kept[i].toStdString();
        QFile file(kept[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept[i].toStdString();
        EXPECT_EQ(file.readAll(), refused[i]);
    }
}

}  // namespace
}  // namespace krx::test
