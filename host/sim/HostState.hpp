#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/Project.hpp"
#include "host/sim/ResourceScript.hpp"

// Internal state of the simulated host, shared by the files that implement the host calls. Not for
// the add-on or the tests: they use host/api and host/sim/Host.hpp.
namespace krx::sim {

enum class AddOnPhase { Idle, CheckingEnvironment, Registering, Initializing, Running, Freeing };

struct ServiceRecord {
    GSType cmdID = 0;
    Int32 cmdVersion = 0;
    APIModulCommandProc* handler = nullptr;
};

struct AddOnRecord {
    GSResModule module = 0;
    std::string bundlePath;
    std::string modulePath;  // empty for an in-process add-on
    ResourceScript resources;
    std::optional<API_ModulID> mdid;
    API_AddOnInfo info;
    void* library = nullptr;
    const char* base = nullptr;  // load address of the module while loaded
    bool inProcess = false;
    bool loaded = false;
    bool initialized = false;
    bool keepInMemory = false;
    AddOnPhase phase = AddOnPhase::Idle;
    InProcessAddOn entries;  // resolved entry points while loaded
    std::vector<ServiceRecord> services;
    GSFlags eventMask = 0;
    APIProjectEventHandlerProc* eventHandler = nullptr;
    std::vector<std::string> lifecycle;
};

struct MenuItemRecord {
    GS::UniString text;
    GS::UniString prompt;
    GSFlags flags = 0;
};

struct MenuRecord {
    Int16 menuResID = 0;
    Int16 promptResID = 0;
    GSFlags registrationFlags = 0;
    GSResModule module = 0;
    int group = 0;  // menus registered into the same host menu share a group
    std::vector<MenuItemRecord> items;
    APIMenuCommandProc* handler = nullptr;
};

struct PostedCommand {
    GSResModule module = 0;
    GSType cmdID = 0;
    Int32 cmdVersion = 0;
    GSHandle params = nullptr;
    bool silentMode = false;
    APICommandCallBackProc* callback = nullptr;
    // A callback inside the add-on's module is kept relative to the module, which may be unloaded
    // and loaded again at another address before the command runs.
    std::ptrdiff_t callbackOffset = 0;
    bool callbackInModule = false;
    UInt64 seq = 0;  // its record in HostState::postLog
};

// What one undoable command changed: the state of every touched record before it.
struct UndoEntry {
    GS::UniString name;
    std::map<API_Guid, std::optional<ElementRecord>> elements;
    std::map<API_Guid, std::optional<GroupRecord>> groups;
    std::map<API_DatabaseUnId, std::optional<DatabaseRecord>> databases;
    std::optional<std::vector<API_GhostRecord>> ghosts;  // the whole list, when the entry changed it
    std::vector<API_GhostRecord> ghostsAfter;            // and the list as the entry left it
};

struct Fault {
    int skip = 0;       // calls that still succeed before the fault applies
    int remaining = 0;  // calls that fail then; < 0: every call
    GSErrCode code = NoError;
};

struct Allocation {
    enum class Kind { Handle, Pointer, ParameterList };
    Kind kind = Kind::Handle;
    GSSize size = 0;
    UInt64 seq = 0;
};

using Parameter = MDCLParameterValue;

struct HostState {
    mutable std::recursive_mutex mutex;
    std::condition_variable_any posted;  // signalled when a command is posted
    std::thread::id mainThread = std::this_thread::get_id();

    Project project = Project::fresh();
    std::vector<UndoEntry> undo;
    std::optional<UndoEntry> openCommand;

    std::map<GSResModule, AddOnRecord> addOns;
    GSResModule nextModule = 1;
    std::vector<MenuRecord> menus;
    int nextMenuGroup = 1;
    std::deque<PostedCommand> queue;
    std::deque<PostedCommandRecord> postLog;  // what was posted, for tests to read
    UInt64 firstPostSeq = 0;                  // sequence number of postLog.front()
    std::vector<GSResModule> callContext;     // the add-on whose code runs, innermost last

    std::map<std::string, Fault> faults;
    std::deque<CallRecord> calls;
    UInt64 firstCallSeq = 0;  // sequence number of calls.front(); records are found by it
    std::vector<CallRecord> offMainThread;
    std::vector<std::string> debugOutput;

    std::map<const void*, Allocation> allocations;  // handles, pointers and lists held by add-ons
    std::vector<std::string> misuses;               // releases of blocks the add-on did not hold
    std::map<GSHandle, std::vector<Parameter>> parameterLists;
    UInt64 allocationSeq = 0;

    // Journal a record before changing it, when an undoable command is open.
    void touchElement(const API_Guid& guid);
    void touchGroup(const API_Guid& guid);
    void touchDatabase(const API_DatabaseUnId& id);
    void touchGhosts();
    // A database goes: the ghosts shown in it or showing it go with it, and it stops being current.
    void eraseDatabase(const API_DatabaseUnId& id);

    // The add-on whose code is running, or the only add-on there is; null when neither.
    AddOnRecord* callingAddOn();
    AddOnRecord* addOn(GSResModule module);
};

HostState& state();

// Gate at the start of every host call: records it, refuses it when it is a main-thread call made
// on another thread or when a fault is injected for it.
class Call {
public:
    enum class Threads { MainOnly, Any };
    // What the four-character code of a call is: a selector of a multiplexed call, or the code of a
    // module command (registering, installing or posting it), which names no call by itself.
    enum class Code { Selector, Command };

    Call(const char* function, GSType selector = 0, Threads threads = Threads::MainOnly,
         Code code = Code::Selector);
    bool refused() const { return refused_; }
    GSErrCode refusal() const { return refusal_; }
    // Records the result and returns it.
    GSErrCode done(GSErrCode result);

private:
    UInt64 record_ = 0;  // sequence number of the call's record
    bool refused_ = false;
    GSErrCode refusal_ = NoError;
};

// The prologue of the host calls that work on the host's state: the call is recorded, refused on
// another thread or for an injected fault, and otherwise `body` runs with the state locked; what it
// returns is the call's recorded result. Each call keeps its own refusals in its body.
template <typename Body>
GSErrCode hostCall(const char* function, GSType selector, Call::Code code, Body&& body) {
    Call call(function, selector, Call::Threads::MainOnly, code);
    if (call.refused()) {
        return call.refusal();
    }
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    return call.done(body(state()));
}

template <typename Body>
GSErrCode hostCall(const char* function, GSType selector, Body&& body) {
    return hostCall(function, selector, Call::Code::Selector, std::forward<Body>(body));
}

// Name of a selector ("APIDb_ChangeCurrentDatabaseID"), or empty for an unknown code.
std::string selectorName(GSType selector);
// The names a call answers to, for faults and counts, most particular first: "ACAPI_Database:CDAT",
// "ACAPI_Database", "CDAT", "APIDb_ChangeCurrentDatabaseID". A module command's code is named only
// together with its function ("ACAPI_Command_CallFromEventLoop:KOBJ").
std::vector<std::string> callKeys(const CallRecord& record);
std::string fourCCText(GSType code);
// Whether `name` names calls of this host by the rule of callKeys: a function it implements, a
// selector by its code or name, a function with one of its own selectors ("ACAPI_Database:GSDI"), or a
// module command's call with any four-character code ("ACAPI_Command_CallFromEventLoop:KOBJ"). A
// fault under any other name could never fire.
bool isCallName(const std::string& name);
// The functions and the selectors by name, for telling a person what can be named.
std::vector<std::string> callNames();

// Runs add-on code with `module` as the calling add-on; an exception never reaches the host, the
// call then yields `fallback`. Never called with the state's mutex held.
template <typename R, typename F>
R callOut(GSResModule module, R fallback, F&& f) {
    {
        std::lock_guard<std::recursive_mutex> lock(state().mutex);
        state().callContext.push_back(module);
    }
    struct Pop {
        ~Pop() {
            std::lock_guard<std::recursive_mutex> lock(state().mutex);
            state().callContext.pop_back();
        }
    } pop;
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

// The record of a posted command (PostedCommands.cpp): logged when the host accepts it, updated as
// it runs or is discarded. Called with the state's mutex held.
UInt64 logPost(HostState& s, const PostedCommand& command);
void notePostOutcome(HostState& s, UInt64 seq, PostedCommandRecord::Status status, GSErrCode result);
// Quitting: every command still queued is dropped and its list freed.
void discardQueue();

// Memory bookkeeping used by the host itself when it hands memory to an add-on. A block holds exactly
// `size` bytes, zero when `clear`, else a non-zero pattern: the host fills what it hands out with its
// content, the add-on must write what it allocated before reading it.
GSHandle allocateHandle(GSSize size, Allocation::Kind kind, bool clear = false);
void releaseHandle(GSHandle handle);
GSPtr allocatePtr(GSSize size, bool clear = false);
// A pointer block holding `coords`, as a memo hands it out; null for none.
API_Coord* copyCoords(const std::vector<API_Coord>& coords);
// Releases a block the host handed out, as the host itself does (not recorded as the add-on's
// call); false when it is no live block of that kind.
bool releaseOwnHandle(GSHandle handle, Allocation::Kind kind = Allocation::Kind::Handle);
// A release of a block the add-on did not hold; kept for the leak report.
void noteMisuse(const std::string& what);
bool releaseOwnPtr(GSPtr ptr);

// Add-on life cycle (AddOns.cpp).
bool loadModule(AddOnRecord& addOn, std::string* error);
void unloadModule(AddOnRecord& addOn);
// Loads (when needed) and initialises an add-on before one of its commands; false when it fails.
bool ensureInitialized(GSResModule module);
// After a command: an add-on that is not kept in memory is freed and unloaded again.
void releaseAfterCommand(GSResModule module);
void deliverProjectEvent(API_NotifyEventID event);
// Makes a window current, with its database; APIERR_BADDATABASE when the type and identifier name
// no database (DatabaseCalls.cpp).
GSErrCode changeWindow(HostState& s, API_WindowTypeID type, const API_DatabaseUnId& id);
// Puts back every record an undo entry touched (UndoCalls.cpp).
void restoreEntry(HostState& s, const UndoEntry& entry);

}  // namespace krx::sim
