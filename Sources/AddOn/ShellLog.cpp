/*
 * Gives the shell code the shared debug log stream.
 */
#include <ostream>

#include "Sources/AddOn/AddOnShell.hpp"
#include "diagnostics/DebugSingleton.hpp"

namespace krx::shell {

std::ostream& log() {
    return DebugSingleton::instance().log();
}

}  // namespace krx::shell
