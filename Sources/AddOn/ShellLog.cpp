#include <exception>
#include <ostream>
#include <string>

#include "Sources/AddOn/AddOnShell.hpp"
#include "diagnostics/DebugSingleton.hpp"

namespace krx::shell {

std::ostream& log() {
    return DebugSingleton::instance().log();
}

void logException(const char* where) noexcept {
    // Called inside a catch block of an entry point: a log that cannot be written is passed over,
    // since the host must not see that exception either.
    try {
        bool standard = false;
        std::string what;
        try {
            throw;
        } catch (const std::exception& e) {
            standard = true;
            what = e.what();
        } catch (...) {
        }
        std::ostream& out = log();
        out << where << " failed";
        if (standard) {
            out << ": " << what;
        }
        out << std::endl;
    } catch (...) {
    }
}

}  // namespace krx::shell
