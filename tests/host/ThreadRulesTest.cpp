// The main-thread rule and the event loop under several posting threads.
#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/host/HostFixture.hpp"

namespace {

using krx::test::HostFixture;

// Counts handler runs that were not on the main thread; the posting test expects 0.
std::atomic<int> handledOffMain{0};
std::mutex seenMutex;
// The handler writes this and the runUntil predicate reads it, so both go through seenMutex.
std::vector<std::pair<int, int>> seen;  // (thread, sequence) in the order the handler ran

// Records one (thread, sequence) pair per handled command. A list missing either int entry gets
// APIERR_BADPARS. Both entries are read before the lock is taken.
GSErrCode handler(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/) {
    if (!krx::sim::Host::instance().isMainThread()) {
        ++handledOffMain;
    }
    API_MDCLParameter thread{};
    thread.name = "thread";
    API_MDCLParameter sequence{};
    sequence.name = "sequence";
    if (ACAPI_Goodies(APIAny_GetMDCLParameterID, params, &thread) != NoError ||
        ACAPI_Goodies(APIAny_GetMDCLParameterID, params, &sequence) != NoError) {
        return APIERR_BADPARS;
    }
    std::lock_guard<std::mutex> lock(seenMutex);
    seen.emplace_back(thread.int_par, sequence.int_par);
    return NoError;
}

// Frees each list after its command ran, so no list is left for the leak checks.
void callback(GSHandle* params, GSPtr /*resultData*/, GSErrCode /*result*/) {
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, params);
}

class ThreadRulesTest : public HostFixture {
protected:
    // Installing the handler here means every test in this file posts TEST version 1 to a module
    // that can handle it.
    void SetUp() override {
        HostFixture::SetUp();
        handledOffMain = 0;
        seen.clear();
        ASSERT_EQ(ACAPI_Install_ModulCommandHandler(FourCC("TEST"), 1, handler), NoError);
    }
};

// Both calls come from a worker thread. The host refuses each with APIERR_NOTMAINTHREAD and
// records them in call order, with the function name and, for ACAPI_Environment, the selector's
// code.
TEST_F(ThreadRulesTest, ModelCallsFromAnotherThreadAreRefusedAndRecorded) {
    GSErrCode fromWorker = NoError;
    GSErrCode undoFromWorker = NoError;
    std::thread worker([&] {
        API_StoryInfo stories{};
        fromWorker = ACAPI_Environment(APIEnv_GetStorySettingsID, &stories);
        // The refused undoable command never runs, so no undo step is named.
        undoFromWorker = ACAPI_CallUndoableCommand("from a worker", [] { return NoError; });
    });
    worker.join();
    EXPECT_EQ(fromWorker, APIERR_NOTMAINTHREAD);
    EXPECT_EQ(undoFromWorker, APIERR_NOTMAINTHREAD);
    const auto off = host().offMainThreadCalls();
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0].function, "ACAPI_Environment");
    EXPECT_EQ(off[0].selector, "GSTO");
    EXPECT_EQ(off[1].function, "ACAPI_CallUndoableCommand");
    EXPECT_TRUE(host().undoNames().empty());
    EXPECT_TRUE(host().leaks().empty());
}

// Four threads each post 50 numbered commands. Every handler must run on the main thread, and each
// thread's commands must run in the order that thread posted them; commands from different threads
// may interleave.
TEST_F(ThreadRulesTest, PostsFromManyThreadsRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> posters;
    const API_ModulID own{kDeveloper, kLocal};
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable changes while the threads run.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                GSHandle list = nullptr;
                API_MDCLParameter thread{};
                thread.name = "thread";
                thread.type = MDCLPar_int;
                thread.int_par = t;
                API_MDCLParameter sequence{};
                sequence.name = "sequence";
                sequence.type = MDCLPar_int;
                sequence.int_par = i;
                // A failure at any of the four steps is counted, and the test expects none.
                if (ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list) != NoError ||
                    ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &thread) != NoError ||
                    ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &sequence) != NoError ||
                    ACAPI_Command_CallFromEventLoop(&own, FourCC("TEST"), 1, list, false, callback) !=
                        NoError) {
                    ++failures;
                }
            }
        });
    }
    // The main thread runs the loop while the posters post, and reads what was posted meanwhile.
    std::size_t inspected = 0;
    // runUntil runs the event loop on this thread until the predicate holds or 30 seconds pass.
    // The predicate also reads postedCommands() while the posters are still adding to it, and
    // inspected keeps the largest count it saw.
    EXPECT_TRUE(host().runUntil(
        [&] {
            inspected = std::max(inspected, host().postedCommands().size());
            std::lock_guard<std::mutex> lock(seenMutex);
            // The loop ends once 4 × 50 = 200 commands have been handled.
            return seen.size() == kThreads * kPosts;
        },
        std::chrono::seconds(30)));
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(handledOffMain, 0);
    // next[t] is the sequence expected next from thread t: 0, then 1, then 2, and so on.
    // Reordering within one thread fails the check; interleaving between threads does not.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, sequence] : seen) {
        EXPECT_EQ(sequence, next[static_cast<std::size_t>(thread)]++) << "thread " << thread;
    }
    EXPECT_TRUE(host().offMainThreadCalls().empty());
    EXPECT_TRUE(host().leaks().empty());
    // Every post is in the record once, with the parameters it was posted with, and ran.
    const auto posted = host().postedCommands();
    EXPECT_GT(inspected, 0u);
    // The record holds all 200 posts, each once, with thread t's sequences in rising order just as
    // they were posted.
    ASSERT_EQ(posted.size(), static_cast<std::size_t>(kThreads * kPosts));
    std::vector<int> recorded(kThreads, 0);
    for (const krx::sim::PostedCommandRecord& command : posted) {
        ASSERT_EQ(command.parameters.size(), 2u);
        const int thread = command.parameter("thread")->intValue;
        EXPECT_EQ(command.parameter("sequence")->intValue, recorded[static_cast<std::size_t>(thread)]++);
        EXPECT_EQ(command.status, krx::sim::PostedCommandRecord::Status::Ran);
    }
}

// A predicate that never holds makes runUntil return false at its 30 millisecond deadline.
// runContinuously then runs until the other thread sets stop, and leaves no command pending.
TEST_F(ThreadRulesTest, RunUntilGivesUpAtItsDeadline) {
    EXPECT_FALSE(host().runUntil([] { return false; }, std::chrono::milliseconds(30)));
    std::atomic<bool> stop{false};
    std::thread stopper([&] { stop = true; });
    host().runContinuously(stop);
    stopper.join();
    EXPECT_EQ(host().pendingCommands(), 0u);
}

}  // namespace
