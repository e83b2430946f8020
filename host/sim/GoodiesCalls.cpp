// Module-command parameter lists and the posting of module commands: safe from any thread.
#include <dlfcn.h>

#include "host/sim/HostState.hpp"

using krx::sim::Call;
using krx::sim::HostState;
using krx::sim::Parameter;
using krx::sim::state;

namespace {

// Returns the entry list for a handle registered by InitMDCLParameterList, or null for any other
// handle. Every caller here holds s.mutex.
std::vector<Parameter>* listOf(HostState& s, GSHandle handle) {
    const auto it = s.parameterLists.find(handle);
    return it == s.parameterLists.end() ? nullptr : &it->second;
}

GSErrCode addParameter(HostState& s, GSHandle list, const API_MDCLParameter* par) {
    std::vector<Parameter>* entries = listOf(s, list);
    // The list must exist and the parameter needs a non-empty name; otherwise the call returns
    // APIERR_BADPARS.
    if (entries == nullptr || par == nullptr || par->name == nullptr || par->name[0] == '\0') {
        return APIERR_BADPARS;
    }
    // Names are unique within a list: adding a second "width" returns APIERR_BADNAME and leaves
    // the first value as it was.
    for (const Parameter& existing : *entries) {
        if (existing.name == par->name) {
            return APIERR_BADNAME;
        }
    }
    Parameter p;
    p.name = par->name;
    p.type = par->type;
    switch (par->type) {
        case MDCLPar_string:
            // A string parameter needs a value; a null string pointer is refused before anything
            // is stored.
            if (par->string_par == nullptr) {
                return APIERR_BADPARS;
            }
            p.stringValue = par->string_par;
            break;
        case MDCLPar_int:
            p.intValue = par->int_par;
            break;
        case MDCLPar_float:
            p.floatValue = par->float_par;
            break;
        case MDCLPar_pointer:
            p.pointerValue = par->ptr_par;
            break;
        case MDCLPar_bool:
            p.boolValue = par->bool_par;
            break;
        // Only the five listed types are stored; any other type value is refused before the entry
        // is added.
        default:
            return APIERR_BADPARS;
    }
    entries->push_back(p);
    return NoError;
}

GSErrCode getParameter(HostState& s, GSHandle list, API_MDCLParameter* par) {
    std::vector<Parameter>* entries = listOf(s, list);
    if (entries == nullptr || par == nullptr) {
        return APIERR_BADPARS;
    }
    const Parameter* found = nullptr;
    // When a name is given, it picks the parameter and the index is ignored. Without a name, the
    // index is one-based, so index 1 is the first parameter added.
    if (par->name != nullptr) {
        for (const Parameter& p : *entries) {
            if (p.name == par->name) {
                found = &p;
                break;
            }
        }
    } else if (par->index >= 1 && par->index <= static_cast<Int32>(entries->size())) {
        found = &(*entries)[static_cast<std::size_t>(par->index - 1)];
    }
    // A missing name and an out-of-range index both return APIERR_BADNAME.
    if (found == nullptr) {
        return APIERR_BADNAME;
    }
    // The returned name and string pointers point into the stored entry, so they stay usable only
    // while the list is neither changed nor freed.
    par->name = found->name.c_str();
    par->type = found->type;
    // modified is always reported as false.
    par->modified = false;
    // The integer and the pointer share their storage: the host writes the one the type names.
    if (found->type == MDCLPar_pointer) {
        par->ptr_par = found->pointerValue;
    } else {
        par->int_par = found->intValue;
    }
    // bool and float are copied for every type, not only for their own.
    par->bool_par = found->boolValue;
    par->float_par = found->floatValue;
    // Non-string parameters report a null string pointer.
    par->string_par = found->type == MDCLPar_string ? found->stringValue.c_str() : nullptr;
    return NoError;
}

}  // namespace

GSErrCode ACAPI_Goodies(API_GoodiesID code, void* par1, void* par2) {
    // Goodies calls may come from any thread; each branch that touches parameter lists takes
    // s.mutex itself.
    Call call("ACAPI_Goodies", code, Call::Threads::Any);
    if (call.refused()) {
        return call.refusal();
    }
    HostState& s = state();
    switch (code) {
        case APIAny_InitMDCLParameterListID: {
            auto* out = static_cast<GSHandle*>(par1);
            if (out == nullptr) {
                return call.done(APIERR_BADPARS);
            }
            // The handle is allocated before the lock is taken, then registered with an empty
            // list, which is what makes listOf accept it.
            GSHandle list = krx::sim::allocateHandle(0, krx::sim::Allocation::Kind::ParameterList);
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            s.parameterLists[list] = {};
            *out = list;
            return call.done(NoError);
        }
        case APIAny_AddMDCLParameterID: {
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            return call.done(
                addParameter(s, static_cast<GSHandle>(par1), static_cast<const API_MDCLParameter*>(par2)));
        }
        case APIAny_GetMDCLParameterID: {
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            return call.done(
                getParameter(s, static_cast<GSHandle>(par1), static_cast<API_MDCLParameter*>(par2)));
        }
        case APIAny_GetMDCLParameterNumID: {
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            std::vector<Parameter>* entries = listOf(s, static_cast<GSHandle>(par1));
            if (entries == nullptr || par2 == nullptr) {
                return call.done(APIERR_BADPARS);
            }
            *static_cast<Int32*>(par2) = static_cast<Int32>(entries->size());
            return call.done(NoError);
        }
        case APIAny_FreeMDCLParameterListID: {
            auto* handle = static_cast<GSHandle*>(par1);
            if (handle == nullptr || *handle == nullptr) {
                return call.done(APIERR_BADPARS);
            }
            // releaseOwnHandle checks the handle's kind, so a handle of another kind, or one
            // already freed, is refused. The misuse is recorded and the caller's handle is left
            // unchanged.
            if (!krx::sim::releaseOwnHandle(*handle, krx::sim::Allocation::Kind::ParameterList)) {
                // Never a list, or freed already: the real host would crash on it.
                krx::sim::noteMisuse("APIAny_FreeMDCLParameterListID of a block that is no list");
                return call.done(APIERR_BADPARS);
            }
            *handle = nullptr;
            return call.done(NoError);
        }
    }
    return call.done(APIERR_NOTSUPPORTED);
}

// Queues a command for the event loop and returns at once; the handler and callback run later on
// the thread that processes the queue.
GSErrCode ACAPI_Command_CallFromEventLoop(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion,
                                          GSHandle params, bool silentMode,
                                          APICommandCallBackProc* callbackProc) {
    Call call("ACAPI_Command_CallFromEventLoop", cmdID, Call::Threads::Any, Call::Code::Command);
    if (call.refused()) {
        return call.refusal();
    }
    if (mdid == nullptr) {
        return call.done(APIERR_BADPARS);
    }
    HostState& s = state();
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        // A non-null params must be a registered parameter list; any other handle is refused.
        if (params != nullptr && listOf(s, params) == nullptr) {
            return call.done(APIERR_BADPARS);
        }
        const krx::sim::AddOnRecord* target = nullptr;
        // Modules are matched by developer ID and local ID; the search keeps the last match.
        for (const auto& entry : s.addOns) {
            if (entry.second.mdid && entry.second.mdid->developerID == mdid->developerID &&
                entry.second.mdid->localID == mdid->localID) {
                target = &entry.second;
            }
        }
        if (target == nullptr) {
            return call.done(APIERR_MODULNOTINSTALLED);
        }
        bool offered = false;
        // The command is accepted only if the target offers this exact ID and version; a known ID
        // with another version returns APIERR_MODULCMDNOTSUPPORTED.
        for (const krx::sim::ServiceRecord& service : target->services) {
            offered = offered || (service.cmdID == cmdID && service.cmdVersion == cmdVersion);
        }
        if (!offered) {
            return call.done(APIERR_MODULCMDNOTSUPPORTED);
        }
        krx::sim::PostedCommand command{target->module, cmdID,        cmdVersion, params,
                                        silentMode,     callbackProc, 0,          false};
        Dl_info where{};
        // dladdr finds which loaded image holds the callback. If that image is the target
        // module's, the callback is stored as an offset from its base, and runCommand rebuilds the
        // pointer from the base at run time.
        if (callbackProc != nullptr && target->base != nullptr &&
            dladdr(reinterpret_cast<void*>(callbackProc), &where) != 0 && where.dli_fbase == target->base) {
            command.callbackInModule = true;
            command.callbackOffset = reinterpret_cast<const char*>(callbackProc) - target->base;
        }
        // logPost supplies the sequence number that runCommand later uses to record the outcome.
        command.seq = krx::sim::logPost(s, command);
        s.queue.push_back(command);
    }
    // Waiters are woken after the lock is released, so runUntil and runContinuously stop waiting
    // and drain the queue.
    s.posted.notify_all();
    return call.done(NoError);
}
