#pragma once

#include <exception>
#include <ostream>

#include "diagnostics/DebugSingleton.hpp"

// The line that says an event ended early; a log that cannot be written is passed over, since the
// host must not see that either.
inline void logEventFailure(const char* event, const char* what) noexcept {
    try {
        std::ostream& log = krx::DebugSingleton::instance().log();
        log << event << " failed";
        if (what != nullptr) {
            log << ": " << what;
        }
        log << std::endl;
    } catch (...) {
    }
}

// Runs the work of a toolkit event or module command so that no exception reaches the host: one
// that comes up is logged with the event's name and the event ends there.
template <typename Work>
bool guardedEvent(const char* event, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        logEventFailure(event, e.what());
    } catch (...) {
        logEventFailure(event, nullptr);
    }
    return false;
}
