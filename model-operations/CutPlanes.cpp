#include "model-operations/CutPlanes.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/Elements.hpp"
#include "host/api/Memory.hpp"
#include "model-operations/ElementMemo.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/SectionTag.hpp"
#include "model-operations/UndoableCommand.hpp"

namespace {

constexpr const char* kReferenceId = "Korvex";

// A block of two coordinates as the host's memos hold them; null when no memory can be had.
API_Coord* allocateCoordPair(const API_Coord& first, const API_Coord& second) {
    auto* block = reinterpret_cast<API_Coord*>(BMAllocatePtr(2 * sizeof(API_Coord), ALLOCATE_CLEAR, 0));
    if (block != nullptr) {
        block[0] = first;
        block[1] = second;
    }
    return block;
}

// Puts `block` into a memo slot, releasing whatever the defaults left there.
void replaceCoords(API_Coord*& slot, API_Coord* block) {
    BMKillPtr(reinterpret_cast<GSPtr*>(&slot));
    slot = block;
}

void logCreation(const char* kind, GSErrCode err) {
    std::ostream& log = krx::DebugSingleton::instance().log();
    log << kind << " creation ";
    switch (err) {
        case APIERR_BADPARS:
            log << "APIERR_BADPARS";
            break;
        case APIERR_BADDATABASE:
            log << "APIERR_BADDATABASE";
            break;
        case APIERR_INVALFLOOR:
            log << "APIERR_INVALFLOOR";
            break;
        case APIERR_REFUSEDPAR:
            log << "APIERR_REFUSEDPAR";
            break;
        default:
            log << "Error: " << err;
            break;
    }
    log << std::endl;
}

// Cut planes and elevations are one record kind; they differ in the element type and the log word.
bool createSectionElement(const krx::Section* section, int layer, API_ElemTypeID type, const char* kind) {
    if (section == nullptr) {
        return false;
    }
    API_Element element{};
    API_ElementMemo memo{};
    API_SubElement marker{};
    element.header.typeID = type;
    marker.subType = APISubElement_MainMarker;
    if (ACAPI_Element_GetDefaultsExt(&element, &memo, 1, &marker) != NoError) {
        krx::releaseMemo(memo);
        krx::releaseMemo(marker.memo);
        return false;
    }

    API_SectionElemType& fields = type == API_ElevationID ? element.elevation : element.cutPlane;
    element.header.layer = layer;
    krx::copyToTextField(fields.refId, GS::UniString(kReferenceId));
    krx::copyToTextField(fields.name, krx::fromUtf8(section->name()));
    marker.subElem.object.field152 = 0;

    const krx::Point3d px = section->controlPX();
    const krx::Point3d nx = section->controlNX();
    const krx::Point3d nz = section->controlNZ();
    replaceCoords(memo.sectionSegmentMainCoords, allocateCoordPair({px.x(), px.y()}, {nx.x(), nx.y()}));
    fields.nMainCoord = 2;
    fields.nDepthCoord = 2;
    fields.flag1596 = 1;
    // Only the first depth coordinate has a meaning (the section's far side); the host wants two, so
    // the second repeats it: a depth line of zero length that adds no extent of its own.
    replaceCoords(memo.sectionSegmentDepthCoords, allocateCoordPair({nz.x(), nz.y()}, {nz.x(), nz.y()}));

    GSErrCode err = APIERR_MEMFULL;
    if (memo.sectionSegmentMainCoords != nullptr && memo.sectionSegmentDepthCoords != nullptr) {
        err = callUndoable("Creating Korvex Section",
                           [&] { return ACAPI_Element_CreateExt(&element, &memo, 1, &marker); });
    }
    krx::releaseMemo(memo);
    krx::releaseMemo(marker.memo);
    logCreation(kind, err);
    if (err == NoError) {
        injectUuidIntoElement(element.header, section->UUID());
    }
    return err == NoError;
}

}  // namespace

bool Do_CreateCutPlane(const krx::Section* section, int layer) {
    return createSectionElement(section, layer, API_CutPlaneID, "Cutplane");
}

bool Do_CreateElevation(const krx::Section* section, int layer) {
    return createSectionElement(section, layer, API_ElevationID, "Elevation");
}
