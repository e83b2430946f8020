/*
 * Implements the simulated toolkit's shared state. Window resources are found through a chain of
 * sources, live panels sit in an id-keyed map, and context-menu commands sit in a command-keyed
 * map. Scripted alert answers, menu choices and modal scripts are consumed first in, first out.
 * reset() clears all of this except panels, commands and the id counter, and makes the caller the
 * main thread; faults are the only state kept behind a lock.
 */
#include "host/sim/toolkit/Toolkit.hpp"

#include "host/sim/Host.hpp"
#include "host/sim/ResourceScript.hpp"
#include "host/sim/toolkit/DialogResource.hpp"
#include "host/sim/toolkit/PanelModel.hpp"

namespace krx::sim::toolkit {

Toolkit& Toolkit::instance() {
    // Never destroyed: an add-on linked into the program may destroy its windows at exit, after
    // the toolkit's own statics would be gone.
    static auto* toolkit = new Toolkit;
    // The check runs on every access, so each call from another thread adds another fault, and the
    // reference is still returned.
    if (!toolkit->isMainThread()) {
        toolkit->addFault("the toolkit was used off the main thread");
    }
    return *toolkit;
}

void Toolkit::addFault(std::string fault) {
    std::lock_guard<std::mutex> lock(faultsMutex_);
    faults_.push_back(std::move(fault));
}

std::vector<std::string> Toolkit::faults() const {
    std::lock_guard<std::mutex> lock(faultsMutex_);
    return faults_;
}

void Toolkit::reset() {
    mainThread_.store(std::this_thread::get_id());
    lookup_ = nullptr;
    descriptions_.clear();
    withheld_.clear();
    alertAnswers_.clear();
    alerts_.clear();
    menuChoices_.clear();
    menus_.clear();
    modalScripts_.clear();
    // Only the fault list is locked, because addFault is reached from instance() on threads other
    // than the main one.
    std::lock_guard<std::mutex> lock(faultsMutex_);
    faults_.clear();
}

void Toolkit::addPanelDescription(int module, short resourceId, PanelDescription description) {
    descriptions_[{module, resourceId}] = std::move(description);
}

bool Toolkit::findPanelDescription(int module, short resourceId, PanelDescription* description) {
    // Withholding is checked first and by id alone, so it also hides resources added directly or
    // found by the lookup, for every module.
    if (withheld_.count(resourceId) != 0) {
        return false;
    }
    const auto it = descriptions_.find({module, resourceId});
    if (it != descriptions_.end()) {
        *description = it->second;
        return true;
    }
    if (lookup_ && lookup_(module, resourceId, description)) {
        return true;
    }
    // The resource file of the loaded add-on that owns the module.
    const ResourceScript* script = Host::instance().resources(module);
    // A missing resource file, or one without a GDLG entry of that id, is a plain miss; only an
    // entry that exists but cannot be read records the reader's error as a fault.
    if (script == nullptr || script->find("GDLG", resourceId) == nullptr) {
        return false;
    }
    std::string error;
    if (!readPanelDescription(*script, resourceId, description, &error)) {
        addFault(error);
        return false;
    }
    return true;
}

short Toolkit::registerPanel(PanelModel* panel) {
    // Panel ids are never 0 (a panel that could not be built has id 0) and never reused while the
    // program runs, so a stale id finds nothing.
    const short id = nextPanelId_++;
    // Once id 32767 is handed out, the short counter turns non-positive and restarts at 1, keeping
    // every id above 0.
    if (nextPanelId_ <= 0) {
        nextPanelId_ = 1;
    }
    panels_[id] = panel;
    return id;
}

void Toolkit::unregisterPanel(PanelModel* panel) {
    // Linear search by pointer; only the first entry holding that panel is removed.
    for (auto it = panels_.begin(); it != panels_.end(); ++it) {
        if (it->second == panel) {
            panels_.erase(it);
            return;
        }
    }
}

PanelModel* Toolkit::panel(short id) const {
    const auto it = panels_.find(id);
    return it == panels_.end() ? nullptr : it->second;
}

bool Toolkit::isAlive(const PanelModel* panel) const {
    for (const auto& entry : panels_) {
        if (entry.second == panel) {
            return true;
        }
    }
    return false;
}

std::vector<PanelModel*> Toolkit::panels() const {
    std::vector<PanelModel*> result;
    for (const auto& entry : panels_) {
        result.push_back(entry.second);
    }
    return result;
}

PanelModel* Toolkit::findPanelByResource(short resourceId) const {
    PanelModel* found = nullptr;
    // The map is walked in ascending id order and the last match is kept, so the highest id wins.
    for (const auto& entry : panels_) {
        if (entry.second->resourceId() == resourceId) {
            found = entry.second;
        }
    }
    return found;
}

PanelModel* Toolkit::findPanelByGuid(const std::string& guid) const {
    PanelModel* found = nullptr;
    for (const auto& entry : panels_) {
        // An empty guid matches nothing, not even panels whose guid is empty.
        if (!guid.empty() && entry.second->guid == guid) {
            found = entry.second;
        }
    }
    return found;
}

void Toolkit::registerCommand(int command, DG::CommandDescriptor* descriptor) {
    commands_[command] = descriptor;
}

void Toolkit::unregisterCommand(int command, const DG::CommandDescriptor* descriptor) {
    const auto it = commands_.find(command);
    // Erased only when the registered descriptor is the one given, so a replaced descriptor cannot
    // remove its successor.
    if (it != commands_.end() && it->second == descriptor) {
        commands_.erase(it);
    }
}

DG::CommandDescriptor* Toolkit::commandDescriptor(int command) const {
    const auto it = commands_.find(command);
    return it == commands_.end() ? nullptr : it->second;
}

// Answers are taken in the order queued; on false, *answer is left untouched.
bool Toolkit::takeAlertAnswer(AlertAnswer* answer) {
    if (alertAnswers_.empty()) {
        return false;
    }
    *answer = std::move(alertAnswers_.front());
    alertAnswers_.pop_front();
    return true;
}

bool Toolkit::takeMenuChoice(MenuChoice* choice) {
    if (menuChoices_.empty()) {
        return false;
    }
    *choice = std::move(menuChoices_.front());
    menuChoices_.pop_front();
    return true;
}

bool Toolkit::takeModalScript(ModalScript* script) {
    if (modalScripts_.empty()) {
        return false;
    }
    *script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
    return true;
}

}  // namespace krx::sim::toolkit
