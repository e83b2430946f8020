/*
 * Holds the simulated host's shared state and the gate each host call passes through. state()
 * yields one HostState for the whole process; a Call's constructor records the call and refuses it
 * when made off the main thread or when an armed fault is due, and done() later writes the result
 * into that record by sequence number. callKeys derives the names a record answers to, which fault
 * matching and counting both use, and isCallName checks a name against the same function and
 * selector tables. The touch methods copy a record's prior state into the open undo entry before
 * the record changes.
 */
#include "host/sim/HostState.hpp"

#include <algorithm>

namespace krx::sim {
namespace {

// Most call records kept; beyond it the oldest is dropped and firstCallSeq advances, so kept
// records keep their numbers.
constexpr std::size_t kMaxCallRecords = 200000;

struct SelectorName {
    GSType code;
    const char* name;
};

// Selector codes with their names; selectorName and callKeys take the first entry whose code
// matches, and isCallName accepts a selector only when it is listed here.
const SelectorName kSelectors[] = {
    {APIDb_GetCurrentDatabaseID, "APIDb_GetCurrentDatabaseID"},
    {APIDb_ChangeCurrentDatabaseID, "APIDb_ChangeCurrentDatabaseID"},
    {APIDb_NewDatabaseID, "APIDb_NewDatabaseID"},
    {APIDb_DeleteDatabaseID, "APIDb_DeleteDatabaseID"},
    {APIDb_GetFloorPlanDatabaseID, "APIDb_GetFloorPlanDatabaseID"},
    {APIDb_GetSectionDatabasesID, "APIDb_GetSectionDatabasesID"},
    {APIDb_GetElevationDatabasesID, "APIDb_GetElevationDatabasesID"},
    {APIDb_GetWorksheetDatabasesID, "APIDb_GetWorksheetDatabasesID"},
    {APIDb_GetDatabaseInfoID, "APIDb_GetDatabaseInfoID"},
    {APIDb_GetCurrentWindowID, "APIDb_GetCurrentWindowID"},
    {APIDb_SetZoomID, "APIDb_SetZoomID"},
    {APIDo_ChangeWindowID, "APIDo_ChangeWindowID"},
    {APIEnv_GetStorySettingsID, "APIEnv_GetStorySettingsID"},
    {APIEnv_ChangeStorySettingsID, "APIEnv_ChangeStorySettingsID"},
    {APIEnv_Get3DProjectionSetsID, "APIEnv_Get3DProjectionSetsID"},
    {APIEnv_Change3DProjectionSetsID, "APIEnv_Change3DProjectionSetsID"},
    {APIEnv_CreateGhostRecordID, "APIEnv_CreateGhostRecordID"},
    {APIEnv_GetLibrariesID, "APIEnv_GetLibrariesID"},
    {APIEnv_AddLibrariesID, "APIEnv_AddLibrariesID"},
    {APIAny_InitMDCLParameterListID, "APIAny_InitMDCLParameterListID"},
    {APIAny_AddMDCLParameterID, "APIAny_AddMDCLParameterID"},
    {APIAny_GetMDCLParameterID, "APIAny_GetMDCLParameterID"},
    {APIAny_GetMDCLParameterNumID, "APIAny_GetMDCLParameterNumID"},
    {APIAny_FreeMDCLParameterListID, "APIAny_FreeMDCLParameterListID"},
    {APIIo_GetMenuItemFlagsID, "APIIo_GetMenuItemFlagsID"},
    {APIIo_SetMenuItemFlagsID, "APIIo_SetMenuItemFlagsID"},
    {APIIo_GetMenuItemTextID, "APIIo_GetMenuItemTextID"},
    {APIIo_SetMenuItemTextID, "APIIo_SetMenuItemTextID"},
    {APITool_Lock, "APITool_Lock"},
    {APITool_Unlock, "APITool_Unlock"},
};

// Every function the host implements, as its calls are recorded. A function that takes a code takes
// either selectors (the host's own, named with this prefix) or the code of a module command, which
// the add-on chooses. A function the host gains belongs here too: korvex-sim refuses a fault under a
// name missing here, and the fault sweep, which plays each name the example session calls, then fails.
enum class Takes { Nothing, Selector, Command };

// selectorPrefix is how the names of the selectors a function accepts begin; empty when it takes
// none.
struct FunctionName {
    const char* name;
    Takes takes;
    const char* selectorPrefix;
};

const FunctionName kFunctions[] = {
    {"ACAPI_Attribute_Get", Takes::Nothing, ""},
    {"ACAPI_Attribute_GetNum", Takes::Nothing, ""},
    {"ACAPI_Automate", Takes::Selector, "APIDo_"},
    {"ACAPI_CallUndoableCommand", Takes::Nothing, ""},
    {"ACAPI_Command_CallFromEventLoop", Takes::Command, ""},
    {"ACAPI_Database", Takes::Selector, "APIDb_"},
    {"ACAPI_DisposeElemMemoHdls", Takes::Nothing, ""},
    {"ACAPI_ElementGroup_Create", Takes::Nothing, ""},
    {"ACAPI_Element_Create", Takes::Nothing, ""},
    {"ACAPI_Element_CreateExt", Takes::Nothing, ""},
    {"ACAPI_Element_Delete", Takes::Nothing, ""},
    {"ACAPI_Element_Get", Takes::Nothing, ""},
    {"ACAPI_Element_GetDefaults", Takes::Nothing, ""},
    {"ACAPI_Element_GetDefaultsExt", Takes::Nothing, ""},
    {"ACAPI_Element_GetElemList", Takes::Nothing, ""},
    {"ACAPI_Element_GetMemo", Takes::Nothing, ""},
    {"ACAPI_Element_GetUserData", Takes::Nothing, ""},
    {"ACAPI_Element_SetUserData", Takes::Nothing, ""},
    {"ACAPI_Element_Tool", Takes::Selector, "APITool_"},
    {"ACAPI_Environment", Takes::Selector, "APIEnv_"},
    {"ACAPI_GetOwnLocation", Takes::Nothing, ""},
    {"ACAPI_GetOwnResModule", Takes::Nothing, ""},
    {"ACAPI_Goodies", Takes::Selector, "APIAny_"},
    {"ACAPI_Install_MenuHandler", Takes::Nothing, ""},
    {"ACAPI_Install_ModulCommandHandler", Takes::Command, ""},
    {"ACAPI_Interface", Takes::Selector, "APIIo_"},
    {"ACAPI_KeepInMemory", Takes::Nothing, ""},
    {"ACAPI_Notify_CatchProjectEvent", Takes::Nothing, ""},
    {"ACAPI_Register_Menu", Takes::Nothing, ""},
    {"ACAPI_Register_SupportedService", Takes::Command, ""},
    {"BMAllocateHandle", Takes::Nothing, ""},
    {"BMAllocatePtr", Takes::Nothing, ""},
    {"BMKillHandle", Takes::Nothing, ""},
    {"BMKillPtr", Takes::Nothing, ""},
    {"BMReallocHandle", Takes::Nothing, ""},
    {"DBPrintf", Takes::Nothing, ""},
    {"GX::ImageBase::GetFileInfo", Takes::Nothing, ""},
    {"IO::File::Close", Takes::Nothing, ""},
    {"IO::File::GetDataLength", Takes::Nothing, ""},
    {"IO::File::Open", Takes::Nothing, ""},
    {"IO::File::ReadBin", Takes::Nothing, ""},
    {"IO::File::WriteBin", Takes::Nothing, ""},
    {"RSGetIndString", Takes::Nothing, ""},
};

// Exact, case-sensitive linear match on the function name; null when it is not listed.
const FunctionName* findFunction(const std::string& name) {
    for (const FunctionName& function : kFunctions) {
        if (name == function.name) {
            return &function;
        }
    }
    return nullptr;
}

// Every armed name of a call counts it; a fault applies once per call, to the first of its names
// that is due.
bool takeFault(HostState& s, const std::vector<std::string>& keys, GSErrCode* code) {
    // Walks the names most particular first. Each armed name with skip left counts this call down,
    // even when an earlier name is already due; the first name with nothing to skip becomes due
    // and later ones are untouched. Example: failNth("ACAPI_Database", 2) and failAlways("GSDI"):
    // the first ACAPI_Database:GSDI call counts ACAPI_Database down to 0 and fails through GSDI;
    // the second fails through ACAPI_Database.
    Fault* due = nullptr;
    for (const std::string& key : keys) {
        const auto it = s.faults.find(key);
        // A name whose failures are used up no longer counts calls.
        if (it == s.faults.end() || it->second.remaining == 0) {
            continue;
        }
        if (it->second.skip > 0) {
            --it->second.skip;
        } else if (due == nullptr) {
            due = &it->second;
        }
    }
    if (due == nullptr) {
        return false;
    }
    *code = due->code;
    // A negative remaining means every call and is never decremented.
    if (due->remaining > 0) {
        --due->remaining;
    }
    return true;
}

}  // namespace

HostState& state() {
    static HostState* instance = new HostState();  // lives to the very end: add-ons call it at unload
    return *instance;
}

// Most significant byte first: 0x41424344 gives "ABCD". Each byte is copied as is, so a zero byte
// stays in the text as a NUL character.
std::string fourCCText(GSType code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    }
    return text;
}

// Linear search of kSelectors; empty for a code not listed.
std::string selectorName(GSType selector) {
    for (const SelectorName& entry : kSelectors) {
        if (entry.code == selector) {
            return entry.name;
        }
    }
    return {};
}

// Selector call: function:code, function, code, then the selector's name when listed. Module
// command code: only function:code and function. No code: just the function.
std::vector<std::string> callKeys(const CallRecord& record) {
    std::vector<std::string> keys;
    if (!record.selector.empty()) {
        keys.push_back(record.function + ":" + record.selector);
    }
    keys.push_back(record.function);
    if (!record.selector.empty() && !record.commandCode) {
        keys.push_back(record.selector);
        // The name is found by comparing four-character texts, since the record keeps only the
        // text of its code.
        for (const SelectorName& entry : kSelectors) {
            if (fourCCText(entry.code) == record.selector) {
                keys.push_back(entry.name);
                break;
            }
        }
    }
    return keys;
}

bool isCallName(const std::string& name) {
    // A colon whose previous character is not a colon splits "function:code"; in
    // "GX::ImageBase::GetFileInfo" the last colon ends a pair, so the whole name is looked up as a
    // function.
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos && colon > 0 && name[colon - 1] != ':') {
        const FunctionName* function = findFunction(name.substr(0, colon));
        const std::string code = name.substr(colon + 1);
        // The part before the colon must be a listed function and the code exactly four
        // characters.
        if (function == nullptr || code.size() != 4) {
            return false;
        }
        // A module command's code is chosen by the add-on, so any four characters are accepted.
        if (function->takes == Takes::Command) {
            return true;
        }
        // A selector function accepts only listed selectors whose name begins with its own prefix;
        // a function taking nothing accepts no code at all.
        return function->takes == Takes::Selector &&
               std::any_of(std::begin(kSelectors), std::end(kSelectors), [&](const SelectorName& s) {
                   return fourCCText(s.code) == code &&
                          std::string(s.name).rfind(function->selectorPrefix, 0) == 0;
               });
    }
    if (findFunction(name) != nullptr) {
        return true;
    }
    // A bare name matches a selector by its name or its four-character code.
    return std::any_of(std::begin(kSelectors), std::end(kSelectors),
                       [&](const SelectorName& s) { return name == s.name || name == fourCCText(s.code); });
}

// Names of functions and selectors only, not four-character codes or function:code forms.
std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const FunctionName& function : kFunctions) {
        names.emplace_back(function.name);
    }
    for (const SelectorName& selector : kSelectors) {
        names.emplace_back(selector.name);
    }
    return names;
}

// Only the first touch in a command is kept, so the entry holds the record as it was before the
// command's first change; std::nullopt marks that it did not exist then. Without an open command
// nothing is journaled.
void HostState::touchElement(const API_Guid& guid) {
    if (!openCommand || openCommand->elements.count(guid) != 0) {
        return;
    }
    const auto it = project.elements.find(guid);
    openCommand->elements[guid] =
        it == project.elements.end() ? std::nullopt : std::optional<ElementRecord>(it->second);
}

// As touchElement, for groups.
void HostState::touchGroup(const API_Guid& guid) {
    if (!openCommand || openCommand->groups.count(guid) != 0) {
        return;
    }
    const auto it = project.groups.find(guid);
    openCommand->groups[guid] =
        it == project.groups.end() ? std::nullopt : std::optional<GroupRecord>(it->second);
}

// As touchElement, for databases.
void HostState::touchDatabase(const API_DatabaseUnId& id) {
    if (!openCommand || openCommand->databases.count(id) != 0) {
        return;
    }
    const auto it = project.databases.find(id);
    openCommand->databases[id] =
        it == project.databases.end() ? std::nullopt : std::optional<DatabaseRecord>(it->second);
}

// The whole ghost list is copied once per command, before its first change.
void HostState::touchGhosts() {
    if (openCommand && !openCommand->ghosts) {
        openCommand->ghosts = project.ghosts;
    }
}

// Ghosts referring to the database are removed, journaling the list only when one does; the
// database is journaled before it is erased so the entry keeps its prior state. A current database
// or window that was this one falls back to the floor plan.
void HostState::eraseDatabase(const API_DatabaseUnId& id) {
    auto& ghosts = project.ghosts;
    const auto shows = [&](const API_GhostRecord& g) {
        return g.parentDatabase == id || g.ghostDatabase == id;
    };
    if (std::any_of(ghosts.begin(), ghosts.end(), shows)) {
        touchGhosts();
        ghosts.erase(std::remove_if(ghosts.begin(), ghosts.end(), shows), ghosts.end());
    }
    touchDatabase(id);
    project.databases.erase(id);
    if (project.currentDatabase == id) {
        project.currentDatabase = project.floorPlanId;
    }
    if (project.currentWindow.id == id) {
        project.currentWindow = {APIWind_FloorPlanID, project.floorPlanId};
    }
}

// The innermost add-on on the call stack, null when its module is no longer in the map; outside
// any add-on code, a sole add-on is taken as the caller.
AddOnRecord* HostState::callingAddOn() {
    if (!callContext.empty()) {
        return addOn(callContext.back());
    }
    if (addOns.size() == 1) {
        return &addOns.begin()->second;
    }
    return nullptr;
}

AddOnRecord* HostState::addOn(GSResModule module) {
    const auto it = addOns.find(module);
    return it == addOns.end() ? nullptr : &it->second;
}

// Locks for the whole recording. The main-thread check comes first, so a refused off-thread call
// never counts down or uses a fault; fault matching is skipped while none is armed.
Call::Call(const char* function, GSType selector, Threads threads, Code code) {
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    CallRecord record;
    record.function = function;
    record.selector = selector == 0 ? std::string() : fourCCText(selector);
    record.commandCode = code == Code::Command && selector != 0;
    record.mainThread = std::this_thread::get_id() == s.mainThread;
    if (threads == Threads::MainOnly && !record.mainThread) {
        refused_ = true;
        refusal_ = APIERR_NOTMAINTHREAD;
    } else if (!s.faults.empty()) {
        GSErrCode injected = NoError;
        if (takeFault(s, callKeys(record), &injected)) {
            refused_ = true;
            refusal_ = injected;
        }
    }
    if (refused_) {
        record.result = refusal_;
    }
    // Only refusals with the not-main-thread code are listed for offMainThreadCalls().
    if (refused_ && refusal_ == APIERR_NOTMAINTHREAD) {
        s.offMainThread.push_back(record);
    }
    if (s.calls.size() >= kMaxCallRecords) {
        s.calls.pop_front();
        ++s.firstCallSeq;
    }
    // The number is the record's index plus firstCallSeq: with firstCallSeq 5 and three records
    // kept, this record gets 8 and sits at index 3.
    record_ = s.firstCallSeq + s.calls.size();
    s.calls.push_back(std::move(record));
}

// Returns `result` whether or not the record is still kept, so hostCall can return it directly.
GSErrCode Call::done(GSErrCode result) {
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Records are found by their sequence number: calls made meanwhile (nested ones) may have pushed
    // this one out of the record, then it stays out.
    if (record_ >= s.firstCallSeq && record_ - s.firstCallSeq < s.calls.size()) {
        s.calls[static_cast<std::size_t>(record_ - s.firstCallSeq)].result = result;
    }
    return result;
}

}  // namespace krx::sim
