// Importing one row: the cut plane or elevation (new, or one the project has), a worksheet when the
// settings ask for one, the chosen sheet's tiles as grouped (and locked) pictures, and the ghost
// behind the worksheet. Main thread only.

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ImageBase.hpp"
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

// Creates the new cut plane or elevation of the section on the floor plan; false when the host
// refused it. *window becomes the new database's window, and stays zeroed when the new database
// cannot be listed.
bool createReference(const krx::Section& section, int layer, bool elevation, API_WindowInfo* window) {
    bool created = false;
    if (elevation) {
        log() << "Create new elevation" << std::endl;
        created = Do_CreateElevation(&section, layer);
    } else {
        log() << "Create new cutplane" << std::endl;
        created = Do_CreateCutPlane(&section, layer);
    }
    if (!created) {
        log() << "Creating the section or elevation went wrong - return" << std::endl;
        return false;
    }
    API_DatabaseUnId id{};
    GSErrCode err = NoError;
    if (newestDatabase(elevation ? APIDb_GetElevationDatabasesID : APIDb_GetSectionDatabasesID, &id, &err)) {
        window->typeID = elevation ? APIWind_ElevationID : APIWind_SectionID;
        window->databaseUnId = id;
    } else if (err != NoError) {
        log() << "APIDb_GetWorksheetDatabasesID error: " << err << std::endl;
    }
    return true;
}

ImportOutcome::Reason reasonOfFileInfo(GSErrCode err) {
    switch (err) {
        case ErrFileNotFound:
            return ImportOutcome::Reason::MissingFile;
        case ErrNotAnImage:
            return ImportOutcome::Reason::NotAnImage;
        default:
            return ImportOutcome::Reason::RefusedByHost;
    }
}

}  // namespace

struct KorvexPalette::ImportJob {
    ListBoxRow row;
    krx::Section section;
    int layer = 0;
    GS::UniString newSection;
    GS::UniString newElevation;
    // The chosen sheet's tiles whose files the host can read as images.
    std::vector<krx::Tile> tiles;
};

bool KorvexPalette::prepareImport(short index, ImportJob* job) {
    lastImport_ = ImportOutcome{};
    if (index < 1 || static_cast<UInt32>(index) > sortedList_.GetSize()) {
        log() << "Import of a row that is not listed - return: " << index << std::endl;
        lastImport_.fail(ImportOutcome::Reason::SheetMissing);
        return false;
    }
    lastImport_.rowName = sortedList_[static_cast<UInt32>(index - 1)].elementName;
    std::optional<krx::Section> section = sectionNamed(lastImport_.rowName);
    if (!section) {
        log() << "Import of a row without its section - return: " << utf8(lastImport_.rowName) << std::endl;
        lastImport_.fail(ImportOutcome::Reason::SheetMissing);
        return false;
    }
    job->section = std::move(*section);
    job->row = sortedList_[static_cast<UInt32>(index - 1)];
    // A layer deleted since the row was made gives way to the default one, in the row too.
    job->row.layerName = existingLayerOf(index);
    job->layer = getLayer(job->row.layerName);
    const GS::UniString name = krx::fromUtf8(job->section.name());
    job->newSection = GS::UniString("(new) Section - ") + name;
    job->newElevation = GS::UniString("(new) Elevation - ") + name;
    return choosePlaceableTiles(krx::Sheet::sheetTypeStr2SheetType(utf8(job->row.sheetName)), job);
}

bool KorvexPalette::choosePlaceableTiles(krx::Sheet::SheetType type, ImportJob* job) {
    if (type == krx::Sheet::UNKNOWN) {
        log() << "Sheet type unknown - return" << std::endl;
        lastImport_.fail(ImportOutcome::Reason::SheetMissing);
        return false;
    }
    const std::optional<krx::Sheet> sheet = chooseSheet(job->section, type);
    if (!sheet) {
        log() << "Sheet type not available - return" << std::endl;
        lastImport_.fail(ImportOutcome::Reason::SheetMissing);
        return false;
    }
    lastImport_.total = static_cast<int>(sheet->tiles.size());
    if (sheet->tiles.empty()) {
        log() << "Sheet has no tiles - return" << std::endl;
        lastImport_.fail(ImportOutcome::Reason::NoTiles);
        return false;
    }
    // The host reads each file the same way when it places the picture; a file it cannot read is
    // known now, before a cut plane or worksheet is made for nothing.
    for (const krx::Tile& tile : sheet->tiles) {
        const GSErrCode err =
            GX::ImageBase::GetFileInfo(IO::Location(krx::fromUtf8(tile.filePath)), nullptr, nullptr);
        if (err == NoError) {
            job->tiles.push_back(tile);
        } else {
            log() << "Tile cannot be placed: " << err << " " << tile.filePath << std::endl;
            lastImport_.fail(reasonOfFileInfo(err));
        }
    }
    if (job->tiles.empty()) {
        log() << "No tile can be placed - return" << std::endl;
        return false;
    }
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
        lastImport_.fail(ImportOutcome::Reason::ReferenceUnknown);
        return false;
    }

    API_WindowInfo finalWindow{};
    if (!layout) {
        switchToFloorPlanDatabase();
        if (reference == job.newSection || reference == job.newElevation) {
            // Without its cut plane or elevation the worksheet would have nothing to stand for.
            if (!createReference(job.section, job.layer, reference == job.newElevation, &finalWindow)) {
                lastImport_.fail(ImportOutcome::Reason::ReferenceNotCreated);
                return false;
            }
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
        lastImport_.fail(ImportOutcome::Reason::WorksheetNotCreated);
        return false;
    }
    placeTiles(job);
    if (!lastImport_.imported()) {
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
                lastImport_.fail(ImportOutcome::Reason::GhostNotFound);
                return true;
            }
        } else if (reference == job.newElevation) {
            if (!newestDatabase(APIDb_GetElevationDatabasesID, &ghost, &err)) {
                log() << "Found no elevation database to ghost reference to, abandon" << std::endl;
                lastImport_.fail(ImportOutcome::Reason::GhostNotFound);
                return true;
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
    // Pictures go into the window made current here; when it does not open, they would land in
    // whatever window happens to be open.
    const auto windowNotOpened = [&] {
        lastImport_.fail(ImportOutcome::Reason::WindowNotOpened);
        return false;
    };
    if (job.section.isLayout()) {
        if (!toOpenWindow) {
            short story = 0;
            if (!referenceStories_.Get(reference, &story)) {
                log() << "Reference target unknown - return: " << utf8(reference) << std::endl;
                lastImport_.fail(ImportOutcome::Reason::ReferenceUnknown);
                return false;
            }
            GSErrCode err = openWindow(APIWind_FloorPlanID, API_DatabaseUnId{});
            if (err != NoError) {
                log() << "APIDo_ChangeWindowID error: " << err << std::endl;
                return windowNotOpened();
            }
            API_StoryCmdType command{};
            command.action = APIStory_GoTo;
            command.index = story;
            err = ACAPI_Environment(APIEnv_ChangeStorySettingsID, &command);
            if (err != NoError) {
                log() << "Changing storys err: " << err << std::endl;
            }
        }
    } else {
        const bool known = reference == job.newSection || reference == job.newElevation || toOpenWindow ||
                           referenceDatabases_.ContainsKey(reference);
        if (!known) {
            log() << "Reference target unknown - return: " << utf8(reference) << std::endl;
            lastImport_.fail(ImportOutcome::Reason::ReferenceUnknown);
            return false;
        }
        switchToFloorPlanDatabase();
        if (reference == job.newSection || reference == job.newElevation) {
            API_WindowInfo window{};
            if (!createReference(job.section, job.layer, reference == job.newElevation, &window)) {
                lastImport_.fail(ImportOutcome::Reason::ReferenceNotCreated);
                return false;
            }
            const GSErrCode err = window.typeID == APIWind_NoneID
                                      ? APIERR_BADDATABASE
                                      : openWindow(window.typeID, window.databaseUnId);
            if (err != NoError) {
                log() << "APIDo_ChangeWindowID error: " << err << std::endl;
                return windowNotOpened();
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
                    return windowNotOpened();
                }
            }
        }
    }
    placeTiles(job);
    return lastImport_.imported();
}

bool KorvexPalette::importOrthophotoImages(const krx::Section* section, int layer,
                                           krx::Sheet::SheetType type) {
    lastImport_ = ImportOutcome{};
    lastImport_.rowName = krx::fromUtf8(section->name());
    ImportJob job;
    job.section = *section;
    job.layer = layer;
    if (choosePlaceableTiles(type, &job)) {
        placeTiles(job);
    }
    return lastImport_.imported();
}

std::optional<krx::Sheet> KorvexPalette::chooseSheet(const krx::Section& section,
                                                     krx::Sheet::SheetType type) const {
    if (_krxsettings_.boolValue(krx::settingkeys::kImportMerger)) {
        if (const std::optional<krx::Merger> merger = mergerOf(section.UUID())) {
            krx::Sheet mergerSheet = merger->getSheet(type);
            if (mergerSheet.type != krx::Sheet::UNKNOWN) {
                log() << "Import Merger instead of Layout/Section" << std::endl;
                // The merger's tiles lie in the section's drawing plane shifted by the section
                // sheet's translation.
                const krx::Matrix4d& m = section.getSheet(type).projectionMatrix;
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
                return mergerSheet;
            }
            log() << "Merger Sheet type not available - use Section" << std::endl;
        }
        log() << "Tried to import merger, but failed - use normal section" << std::endl;
    }
    krx::Sheet sheet = section.getSheet(type);
    if (sheet.type == krx::Sheet::UNKNOWN) {
        return std::nullopt;
    }
    return sheet;
}

void KorvexPalette::placeTiles(const ImportJob& job) {
    log() << "Import tile images" << std::endl;
    GS::Array<API_Guid> placed;
    for (const krx::Tile& tile : job.tiles) {
        const API_Guid guid = Do_CreatePicture(tile, job.layer);
        if (guid != API_Guid{}) {
            placed.Push(guid);
        } else {
            lastImport_.fail(ImportOutcome::Reason::RefusedByHost);
        }
    }
    lastImport_.placed = static_cast<int>(placed.GetSize());
    if (placed.IsEmpty()) {
        return;
    }
    // The lock takes element identifiers: the pictures themselves, grouped or not.
    groupElements(placed);
    if (_krxsettings_.boolValue(krx::settingkeys::kLockImages)) {
        lockElements(placed);
    }
}

void KorvexPalette::endImportClick() {
    const std::vector<ImportOutcome> outcomes = std::move(clickOutcomes_);
    clickOutcomes_.clear();
    tellImportOutcomes(outcomes);
}
