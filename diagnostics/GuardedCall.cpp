/*
 * Turns the active exception into one log line without ever throwing.
 */
#include "diagnostics/GuardedCall.hpp"

#include <exception>
#include <ostream>
#include <string>

#include "diagnostics/DebugSingleton.hpp"

namespace krx {

void logCurrentException(const char* where) noexcept {
    try {
        bool standard = false;
        std::string what;
        try {
            // This rethrows the active exception so that a standard exception's text can be copied
            // out.
            throw;
        } catch (const std::exception& e) {
            standard = true;
            what = e.what();
        } catch (...) {
        }
        // The writing stays inside the outer try, since a throw from the log would escape a
        // noexcept function and end the program.
        std::ostream& log = DebugSingleton::instance().log();
        log << where << " failed";
        if (standard) {
            log << ": " << what;
        }
        log << std::endl;
    } catch (...) {
    }
}

}  // namespace krx
