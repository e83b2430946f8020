// The watcher asleep on the folder of the interface file: woken by the folder's notifications, kept
// honest by its safety look, and polling when there is nothing to watch.

#include "interface-reader/SorvaneXMLFileParser.hpp"
#include "tests/interface-reader/ReaderTestSupport.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krx::test {
namespace {

using namespace std::chrono_literals;

// A safety look this far off never comes within a test's deadline: what is taken in time was woken by a
// notification or by the look at start.
constexpr double kNoSafetyLookMS = 600000.0;

class CountingParser : public SorvaneXMLFileParser {
public:
    using SorvaneXMLFileParser::SorvaneXMLFileParser;
    ~CountingParser() override { stopThread(); }

    std::atomic<int> looks{0};
    // Set before the thread starts.
    bool deaf = false;

    bool looked() const {
        return waitUntil([&] { return looks > 0; });
    }

protected:
    void pollCycleEnded() override { ++looks; }
    bool folderChangeArrived() override { return !deaf; }
};

std::string batchOf(const std::string& name) {
    return interfaceXml("<E type='point' name='" + name +
                        "'><Geometry number='1'><Shape><Point3d>1 2 3</Point3d></Shape><Origin3d>0 0 "
                        "0</Origin3d></Geometry></E>");
}

class FolderNotifierTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        folder_ = home() + "/.Korvex";
        std::filesystem::create_directories(folder_);
        path_ = folder_ + "/korvexplexa.vsq";
    }

    void TearDown() override {
        watcher_.reset();
        ReaderTest::TearDown();
    }

    CountingParser& start(double periodMS, const QString& path = QString(), bool deaf = false) {
        _krxsettings_.setValue("interfaceFileCheckTimerMS", SettingValue(periodMS));
        watcher_ = std::make_unique<CountingParser>(elements_.get(), path);
        watcher_->deaf = deaf;
        watcher_->startThread();
        return *watcher_;
    }

    // The point names received so far, collected across calls.
    const std::vector<std::string>& received() {
        for (const Element& element : queued()) {
            const auto* point = std::get_if<HPoint>(&element);
            received_.push_back(point != nullptr ? point->id() : "?");
        }
        return received_;
    }
    bool receivedWithin(std::size_t count, std::chrono::milliseconds deadline) {
        return waitUntil([&] { return received().size() >= count; }, deadline);
    }

    std::string folder_;
    std::string path_;
    std::unique_ptr<CountingParser> watcher_;
    std::vector<std::string> received_;
};

TEST_F(FolderNotifierTest, AFileWrittenWhileTheWatcherSleepsIsTakenAtOnce) {
    CountingParser& watcher = start(kNoSafetyLookMS);
    ASSERT_TRUE(watcher.looked());
    for (const std::string name : {"first", "second"}) {
        replaceFile(path_, batchOf(name));
        ASSERT_TRUE(receivedWithin(received_.size() + 1, 10s)) << name;
        ASSERT_TRUE(waitUntil([&] { return !std::filesystem::exists(path_); }));
    }
    EXPECT_EQ(received(), (std::vector<std::string>{"first", "second"}));
}

// The folder gone and back: the watch on it must follow, not stay on the folder that is gone.
TEST_F(FolderNotifierTest, AFolderMadeLaterOrMadeAgainIsWatched) {
    struct Case {
        const char* name;
        bool missingAtStart;
    };
    const Case cases[] = {{"missing at start, then made", true}, {"deleted and made again", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received_.clear();
        if (c.missingAtStart) {
            std::filesystem::remove_all(folder_);
        }
        CountingParser& watcher = start(kNoSafetyLookMS);
        ASSERT_TRUE(watcher.looked());
        if (!c.missingAtStart) {
            replaceFile(path_, batchOf("before"));
            ASSERT_TRUE(receivedWithin(1, 10s));
            ASSERT_TRUE(waitUntil([&] { return !std::filesystem::exists(path_); }));
            received_.clear();
            std::filesystem::remove_all(folder_);
        }
        std::filesystem::create_directories(folder_);
        replaceFile(path_, batchOf("after"));
        ASSERT_TRUE(receivedWithin(1, 10s));
        EXPECT_EQ(received(), std::vector<std::string>{"after"});
        watcher_.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
}

TEST_F(FolderNotifierTest, ANotifierThatLosesEveryEventStillDeliversWithinTheSafetyPeriod) {
    CountingParser& watcher = start(2.0, QString(), /*deaf=*/true);
    ASSERT_TRUE(watcher.looked());
    const int looksBefore = watcher.looks;
    replaceFile(path_, batchOf("late"));
    ASSERT_TRUE(receivedWithin(1, 20s));
    // A 2 ms poll would have looked hundreds of times by now; the safety look comes once a second.
    EXPECT_LE(watcher.looks - looksBefore, 5);
}

TEST_F(FolderNotifierTest, WithNothingToWatchTheWatcherPollsAtItsPeriod) {
    // Neither the folder nor its parent exists: no notification can come.
    const std::string parent = home() + "/not/yet";
    CountingParser& watcher = start(2.0, QString::fromStdString(parent + "/there/"));
    ASSERT_TRUE(waitUntil([&] { return watcher.looks >= 50; }, 10s));
    std::filesystem::create_directories(parent + "/there");
    replaceFile(parent + "/there/korvexplexa.vsq", batchOf("found"));
    ASSERT_TRUE(receivedWithin(1, 10s));
}

}  // namespace
}  // namespace krx::test
