// The consumer's pause on the queue: it ends when an element arrives or a stop is requested, and
// only otherwise at its timeout.
#include "interchange/Elements.hpp"

#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace krx {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longer than any test may take: a wait that runs into it has missed its wake-up.
constexpr milliseconds kLong{20000};

TEST(ElementsWait, ReturnsAtOnceWhenThereIsAlreadyAReason) {
    struct Case {
        const char* name;
        bool queued;
        bool stop;
        bool result;
    };
    const Case cases[] = {
        {"element queued", true, false, true},
        {"stop requested", false, true, false},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Elements queue;
        if (c.queued) {
            queue.appendElement(Element(HPoint()));
        }
        std::atomic<bool> stop{c.stop};
        const auto start = Clock::now();
        EXPECT_EQ(queue.waitForElement(kLong, stop), c.result);
        EXPECT_LT(Clock::now() - start, kLong / 2);
    }
}

TEST(ElementsWait, TimesOutOnAnEmptyQueueWithoutTakingAnything) {
    Elements queue;
    std::atomic<bool> stop{false};
    const auto start = Clock::now();
    EXPECT_FALSE(queue.waitForElement(milliseconds(30), stop));
    EXPECT_GE(Clock::now() - start, milliseconds(30));
    queue.appendElement(Element(Ticket()));
    EXPECT_TRUE(queue.waitForElement(milliseconds(30), stop));
    EXPECT_NE(queue.getElement(), nullptr) << "waiting must leave the element in the queue";
    EXPECT_EQ(queue.getElement(), nullptr);
}

// The waker acts while the consumer waits or is about to: in every round the wait ends long before
// its timeout, and says whether an element is there.
TEST(ElementsWait, AnAppendOrAStopFromAnotherThreadEndsTheWait) {
    struct Case {
        const char* name;
        bool append;
    };
    const Case cases[] = {{"append", true}, {"stop", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            Elements queue;
            std::atomic<bool> stop{false};
            std::atomic<bool> waiting{false};
            bool result = !c.append;
            Clock::duration took{};
            std::thread consumer([&] {
                waiting = true;
                const auto start = Clock::now();
                result = queue.waitForElement(kLong, stop);
                took = Clock::now() - start;
            });
            ASSERT_TRUE(test::waitUntil([&] { return waiting.load(); }));
            if (c.append) {
                queue.appendElement(Element(Viewport()));
            } else {
                stop = true;
                queue.wakeWaiters();
            }
            consumer.join();
            ASSERT_EQ(result, c.append) << "round " << round;
            ASSERT_LT(took, kLong / 2) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace krx
