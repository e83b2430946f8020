// Databases and windows.
#include <algorithm>

#include "host/sim/HostState.hpp"

using krx::sim::DatabaseRecord;
using krx::sim::HostState;
using krx::sim::Project;
using krx::sim::state;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Copies a record into the caller's info block: index is always written as zero, and each text
// field is cut to API_DatabaseTextCapacity by GS::CopyToField; the title comes from the record's
// title() rather than a stored field.
void fill(const DatabaseRecord& db, API_DatabaseInfo* info) {
    info->typeID = db.type;
    info->index = 0;
    info->databaseUnId = db.id;
    GS::CopyToField(info->name, API_DatabaseTextCapacity, db.name);
    GS::CopyToField(info->ref, API_DatabaseTextCapacity, db.ref);
    GS::CopyToField(info->title, API_DatabaseTextCapacity, db.title());
    info->linkedElement = db.linkedElement;
}

// The database a (type, identifier) pair names. The floor plan and the 3D model are unique, so their
// identifier may be left zero; every other type must match the database's own.
const DatabaseRecord* resolve(const Project& project, API_DatabaseTypeID type, const API_DatabaseUnId& id) {
    // A default-constructed identifier, or the project's own one, picks the unique database; any
    // other identifier with these two types falls through to the general lookup below.
    const API_DatabaseUnId none{};
    if (type == APIWind_FloorPlanID && (id == none || id == project.floorPlanId)) {
        return project.database(project.floorPlanId);
    }
    if (type == APIWind_3DModelID && (id == none || id == project.model3DId)) {
        return project.database(project.model3DId);
    }
    const DatabaseRecord* db = project.database(id);
    // A record of another type counts as not found, so callers report a type mismatch the same way
    // as an unknown identifier.
    return db != nullptr && db->type == type ? db : nullptr;
}

// The list arrives through a void pointer and is cleared first, so a reused array holds only the
// identifiers of this type, in the order databasesOfType gives them.
GSErrCode listOfType(const Project& project, API_DatabaseTypeID type, void* out) {
    auto* list = static_cast<GS::Array<API_DatabaseUnId>*>(out);
    if (list == nullptr) {
        return APIERR_BADPARS;
    }
    list->Clear();
    for (const API_DatabaseUnId& id : project.databasesOfType(type)) {
        list->Push(id);
    }
    return NoError;
}

// Only sections and elevations can be ungenerated; changeWindow sets the flag when such a database
// is opened, so before that it cannot be made current.
bool isGenerated(const DatabaseRecord& db) {
    return (db.type != APIWind_SectionID && db.type != APIWind_ElevationID) || db.generated;
}

// The 3D model is not in this list, so a zoom on it is refused.
bool is2DWindow(API_WindowTypeID type) {
    return type == APIWind_FloorPlanID || type == APIWind_SectionID || type == APIWind_ElevationID ||
           type == APIWind_WorksheetID || type == APIWind_LayoutID;
}

// For most codes par1 is read as an API_DatabaseInfo; a code not handled below falls through to
// APIERR_NOTSUPPORTED.
GSErrCode database(HostState& s, API_DatabaseID code, void* par1, void* par2, void* par3) {
    Project& project = s.project;
    auto* info = static_cast<API_DatabaseInfo*>(par1);
    switch (code) {
        case APIDb_GetCurrentDatabaseID: {
            // A current database that no longer exists gives the same error as a null info block.
            const DatabaseRecord* db = project.database(project.currentDatabase);
            if (info == nullptr || db == nullptr) {
                return APIERR_BADPARS;
            }
            fill(*db, info);
            return NoError;
        }
        case APIDb_ChangeCurrentDatabaseID: {
            if (info == nullptr) {
                return APIERR_BADPARS;
            }
            // Only the current database changes here; the current window stays as it was.
            const DatabaseRecord* db = resolve(project, info->typeID, info->databaseUnId);
            if (db == nullptr || !isGenerated(*db)) {
                return APIERR_BADDATABASE;
            }
            project.currentDatabase = db->id;
            return NoError;
        }
        case APIDb_NewDatabaseID: {
            // Making a database is a change of its own that cannot be undone.
            if (s.openCommand) {
                return APIERR_REFUSEDCMD;
            }
            if (info == nullptr) {
                return APIERR_BADPARS;
            }
            // Worksheets are the only type a caller may create; other types arise from elements
            // (sections, elevations) or from Host::addLayout.
            if (info->typeID != APIWind_WorksheetID) {
                return APIERR_REFUSEDPAR;
            }
            DatabaseRecord db;
            db.id = project.newDatabaseId();
            db.type = APIWind_WorksheetID;
            // The text fields hold at most 255 characters, whatever the caller left after them.
            db.name = GS::UniString(info->name,
                                    std::min<USize>(GS::ucslen(info->name), API_DatabaseTextCapacity - 1));
            db.ref = GS::UniString(info->ref,
                                   std::min<USize>(GS::ucslen(info->ref), API_DatabaseTextCapacity - 1));
            // The sequence number comes from the project-wide counter shared with elements and
            // groups, so creation order across all three is kept.
            db.seq = project.nextSeq++;
            project.databases[db.id] = db;
            // Writing the record back hands the caller the new database's identifier and its cut
            // text.
            fill(db, info);
            return NoError;
        }
        case APIDb_DeleteDatabaseID: {
            // A complete operation of its own: never inside a command, never undone.
            if (s.openCommand) {
                return APIERR_REFUSEDCMD;
            }
            if (info == nullptr) {
                return APIERR_BADPARS;
            }
            // An unknown identifier is APIERR_BADPARS here, whereas APIDb_GetDatabaseInfoID
            // answers APIERR_BADDATABASE for the same case.
            const DatabaseRecord* db = project.database(info->databaseUnId);
            if (db == nullptr) {
                return APIERR_BADPARS;
            }
            if (db->type != APIWind_WorksheetID && db->type != APIWind_LayoutID) {
                return APIERR_REFUSEDPAR;
            }
            const API_DatabaseUnId id = db->id;
            // Pictures drawn into the database are removed before the database itself, so none is
            // left pointing at a missing database.
            for (const API_Guid& guid : project.elementsOf(API_PictureID, id)) {
                project.elements.erase(guid);
            }
            // The loop runs over a copy of the group map because erasing from the map being
            // iterated would invalidate the loop's iterator.
            for (const auto& [guid, group] : std::map<API_Guid, krx::sim::GroupRecord>(project.groups)) {
                if (group.database == id) {
                    project.groups.erase(guid);
                }
            }
            s.eraseDatabase(id);
            return NoError;
        }
        case APIDb_GetFloorPlanDatabaseID: {
            // Here par2 is an optional type that must name the floor plan when given, and par3
            // receives the identifier.
            auto* out = static_cast<API_DatabaseUnId*>(par3);
            const auto* type = static_cast<const Int32*>(par2);
            if (out == nullptr || (type != nullptr && *type != APIWind_FloorPlanID)) {
                return APIERR_BADPARS;
            }
            *out = project.floorPlanId;
            return NoError;
        }
        // The list calls take their array in par2, not par1.
        case APIDb_GetSectionDatabasesID:
            return listOfType(project, APIWind_SectionID, par2);
        case APIDb_GetElevationDatabasesID:
            return listOfType(project, APIWind_ElevationID, par2);
        case APIDb_GetWorksheetDatabasesID:
            return listOfType(project, APIWind_WorksheetID, par2);
        case APIDb_GetDatabaseInfoID: {
            if (info == nullptr) {
                return APIERR_BADPARS;
            }
            const DatabaseRecord* db = project.database(info->databaseUnId);
            if (db == nullptr) {
                return APIERR_BADDATABASE;
            }
            fill(*db, info);
            return NoError;
        }
        case APIDb_GetCurrentWindowID: {
            auto* window = static_cast<API_WindowInfo*>(par1);
            if (window == nullptr) {
                return APIERR_BADPARS;
            }
            *window = {};
            window->typeID = project.currentWindow.type;
            window->databaseUnId = project.currentWindow.id;
            return NoError;
        }
        case APIDb_SetZoomID: {
            // The current database's zoom, whatever window is in front.
            const auto* box = static_cast<const API_Box*>(par1);
            // A box with zero width or zero height is refused; a box with swapped corners passes
            // this test and is stored as it is.
            if (box == nullptr || box->xMin == box->xMax || box->yMin == box->yMax) {
                return APIERR_BADPARS;
            }
            DatabaseRecord* db = project.database(project.currentDatabase);
            if (db == nullptr || !is2DWindow(db->type)) {
                return APIERR_BADDATABASE;
            }
            // The database is touched before its zoom is overwritten, in the same order the other
            // mutating calls use.
            s.touchDatabase(db->id);
            db->zoom = *box;  // as given: the host does not reorder a box whose corners are swapped
            if (par2 != nullptr) {
                ++db->rebuilds;  // a given transformation makes the host rebuild the database
            }
            return NoError;
        }
    }
    return APIERR_NOTSUPPORTED;
}

}  // namespace

GSErrCode ACAPI_Database(API_DatabaseID code, void* par1, void* par2, void* par3) {
    // hostCall receives the call's name and code and runs the lambda, which does the work.
    return krx::sim::hostCall("ACAPI_Database", code,
                              [&](HostState& s) -> GSErrCode { return database(s, code, par1, par2, par3); });
}

GSErrCode ACAPI_Automate(API_AutomateID code, void* par1, void* /*par2*/, void* /*par3*/) {
    return krx::sim::hostCall("ACAPI_Automate", code, [&](HostState& s) -> GSErrCode {
        // Only the window change is handled; par2 and par3 are never read.
        if (code != APIDo_ChangeWindowID) {
            return APIERR_NOTSUPPORTED;
        }
        const auto* window = static_cast<const API_WindowInfo*>(par1);
        // An explicit "no window" type is refused before any lookup.
        if (window == nullptr || window->typeID == APIWind_NoneID) {
            return APIERR_BADPARS;
        }
        return krx::sim::changeWindow(s, window->typeID, window->databaseUnId);
    });
}

namespace krx::sim {

GSErrCode changeWindow(HostState& s, API_WindowTypeID type, const API_DatabaseUnId& id) {
    Project& project = s.project;
    // A window type that does not match its database is refused: a section's database cannot be
    // opened as an elevation window and the other way round.
    const DatabaseRecord* db = resolve(project, type, id);
    if (db == nullptr) {
        return APIERR_BADDATABASE;
    }
    // The resolved identifier is stored, so a floor plan opened with a default identifier records
    // the project's real floor plan identifier.
    project.currentWindow = {type, db->id};
    project.currentDatabase = db->id;
    // Opening the window generates a section's or elevation's drawing.
    project.database(db->id)->generated = true;
    return NoError;
}

API_DatabaseUnId Host::addLayout(const std::string& name) {
    // This entry does not go through hostCall, so it takes the state mutex itself; the mutex is
    // recursive, so a caller that already holds it does not deadlock.
    Lock lock(state().mutex);
    Project& project = state().project;
    DatabaseRecord db;
    db.id = project.newDatabaseId();
    db.type = APIWind_LayoutID;
    // The name is decoded as UTF-8 and, unlike a worksheet made through APIDb_NewDatabaseID, is
    // not cut to the text capacity.
    db.name = GS::UniString(name, GS::CC_UTF8);
    db.seq = project.nextSeq++;
    project.databases[db.id] = db;
    return db.id;
}

GSErrCode Host::openWindow(API_WindowTypeID type, const API_DatabaseUnId& id) {
    // The same path as the automate call, but without its refusal of APIWind_NoneID.
    Lock lock(state().mutex);
    return changeWindow(state(), type, id);
}

}  // namespace krx::sim
