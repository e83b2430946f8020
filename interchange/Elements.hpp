#pragma once

#include "interchange/Element.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace krx {

// The queue between the watcher thread (the one producer) and the listener thread (the one
// consumer). Unbounded; the lock is held only to push or to move out and pop one element. The
// consumer sleeps on the same lock until the next element, with no periodic wake-up.
class Elements {
public:
    // Element kinds as the section description reader filters them; not the variant indices.
    enum TYPE : int {
        POINT = 0,
        TICKET = 1,
        VIEWPORT = 2,
        SECTION = 3,
        VECTORIZERGROUP = 4,
        MERGER = 5,
    };

    void appendElement(Element&& element);
    // The front element, or an empty pointer when the queue is empty.
    std::unique_ptr<Element> getElement();

    // The consumer's sleep: returns only once an element is queued or `stop` is set; true when an
    // element is waiting (it stays queued). Whoever sets `stop` calls wakeWaiters() afterwards, so
    // that a stop cannot slip in between the waiter's check and its sleep.
    bool waitForElement(const std::atomic<bool>& stop);
    void wakeWaiters();

private:
    std::deque<Element> elements_;
    std::mutex mutex_;
    std::condition_variable elementQueued_;
};

}  // namespace krx
