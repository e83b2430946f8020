#pragma once

namespace krx {

// Inside a catch block: logs "<where> failed", with the exception's text when it is a standard one. A
// log that cannot be written is passed over, since whoever called the code that failed (the host, its
// dialog manager) must not see that exception either.
void logCurrentException(const char* where) noexcept;

// Runs work that the host calls into so that no exception leaves it: one that comes up is logged with
// `where` and the work ends there. True when the work ran to its end.
template <typename Work>
bool guardedCall(const char* where, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (...) {
        logCurrentException(where);
    }
    return false;
}

}  // namespace krx
