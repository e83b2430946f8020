#pragma once

#include <ostream>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ErrorCodes.hpp"

namespace krx {

// Runs a module-command handler's work, which the host calls: an exception never reaches the host.
// It is logged as `failure` and answered with APIERR_GENERAL, which the completion callback logs too.
template <typename Work>
GSErrCode runHandler(const char* failure, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        try {
            DebugSingleton::instance().log() << failure << std::endl;
        } catch (...) {
        }
        return APIERR_GENERAL;
    }
}

}  // namespace krx
