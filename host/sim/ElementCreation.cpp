// Elements: the defaults of each type and the creation of elements by the host's rules.
#include <cstring>

#include "host/sim/HostState.hpp"

using krx::sim::ElementRecord;
using krx::sim::HostState;
using krx::sim::Project;

namespace {

bool isSectionType(API_ElemTypeID type) {
    // Cut planes and elevations are the section types: each needs a memo of coordinates and gets a
    // database of its own.
    return type == API_CutPlaneID || type == API_ElevationID;
}

API_SectionElemType& sectionPart(API_Element& element) {
    // The element's type chooses which member of the element holds the section data.
    return element.header.typeID == API_ElevationID ? element.elevation : element.cutPlane;
}

bool is2DDatabase(API_DatabaseTypeID type) {
    return type == APIWind_FloorPlanID || type == APIWind_SectionID || type == APIWind_ElevationID ||
           type == APIWind_WorksheetID || type == APIWind_LayoutID;
}

// Layer 0 means the default layer; indexes start at one, and an index past the end or a deleted
// layer is refused.
GSErrCode normalizeLayer(const Project& project, API_AttributeIndex* layer) {
    if (*layer == 0) {
        *layer = APIDefaultLayerIndex;
    }
    if (*layer < 1 || *layer > static_cast<API_AttributeIndex>(project.layers.size()) ||
        project.layers[static_cast<std::size_t>(*layer - 1)].deleted) {
        return APIERR_BADPARS;
    }
    return NoError;
}

bool readCoords(const API_Coord* block, Int32 count, std::vector<API_Coord>* out) {
    // A count of zero or less yields an empty list and succeeds, so a block is only needed when
    // coordinates are expected.
    if (count <= 0) {
        out->clear();
        return true;
    }
    // The block must hold at least count coordinates: a count of 3 needs 3 * sizeof(API_Coord)
    // bytes, and a larger block is accepted with only its first three read.
    if (block == nullptr || BMGetPtrSize(reinterpret_cast<GSConstPtr>(block)) <
                                static_cast<GSSize>(count) * static_cast<GSSize>(sizeof(API_Coord))) {
        return false;
    }
    out->assign(block, block + count);
    return true;
}

// The memo that comes with the defaults: a section's or elevation's main, distance and depth
// coordinates, each a block of its own.
void defaultMemo(const Project& project, API_ElemTypeID type, API_ElementMemo* memo) {
    *memo = {};
    if (!isSectionType(type)) {
        return;
    }
    const auto block = [&](const std::map<int, std::vector<API_Coord>>& coords) -> API_Coord* {
        // A type without default coordinates of this kind leaves that block null; each block found
        // is a fresh copy.
        const auto it = coords.find(type);
        return it == coords.end() ? nullptr : krx::sim::copyCoords(it->second);
    };
    memo->sectionSegmentMainCoords = block(project.defaultMainCoords);
    memo->sectionSegmentDistCoords = block(project.defaultDistCoords);
    memo->sectionSegmentDepthCoords = block(project.defaultDepthCoords);
}

GSErrCode defaultsOf(const Project& project, API_Element* element) {
    if (element == nullptr) {
        return APIERR_BADPARS;
    }
    // The type is read from the caller's element before the whole element is overwritten by the
    // stored defaults.
    const auto it = project.defaults.find(element->header.typeID);
    if (it == project.defaults.end()) {
        return APIERR_BADPARS;
    }
    *element = it->second;
    // The identifier is cleared and the story set to the current one, so defaults never carry an
    // existing element's identity.
    element->header.guid = APINULLGuid;
    element->header.floorInd = project.currentStory;
    return NoError;
}

GSErrCode createElement(HostState& s, API_Element* element, API_ElementMemo* memo, UInt32 nSubElems,
                        API_SubElement* subElems) {
    Project& project = s.project;
    // A call outside an open command fails before any parameter is checked.
    if (!s.openCommand) {
        return APIERR_NEEDSUNDOSCOPE;
    }
    if (element == nullptr || (nSubElems > 0 && subElems == nullptr)) {
        return APIERR_BADPARS;
    }
    const krx::sim::DatabaseRecord* current = project.database(project.currentDatabase);
    if (current == nullptr) {
        return APIERR_BADDATABASE;
    }
    // The work is done on a copy, so on every refusal the caller's element is left as it was.
    ElementRecord record;
    record.element = *element;
    API_Elem_Head& head = record.element.header;
    if (normalizeLayer(project, &head.layer) != NoError) {
        return APIERR_BADPARS;
    }
    // Group membership and the lock are reset whatever the caller wrote, so a new element always
    // starts ungrouped and unlocked.
    head.groupGuid = APINULLGuid;
    head.locked = false;
    switch (head.typeID) {
        case API_ObjectID:
            // An object can be made from the floor plan or the 3D window, and in both cases it is
            // stored in the floor plan.
            if (current->type != APIWind_FloorPlanID && current->type != APIWind_3DModelID) {
                return APIERR_BADDATABASE;
            }
            if (project.story(head.floorInd) == nullptr) {
                return APIERR_INVALFLOOR;
            }
            record.database = project.floorPlanId;
            break;
        case API_CutPlaneID:
        case API_ElevationID: {
            if (current->type != APIWind_FloorPlanID) {
                return APIERR_BADDATABASE;
            }
            if (project.story(head.floorInd) == nullptr) {
                return APIERR_INVALFLOOR;
            }
            const API_SectionElemType& section = sectionPart(record.element);
            // At least two main coordinates are required, and each block must be large enough for
            // its count.
            if (memo == nullptr || section.nMainCoord < 2 || section.nDistCoord < 0 ||
                section.nDepthCoord < 0 ||
                !readCoords(memo->sectionSegmentMainCoords, section.nMainCoord, &record.mainCoords) ||
                !readCoords(memo->sectionSegmentDistCoords, section.nDistCoord, &record.distCoords) ||
                !readCoords(memo->sectionSegmentDepthCoords, section.nDepthCoord, &record.depthCoords)) {
                return APIERR_BADPARS;
            }
            // Only the first two main coordinates are compared, so a line whose later points
            // differ is still refused when these two coincide.
            if (record.mainCoords[0].x == record.mainCoords[1].x &&
                record.mainCoords[0].y == record.mainCoords[1].y) {
                return APIERR_REFUSEDPAR;  // a section line of zero length
            }
            // Each sub-element must be a main marker of object type; with several, the last one is
            // kept.
            for (UInt32 i = 0; i < nSubElems; ++i) {
                // A marker is an object element, whatever else the caller put into the record.
                if (subElems[i].subType != APISubElement_MainMarker ||
                    subElems[i].subElem.header.typeID != API_ObjectID) {
                    return APIERR_BADPARS;
                }
                record.marker = subElems[i].subElem;
            }
            record.database = project.floorPlanId;
            break;
        }
        case API_PictureID: {
            if (!is2DDatabase(current->type)) {
                return APIERR_BADDATABASE;
            }
            const API_Box& box = record.element.picture.destBox;
            // A picture with zero width or zero height is refused.
            if (box.xMin == box.xMax || box.yMin == box.yMax) {
                return APIERR_REFUSEDPAR;
            }
            if (memo == nullptr || memo->pictHdl == nullptr) {
                return APIERR_BADPARS;
            }
            {
                // The picture handle must be a tracked Handle with a nonzero size; its bytes are
                // copied, so the caller still owns the handle.
                const auto it = s.allocations.find(memo->pictHdl);
                if (it == s.allocations.end() || it->second.kind != krx::sim::Allocation::Kind::Handle ||
                    it->second.size == 0) {
                    return APIERR_BADPARS;
                }
                record.pictureData.assign(*memo->pictHdl, static_cast<std::size_t>(it->second.size));
            }
            // Unlike objects and sections, a picture is stored in whichever 2D database is
            // current.
            record.database = project.currentDatabase;
            break;
        }
        default:
            return APIERR_BADPARS;
    }
    // The identifier is only taken after every check has passed, so a refused call uses no
    // identifier.
    head.guid = project.newGuid();
    head.hasMemo = isSectionType(head.typeID) || head.typeID == API_PictureID;
    record.seq = project.nextSeq++;
    s.touchElement(head.guid);
    // Each section or elevation gets a database of the matching type, named from its section data
    // and linked back to it; eraseElement removes that database with the element.
    if (isSectionType(head.typeID)) {
        krx::sim::DatabaseRecord db;
        db.id = project.newDatabaseId();
        db.type = head.typeID == API_CutPlaneID ? APIWind_SectionID : APIWind_ElevationID;
        const API_SectionElemType& section = sectionPart(record.element);
        db.name = GS::UniString(section.name);
        db.ref = GS::UniString(section.refId);
        db.linkedElement = head.guid;
        db.seq = project.nextSeq++;
        s.touchDatabase(db.id);
        project.databases[db.id] = db;
        record.linkedDatabase = db.id;
    }
    // Only the new identifier and the normalized layer are written back to the caller's element.
    project.elements[head.guid] = record;
    element->header.guid = head.guid;
    element->header.layer = head.layer;
    return NoError;
}

}  // namespace

GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo) {
    return krx::sim::hostCall("ACAPI_Element_GetDefaults", 0, [&](HostState& s) -> GSErrCode {
        const GSErrCode result = defaultsOf(s.project, element);
        // The memo is filled only when the defaults were found.
        if (result == NoError && memo != nullptr) {
            defaultMemo(s.project, element->header.typeID, memo);
        }
        return result;
    });
}

GSErrCode ACAPI_Element_GetDefaultsExt(API_Element* element, API_ElementMemo* memo, UInt32 nSubElems,
                                       API_SubElement* subElems) {
    return krx::sim::hostCall("ACAPI_Element_GetDefaultsExt", 0, [&](HostState& s) -> GSErrCode {
        if (nSubElems > 0 && subElems == nullptr) {
            return APIERR_BADPARS;
        }
        const GSErrCode result = defaultsOf(s.project, element);
        if (result != NoError) {
            return result;
        }
        for (UInt32 i = 0; i < nSubElems; ++i) {
            // Sub-elements are only main markers, and only for section types.
            if (subElems[i].subType != APISubElement_MainMarker || !isSectionType(element->header.typeID)) {
                return APIERR_BADPARS;
            }
            API_Element marker{};
            marker.header.typeID = API_ObjectID;
            // The marker starts from the object defaults; the result of that lookup is not
            // checked.
            defaultsOf(s.project, &marker);
            marker.object.field152 = 1;
            subElems[i].subElem = marker;
            // The marker's memo is cleared, so it carries no blocks.
            subElems[i].memo = {};
        }
        if (memo != nullptr) {
            defaultMemo(s.project, element->header.typeID, memo);
        }
        return NoError;
    });
}

GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo) {
    return krx::sim::hostCall("ACAPI_Element_Create", 0, [&](HostState& s) -> GSErrCode {
        // Create is CreateExt without sub-elements, so a section made this way stores no marker.
        return createElement(s, element, memo, 0, nullptr);
    });
}

GSErrCode ACAPI_Element_CreateExt(API_Element* element, API_ElementMemo* memo, UInt32 nSubElems,
                                  API_SubElement* subElems) {
    return krx::sim::hostCall("ACAPI_Element_CreateExt", 0, [&](HostState& s) -> GSErrCode {
        return createElement(s, element, memo, nSubElems, subElems);
    });
}
