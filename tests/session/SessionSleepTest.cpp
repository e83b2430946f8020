// A session that sleeps until there is work: the listener woken only by elements and the stop, a stop
// that loses no file, and a listener that outlives a failure outside an element's guard.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/session/SessionFixture.hpp"

namespace krx::session::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLateLine = "Received height point in thread: LATE 7 1.000000 2.000000 3.000000";

// A session whose listener can act between two elements, and which counts its wake-ups.
class ObservedSession : public SessionHandler {
public:
    using SessionHandler::SessionHandler;
    // The listener calls the overrides: it must have ended before this part of the object is gone.
    ~ObservedSession() override { stopGuiUpdaterThread(); }

    bool stopping() const { return stopIsRequested(); }

    std::atomic<int> wakeUps{0};
    // Called on the listener thread after each element, with its number counted from 1.
    std::function<void(int)> afterElement;

protected:
    void elementHandled() override {
        const int number = ++handled_;
        if (afterElement) {
            afterElement(number);
        }
    }
    void listenerWoke() override { ++wakeUps; }

private:
    int handled_ = 0;  // listener thread only
};

class SessionSleepTest : public SessionTest {
protected:
    ObservedSession& startObserved() {
        auto observed = std::make_unique<ObservedSession>(surface_);
        ObservedSession& session = *observed;
        session_ = std::move(observed);
        session.setSessionIsActive(true);
        return session;
    }

    void writeInterfaceFile(const std::string& element) {
        const std::string partial = korvexFolder() + "/late.partial";
        {
            std::ofstream out(partial, std::ios::binary);
            out << "<?xml version=\"1.0\"?><SorvaneInterface><Elements>" << element
                << "</Elements></SorvaneInterface>";
        }
        std::filesystem::rename(partial, interfaceFile());
    }
};

TEST_F(SessionSleepTest, TheListenerWakesOnlyForElementsAndTheStop) {
    ObservedSession& session = startObserved();
    session.toggleListen4HeightPoints();
    deliverAndSettle({xml::point("P1", 1, 1, 1, 1), xml::point("P2", 2, 1, 1, 1)});
    deliverAndSettle({xml::point("P3", 3, 1, 1, 1)});
    const int afterWork = session.wakeUps;
    // Two batches of three and two elements (each with its marker): at most one wake-up for each
    // element. There may be none at all: elements queued before the listener first sleeps, or while
    // it still drains the batch before, are taken without sleeping in between.
    EXPECT_LE(afterWork, 5);

    // Nothing comes: nothing wakes it but the stop, at most once (none when the stop finds it still
    // draining). How seldom an idle session wakes is the session benchmark's figure.
    session.stopGuiUpdaterThread();
    EXPECT_LE(session.wakeUps.load(), afterWork + 1) << "the stop wakes it once at most";
    EXPECT_EQ(loggedCount("Exit running thread: true"), 1u);
}

// The watcher stops before the listener: a file that comes while the listener is still finishing its
// element stays on disk, whole, and the next session takes it.
TEST_F(SessionSleepTest, AFileArrivingDuringTheStopWaitsForTheNextStart) {
    ObservedSession& session = startObserved();
    session.toggleListen4HeightPoints();
    session.afterElement = [&](int number) {
        if (number == 1) {
            while (!session.stopping()) {
                std::this_thread::yield();
            }
            writeInterfaceFile(xml::point("LATE", 7, 1, 2, 3));
        }
    };
    deliver({xml::point("P1", 1, 1, 1, 1)});
    ASSERT_TRUE(krx::test::waitUntil([&] {
        return loggedCount("Received height point in thread: P1 1 1.000000 1.000000 1.000000") == 1;
    }));
    session.stopGuiUpdaterThread();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(interfaceFile()))) << "taken during the stop";
    EXPECT_EQ(loggedCount(kLateLine), 0u);

    session.afterElement = nullptr;
    session.setSessionIsActive(true);
    ASSERT_TRUE(krx::test::waitUntil([&] { return loggedCount(kLateLine) == 1; }));
}

// Each start looks at once: a file that waited while the session was stopped is taken without waiting
// for a notification or a safety look, however often the session is stopped and started.
TEST_F(SessionSleepTest, EachStartTakesTheFileThatWaited) {
    _krxsettings_.setValue("interfaceFileCheckTimerMS", krx::SettingValue(600000.0));
    ObservedSession& session = startObserved();
    for (int round = 1; round <= 3; ++round) {
        session.stopGuiUpdaterThread();
        const std::string name = "W" + std::to_string(round);
        writeInterfaceFile(xml::point(name, round, 1, 2, 3));
        session.setSessionIsActive(true);
        const std::string line = "Received height point in thread: " + name + " " + std::to_string(round) +
                                 " 1.000000 2.000000 3.000000";
        ASSERT_TRUE(krx::test::waitUntil([&] { return loggedCount(line) == 1; }, 10s)) << name;
        ASSERT_TRUE(
            krx::test::waitUntil([&] { return !QFile::exists(QString::fromStdString(interfaceFile())); }));
    }
}

TEST_F(SessionSleepTest, AFailureOutsideAnElementsGuardIsLoggedAndTheListenerGoesOn) {
    ObservedSession& session = startObserved();
    session.afterElement = [](int number) {
        if (number == 1) {
            throw std::bad_alloc();
        }
    };
    deliverAndSettle({xml::point("P1", 1, 1, 1, 1)});
    EXPECT_EQ(loggedCount("The listener failed, going on"), 1u);
    EXPECT_EQ(loggedCount("Exit running thread: false"), 0u);
}

}  // namespace
}  // namespace krx::session::test
