#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "host/sim/Project.hpp"

namespace krx::sim {

class ResourceScript;

// One host call as the host saw it.
struct CallRecord {
    std::string function;  // "ACAPI_Database", "BMAllocateHandle", ...
    std::string selector;  // four-character code of a multiplexed call, else empty
    bool mainThread = true;
    GSErrCode result = NoError;
    bool commandCode = false;  // `selector` holds the code of a module command, not a selector
};

// Memory and parameter lists that the add-ons allocated (or were given) and did not release.
// Also what was released that the add-on did not hold: a block that was never the host's or was
// released already. The real host would crash there, so it counts as a fault like a leak.
struct LeakReport {
    std::size_t handles = 0;
    std::size_t pointers = 0;
    std::size_t parameterLists = 0;
    std::vector<std::string> misuses;  // one per foreign or repeated release, in the order made
    std::vector<std::string> lines;    // one per leaked block, in allocation order, then the misuses

    bool empty() const { return handles == 0 && pointers == 0 && parameterLists == 0 && misuses.empty(); }
};

struct MenuItemState {
    Int16 menuResID = 0;
    Int16 itemIndex = 0;
    GS::UniString text;
    GS::UniString prompt;
    GSFlags flags = 0;
    int module = 0;  // the add-on that registered it
};

// One entry of a module command's parameter list.
struct MDCLParameterValue {
    std::string name;
    Int32 type = 0;  // MDCLPar_int, _bool, _float, _string or _pointer
    Int32 intValue = 0;
    bool boolValue = false;
    double floatValue = 0.0;
    std::string stringValue;
    void* pointerValue = nullptr;

    // The value as text: 42, true, 1.5 (shortest form that reads back the same), the string as it
    // is, a pointer as 0x... or null.
    std::string valueText() const;
};

// A module command posted with ACAPI_Command_CallFromEventLoop and accepted by the host.
struct PostedCommandRecord {
    enum class Status {
        Waiting,    // in the queue
        Ran,        // taken from the queue and run (or refused: see result)
        Discarded,  // still queued when the host quit; the host freed its list
    };
    GSType cmdID = 0;
    std::string code;  // cmdID as its four characters, "KVIE"
    Int32 cmdVersion = 0;
    GSResModule target = 0;  // the add-on it is addressed to
    bool silentMode = false;
    bool withCallback = false;
    bool withParameterList = false;
    std::vector<MDCLParameterValue> parameters;  // the list's entries as posted, in order
    Status status = Status::Waiting;
    // Once it ran: what the handler returned, or APIERR_MODULNOTINSTALLED when the add-on could not
    // be initialised, APIERR_MODULCMDNOTSUPPORTED when it installed no handler for the command.
    GSErrCode result = NoError;

    // The entry of that name, or null.
    const MDCLParameterValue* parameter(const std::string& name) const;
};

// An add-on linked into the test program itself instead of loaded from a bundle's module: the host
// calls the given entry points (any may be null) and treats `bundlePath` as the add-on's location,
// reading its resources from <bundlePath>/Contents/Resources. It cannot be unloaded.
struct InProcessAddOn {
    std::string bundlePath;
    API_AddonType (*checkEnvironment)(API_EnvirParams*) = nullptr;
    GSErrCode (*registerInterface)() = nullptr;
    GSErrCode (*initialize)() = nullptr;
    GSErrCode (*freeData)() = nullptr;
};

// The simulated host, one per process, and the driver that tests and tools use to work it as a user
// and the host's own main loop would. Driver operations run on the main thread (the thread that
// created or last reset the host); the host calls of host/api check that themselves.
class Host {
public:
    static Host& instance();

    // Back to a freshly started host: the add-ons are freed and unloaded as at quit, then a fresh
    // project, no add-ons, no posted commands, faults, records, debug output or memory accounting.
    // The calling thread becomes the main thread.
    void reset();
    bool isMainThread() const;

    // --- Add-ons -------------------------------------------------------------------------------------
    // Registers a bundle as the host does at start-up: loads its module and resources, calls
    // CheckEnvironment and RegisterInterface, and unloads it again (unless it asks to be preloaded).
    // Returns its resource module (> 0), or 0 with `error` set.
    GSResModule loadBundle(const std::string& bundlePath, std::string* error = nullptr);
    GSResModule attachAddOn(const InProcessAddOn& addOn, std::string* error = nullptr);
    bool isLoaded(GSResModule module) const;
    bool isInitialized(GSResModule module) const;
    // What the host did with an add-on, one word per step: "load", "CheckEnvironment",
    // "RegisterInterface", "unload", "Initialize", "FreeData".
    std::vector<std::string> lifecycle(GSResModule module) const;
    const ResourceScript* resources(GSResModule module) const;
    API_AddOnInfo addOnInfo(GSResModule module) const;
    std::optional<API_ModulID> moduleId(GSResModule module) const;

    // The user chooses a menu item: loads and initialises its add-on if needed, then calls its menu
    // handler. APIERR_REFUSEDCMD for a disabled item, APIERR_BADPARS for an unknown one.
    GSErrCode selectMenuItem(Int16 menuResID, Int16 itemIndex);
    std::vector<MenuItemState> menuItems() const;
    // Of several add-ons' menus with the same id, the first registered is the one a selection or
    // this look-up finds.
    std::optional<MenuItemState> menuItem(Int16 menuResID, Int16 itemIndex) const;

    // The host quits: FreeData for every initialised add-on, unloads all, discards the commands
    // still queued (their lists are the host's since they were posted), reports the leaks (also
    // written to the debug output).
    LeakReport quit();

    // --- Event loop ----------------------------------------------------------------------------------
    // Runs posted module commands (handler, then completion callback, in posting order) until none
    // is pending, including those posted meanwhile. Returns how many ran.
    std::size_t processPending();
    // Processes posts until `condition` holds (checked after each round) or `deadline` passes.
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);
    // Processes posts as they come until `stop` is set.
    void runContinuously(const std::atomic<bool>& stop);
    std::size_t pendingCommands() const;
    // The module commands posted since the last reset or clearPostedCommands(), oldest first (the
    // newest 10,000), each with its parameters and whether and how it ran.
    std::vector<PostedCommandRecord> postedCommands() const;
    void clearPostedCommands();

    // --- Project -------------------------------------------------------------------------------------
    // The project, for setting up and inspecting (main thread; no rules applied, nothing recorded).
    Project& project();
    void newProject(bool reset);  // APINotify_New or APINotify_NewAndReset
    GSErrCode saveProject(const std::string& path) const;
    GSErrCode openProject(const std::string& path);  // APINotify_Open
    void closeProject();                             // APINotify_Close, then an empty fresh project
    // The person adds a layout to the layout book (a 2D database of its own, no undo entry) and
    // brings a window to the front, by the rules of APIDo_ChangeWindowID (the floor plan and the 3D
    // model need no identifier). Returns the layout's identifier, or the host's refusal.
    API_DatabaseUnId addLayout(const std::string& name);
    GSErrCode openWindow(API_WindowTypeID type, const API_DatabaseUnId& id = {});
    std::vector<std::string> undoNames() const;
    // Takes back the last undo entry; false when there is none.
    bool undo();

    // --- Faults --------------------------------------------------------------------------------------
    // `call` names what is to fail, from the most particular to the most general:
    //   "ACAPI_Database:GSDI"   one selector of one function, or one module command's code with the
    //                           call that handles it: "ACAPI_Register_SupportedService:KOBJ" (its
    //                           registration), "ACAPI_Install_ModulCommandHandler:KOBJ" (installing
    //                           its handler), "ACAPI_Command_CallFromEventLoop:KOBJ" (posting it);
    //   "ACAPI_Element_Create"  every call of a function ("BMAllocateHandle",
    //                           "GX::ImageBase::GetFileInfo", "IO::File::ReadBin", ...);
    //   "GSDI"                  a selector by its four-character code, of whichever function
    //                           ("APIDb_GetSectionDatabasesID" by its name). A module command's code
    //                           alone names nothing: it is always given with its function.
    // Each name counts the calls it matches from the moment the fault is set; one call fails at most
    // once, through the first of its names whose fault is due.
    // The next `count` calls of `call` fail with `code`.
    void failNext(const std::string& call, int count, GSErrCode code);
    // The n-th call of `call` from now (n >= 1) fails once; the n - 1 before it succeed.
    void failNth(const std::string& call, int n, GSErrCode code);
    // Every call of `call` from the n-th on (n >= 1) fails; failFrom(call, 1, code) is failAlways.
    void failFrom(const std::string& call, int n, GSErrCode code);
    void failAlways(const std::string& call, GSErrCode code);
    void clearFaults();

    // --- Inspection ----------------------------------------------------------------------------------
    std::vector<CallRecord> calls() const;
    std::vector<CallRecord> offMainThreadCalls() const;  // refused calls from other threads
    // Recorded calls that `call` names, by the same names as faults.
    std::size_t callCount(const std::string& call) const;
    void clearCalls();
    std::vector<std::string> debugOutput() const;
    LeakReport leaks() const;
    // The whole host state as JSON in a stable order.
    std::string snapshotJson() const;

private:
    Host() = default;
};

}  // namespace krx::sim
