// Importing one row: the cut plane or elevation (new, or one the project has), a worksheet when the
// settings ask for one, the chosen sheet's tiles as grouped (and locked) pictures, and the ghost
// behind the worksheet. Main thread only.

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "model-operations/CutPlanes.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/Pictures.hpp"
#include "model-operations/Worksheets.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

std::string utf8(const GS::UniString& text) {
    return krx::toUtf8(text);
}

void switchToFloorPlanDatabase() {
    log() << "We need to switch to a story where we create the section" << std::endl;
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    const GSErrCode err = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan);
    if (err != NoError) {
        log() << "Switchting database error: " << err << std::endl;
    }
}

// The newest section or elevation database; false when the list was refused (its code in *err) or
// is empty.
bool newestDatabase(API_DatabaseID request, API_DatabaseUnId* id, GSErrCode* err) {
    GS::Array<API_DatabaseUnId> ids;
    *err = ACAPI_Database(request, nullptr, &ids);
    if (*err != NoError || ids.IsEmpty()) {
        return false;
    }
    *id = ids.GetLast();
    return true;
}

GSErrCode openWindow(API_WindowTypeID type, const API_DatabaseUnId& id) {
    API_WindowInfo window{};
    window.typeID = type;
    window.databaseUnId = id;
    return ACAPI_Automate(APIDo_ChangeWindowID, &window);
}

void openWindowLogged(API_WindowTypeID type, const API_DatabaseUnId& id) {
    const GSErrCode err = openWindow(type, id);
    if (err != NoError) {
        log() << "APIDo_ChangeWindowID error: " << err << std::endl;
    }
}

// Creates the new cut plane or elevation of the section on the floor plan and gives its window.
// The window stays zeroed when the new database cannot be listed.
API_WindowInfo createReference(const krx::Section& section, int layer, bool elevation) {
    API_WindowInfo window{};
    if (elevation) {
        log() << "Create new elevation" << std::endl;
        Do_CreateElevation(&section, layer);
    } else {
        log() << "Create new cutplane" << std::endl;
        Do_CreateCutPlane(&section, layer);
    }
    API_DatabaseUnId id{};
    GSErrCode err = NoError;
    if (newestDatabase(elevation ? APIDb_GetElevationDatabasesID : APIDb_GetSectionDatabasesID, &id, &err)) {
        window.typeID = elevation ? APIWind_ElevationID : APIWind_SectionID;
        window.databaseUnId = id;
    } else if (err != NoError) {
        log() << "APIDb_GetWorksheetDatabasesID error: " << err << std::endl;
    }
    return window;
}

}  // namespace

struct KorvexPalette::ImportJob {
    ListBoxRow row;
    krx::Section section;
    int layer = 0;
    GS::UniString newSection;
    GS::UniString newElevation;
};

bool KorvexPalette::prepareImport(short index, ImportJob* job) {
    if (index < 1 || static_cast<UInt32>(index) > sortedList_.GetSize()) {
        log() << "Import of a row that is not listed - return: " << index << std::endl;
        return false;
    }
    job->row = sortedList_[static_cast<UInt32>(index - 1)];
    std::optional<krx::Section> section = sectionNamed(job->row.elementName);
    if (!section) {
        log() << "Import of a row without its section - return: " << utf8(job->row.elementName) << std::endl;
        return false;
    }
    job->section = std::move(*section);
    job->layer = getLayer(job->row.layerName);
    const GS::UniString name = krx::fromUtf8(job->section.name());
    job->newSection = GS::UniString("(new) Section - ") + name;
    job->newElevation = GS::UniString("(new) Elevation - ") + name;
    return true;
}

bool KorvexPalette::startImportProcessWithWorksheet(short index) {
    ImportJob job;
    if (!prepareImport(index, &job)) {
        return false;
    }
    const GS::UniString& reference = job.row.referenceTo;
    const bool layout = job.section.isLayout();
    // A layout shows the floor plan behind its worksheet for any reference; a section only its new
    // cut plane or elevation, or one the project has.
    if (!layout && !reference.IsEmpty() && reference != job.newSection && reference != job.newElevation &&
        !referenceDatabases_.ContainsKey(reference)) {
        log() << "Reference target unknown - return: " << utf8(reference) << std::endl;
        return false;
    }

    API_WindowInfo finalWindow{};
    if (!layout) {
        switchToFloorPlanDatabase();
        if (reference == job.newSection) {
            finalWindow = createReference(job.section, job.layer, false);
        } else if (reference == job.newElevation) {
            finalWindow = createReference(job.section, job.layer, true);
        }
    } else {
        const GSErrCode err = ACAPI_Database(APIDb_GetCurrentWindowID, &finalWindow);
        if (err != NoError) {
            log() << "APIDb_GetCurrentWindowID error: " << err << std::endl;
        }
    }

    log() << "Create new worksheet" << std::endl;
    const API_DatabaseUnId worksheet = createNewWorksheet(&job.section, job.row.sheetName);
    if (worksheet == API_DatabaseUnId{}) {
        log() << "Creating the worksheet went wrong - return" << std::endl;
        return false;
    }
    const krx::Sheet::SheetType type = krx::Sheet::sheetTypeStr2SheetType(utf8(job.row.sheetName));
    if (!importOrthophotoImages(&job.section, job.layer, type)) {
        return false;
    }

    if (!reference.IsEmpty()) {
        API_DatabaseUnId ghost{};
        GSErrCode err = NoError;
        if (layout) {
            log() << "Reference layout to to random story, switch to APIWind_FloorPlanID: " << std::endl;
            openWindowLogged(APIWind_FloorPlanID, API_DatabaseUnId{});
            API_DatabaseInfo floorPlan{};
            ACAPI_Database(APIDb_GetCurrentDatabaseID, &floorPlan);
            err = ACAPI_Database(APIDb_GetDatabaseInfoID, &floorPlan);
            if (err != NoError) {
                log() << "databseinfoid error APIDb_GetDatabaseInfoID: " << err << std::endl;
            }
            ghost = floorPlan.databaseUnId;
        } else if (reference == job.newSection) {
            if (!newestDatabase(APIDb_GetSectionDatabasesID, &ghost, &err)) {
                log() << "Found no section database to ghost reference to, abandon" << std::endl;
                return false;
            }
        } else if (reference == job.newElevation) {
            if (!newestDatabase(APIDb_GetElevationDatabasesID, &ghost, &err)) {
                log() << "Found no elevation database to ghost reference to, abandon" << std::endl;
                return false;
            }
        } else {
            ghost = referenceDatabases_.Get(reference);
        }
        Do_CreateGhostRecord(worksheet, ghost);
    }

    // Back to the new section or elevation, or the window that was open (a layout). A section
    // without a new reference has no window to go back to: the host refuses and the line is logged.
    openWindowLogged(finalWindow.typeID, finalWindow.databaseUnId);
    return true;
}

bool KorvexPalette::startImportProcessWithoutWorksheet(short index) {
    ImportJob job;
    if (!prepareImport(index, &job)) {
        return false;
    }
    const GS::UniString& reference = job.row.referenceTo;
    const bool toOpenWindow = reference == openWindowText_;
    if (job.section.isLayout()) {
        if (!toOpenWindow) {
            short story = 0;
            if (!referenceStories_.Get(reference, &story)) {
                log() << "Reference target unknown - return: " << utf8(reference) << std::endl;
                return false;
            }
            openWindowLogged(APIWind_FloorPlanID, API_DatabaseUnId{});
            API_StoryCmdType command{};
            command.action = APIStory_GoTo;
            command.index = story;
            const GSErrCode err = ACAPI_Environment(APIEnv_ChangeStorySettingsID, &command);
            if (err != NoError) {
                log() << "Changing storys err: " << err << std::endl;
            }
        }
    } else {
        const bool known = reference == job.newSection || reference == job.newElevation || toOpenWindow ||
                           referenceDatabases_.ContainsKey(reference);
        if (!known) {
            log() << "Reference target unknown - return: " << utf8(reference) << std::endl;
            return false;
        }
        switchToFloorPlanDatabase();
        if (reference == job.newSection || reference == job.newElevation) {
            const API_WindowInfo window =
                createReference(job.section, job.layer, reference == job.newElevation);
            if (window.typeID != APIWind_NoneID) {
                openWindowLogged(window.typeID, window.databaseUnId);
            }
        } else if (!toOpenWindow) {
            // The reference pop-up lists sections and elevations by title alone: try the one, then
            // the other.
            const API_DatabaseUnId existing = referenceDatabases_.Get(reference);
            GSErrCode err = openWindow(APIWind_SectionID, existing);
            if (err != NoError) {
                log() << "APIDo_ChangeWindowID section error: " << err << std::endl;
                log() << "Try again with elevation" << std::endl;
                err = openWindow(APIWind_ElevationID, existing);
                if (err != NoError) {
                    log() << "APIDo_ChangeWindowID elevation error: " << err << std::endl;
                    return false;
                }
            }
        }
    }
    const krx::Sheet::SheetType type = krx::Sheet::sheetTypeStr2SheetType(utf8(job.row.sheetName));
    return importOrthophotoImages(&job.section, job.layer, type);
}

bool KorvexPalette::importOrthophotoImages(const krx::Section* section, int layer,
                                           krx::Sheet::SheetType type) {
    log() << "Import tile images" << std::endl;
    if (type == krx::Sheet::UNKNOWN) {
        log() << "Sheet type unknown - return" << std::endl;
        return false;
    }
    const bool importMerger = _krxsettings_.boolValue(krx::settingkeys::kImportMerger);
    std::optional<krx::Sheet> chosen;
    if (importMerger) {
        if (const std::optional<krx::Merger> merger = mergerOf(section->UUID())) {
            krx::Sheet mergerSheet = merger->getSheet(type);
            if (mergerSheet.type != krx::Sheet::UNKNOWN) {
                log() << "Import Merger instead of Layout/Section" << std::endl;
                // The merger's tiles lie in the section's drawing plane shifted by the section
                // sheet's translation.
                const krx::Matrix4d& m = section->getSheet(type).projectionMatrix;
                const double tx = m(0, 3);
                const double ty = m(1, 3);
                const double tz = m(2, 3);
                const auto shift = [&](krx::Point3d& p) {
                    p = krx::Point3d(p.x() - tx, p.y() - ty, p.z() - tz);
                };
                for (krx::Tile& tile : mergerSheet.tiles) {
                    shift(tile.projectedLeftUpper);
                    shift(tile.projectedLeftBottom);
                    shift(tile.projectedRightUpper);
                    shift(tile.projectedRightBottom);
                }
                chosen = std::move(mergerSheet);
            } else {
                log() << "Merger Sheet type not available - use Section" << std::endl;
            }
        }
        if (!chosen) {
            log() << "Tried to import merger, but failed - use normal section" << std::endl;
        }
    }
    if (!chosen) {
        krx::Sheet sheet = section->getSheet(type);
        if (sheet.type == krx::Sheet::UNKNOWN) {
            log() << "Sheet type not available - return" << std::endl;
            return false;
        }
        chosen = std::move(sheet);
    }

    GS::Array<API_Guid> placed;
    for (const krx::Tile& tile : chosen->tiles) {
        const API_Guid guid = Do_CreatePicture(tile, layer);
        if (guid != API_Guid{}) {
            placed.Push(guid);
        }
    }
    // The lock takes element identifiers: the pictures themselves, grouped or not.
    groupElements(placed);
    if (_krxsettings_.boolValue(krx::settingkeys::kLockImages)) {
        lockElements(placed);
    }
    return true;
}
