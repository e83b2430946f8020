#include "session/ElementCommands.hpp"

#include <array>
#include <functional>
#include <memory>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "model-operations/CommandParameters.hpp"
#include "resources/ResourceIds.hpp"

namespace krx::session {

namespace {

constexpr Int32 kCommandVersion = 1;

std::ostream& log() {
    return DebugSingleton::instance().log();
}

// Adds one parameter; false when the host refused it.
using Fill = std::function<bool(GSHandle& params)>;

// Creates the list, fills it and posts the command. On success the list is the host's: the
// completion callback frees it after the handler ran. Otherwise it is freed here.
bool post(GSType code, const char* failureMessage, const Fill& fill) {
    GSHandle params = nullptr;
    const GSErrCode created = ACAPI_Goodies(APIAny_InitMDCLParameterListID, &params);
    if (created != NoError) {
        log() << "Creating the parameter list failed: " << created << std::endl;
        return false;
    }
    // The list is still ours while it is filled, also when filling throws (the caller logs that).
    bool filled = false;
    try {
        filled = fill(params);
    } catch (...) {
        ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &params);
        throw;
    }
    if (!filled) {
        ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &params);
        return false;
    }
    const API_ModulID self{KRX_MDID_DEVELOPER_ID, KRX_MDID_LOCAL_ID};
    const GSErrCode err =
        ACAPI_Command_CallFromEventLoop(&self, code, kCommandVersion, params, false, CommandCallBackProc);
    if (err != NoError) {
        log() << failureMessage << err << std::endl;
        ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &params);
        return false;
    }
    return true;
}

bool addFloat(GSHandle& params, const char* name, double value) {
    if (AddFloatMDCLParameter(params, name, value)) {
        return true;
    }
    log() << "Adding parameter failed: " << name << std::endl;
    return false;
}

constexpr const char* kSectionFailure = "ACAPI_Command_CallFromEventLoop layout section failed: ";

}  // namespace

bool postHeightPoint(const HPoint& point) {
    const Point3d p = point.point3d();
    return post(FourCC("KOBJ"),
                "ACAPI_Command_CallFromEventLoop 3d heightpoint object failed: ", [&](GSHandle& params) {
                    return addFloat(params, "origoPosX", p.x()) && addFloat(params, "origoPosY", p.y()) &&
                           addFloat(params, "origoPosZ", p.z());
                });
}

bool postNewRow(const Section& section) {
    // The copy is the handler's once posted; on every other way out it goes here.
    auto copy = std::make_unique<Section>(section);
    const bool posted = post(FourCC("KLYO"), kSectionFailure, [&](GSHandle& params) {
        if (AddPtrMDCLParameter(params, "section", reinterpret_cast<char*>(copy.get()))) {
            return true;
        }
        log() << "Adding parameter failed: section" << std::endl;
        return false;
    });
    if (posted) {
        copy.release();
    }
    return posted;
}

bool postRowRemoval(const std::string& uuid) {
    return post(FourCC("KREM"), kSectionFailure, [&](GSHandle& params) {
        if (AddStringMDCLParameter(params, "sectionUUID", uuid.c_str())) {
            return true;
        }
        log() << "Adding parameter failed: sectionUUID" << std::endl;
        return false;
    });
}

bool postViewport(const Viewport& viewport) {
    const Matrix4d& world = viewport.world();
    const std::array<double, 4>& visRect = viewport.getVisRect();
    return post(FourCC("KVIE"), "ACAPI_Command_CallFromEventLoop viewport failed: ", [&](GSHandle& params) {
        // "World_" and the row and column digits.
        char name[] = "World_00";
        bool worldComplete = true;
        for (unsigned row = 0; row < 4 && worldComplete; ++row) {
            for (unsigned column = 0; column < 4 && worldComplete; ++column) {
                name[6] = static_cast<char>('0' + row);
                name[7] = static_cast<char>('0' + column);
                worldComplete = AddFloatMDCLParameter(params, name, world(row, column));
            }
        }
        if (!worldComplete) {
            log() << "Something went wrong adding the world motion" << std::endl;
        }
        // The point (0, 0, 1) of the camera's own coordinates, in world coordinates.
        return addFloat(params, "isPerspectiveCam", static_cast<double>(viewport.camType())) &&
               addFloat(params, "viewPosX", world(0, 2) + world(0, 3)) &&
               addFloat(params, "viewPosY", world(1, 2) + world(1, 3)) &&
               addFloat(params, "viewPosZ", world(2, 2) + world(2, 3)) &&
               addFloat(params, "visRectXMin", visRect[0]) && addFloat(params, "visRectXMax", visRect[2]) &&
               addFloat(params, "visRectYMin", visRect[1]) && addFloat(params, "visRectYMax", visRect[3]) &&
               addFloat(params, "fieldOfView", viewport.fov());
    });
}

}  // namespace krx::session
