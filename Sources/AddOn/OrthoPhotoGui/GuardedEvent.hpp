#pragma once

#include <exception>
#include <ostream>

#include "diagnostics/DebugSingleton.hpp"

// Runs the work of a toolkit event or module command so that no exception reaches the host: one
// that comes up is logged with the event's name and the event ends there.
template <typename Work>
bool guardedEvent(const char* event, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        krx::DebugSingleton::instance().log() << event << " failed: " << e.what() << std::endl;
    } catch (...) {
        krx::DebugSingleton::instance().log() << event << " failed" << std::endl;
    }
    return false;
}
