#include "interchange/Elements.hpp"

#include <utility>

namespace krx {

void Elements::appendElement(Element&& element) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        elements_.push_back(std::move(element));
    }
    elementQueued_.notify_all();
}

std::unique_ptr<Element> Elements::getElement() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (elements_.empty()) {
        return nullptr;
    }
    auto element = std::make_unique<Element>(std::move(elements_.front()));
    elements_.pop_front();
    return element;
}

bool Elements::waitForElement(const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    elementQueued_.wait(lock, [&] { return !elements_.empty() || stop.load(); });
    return !elements_.empty();
}

void Elements::wakeWaiters() {
    // Taking the lock orders this after a waiter's check of its stop flag: the waiter is then either
    // asleep and woken here, or it has not checked yet and will see the flag.
    { std::lock_guard<std::mutex> lock(mutex_); }
    elementQueued_.notify_all();
}

}  // namespace krx
