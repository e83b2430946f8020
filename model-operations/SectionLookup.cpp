/*
 * Finds and removes what the add-on created for a section: cut planes and elevations on the floor
 * plan tagged with the section's UUID, and worksheets whose reference ID is derived from the
 * section's name. elementIsDuplicate checks both kinds. DeleteSection switches to the floor-plan
 * window and deletes the first tagged element. DeleteWorkSheet deletes the first matching
 * worksheet. Both worksheet checks go through forEachWorksheetWithReference.
 */
#include "model-operations/SectionLookup.hpp"

#include <string>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/Array.hpp"
#include "host/api/Databases.hpp"
#include "host/api/DebugOutput.hpp"
#include "host/api/Elements.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/SectionTag.hpp"
#include "model-operations/UndoableCommand.hpp"
#include "model-operations/Worksheets.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

GSErrCode listElements(API_ElemTypeID type, GS::Array<API_Guid>& out) {
    // Lists the elements of the given type in the current database into out.
    return ACAPI_Element_GetElemList(type, &out, 0, APINULLGuid);
}

// Reads the element; false when the host cannot.
bool readElement(const API_Guid& guid, API_Element& element) {
    // Cleared so that no field of an earlier element survives; only the GUID says what to read.
    element = {};
    element.header.guid = guid;
    return ACAPI_Element_Get(&element, 0) == NoError;
}

bool isTaggedWith(const API_Element& element, const std::string& uuid, UInt32 mask = 0) {
    const std::string tag = krx::readSectionTag(element.header, mask);
    // An element without a tag never matches, even when the UUID is empty.
    return !tag.empty() && tag == uuid;
}

// Calls `visit` with the database record of each worksheet whose reference ID is `referenceId`, in
// the host's order, until it returns true. False when the worksheet list was refused. An empty
// reference ID marks nothing: worksheets the user made without one are never taken for a section's.
template <typename Visit>
bool forEachWorksheetWithReference(const GS::UniString& referenceId, Visit visit) {
    if (referenceId.IsEmpty()) {
        return true;
    }
    GS::Array<API_DatabaseUnId> worksheets;
    // A refused list gives false, while a list with no match still gives true.
    if (ACAPI_Database(APIDb_GetWorksheetDatabasesID, nullptr, &worksheets) != NoError) {
        return false;
    }
    for (const API_DatabaseUnId& id : worksheets) {
        API_DatabaseInfo info{};
        info.databaseUnId = id;
        if (ACAPI_Database(APIDb_GetDatabaseInfoID, &info) == NoError &&
            GS::UniString(info.ref) == referenceId && visit(info)) {
            break;
        }
    }
    return true;
}

}  // namespace

bool elementIsDuplicate(const krx::Section* section) {
    if (section == nullptr) {
        return false;
    }
    API_DatabaseInfo saved{};
    // The current database is remembered, so the listing can run on the floor plan and the
    // person's database can be made current again.
    ACAPI_Database(APIDb_GetCurrentDatabaseID, &saved);
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan);

    GS::Array<API_Guid> elements;
    GSErrCode err = listElements(API_CutPlaneID, elements);
    if (err != NoError) {
        log() << "ACAPI_Element_GetElemList API_CutPlaneID error: " << err << std::endl;
        // A failed listing is logged and treated as empty, so the other element type and the
        // worksheets are still searched.
        elements.Clear();
    }
    GS::Array<API_Guid> elevations;
    err = listElements(API_ElevationID, elevations);
    if (err != NoError) {
        log() << "ACAPI_Element_GetElemList elevationGuids error: " << err << std::endl;
        elevations.Clear();
    }
    elements.Append(elevations);

    err = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &saved);
    if (err != NoError) {
        log() << "Switch database back to where it was error: " << err << std::endl;
    }

    // Element calls work on the current database, which is again the one the person had (a section
    // or worksheet after an import): the floor-plan mask reads the cut planes and elevations listed
    // there without changing it once more.
    for (const API_Guid& guid : elements) {
        API_Element element{};
        element.header.guid = guid;
        err = ACAPI_Element_Get(&element, APIElemMask_FloorPlan);
        if (err != NoError) {
            log() << "Get cutPlane error: " << err << std::endl;
            continue;
        }
        // The first tagged element decides, and worksheets are then not looked at.
        if (isTaggedWith(element, section->UUID(), APIElemMask_FloorPlan)) {
            return true;
        }
    }

    bool found = false;
    // found is only ever set, and returning true stops the walk at the first matching worksheet; a
    // refused worksheet list leaves found false.
    forEachWorksheetWithReference(krx::worksheetReferenceId(krx::fromUtf8(section->name())),
                                  [&](const API_DatabaseInfo&) { return found = true; });
    return found;
}

bool DeleteSection(const krx::Section* section) {
    if (section == nullptr) {
        return false;
    }
    // A layout section is reported as deleted without touching the model.
    if (section->isLayout()) {
        return true;
    }
    Int16 reserved = 0;
    Int32 floorPlanType = APIWind_FloorPlanID;
    API_WindowInfo window{};
    window.typeID = APIWind_FloorPlanID;
    ACAPI_Database(APIDb_GetFloorPlanDatabaseID, &reserved, &floorPlanType, &window.databaseUnId);
    // The floor-plan window itself is made current, not only its database, before the listing.
    GSErrCode err = ACAPI_Automate(APIDo_ChangeWindowID, &window);
    if (err != NoError) {
        log() << "Changing window error: " << err << std::endl;
        return false;
    }

    GS::Array<API_Guid> elements;
    GS::Array<API_Guid> elevations;
    err = listElements(API_CutPlaneID, elements);
    if (err == NoError) {
        err = listElements(API_ElevationID, elevations);
    }
    // Unlike elementIsDuplicate, an error from either listing stops the deletion.
    if (err != NoError) {
        log() << "Failed getting element List error: " << err << std::endl;
        return false;
    }
    elements.Append(elevations);

    GS::Array<API_Guid> toDelete;
    for (const API_Guid& guid : elements) {
        const std::string guidText = krx::toUtf8(APIGuidToString(guid));
        log() << "Guid elem: " << guidText << std::endl;
        DBPrintf("DatabaseControl :: %s", guidText.c_str());
        API_Element element{};
        if (!readElement(guid, element)) {
            log() << "Skip element, due to error in fetch" << std::endl;
            continue;
        }
        if (isTaggedWith(element, section->UUID())) {
            log() << "Found section to delete: " << std::endl;
            toDelete.Push(guid);
            // Only the first tagged element is collected; any later element with the same UUID
            // stays.
            break;
        }
    }

    const std::string undoName = "Delete Section " + section->name();
    // The deletion is one undo entry named after the section; a section named "North" gives
    // "Delete Section North".
    err = callUndoable(undoName.c_str(), [&] { return ACAPI_Element_Delete(toDelete); });
    if (err != NoError) {
        log() << "Deleting element error: " << err << std::endl;
    }
    return err == NoError;
}

bool DeleteWorkSheet(const GS::UniString& name) {
    bool deleted = true;
    // Returning true ends the walk, so only the first worksheet with this reference ID is deleted.
    // An empty reference ID or a refused list deletes nothing and still reports true.
    forEachWorksheetWithReference(krx::worksheetReferenceId(name), [&](API_DatabaseInfo& info) {
        log() << "Delete worksheet: " << krx::toUtf8(name) << std::endl;
        const GSErrCode err = ACAPI_Database(APIDb_DeleteDatabaseID, &info);
        if (err != NoError) {
            log() << "Deleting worksheet error: " << err << std::endl;
            // A failed deletion is logged and makes the result false.
            deleted = false;
        }
        return true;
    });
    return deleted;
}
