// Undoable commands and taking them back.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

// Compares the whole record byte for byte, so two ghosts match only when all their storage is
// equal.
bool sameGhost(const API_GhostRecord& a, const API_GhostRecord& b) {
    return std::memcmp(&a, &b, sizeof(API_GhostRecord)) == 0;
}

// Order matters: the same ghosts in another order do not count as the same list.
bool sameGhosts(const std::vector<API_GhostRecord>& a, const std::vector<API_GhostRecord>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameGhost);
}

// The ghosts of `list` that `other` does not hold, each counted as often as it occurs.
std::vector<API_GhostRecord> without(const std::vector<API_GhostRecord>& list,
                                     std::vector<API_GhostRecord> other) {
    // `other` is a copy, and each match removes one occurrence from it. Example: list {A, A, B}
    // without {A} gives {A, B}.
    std::vector<API_GhostRecord> rest;
    for (const API_GhostRecord& ghost : list) {
        const auto it = std::find_if(other.begin(), other.end(),
                                     [&](const API_GhostRecord& g) { return sameGhost(g, ghost); });
        if (it != other.end()) {
            other.erase(it);
        } else {
            rest.push_back(ghost);
        }
    }
    return rest;
}

}  // namespace

// Puts every record an entry touched back as it was before the entry. The model stays whole: a
// record comes back only with the database it lives in (which may have gone since, outside any
// undoable command), and a database the entry takes back takes along what lives in it and the
// ghosts shown in it or showing it, as deleting it does.
void restoreEntry(HostState& s, const UndoEntry& entry) {
    // Databases are restored first so the existence checks for elements, groups and ghosts see the
    // restored set. A null before-state means the entry created the record, so it is erased; only
    // databases really erased go into `gone`.
    Project& project = s.project;
    std::vector<API_DatabaseUnId> gone;
    for (const auto& [id, before] : entry.databases) {
        if (before) {
            project.databases[id] = *before;
        } else if (project.databases.erase(id) != 0) {
            gone.push_back(id);
        }
    }
    const auto exists = [&](const API_DatabaseUnId& id) { return project.database(id) != nullptr; };
    // A null before-state, or one whose database no longer exists, erases the element instead of
    // restoring it.
    for (const auto& [guid, before] : entry.elements) {
        if (before && exists(before->database)) {
            project.elements[guid] = *before;
        } else {
            project.elements.erase(guid);
        }
    }
    for (const auto& [guid, before] : entry.groups) {
        if (before && exists(before->database)) {
            project.groups[guid] = *before;
        } else {
            project.groups.erase(guid);
        }
    }
    // entry.ghosts is set only when the entry touched ghosts. If the list still equals what the
    // entry left, the before-list is used whole; otherwise the entry's changes are replayed
    // backwards.
    if (entry.ghosts) {
        // Only what the entry changed: ghosts added since, outside undoable commands, stay.
        std::vector<API_GhostRecord> ghosts = *entry.ghosts;
        if (!sameGhosts(project.ghosts, entry.ghostsAfter)) {
            ghosts = project.ghosts;
            // Example: before {A}, after {A, B}, now {A, B, C}: B is taken out and nothing is put
            // back, giving {A, C}.
            for (const API_GhostRecord& added : without(entry.ghostsAfter, *entry.ghosts)) {
                const auto it = std::find_if(ghosts.begin(), ghosts.end(),
                                             [&](const API_GhostRecord& g) { return sameGhost(g, added); });
                if (it != ghosts.end()) {
                    ghosts.erase(it);
                }
            }
            // Ghosts the entry removed are appended at the end, not at their old places.
            for (const API_GhostRecord& removed : without(*entry.ghosts, entry.ghostsAfter)) {
                ghosts.push_back(removed);
            }
        }
        project.ghosts.clear();
        for (const API_GhostRecord& ghost : ghosts) {
            // A ghost stays only when both of its databases exist.
            if (exists(ghost.parentDatabase) && exists(ghost.ghostDatabase)) {
                project.ghosts.push_back(ghost);
            }
        }
    }
    // Restoring a database as never having existed takes its elements, groups and ghosts with it.
    for (const API_DatabaseUnId& id : gone) {
        for (auto it = project.elements.begin(); it != project.elements.end();) {
            it = it->second.database == id ? project.elements.erase(it) : std::next(it);
        }
        for (auto it = project.groups.begin(); it != project.groups.end();) {
            it = it->second.database == id ? project.groups.erase(it) : std::next(it);
        }
        auto& ghosts = project.ghosts;
        ghosts.erase(std::remove_if(ghosts.begin(), ghosts.end(),
                                    [&](const API_GhostRecord& g) {
                                        return g.parentDatabase == id || g.ghostDatabase == id;
                                    }),
                     ghosts.end());
    }
    // Group members that did not come back are no members.
    for (auto it = project.groups.begin(); it != project.groups.end();) {
        // Members whose element is gone are dropped, and a group left with none is erased.
        auto& members = it->second.members;
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](const API_Guid& m) { return project.element(m) == nullptr; }),
                      members.end());
        it = members.empty() ? project.groups.erase(it) : std::next(it);
    }
    // A current database or window that no longer exists falls back to the floor plan.
    if (project.database(project.currentDatabase) == nullptr) {
        project.currentDatabase = project.floorPlanId;
    }
    if (project.database(project.currentWindow.id) == nullptr) {
        project.currentWindow = {APIWind_FloorPlanID, project.floorPlanId};
    }
}

// Names come oldest first, converted to UTF-8.
std::vector<std::string> Host::undoNames() const {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    std::vector<std::string> names;
    for (const UndoEntry& entry : state().undo) {
        names.push_back(entry.name.ToCStr(GS::CC_UTF8).str());
    }
    return names;
}

bool Host::undo() {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    HostState& s = state();
    // Nothing is undone while an undoable command is open or when the stack is empty; false tells
    // the caller so.
    if (s.undo.empty() || s.openCommand) {
        return false;
    }
    // The entry is copied before it is popped, since pop_back destroys the stored one.
    const UndoEntry entry = s.undo.back();
    s.undo.pop_back();
    restoreEntry(s, entry);
    return true;
}

}  // namespace krx::sim

// Opens an undo entry under the lock, runs the command without holding it, then under the lock
// closes the entry. A failed or throwing command has its changes taken back at once; only a
// successful one is pushed onto the undo stack.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString,
                                    const std::function<GSErrCode()>& command) {
    using krx::sim::state;
    krx::sim::Call call("ACAPI_CallUndoableCommand");
    if (call.refused()) {
        return call.refusal();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(state().mutex);
        if (state().openCommand) {
            return call.done(APIERR_REFUSEDCMD);  // undoable commands do not nest
        }
        if (!command) {
            return call.done(APIERR_BADPARS);
        }
        // A set openCommand is what marks a command as open; this new entry starts empty except
        // for its name.
        state().openCommand = krx::sim::UndoEntry();
        state().openCommand->name = undoString;
    }
    GSErrCode result = APIERR_GENERAL;
    try {
        result = command();
    } catch (...) {
        // Any exception counts as a general error, so the entry is restored like any other
        // failure.
        result = APIERR_GENERAL;
    }
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    // The entry is moved out and openCommand reset before restoring, so the command is closed on
    // both paths.
    krx::sim::UndoEntry entry = std::move(*state().openCommand);
    state().openCommand.reset();
    if (entry.ghosts) {
        // The list as the command left it is saved only when the entry holds a before-list of
        // ghosts; restoreEntry compares against it later.
        entry.ghostsAfter = state().project.ghosts;
    }
    if (result != NoError) {
        krx::sim::restoreEntry(state(), entry);
    } else {
        state().undo.push_back(std::move(entry));
    }
    return call.done(result);
}
