// The host's event loop: posted module commands run on the main thread in posting order.
#include <algorithm>
#include <cstdint>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Runs one posted command: the handler, then the completion callback, which owns the list then.
void runCommand(const PostedCommand& command) {
    // The result starts as "module not installed" and becomes "command not supported" once the
    // module initializes. It becomes the handler's own result only when a matching service is
    // found.
    GSErrCode result = APIERR_MODULNOTINSTALLED;
    APIModulCommandProc* handler = nullptr;
    // A callback that lives inside the module's image is not used as a raw pointer; it is rebuilt
    // below from the module's base address at run time plus the stored offset.
    APICommandCallBackProc* callback = command.callbackInModule ? nullptr : command.callback;
    bool loaded = false;
    if (ensureInitialized(command.module)) {
        Lock lock(state().mutex);
        const AddOnRecord* addOn = state().addOn(command.module);
        loaded = addOn != nullptr && addOn->loaded;
        if (command.callbackInModule && addOn->base != nullptr) {
            callback = reinterpret_cast<APICommandCallBackProc*>(
                reinterpret_cast<std::uintptr_t>(addOn->base + command.callbackOffset));
        }
        // The loop does not stop at the first match, so if two services share an ID and version,
        // the last one is used.
        for (const ServiceRecord& service : addOn->services) {
            if (service.cmdID == command.cmdID && service.cmdVersion == command.cmdVersion) {
                handler = service.handler;
            }
        }
        result = APIERR_MODULCMDNOTSUPPORTED;
    }
    if (handler != nullptr) {
        // callOut wraps the handler call, with APIERR_GENERAL as its fallback result.
        result = callOut(command.module, GSErrCode(APIERR_GENERAL),
                         [&] { return handler(command.params, nullptr, command.silentMode); });
    }
    {
        Lock lock(state().mutex);
        // The outcome is logged as Ran under the command's sequence number before the callback
        // fires, even when no handler ran.
        notePostOutcome(state(), command.seq, PostedCommandRecord::Status::Ran, result);
    }
    GSHandle params = command.params;
    // The callback runs only if the module is loaded. It receives the params handle, and on this
    // path the host does not free it.
    if (callback != nullptr && loaded) {
        callOut(command.module, GSErrCode(NoError), [&] {
            callback(&params, nullptr, result);
            return GSErrCode(NoError);
        });
    } else if (params != nullptr) {
        bool isList = false;
        {
            Lock lock(state().mutex);
            isList = state().parameterLists.count(params) != 0;
        }
        // Without a callback, the host frees params itself, but only if the handle is still
        // registered as a parameter list.
        if (isList) {
            releaseHandle(params);
        }
    }
    // releaseAfterCommand runs last for every command, after both the handler and the callback.
    releaseAfterCommand(command.module);
}

}  // namespace

std::size_t Host::processPending() {
    std::size_t ran = 0;
    // Each command is popped under the lock but run with the lock released, so commands posted
    // while one runs join the queue and are picked up in the same call.
    while (true) {
        PostedCommand command;
        {
            Lock lock(state().mutex);
            if (state().queue.empty()) {
                break;
            }
            command = state().queue.front();
            state().queue.pop_front();
        }
        runCommand(command);
        ++ran;
    }
    return ran;
}

bool Host::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        processPending();
        if (condition()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return false;
        }
        std::unique_lock<std::recursive_mutex> lock(state().mutex);
        // Each wait lasts at most 5 ms and ends early when something is posted, so the condition
        // is rechecked often; the wait never runs past end.
        state().posted.wait_until(lock, std::min(end, now + std::chrono::milliseconds(5)),
                                  [] { return !state().queue.empty(); });
    }
}

void Host::runContinuously(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        processPending();
        std::unique_lock<std::recursive_mutex> lock(state().mutex);
        // Waits in 10 ms slices and wakes early on a post or on stop; the stop flag is rechecked
        // at the top of the loop.
        state().posted.wait_for(lock, std::chrono::milliseconds(10),
                                [&] { return !state().queue.empty() || stop.load(); });
    }
}

std::size_t Host::pendingCommands() const {
    Lock lock(state().mutex);
    return state().queue.size();
}

}  // namespace krx::sim
