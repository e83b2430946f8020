// Elements: reading, user data, deletion, locking and grouping (creation: ElementCreation.cpp).
#include <algorithm>
#include <cstring>

#include "host/sim/HostState.hpp"

using krx::sim::Call;
using krx::sim::ElementRecord;
using krx::sim::HostState;
using krx::sim::Project;

namespace {

// The database whose elements the model calls see: the 3D window shows the floor plan's model.
API_DatabaseUnId modelDatabase(const Project& project) {
    return project.currentDatabase == project.model3DId ? project.floorPlanId : project.currentDatabase;
}

// The element as an element call sees it: only in the current database, or on the floor plan when
// the call asks for it with its mask; null otherwise.
ElementRecord* reachable(Project& project, const API_Guid& guid, UInt32 mask = 0) {
    // Example: with a section current, a floor plan element is returned only when the mask holds
    // APIElemMask_FloorPlan; with the 3D model current, modelDatabase makes it reachable without
    // the mask.
    ElementRecord* record = project.element(guid);
    if (record == nullptr) {
        return nullptr;
    }
    if (record->database == modelDatabase(project) ||
        ((mask & APIElemMask_FloorPlan) != 0 && record->database == project.floorPlanId)) {
        return record;
    }
    return nullptr;
}

// Exactly three platform signs are accepted; any other value makes ACAPI_Element_SetUserData
// refuse the data.
bool knownPlatformSign(UInt16 sign) {
    return sign == GS_MAC_PLATFORM_SIGN || sign == GS_WIN_PLATFORM_SIGN || sign == GS_MACTEL_PLATFORM_SIGN;
}

// Layer indexes start at one: layer 3 reads layers[2], while 0 or an index past the end counts as
// not locked rather than as an error.
bool onLockedLayer(const Project& project, const ElementRecord& record) {
    const API_AttributeIndex layer = record.element.header.layer;
    return layer >= 1 && layer <= static_cast<API_AttributeIndex>(project.layers.size()) &&
           project.layers[static_cast<std::size_t>(layer - 1)].locked;
}

// Removes an element with what hangs on it: a section's database and what was drawn into it.
void eraseElement(HostState& s, const API_Guid& guid) {
    Project& project = s.project;
    ElementRecord* record = project.element(guid);
    if (record == nullptr) {
        return;
    }
    // The element leaves its group first; a group emptied by this is erased too, so no group is
    // kept without members.
    const API_Guid groupGuid = record->element.header.groupGuid;
    if (krx::sim::GroupRecord* group = project.group(groupGuid)) {
        s.touchGroup(groupGuid);
        auto& members = group->members;
        members.erase(std::remove(members.begin(), members.end(), guid), members.end());
        if (members.empty()) {
            project.groups.erase(groupGuid);
        }
    }
    // The linked database is read before the erase, because the record pointer is no longer valid
    // once the element is gone from the map.
    const API_DatabaseUnId linked = record->linkedDatabase;
    s.touchElement(guid);
    project.elements.erase(guid);
    if (project.database(linked) != nullptr) {
        for (const API_ElemTypeID type : {API_PictureID}) {
            // Each picture in the linked database goes through eraseElement, so it also leaves any
            // group it belongs to before the database is erased.
            for (const API_Guid& drawn : project.elementsOf(type, linked)) {
                eraseElement(s, drawn);
            }
        }
        s.eraseDatabase(linked);
    }
}

}  // namespace

GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask) {
    return krx::sim::hostCall("ACAPI_Element_Get", 0, [&](HostState& s) -> GSErrCode {
        if (element == nullptr) {
            return APIERR_BADPARS;
        }
        // The caller's mask decides whether a floor plan element is reachable from another
        // database; the whole stored element is copied out.
        const ElementRecord* record = reachable(s.project, element->header.guid, mask);
        if (record == nullptr) {
            return APIERR_BADID;
        }
        *element = record->element;
        return NoError;
    });
}

GSErrCode ACAPI_Element_GetMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 mask) {
    return krx::sim::hostCall("ACAPI_Element_GetMemo", 0, [&](HostState& s) -> GSErrCode {
        if (memo == nullptr) {
            return APIERR_BADPARS;
        }
        // No mask is passed, so only elements of the model database are reachable here.
        const ElementRecord* record = reachable(s.project, guid);
        if (record == nullptr) {
            return APIERR_BADID;
        }
        *memo = {};
        if ((mask & APIMemoMask_SectionSegment) != 0) {
            memo->sectionSegmentMainCoords = krx::sim::copyCoords(record->mainCoords);
            memo->sectionSegmentDistCoords = krx::sim::copyCoords(record->distCoords);
            memo->sectionSegmentDepthCoords = krx::sim::copyCoords(record->depthCoords);
        }
        if ((mask & APIMemoMask_Picture) != 0 && record->element.header.typeID == API_PictureID) {
            // A fresh handle is made on each call and sized to the stored bytes; it is recorded as
            // a Handle allocation, the kind ACAPI_DisposeElemMemoHdls releases.
            memo->pictHdl = krx::sim::allocateHandle(static_cast<GSSize>(record->pictureData.size()),
                                                     krx::sim::Allocation::Kind::Handle);
            std::memcpy(*memo->pictHdl, record->pictureData.data(), record->pictureData.size());
        }
        return NoError;
    });
}

GSErrCode ACAPI_Element_GetElemList(API_ElemTypeID typeID, GS::Array<API_Guid>* elemList,
                                    API_ElemFilterFlags /*filterBits*/, const API_Guid& /*parentGuid*/) {
    return krx::sim::hostCall("ACAPI_Element_GetElemList", 0, [&](HostState& s) -> GSErrCode {
        // A type without an entry in the defaults table counts as a bad parameter; the filter bits
        // and the parent are ignored, and only the model database is listed.
        if (elemList == nullptr || s.project.defaults.count(typeID) == 0) {
            return APIERR_BADPARS;
        }
        elemList->Clear();
        for (const API_Guid& guid : s.project.elementsOf(typeID, modelDatabase(s.project))) {
            elemList->Push(guid);
        }
        return NoError;
    });
}

GSErrCode ACAPI_Element_GetUserData(const API_Elem_Head* head, API_ElementUserData* userData, UInt32 mask) {
    return krx::sim::hostCall("ACAPI_Element_GetUserData", 0, [&](HostState& s) -> GSErrCode {
        if (head == nullptr || userData == nullptr) {
            return APIERR_BADPARS;
        }
        const ElementRecord* record = reachable(s.project, head->guid, mask);
        if (record == nullptr) {
            return APIERR_BADID;
        }
        // An element that never received user data answers APIERR_NOUSERDATA rather than an empty
        // block.
        if (!record->userData) {
            return APIERR_NOUSERDATA;
        }
        *userData = {};
        userData->dataVersion = record->userData->dataVersion;
        userData->platformSign = record->userData->platformSign;
        userData->flags = record->userData->flags;
        // Each call allocates a new handle holding a copy of the stored bytes.
        userData->dataHdl = krx::sim::allocateHandle(static_cast<GSSize>(record->userData->data.size()),
                                                     krx::sim::Allocation::Kind::Handle);
        std::memcpy(*userData->dataHdl, record->userData->data.data(), record->userData->data.size());
        return NoError;
    });
}

GSErrCode ACAPI_Element_SetUserData(const API_Elem_Head* head, const API_ElementUserData* userData) {
    return krx::sim::hostCall("ACAPI_Element_SetUserData", 0, [&](HostState& s) -> GSErrCode {
        // The checks run in a fixed order: open command, null pointers, platform sign,
        // reachability, then the lock, so a call outside a command fails first whatever else is
        // wrong.
        if (!s.openCommand) {
            return APIERR_NEEDSUNDOSCOPE;
        }
        if (head == nullptr || userData == nullptr) {
            return APIERR_BADPARS;
        }
        if (!knownPlatformSign(userData->platformSign)) {
            return APIERR_BADPLATFORMSIGN;
        }
        ElementRecord* record = reachable(s.project, head->guid);
        if (record == nullptr) {
            return APIERR_BADID;
        }
        if (record->element.header.locked) {
            return APIERR_LOCKEDELEMENT;
        }
        krx::sim::UserDataRecord data;
        data.dataVersion = userData->dataVersion;
        data.platformSign = userData->platformSign;
        data.flags = userData->flags;
        if (userData->dataHdl != nullptr) {
            // The handle must be one the host's allocation table records as a Handle, and its size
            // is taken from that table rather than from the caller.
            const auto it = s.allocations.find(userData->dataHdl);
            if (it == s.allocations.end() || it->second.kind != krx::sim::Allocation::Kind::Handle) {
                return APIERR_BADPARS;
            }
            // A null handle stores the header fields with an empty byte block.
            data.data.assign(*userData->dataHdl, static_cast<std::size_t>(it->second.size));
        }
        // The element is touched before its user data is replaced.
        s.touchElement(head->guid);
        record->userData = data;
        return NoError;
    });
}

GSErrCode ACAPI_Element_Delete(const GS::Array<API_Guid>& elements) {
    return krx::sim::hostCall("ACAPI_Element_Delete", 0, [&](HostState& s) -> GSErrCode {
        if (!s.openCommand) {
            return APIERR_NEEDSUNDOSCOPE;
        }
        // A grouped element takes its group's other members along, as the person's Delete does,
        // unless groups are suspended.
        std::vector<API_Guid> doomed;
        // The doomed list skips duplicates, so an element named twice, or reached both directly
        // and through its group, is erased once.
        const auto add = [&doomed](const API_Guid& guid) {
            if (std::find(doomed.begin(), doomed.end(), guid) == doomed.end()) {
                doomed.push_back(guid);
            }
        };
        for (const API_Guid& guid : elements) {
            const ElementRecord* record = reachable(s.project, guid);
            // Any unreachable identifier ends the call before anything is erased.
            if (record == nullptr) {
                return APIERR_BADID;
            }
            add(guid);
            const krx::sim::GroupRecord* group = s.project.group(record->element.header.groupGuid);
            if (group != nullptr && !s.project.groupsSuspended) {
                for (const API_Guid& member : group->members) {
                    add(member);
                }
            }
        }
        // Locks are checked for the whole set before erasing starts, so the call is all or
        // nothing: deleting one member of a group whose other member is locked removes nothing.
        for (const API_Guid& guid : doomed) {
            const ElementRecord* record = s.project.element(guid);
            if (record->element.header.locked || onLockedLayer(s.project, *record)) {
                return APIERR_LOCKEDELEMENT;
            }
        }
        for (const API_Guid& guid : doomed) {
            // An element already erased along with a linked database earlier in this loop is not
            // found and is skipped by eraseElement.
            eraseElement(s, guid);
        }
        return NoError;
    });
}

GSErrCode ACAPI_Element_Tool(const GS::Array<API_Guid>& elements, API_ToolCmdID command,
                             void* /*parameters*/) {
    return krx::sim::hostCall("ACAPI_Element_Tool", command, [&](HostState& s) -> GSErrCode {
        if (!s.openCommand) {
            return APIERR_NEEDSUNDOSCOPE;
        }
        // Only lock and unlock are handled; the parameters pointer is never read.
        if (command != APITool_Lock && command != APITool_Unlock) {
            return APIERR_NOTSUPPORTED;
        }
        // No elements: the command works on what the person has selected, as the menu command does.
        std::vector<API_Guid> targets;
        if (elements.IsEmpty()) {
            for (const API_Guid& guid : s.project.selection) {
                // Selected elements that are not reachable are skipped here, whereas an identifier
                // passed explicitly must pass the check below.
                if (reachable(s.project, guid) != nullptr) {
                    targets.push_back(guid);
                }
            }
        } else {
            for (const API_Guid& guid : elements) {
                targets.push_back(guid);
            }
        }
        // Whether a group's identifier is refused is not documented: it stands for its members.
        for (const API_Guid& guid : targets) {
            const krx::sim::GroupRecord* group = s.project.group(guid);
            // A group identifier is accepted when its group lives in the model database, the
            // database modelDatabase picks.
            const bool groupHere = group != nullptr && group->database == modelDatabase(s.project);
            if (reachable(s.project, guid) == nullptr && !groupHere) {
                return APIERR_BADID;
            }
        }
        const bool lockIt = command == APITool_Lock;
        const auto setLocked = [&](const API_Guid& guid) {
            // An identifier that is not an element is skipped, so a group's identifier changes
            // nothing by itself.
            if (ElementRecord* record = s.project.element(guid)) {
                s.touchElement(guid);
                record->element.header.locked = lockIt;
            }
        };
        for (const API_Guid& guid : targets) {
            // A group identifier is expanded to its members, which are locked or unlocked one by
            // one.
            if (const krx::sim::GroupRecord* group = s.project.group(guid)) {
                for (const API_Guid& member : group->members) {
                    setLocked(member);
                }
            } else {
                setLocked(guid);
            }
        }
        return NoError;
    });
}

GSErrCode ACAPI_ElementGroup_Create(const GS::Array<API_Guid>& elements, API_Guid* groupGuid,
                                    const API_Guid* parentGroupGuid) {
    return krx::sim::hostCall("ACAPI_ElementGroup_Create", 0, [&](HostState& s) -> GSErrCode {
        if (!s.openCommand) {
            return APIERR_NEEDSUNDOSCOPE;
        }
        // An empty list is refused: a group needs at least one member.
        if (groupGuid == nullptr || elements.IsEmpty()) {
            return APIERR_BADPARS;
        }
        // A parent group is checked only when it is given and not APINULLGuid; a null pointer
        // stores no parent.
        if (parentGroupGuid != nullptr && *parentGroupGuid != APINULLGuid &&
            s.project.group(*parentGroupGuid) == nullptr) {
            return APIERR_BADID;
        }
        // The members of a group live in the current database, on one story.
        const ElementRecord* first = reachable(s.project, elements[0]);
        for (const API_Guid& guid : elements) {
            const ElementRecord* record = reachable(s.project, guid);
            if (record == nullptr || first == nullptr) {
                return APIERR_BADID;
            }
            if (record->element.header.groupGuid != APINULLGuid) {
                return APIERR_BADPARS;  // already in a group
            }
            // Example: members on stories 0, 0 and 1 are refused, because the third does not match
            // the first element's story.
            if (record->element.header.floorInd != first->element.header.floorInd) {
                return APIERR_BADPARS;
            }
        }
        krx::sim::GroupRecord group;
        // The group gets a new identifier and the next shared sequence number.
        group.guid = s.project.newGuid();
        group.parent = parentGroupGuid == nullptr ? APINULLGuid : *parentGroupGuid;
        group.seq = s.project.nextSeq++;
        // Where its members live: made from the 3D window, that is the floor plan, not the 3D model.
        group.database = first->database;
        for (const API_Guid& guid : elements) {
            // A repeated identifier in the list becomes one member.
            if (std::find(group.members.begin(), group.members.end(), guid) == group.members.end()) {
                group.members.push_back(guid);
            }
            s.touchElement(guid);
            // Each member's header points back to the group; eraseElement follows this link to
            // take a deleted element out of its group.
            s.project.element(guid)->element.header.groupGuid = group.guid;
        }
        s.touchGroup(group.guid);
        s.project.groups[group.guid] = group;
        *groupGuid = group.guid;
        return NoError;
    });
}

GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo) {
    // This call builds its own Call guard rather than going through hostCall, so a refusal is
    // returned before the memo is looked at.
    Call call("ACAPI_DisposeElemMemoHdls");
    if (call.refused()) {
        return call.refusal();
    }
    if (memo == nullptr) {
        return call.done(APIERR_BADPARS);
    }
    // The host releases the blocks itself: these are not the add-on's memory calls. A block it no
    // longer holds (a memo disposed twice, or a copy of a disposed memo) would crash the real host.
    bool stale = false;
    for (API_Coord** block : {&memo->sectionSegmentMainCoords, &memo->sectionSegmentDistCoords,
                              &memo->sectionSegmentDepthCoords}) {
        // A block the host still holds is released and nulled; a non-null block it does not hold
        // marks the memo as stale.
        if (krx::sim::releaseOwnPtr(reinterpret_cast<GSPtr>(*block))) {
            *block = nullptr;
        } else {
            stale = stale || *block != nullptr;
        }
    }
    if (krx::sim::releaseOwnHandle(memo->pictHdl)) {
        memo->pictHdl = nullptr;
    } else {
        stale = stale || memo->pictHdl != nullptr;
    }
    if (stale) {
        krx::sim::noteMisuse("ACAPI_DisposeElemMemoHdls of a memo block that is no longer live");
    }
    // A stale block is only noted as misuse; the call still returns NoError.
    return call.done(NoError);
}
