#include "model-operations/ViewportSync.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "model-operations/CommandParameters.hpp"
#include "model-operations/ElementMemo.hpp"
#include "model-operations/HandlerGuard.hpp"
#include "model-operations/UndoableCommand.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTenthsOfDegreePerRadian = 572.9577951308232;
constexpr double kMinViewAngle = 1.0;
constexpr double kMaxViewAngle = 120.0;

enum CameraType : unsigned { kProjective = 1, kOrthographic = 2 };

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

// The value's integer part as a 32-bit integer, or nothing when it has none (not finite, too large).
std::optional<Int32> truncated(double value) {
    const double whole = std::trunc(value);
    if (!(whole >= static_cast<double>(std::numeric_limits<Int32>::min()) &&
          whole <= static_cast<double>(std::numeric_limits<Int32>::max()))) {
        return std::nullopt;
    }
    return static_cast<Int32>(whole);
}

// "isPerspectiveCam" as the camera type it encodes; a value that is no unsigned number matches none.
bool readCameraType(GSHandle params, std::optional<unsigned>* type) {
    double value = 0.0;
    if (!GetFloatMDCLParameter(params, "isPerspectiveCam", value)) {
        log() << "CamType couldn't get resolved" << 0 << std::endl;
        return false;
    }
    const double whole = std::trunc(value);
    if (whole >= 0.0 && whole <= static_cast<double>(std::numeric_limits<unsigned>::max())) {
        *type = static_cast<unsigned>(whole);
    }
    return true;
}

void readWorld(GSHandle params, krx::Matrix4d& world) {
    if (!krx::readMatrixFromParamList(params, world, "World")) {
        log() << "Something went wrong retrieving the world motion!" << std::endl;
    }
}

GSErrCode followWith3DWindow(GSHandle params, const API_WindowInfo& window) {
    std::optional<unsigned> cameraType;
    if (!readCameraType(params, &cameraType)) {
        return APIERR_BADPARS;
    }
    if (cameraType != kProjective) {
        return NoError;
    }
    double targetX = 0.0;
    double targetY = 0.0;
    double targetZ = 0.0;
    double fieldOfView = 0.0;
    if (!GetFloatMDCLParameter(params, "viewPosX", targetX) ||
        !GetFloatMDCLParameter(params, "viewPosY", targetY) ||
        !GetFloatMDCLParameter(params, "viewPosZ", targetZ) ||
        !GetFloatMDCLParameter(params, "fieldOfView", fieldOfView)) {
        log() << "focal point or fieldOfView could not get resolved" << std::endl;
        return APIERR_BADPARS;
    }
    krx::Matrix4d world;
    readWorld(params, world);

    API_3DProjectionInfo projection{};
    GSErrCode err = ACAPI_Environment(APIEnv_Get3DProjectionSetsID, &projection);
    if (err != NoError) {
        log() << "APIEnv_Get3DProjectionSetsID error: " << err << std::endl;
        return err;
    }
    if (!projection.isPersp) {
        log() << "Camera is not perspective, ignore" << std::endl;
        return NoError;
    }
    // A camera named in the record would give the perspective instead of ours.
    projection.camGuid = APINULLGuid;
    projection.actCamSet = APINULLGuid;
    projection.persp.pos.x = world(0, 3);
    projection.persp.pos.y = world(1, 3);
    projection.persp.cameraZ = world(2, 3);
    projection.persp.target.x = targetX;
    projection.persp.target.y = targetY;
    projection.persp.targetZ = targetZ;
    double viewAngle = fieldOfView * kDegreesPerRadian;
    // Written so that an angle that is not a number ends at the lower limit too.
    if (!(viewAngle >= kMinViewAngle)) {
        viewAngle = kMinViewAngle;
    }
    if (viewAngle > kMaxViewAngle) {
        viewAngle = kMaxViewAngle;
    }
    projection.persp.viewCone = viewAngle;

    bool keepOld = false;
    err = ACAPI_Environment(APIEnv_Change3DProjectionSetsID, &projection, &keepOld);
    if (err != NoError) {
        log() << "APIEnv_Change3DProjectionSetsID error: " << err << std::endl;
        return err;
    }
    API_WindowInfo again = window;
    err = ACAPI_Automate(APIDo_ChangeWindowID, &again);
    if (err != NoError) {
        log() << "APIDo_ChangeWindowID error: " << err << std::endl;
        return err;
    }
    return NoError;
}

// The first two main coordinates of the section line that owns a section or elevation window.
GSErrCode sectionLine(const API_WindowInfo& window, API_Coord* c0, API_Coord* c1) {
    API_DatabaseInfo database{};
    database.databaseUnId = window.databaseUnId;
    GSErrCode err = ACAPI_Database(APIDb_GetDatabaseInfoID, &database);
    if (err != NoError) {
        log() << "APIDb_GetDatabaseInfoID error: " << err << std::endl;
        return err;
    }
    // The section line is an element of the floor plan, and element calls work on the current
    // database: read it there, then give the section's window its database back.
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    err = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan);
    if (err != NoError) {
        log() << "APIDb_ChangeCurrentDatabaseID error: " << err << std::endl;
        return err;
    }
    API_ElementMemo memo{};
    err = ACAPI_Element_GetMemo(database.linkedElement, &memo, APIMemoMask_All);
    API_DatabaseInfo back{};
    back.typeID = window.typeID;
    back.databaseUnId = window.databaseUnId;
    const GSErrCode restored = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &back);
    if (restored != NoError) {
        // The zoom that follows works on the current database: it must not land on the floor plan.
        log() << "APIDb_ChangeCurrentDatabaseID error: " << restored << std::endl;
        krx::releaseMemo(memo);
        return restored;
    }
    if (err == NoError && (memo.sectionSegmentMainCoords == nullptr ||
                           BMGetPtrSize(reinterpret_cast<GSConstPtr>(memo.sectionSegmentMainCoords)) <
                               static_cast<GSSize>(2 * sizeof(API_Coord)))) {
        // A memo without a section line cannot be compared; the host gives none for other elements.
        err = APIERR_BADPARS;
    }
    if (err != NoError) {
        log() << "ACAPI_Element_GetMemo error: " << err << std::endl;
    } else {
        *c0 = memo.sectionSegmentMainCoords[0];
        *c1 = memo.sectionSegmentMainCoords[1];
    }
    krx::releaseMemo(memo);
    return err;
}

GSErrCode followWith2DWindow(GSHandle params, const API_WindowInfo& window) {
    std::optional<unsigned> cameraType;
    if (!readCameraType(params, &cameraType)) {
        return APIERR_BADPARS;
    }
    if (cameraType != kOrthographic) {
        return NoError;
    }
    krx::Matrix4d world;
    readWorld(params, world);
    API_Box box{};
    if (!GetFloatMDCLParameter(params, "visRectXMin", box.xMin) ||
        !GetFloatMDCLParameter(params, "visRectXMax", box.xMax) ||
        !GetFloatMDCLParameter(params, "visRectYMin", box.yMin) ||
        !GetFloatMDCLParameter(params, "visRectYMax", box.yMax)) {
        log() << "Visible rect could not get resolved" << std::endl;
        return APIERR_BADPARS;
    }

    const bool lineWindow = window.typeID == APIWind_SectionID || window.typeID == APIWind_ElevationID;
    const bool lookingDown = window.typeID == APIWind_FloorPlanID && world(0, 0) == 1.0 &&
                             world(1, 1) == 1.0 && world(2, 2) == 1.0;
    if (!lineWindow && !lookingDown) {
        log() << "View missmatch - do nothing" << std::endl;
        return NoError;
    }
    if (lineWindow) {
        API_Coord c0{};
        API_Coord c1{};
        const GSErrCode err = sectionLine(window, &c0, &c1);
        if (err != NoError) {
            return err;
        }
        double lineDegrees = 0.0;
        double cameraDegrees = 0.0;
        if (!krx::viewDirectionMatches(c0, c1, world, &lineDegrees, &cameraDegrees)) {
            log() << "View is not identical: " << lineDegrees << " " << cameraDegrees << std::endl;
            return NoError;
        }
    }

    API_Tranmat transformation{};
    const GSErrCode err =
        callUndoable("ChangeView", [&] { return ACAPI_Database(APIDb_SetZoomID, &box, &transformation); });
    if (err != NoError) {
        log() << "APIDb_SetZoomID error: " << err << std::endl;
        return err;
    }
    return NoError;
}

GSErrCode changeViewport(GSHandle params) {
    API_WindowInfo window{};
    const GSErrCode err = ACAPI_Database(APIDb_GetCurrentWindowID, &window);
    if (err != NoError) {
        return err;
    }
    if (window.typeID == APIWind_3DModelID) {
        return followWith3DWindow(params, window);
    }
    return followWith2DWindow(params, window);
}

}  // namespace

namespace krx {

bool readMatrixFromParamList(GSHandle params, Matrix4d& matrix, const char* prefix) {
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            const std::string name = std::string(prefix) + "_" + std::to_string(row) + std::to_string(column);
            if (!GetFloatMDCLParameter(params, name.c_str(), matrix(row, column))) {
                DebugSingleton::instance().log() << "Issue reading fromParamList: " << prefix << std::endl;
                return false;
            }
        }
    }
    return true;
}

bool viewDirectionMatches(const API_Coord& c0, const API_Coord& c1, const Matrix4d& world,
                          double* lineDegrees, double* cameraDegrees) {
    double alpha = std::atan2(c0.y - c1.y, c0.x - c1.x) * 180.0 / kPi;
    // Both directions in [-180, 180): a line pointing exactly along -x gives +180 here, while the
    // camera's heading of that way is -180; unequal numbers for one direction would never match.
    if (alpha >= 180.0) {
        alpha -= 360.0;
    }
    double ax = 0.0;
    double ay = 0.0;
    double az = 0.0;
    convertR2Angle(world, ax, ay, az);
    // The camera's heading in the plan: its turn about y, mirrored when it is turned over about x.
    double beta = ax >= 0.0 ? ay + kPi : -ay;
    if (beta >= kPi) {
        beta -= 2.0 * kPi;
    }
    *lineDegrees = alpha;
    *cameraDegrees = beta * 180.0 / kPi;
    const std::optional<Int32> lineTenths = truncated(alpha * 10.0);
    const std::optional<Int32> cameraTenths = truncated(beta * kTenthsOfDegreePerRadian);
    return lineTenths && cameraTenths && *lineTenths == *cameraTenths;
}

}  // namespace krx

GSErrCode Change_Viewport_CommandHandler(GSHandle paramHandle, GSPtr /*resultData*/, bool /*silentMode*/) {
    return krx::runHandler("Changing the view failed with an exception",
                           [&] { return changeViewport(paramHandle); });
}
