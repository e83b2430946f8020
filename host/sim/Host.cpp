/*
 * Drives the simulated host from tests and tools: the process-wide instance, resetting to a fresh
 * start, look-ups of add-ons and menus, replacing the project, arming faults, and reading back
 * recorded calls, debug output and leaks. Nearly every method takes the shared HostState's
 * recursive mutex before touching it, so a driver call may also be made from inside a host call on
 * the same thread. Faults are stored as skip/remaining/code entries that the call gate in
 * HostState.cpp consumes. The leak report is read from the allocation map that the memory calls
 * keep.
 */
#include "host/sim/Host.hpp"

#include <algorithm>
#include <sstream>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Word for a block's kind in leak report lines; the return after the switch covers a value outside
// the enumerators.
const char* kindName(Allocation::Kind kind) {
    switch (kind) {
        case Allocation::Kind::Handle:
            return "handle";
        case Allocation::Kind::Pointer:
            return "pointer";
        case Allocation::Kind::ParameterList:
            return "parameter list";
    }
    return "block";
}

// Frees every block still in the allocation map without recording a call; the caller holds the
// mutex. A pointer is one char array, while handles and parameter lists are a heap cell holding a
// char array, so both levels are deleted.
void freeEverything(HostState& s) {
    for (const auto& [block, allocation] : s.allocations) {
        if (allocation.kind == Allocation::Kind::Pointer) {
            delete[] static_cast<const char*>(block);
        } else {
            // A handle's map key is the handle itself, so the const key is cast back to delete
            // through it.
            auto handle = const_cast<GSHandle>(static_cast<const char* const*>(block));
            delete[] * handle;
            delete handle;
        }
    }
    s.allocations.clear();
    s.parameterLists.clear();
}

}  // namespace

Host& Host::instance() {
    // Built on first use; the constructor is private, so this is the only Host.
    static Host host;
    return host;
}

void Host::reset() {
    // As at quit: add-ons stop their threads in FreeData before their modules go.
    quit();
    // quit() runs add-on code, which must not run with the mutex held, so the lock is taken only
    // after it returns.
    HostState& s = state();
    Lock lock(s.mutex);
    s.queue.clear();  // quit() discarded it; commands posted since are freed with everything below
    // Sequence numbers keep rising across the reset: with firstPostSeq 0 and five records, the
    // next post gets 5, so a number handed out earlier never names a new record.
    s.firstPostSeq += s.postLog.size();
    s.postLog.clear();
    freeEverything(s);
    s.mainThread = std::this_thread::get_id();
    s.project = Project::fresh();
    s.undo.clear();
    s.openCommand.reset();
    s.addOns.clear();
    s.nextModule = 1;
    s.menus.clear();
    s.nextMenuGroup = 1;
    s.callContext.clear();
    s.faults.clear();
    // Same for call records, so Call::done of a call still open at reset finds its record gone
    // instead of writing into a new one.
    s.firstCallSeq += s.calls.size();
    s.calls.clear();
    s.offMainThread.clear();
    s.debugOutput.clear();
    s.misuses.clear();
    s.allocationSeq = 0;
}

bool Host::isMainThread() const {
    Lock lock(state().mutex);
    return std::this_thread::get_id() == state().mainThread;
}

bool Host::isLoaded(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    return addOn != nullptr && addOn->loaded;
}

bool Host::isInitialized(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    return addOn != nullptr && addOn->initialized;
}

std::vector<std::string> Host::lifecycle(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    return addOn == nullptr ? std::vector<std::string>() : addOn->lifecycle;
}

const ResourceScript* Host::resources(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    // The pointer is into the add-on's map entry and stays usable after the lock is released,
    // until that entry is erased, for instance by reset().
    return addOn == nullptr ? nullptr : &addOn->resources;
}

API_AddOnInfo Host::addOnInfo(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    return addOn == nullptr ? API_AddOnInfo() : addOn->info;
}

std::optional<API_ModulID> Host::moduleId(GSResModule module) const {
    Lock lock(state().mutex);
    const AddOnRecord* addOn = state().addOn(module);
    return addOn == nullptr ? std::nullopt : addOn->mdid;
}

// Flattens all menus in registration order; item numbers are one-based, so a menu's first item
// comes out with itemIndex 1.
std::vector<MenuItemState> Host::menuItems() const {
    Lock lock(state().mutex);
    std::vector<MenuItemState> items;
    for (const MenuRecord& menu : state().menus) {
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            items.push_back({menu.menuResID, static_cast<Int16>(i + 1), menu.items[i].text,
                             menu.items[i].prompt, menu.items[i].flags, menu.module});
        }
    }
    return items;
}

// Scans the flattened list front to back, locking through menuItems() and rebuilding the whole
// list on each look-up.
std::optional<MenuItemState> Host::menuItem(Int16 menuResID, Int16 itemIndex) const {
    for (const MenuItemState& item : menuItems()) {
        if (item.menuResID == menuResID && item.itemIndex == itemIndex) {
            return item;
        }
    }
    return std::nullopt;
}

Project& Host::project() {
    return state().project;
}

void Host::newProject(bool reset) {
    {
        Lock lock(state().mutex);
        state().project = Project::fresh();
        state().undo.clear();
    }
    deliverProjectEvent(reset ? APINotify_NewAndReset : APINotify_New);
}

void Host::closeProject() {
    // The event is delivered while the old project is still in place; only afterwards is it
    // replaced.
    deliverProjectEvent(APINotify_Close);
    Lock lock(state().mutex);
    state().project = Project::fresh();
    state().undo.clear();
}

void Host::failNext(const std::string& call, int count, GSErrCode code) {
    Lock lock(state().mutex);
    // Replaces any fault already armed under this name. A negative count becomes 0, an inert fault
    // rather than one that fires on every call.
    state().faults[call] = Fault{0, std::max(count, 0), code};
}

void Host::failNth(const std::string& call, int n, GSErrCode code) {
    Lock lock(state().mutex);
    // Example: n = 3 gives skip 2 and remaining 1, so the first two calls succeed and the third
    // fails; n below 1 arms an inert fault.
    state().faults[call] = Fault{std::max(n - 1, 0), n >= 1 ? 1 : 0, code};
}

void Host::failFrom(const std::string& call, int n, GSErrCode code) {
    Lock lock(state().mutex);
    // remaining -1 makes every call after the skipped ones fail.
    state().faults[call] = Fault{std::max(n - 1, 0), n >= 1 ? -1 : 0, code};
}

void Host::failAlways(const std::string& call, GSErrCode code) {
    Lock lock(state().mutex);
    state().faults[call] = Fault{0, -1, code};
}

void Host::clearFaults() {
    Lock lock(state().mutex);
    state().faults.clear();
}

std::vector<CallRecord> Host::calls() const {
    Lock lock(state().mutex);
    return std::vector<CallRecord>(state().calls.begin(), state().calls.end());
}

std::vector<CallRecord> Host::offMainThreadCalls() const {
    Lock lock(state().mutex);
    return state().offMainThread;
}

std::size_t Host::callCount(const std::string& call) const {
    Lock lock(state().mutex);
    std::size_t count = 0;
    for (const CallRecord& record : state().calls) {
        const std::vector<std::string> keys = callKeys(record);
        // A record counts once for each of its callKeys equal to `call`, so "ACAPI_Database"
        // counts every selector of that function; only records still kept are seen.
        count += static_cast<std::size_t>(std::count(keys.begin(), keys.end(), call));
    }
    return count;
}

void Host::clearCalls() {
    Lock lock(state().mutex);
    // With firstCallSeq 10 and three records, a call still open with number 12 finds it below the
    // new first number 13 and leaves the list alone.
    state().firstCallSeq += state().calls.size();
    state().calls.clear();
    state().offMainThread.clear();
}

std::vector<std::string> Host::debugOutput() const {
    Lock lock(state().mutex);
    return state().debugOutput;
}

LeakReport Host::leaks() const {
    Lock lock(state().mutex);
    std::vector<std::pair<UInt64, std::string>> lines;
    LeakReport report;
    for (const auto& [block, allocation] : state().allocations) {
        switch (allocation.kind) {
            case Allocation::Kind::Handle:
                ++report.handles;
                break;
            case Allocation::Kind::Pointer:
                ++report.pointers;
                break;
            case Allocation::Kind::ParameterList:
                ++report.parameterLists;
                break;
        }
        std::ostringstream line;
        line << kindName(allocation.kind) << " #" << allocation.seq;
        if (allocation.kind == Allocation::Kind::ParameterList) {
            const auto it =
                state().parameterLists.find(const_cast<GSHandle>(static_cast<const char* const*>(block)));
            line << " with " << (it == state().parameterLists.end() ? 0 : it->second.size()) << " parameters";
        } else {
            line << " of " << allocation.size << " bytes";
        }
        lines.emplace_back(allocation.seq, line.str());
    }
    // The map is ordered by address, so lines are sorted by allocation number (pairs compare their
    // first member first) before their text is kept.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) {
        report.lines.push_back(line.second);
    }
    // Misuse lines follow all leak lines, in the order the misuses were noted.
    report.misuses = state().misuses;
    for (const std::string& misuse : report.misuses) {
        report.lines.push_back("misuse: " + misuse);
    }
    return report;
}

}  // namespace krx::sim
