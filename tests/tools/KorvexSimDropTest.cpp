// Sorvane's drop as korvex-sim plays it: the interface file appears whole under its own name, and the
// step ends only once the file was taken and the add-on has gone quiet.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/sim/Host.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tools/korvex-sim/InterfaceDrop.hpp"

namespace krx::test {
namespace {

using krx::sim::tool::dropInterfaceFile;
using krx::sim::tool::DropTiming;
using namespace std::chrono_literals;

// Each test starts with a reset host and a fresh source file to drop. The paths below place the
// drop folder in the isolated home and the log in tmp.
class KorvexSimDrop : public IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        // host_ is the process-wide instance, so it is reset both before and after each test to
        // keep state from carrying over.
        host_.reset();
        QFile file(source());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        content_ = QByteArray(200000, 'x');
        file.write(content_);
    }
    void TearDown() override {
        host_.reset();
        IsolatedEnvironment::TearDown();
    }

    QString source() const { return QString::fromStdString(tmp()) + "/batch.xml"; }
    QString folder() const { return QString::fromStdString(home()) + "/.Korvex"; }
    QString target() const { return folder() + "/korvexplexa.vsq"; }
    QString log() const { return QString::fromStdString(tmp()) + "/KorvexLumivo.log"; }

    krx::sim::Host& host_ = krx::sim::Host::instance();
    QByteArray content_;
};

TEST_F(KorvexSimDrop, TheFileAppearsWholeAndTheStepWaitsForTheAddOnToGoQuiet) {
    // A stand-in for the add-on's watcher: takes the file, then keeps writing log lines for a while.
    std::atomic<bool> sawWholeFile{false};
    std::atomic<bool> doneWriting{false};
    // If the target never appears, the thread returns without setting either flag, and the test
    // fails on sawWholeFile.
    std::thread watcher([&] {
        if (!waitUntil([&] { return QFileInfo::exists(target()); })) {
            return;
        }
        QFile file(target());
        sawWholeFile = file.open(QIODevice::ReadOnly) && file.readAll() == content_;
        file.close();
        // Removing the target is what counts as the add-on taking the file.
        QFile::remove(target());
        QFile logFile(log());
        if (logFile.open(QIODevice::Append)) {
            for (int i = 0; i < 6; ++i) {
                logFile.write("parsing\n");
                logFile.flush();
                std::this_thread::sleep_for(50ms);  // pacing the stand-in's work, not a wait for a result
            }
        }
        doneWriting = true;
    });
    DropTiming timing;
    timing.settle = 200ms;
    QString reason;
    const bool dropped = dropInterfaceFile(host_, source(), folder(), log(), timing, &reason);
    const bool finishedBeforeReturn = doneWriting.load();
    watcher.join();
    EXPECT_TRUE(dropped) << reason.toStdString();
    EXPECT_TRUE(sawWholeFile);
    EXPECT_TRUE(finishedBeforeReturn);
    // Nothing of the drop is left behind in the drop folder.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// No thread removes the target, so the drop must give up at the 300 ms deadline and leave the file
// in place.
TEST_F(KorvexSimDrop, AFileNobodyTakesFailsTheStepAtTheDeadline) {
    DropTiming timing;
    timing.deadline = 300ms;
    timing.settle = 50ms;
    QString reason;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(dropInterfaceFile(host_, source(), folder(), log(), timing, &reason));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_NE(reason.indexOf("did not take " + target()), -1) << reason.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target()));
}

// The log gets a new line every 10 ms, so a 200 ms quiet spell never comes before the 600 ms
// deadline.
TEST_F(KorvexSimDrop, AnAddOnThatNeverGoesQuietFailsTheStep) {
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        // Starts writing once the target has been taken, or as soon as stop is set.
        waitUntil([&] { return !QFileInfo::exists(target()) || stop; });
        QFile logFile(log());
        if (!logFile.open(QIODevice::Append)) {
            return;
        }
        while (!stop) {
            logFile.write("still busy\n");
            logFile.flush();
            std::this_thread::sleep_for(10ms);  // pacing the stand-in, not a wait for a result
        }
    });
    std::thread taker([&] {
        waitUntil([&] { return QFileInfo::exists(target()); });
        QFile::remove(target());
    });
    DropTiming timing;
    timing.deadline = 600ms;
    timing.settle = 200ms;
    QString reason;
    EXPECT_FALSE(dropInterfaceFile(host_, source(), folder(), log(), timing, &reason));
    // stop is set only after the drop has returned, so the busy writer keeps running for the whole
    // drop. Both threads are joined before reason is checked.
    stop = true;
    taker.join();
    busy.join();
    // The failure reason quotes the log text that kept the add-on from going quiet.
    EXPECT_NE(reason.indexOf("still busy"), -1) << reason.toStdString();
}

// The source name with ".missing" appended does not exist, so the drop must fail, name that file,
// and create no target.
TEST_F(KorvexSimDrop, AnUnreadableSourceFailsWithoutWritingAnything) {
    DropTiming timing;
    QString reason;
    EXPECT_FALSE(dropInterfaceFile(host_, source() + ".missing", folder(), log(), timing, &reason));
    EXPECT_NE(reason.indexOf("batch.xml.missing"), -1) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target()));
}

}  // namespace
}  // namespace krx::test
