// Loading, registering, initialising and unloading add-ons; menu selection; quitting.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Reads every .grc script in Contents/Resources in sorted path order, so the result does not hang
// on directory order, and stops at the first script addFile refuses. A missing folder only sets ec
// and yields no entries, which is no failure. mdid is then taken from the first 'MDID' block;
// without one it keeps its value.
bool readResources(AddOnRecord& addOn, std::string* error) {
    const std::filesystem::path dir = std::filesystem::path(addOn.bundlePath) / "Contents" / "Resources";
    std::vector<std::string> scripts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".grc") {
            scripts.push_back(entry.path().string());
        }
    }
    std::sort(scripts.begin(), scripts.end());
    for (const std::string& script : scripts) {
        if (!addOn.resources.addFile(script, error, {dir.string()})) {
            return false;
        }
    }
    // The module identifier: the two numbers of the first 'MDID' resource.
    for (const ResourceBlock& block : addOn.resources.blocks()) {
        if (block.type != "MDID") {
            continue;
        }
        std::vector<long long> numbers;
        for (const ResourceItem& item : block.items) {
            for (const ResourceToken& token : item.tokens) {
                if (token.kind == ResourceToken::Kind::Number) {
                    numbers.push_back(token.number);
                }
            }
        }
        // Numbers are gathered across all items of the block, so it needs exactly two in all; 1234
        // and 5678 give mdid {1234, 5678}.
        if (numbers.size() != 2) {
            if (error != nullptr) {
                *error = block.file + ":" + std::to_string(block.line) + ": 'MDID' needs two numbers";
            }
            return false;
        }
        addOn.mdid = API_ModulID{static_cast<UInt32>(numbers[0]), static_cast<UInt32>(numbers[1])};
        break;
    }
    return true;
}

// Takes the first regular file by sorted path in Contents/MacOS; no folder or no file gives an
// empty path, which loadBundle reports.
std::string findModule(const std::string& bundlePath) {
    std::error_code ec;
    std::vector<std::string> candidates;
    const std::filesystem::path dir = std::filesystem::path(bundlePath) / "Contents" / "MacOS";
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file()) {
            candidates.push_back(entry.path().string());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates.empty() ? std::string() : candidates.front();
}

void setPhase(GSResModule module, AddOnPhase phase) {
    Lock lock(state().mutex);
    // A module no longer recorded is skipped without error, here and in note.
    if (AddOnRecord* addOn = state().addOn(module)) {
        addOn->phase = phase;
    }
}

void note(GSResModule module, const std::string& step) {
    Lock lock(state().mutex);
    if (AddOnRecord* addOn = state().addOn(module)) {
        addOn->lifecycle.push_back(step);
    }
}

// Returns a copy of the entry points so callers can call into the add-on after the lock is
// released; an unknown module gives one whose pointers are null.
InProcessAddOn entriesOf(GSResModule module) {
    Lock lock(state().mutex);
    AddOnRecord* addOn = state().addOn(module);
    return addOn == nullptr ? InProcessAddOn() : addOn->entries;
}

// The record is marked uninitialised and Idle whatever FreeData returns.
void freeData(GSResModule module) {
    const InProcessAddOn entries = entriesOf(module);
    setPhase(module, AddOnPhase::Freeing);
    note(module, "FreeData");
    if (entries.freeData != nullptr) {
        callOut(module, GSErrCode(APIERR_GENERAL), [&] { return entries.freeData(); });
    }
    Lock lock(state().mutex);
    if (AddOnRecord* addOn = state().addOn(module)) {
        addOn->initialized = false;
        addOn->phase = AddOnPhase::Idle;
    }
}

}  // namespace

bool loadModule(AddOnRecord& addOn, std::string* error) {
    if (addOn.inProcess) {
        addOn.loaded = true;
        addOn.lifecycle.push_back("load");
        return true;
    }
    // RTLD_NOW resolves all undefined symbols here, so a missing one fails the load now rather
    // than at first use; RTLD_LOCAL keeps the module's symbols out of other libraries' lookups.
    void* library = dlopen(addOn.modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        if (error != nullptr) {
            const char* message = dlerror();
            *error = message != nullptr ? message : "cannot load " + addOn.modulePath;
        }
        return false;
    }
    InProcessAddOn entries;
    entries.bundlePath = addOn.bundlePath;
    entries.checkEnvironment =
        reinterpret_cast<API_AddonType (*)(API_EnvirParams*)>(dlsym(library, "CheckEnvironment"));
    entries.registerInterface = reinterpret_cast<GSErrCode (*)()>(dlsym(library, "RegisterInterface"));
    entries.initialize = reinterpret_cast<GSErrCode (*)()>(dlsym(library, "Initialize"));
    entries.freeData = reinterpret_cast<GSErrCode (*)()>(dlsym(library, "FreeData"));
    // All four entry points are required; if any is absent the library is closed again and the
    // record is left as it was.
    if (entries.checkEnvironment == nullptr || entries.registerInterface == nullptr ||
        entries.initialize == nullptr || entries.freeData == nullptr) {
        dlclose(library);
        if (error != nullptr) {
            *error = addOn.modulePath + ": an entry point is missing";
        }
        return false;
    }
    addOn.library = library;
    Dl_info where{};
    // dladdr on a function of the module gives the address at which the library was mapped.
    if (dladdr(reinterpret_cast<void*>(entries.initialize), &where) != 0) {
        addOn.base = static_cast<const char*>(where.dli_fbase);
    }
    addOn.entries = entries;
    addOn.loaded = true;
    addOn.lifecycle.push_back("load");
    return true;
}

void unloadModule(AddOnRecord& addOn) {
    void* library = nullptr;
    {
        Lock lock(state().mutex);
        // Registrations stay with the host; what pointed into the module goes with it.
        for (MenuRecord& menu : state().menus) {
            if (menu.module == addOn.module) {
                menu.handler = nullptr;
            }
        }
        for (ServiceRecord& service : addOn.services) {
            service.handler = nullptr;
        }
        addOn.eventHandler = nullptr;
        addOn.eventMask = 0;
        addOn.loaded = false;
        addOn.initialized = false;
        addOn.keepInMemory = false;
        // An in-process add-on keeps its entry points since its code stays; a library's are reset
        // apart from the bundle path.
        if (!addOn.inProcess) {
            addOn.entries = InProcessAddOn();
            addOn.entries.bundlePath = addOn.bundlePath;
        }
        // The handle is taken out under the lock and cleared, so it is closed only once.
        library = addOn.library;
        addOn.library = nullptr;
        addOn.base = nullptr;
        addOn.lifecycle.push_back("unload");
    }
    // Without the lock: the module's destructors may call the host and join their threads. They
    // run as the add-on, so the host knows whose menus and resources they mean.
    if (library != nullptr) {
        callOut(addOn.module, 0, [&] { return dlclose(library); });
    }
}

// Returns at once when Initialize has run; otherwise loads the module if needed and calls
// Initialize. On failure the add-on is freed and unloaded and the call returns false.
bool ensureInitialized(GSResModule module) {
    AddOnRecord* addOn = nullptr;
    {
        Lock lock(state().mutex);
        addOn = state().addOn(module);
        if (addOn == nullptr) {
            return false;
        }
        if (addOn->initialized) {
            return true;
        }
    }
    if (!addOn->loaded && !loadModule(*addOn, nullptr)) {
        return false;
    }
    const InProcessAddOn entries = entriesOf(module);
    setPhase(module, AddOnPhase::Initializing);
    note(module, "Initialize");
    const GSErrCode result = entries.initialize == nullptr ? NoError
                                                           : callOut(module, GSErrCode(APIERR_GENERAL),
                                                                     [&] { return entries.initialize(); });
    // Running whatever Initialize returned; on failure freeData then sets Idle.
    setPhase(module, AddOnPhase::Running);
    if (result != NoError) {
        // The add-on may have started threads or asked to stay in memory before it failed: it is
        // freed like any add-on that was initialised before its module goes.
        freeData(module);
        unloadModule(*addOn);
        return false;
    }
    Lock lock(state().mutex);
    addOn->initialized = true;
    return true;
}

// After a command, a library add-on that did not ask to stay in memory gets FreeData and is
// unloaded, so its next command loads and initialises it again through ensureInitialized.
void releaseAfterCommand(GSResModule module) {
    AddOnRecord* addOn = nullptr;
    {
        Lock lock(state().mutex);
        addOn = state().addOn(module);
        if (addOn == nullptr || addOn->keepInMemory || addOn->inProcess || !addOn->loaded) {
            return;
        }
    }
    if (addOn->initialized) {
        freeData(module);
    }
    unloadModule(*addOn);
}

namespace {

// Gives an add-on its module number and keeps its record in the host.
AddOnRecord* enrol(AddOnRecord&& record) {
    Lock lock(state().mutex);
    // Module numbers come from the host's counter in enrolment order.
    const GSResModule module = state().nextModule++;
    record.module = module;
    return &(state().addOns[module] = std::move(record));
}

// CheckEnvironment, the first call an add-on gets; the host keeps what the add-on says of itself.
API_AddonType checkEnvironment(GSResModule module, AddOnRecord& addOn, const InProcessAddOn& entries) {
    API_EnvirParams envir{};
    // The add-on gets a zeroed record apart from serverInfo; what it writes to addOnInfo is kept,
    // a zeroed one when CheckEnvironment is absent.
    envir.serverInfo = {26, 0};
    // Without a CheckEnvironment entry the add-on counts as normal.
    API_AddonType type = APIAddon_Normal;
    if (entries.checkEnvironment != nullptr) {
        setPhase(module, AddOnPhase::CheckingEnvironment);
        note(module, "CheckEnvironment");
        type = callOut(module, APIAddon_DontRegister, [&] { return entries.checkEnvironment(&envir); });
    }
    Lock lock(state().mutex);
    addOn.info = envir.addOnInfo;
    return type;
}

// Calls RegisterInterface. An add-on whose registration fails is not registered: the menus and
// services it registered on the way are withdrawn, so none of its menu items or commands is ever
// offered. Returns the add-on's result.
GSErrCode registerInterface(GSResModule module, const InProcessAddOn& entries) {
    if (entries.registerInterface == nullptr) {
        return NoError;
    }
    setPhase(module, AddOnPhase::Registering);
    note(module, "RegisterInterface");
    const GSErrCode result =
        callOut(module, GSErrCode(APIERR_GENERAL), [&] { return entries.registerInterface(); });
    if (result != NoError) {
        Lock lock(state().mutex);
        auto& menus = state().menus;
        menus.erase(std::remove_if(menus.begin(), menus.end(),
                                   [module](const MenuRecord& menu) { return menu.module == module; }),
                    menus.end());
        if (AddOnRecord* addOn = state().addOn(module)) {
            addOn->services.clear();
        }
    }
    return result;
}

}  // namespace

void deliverProjectEvent(API_NotifyEventID event) {
    // Handlers are gathered under the lock and called after it is released, so a handler that
    // changes add-on records cannot disturb the walk. Only loaded add-ons with a handler whose
    // mask has the event's bits are called.
    std::vector<std::pair<GSResModule, APIProjectEventHandlerProc*>> targets;
    {
        Lock lock(state().mutex);
        for (const auto& entry : state().addOns) {
            if (entry.second.loaded && entry.second.eventHandler != nullptr &&
                (entry.second.eventMask & static_cast<GSFlags>(event)) != 0) {
                targets.emplace_back(entry.first, entry.second.eventHandler);
            }
        }
    }
    for (const auto& target : targets) {
        callOut(target.first, GSErrCode(APIERR_GENERAL), [&] { return target.second(event, 0); });
    }
}

// Returns 0 when the bundle has no module, its resources fail or the library does not load, the
// enrolled record being erased then. An add-on that declines registration or fails
// RegisterInterface still gets its number, unloaded and with error set, so callers must read error
// too.
GSResModule Host::loadBundle(const std::string& bundlePath, std::string* error) {
    AddOnRecord record;
    record.bundlePath = bundlePath;
    record.modulePath = findModule(bundlePath);
    if (record.modulePath.empty()) {
        if (error != nullptr) {
            *error = bundlePath + ": no module in Contents/MacOS";
        }
        return 0;
    }
    if (!readResources(record, error)) {
        return 0;
    }
    AddOnRecord* addOn = enrol(std::move(record));
    const GSResModule module = addOn->module;
    if (!loadModule(*addOn, error)) {
        Lock lock(state().mutex);
        state().addOns.erase(module);
        return 0;
    }
    const InProcessAddOn entries = entriesOf(module);
    const API_AddonType type = checkEnvironment(module, *addOn, entries);
    if (type == APIAddon_DontRegister) {
        setPhase(module, AddOnPhase::Idle);
        unloadModule(*addOn);
        if (error != nullptr) {
            *error = bundlePath + ": the add-on does not register";
        }
        return module;
    }
    const GSErrCode registered = registerInterface(module, entries);
    setPhase(module, AddOnPhase::Idle);
    if (registered != NoError) {
        unloadModule(*addOn);
        if (error != nullptr) {
            *error = bundlePath + ": RegisterInterface failed with " + std::to_string(registered);
        }
        return module;
    }
    // Only a preload add-on stays loaded; others keep their registrations and are loaded again on
    // their first command.
    if (type != APIAddon_Preload) {
        unloadModule(*addOn);
    }
    return module;
}

// Attaches an add-on whose entry points live in the host process, so no library is opened and quit
// never unloads it. Its number is returned even when it declines registration or RegisterInterface
// fails, and its phase is Running either way.
GSResModule Host::attachAddOn(const InProcessAddOn& definition, std::string* error) {
    AddOnRecord record;
    record.bundlePath = definition.bundlePath;
    record.inProcess = true;
    record.entries = definition;
    if (!readResources(record, error)) {
        return 0;
    }
    AddOnRecord* addOn = enrol(std::move(record));
    const GSResModule module = addOn->module;
    // For an in-process record loadModule only marks it loaded and always succeeds.
    loadModule(*addOn, error);
    if (checkEnvironment(module, *addOn, definition) != APIAddon_DontRegister) {
        const GSErrCode registered = registerInterface(module, definition);
        if (registered != NoError && error != nullptr) {
            *error = definition.bundlePath + ": RegisterInterface failed with " + std::to_string(registered);
        }
    }
    setPhase(module, AddOnPhase::Running);
    return module;
}

GSErrCode Host::selectMenuItem(Int16 menuResID, Int16 itemIndex) {
    GSResModule module = 0;
    {
        Lock lock(state().mutex);
        // Of several add-ons' menus with that id, the first registered is the one chosen (the same
        // rule as Host::menuItem() and the menu calls of an add-on without a menu of that id).
        const MenuRecord* found = nullptr;
        for (const MenuRecord& menu : state().menus) {
            if (menu.menuResID == menuResID) {
                found = &menu;
                break;
            }
        }
        // itemIndex counts from 1: with three items 1 to 3 are valid, and 2 addresses items[1].
        if (found == nullptr || itemIndex < 1 || itemIndex > static_cast<Int16>(found->items.size())) {
            return APIERR_BADPARS;
        }
        if ((found->items[static_cast<std::size_t>(itemIndex - 1)].flags & API_MenuItemDisabled) != 0) {
            return APIERR_REFUSEDCMD;
        }
        module = found->module;
    }
    // The handler is read only after initialisation, because unloadModule nulled the handlers of
    // an unloaded add-on.
    if (!ensureInitialized(module)) {
        return APIERR_GENERAL;
    }
    APIMenuCommandProc* handler = nullptr;
    {
        Lock lock(state().mutex);
        for (const MenuRecord& menu : state().menus) {
            // No break: if this module has several menus with the id, the last one's handler is
            // used.
            if (menu.menuResID == menuResID && menu.module == module) {
                handler = menu.handler;
            }
        }
    }
    GSErrCode result = APIERR_REFUSEDCMD;
    if (handler != nullptr) {
        API_MenuParams params{};
        params.menuItemRef = {menuResID, itemIndex};
        result = callOut(module, GSErrCode(APIERR_GENERAL), [&] { return handler(&params); });
    }
    // Runs even when no handler was called, so an add-on loaded only for this selection is
    // released again.
    releaseAfterCommand(module);
    return result;
}

LeakReport Host::quit() {
    std::vector<GSResModule> modules;
    {
        Lock lock(state().mutex);
        for (const auto& entry : state().addOns) {
            modules.push_back(entry.first);
        }
    }
    // Each initialised add-on gets FreeData; only library add-ons are unloaded. The list is a
    // snapshot, so no lock is held while add-ons run.
    for (GSResModule module : modules) {
        AddOnRecord* addOn = nullptr;
        {
            Lock lock(state().mutex);
            addOn = state().addOn(module);
        }
        if (addOn->initialized) {
            freeData(module);
        }
        if (addOn->loaded && !addOn->inProcess) {
            unloadModule(*addOn);
        }
    }
    // Commands nobody will run: their lists belong to the host since they were posted.
    discardQueue();
    // The report is taken after every add-on has been freed and the queue discarded; each line
    // also goes to the debug output with a "Leak: " prefix.
    LeakReport report = leaks();
    Lock lock(state().mutex);
    for (const std::string& line : report.lines) {
        state().debugOutput.push_back("Leak: " + line);
    }
    return report;
}

}  // namespace krx::sim
