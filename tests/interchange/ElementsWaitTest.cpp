// The consumer's sleep on the queue: it ends when an element arrives or a stop is requested, and
// only then. A wait that misses its wake-up hangs, and ctest's time limit reports it.
#include "interchange/Elements.hpp"

#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace krx {
namespace {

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
        EXPECT_EQ(queue.waitForElement(stop), c.result);
        if (c.queued) {
            EXPECT_NE(queue.getElement(), nullptr) << "waiting must leave the element in the queue";
        }
        EXPECT_EQ(queue.getElement(), nullptr);
    }
}

// The waker acts while the consumer waits or is about to: in every round the wait ends, and says
// whether an element is there.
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
            std::thread consumer([&] {
                waiting = true;
                result = queue.waitForElement(stop);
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
        }
    }
}

}  // namespace
}  // namespace krx
