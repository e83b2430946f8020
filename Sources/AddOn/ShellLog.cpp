#include <exception>
#include <ostream>

#include "Sources/AddOn/AddOnShell.hpp"
#include "diagnostics/DebugSingleton.hpp"

namespace krx::shell {

std::ostream& log() {
    return DebugSingleton::instance().log();
}

void logException(const char* where) {
    try {
        throw;
    } catch (const std::exception& e) {
        log() << where << " failed: " << e.what() << std::endl;
    } catch (...) {
        log() << where << " failed" << std::endl;
    }
}

}  // namespace krx::shell
