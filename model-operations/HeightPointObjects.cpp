/*
 * Turns a command's parameter list into one placed object. createObject reads the three
 * coordinates, the current story's level and the object defaults. It switches to the floor plan
 * when some other window's database is current, creates the object as one undo step and switches
 * back. Create_Object_CommandHandler wraps this in runHandler, so an exception becomes
 * APIERR_GENERAL instead of reaching the host.
 */
#include "model-operations/HeightPointObjects.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "model-operations/CommandParameters.hpp"
#include "model-operations/ElementMemo.hpp"
#include "model-operations/HandlerGuard.hpp"
#include "model-operations/UndoableCommand.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

// The level of the current story. The host hands the story table over as a handle of ours.
GSErrCode currentStoryLevel(double* level) {
    API_StoryInfo stories{};
    GSErrCode err = ACAPI_Environment(APIEnv_GetStorySettingsID, &stories);
    if (err != NoError) {
        return err;
    }
    // The table holds the stories firstStory..lastStory, so the active story's row is its number
    // minus firstStory: firstStory -2, lastStory 3 and actStory 1 give index 3 out of a count of
    // 6.
    const Int32 index = static_cast<Int32>(stories.actStory) - stories.firstStory;
    const Int32 count = static_cast<Int32>(stories.lastStory) - stories.firstStory + 1;
    if (stories.data == nullptr || index < 0 || index >= count) {
        err = APIERR_BADINDEX;
    } else {
        *level = (*stories.data)[index].level;
    }
    // The table handle is killed on both paths, the out-of-range one included.
    BMKillHandle(reinterpret_cast<GSHandle*>(&stories.data));
    return err;
}

GSErrCode createObject(GSHandle params) {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!GetFloatMDCLParameter(params, "origoPosX", x) || !GetFloatMDCLParameter(params, "origoPosY", y)) {
        log() << "origoPosX or origoPosY couldn't get resolved" << std::endl;
        return APIERR_BADPARS;
    }
    // Z is checked apart from x and y only so that the log names which value was missing.
    if (!GetFloatMDCLParameter(params, "origoPosZ", z)) {
        log() << "origoPosZ couldn't get resolved" << std::endl;
        return APIERR_BADPARS;
    }

    double storyLevel = 0.0;
    GSErrCode err = currentStoryLevel(&storyLevel);
    if (err != NoError) {
        log() << "Error getting stories: " << err << std::endl;
        return err;
    }

    API_Element element{};
    API_ElementMemo memo{};
    element.header.typeID = API_ObjectID;
    err = ACAPI_Element_GetDefaults(&element, &memo);
    // Bound right after GetDefaults, so the memo is released on every return below, including the
    // one for a failed GetDefaults.
    const krx::ScopedMemo releasedOnReturn(memo);
    if (err != NoError) {
        log() << "ACAPI_Element_GetDefaults error: " << err << std::endl;
        return err;
    }

    // Objects can only be placed on the floor plan; whatever database was current is restored after.
    API_DatabaseInfo previous{};
    // A failure here is only logged; previous then stays zeroed and is used as it is for the type
    // checks and the switch back.
    err = ACAPI_Database(APIDb_GetCurrentDatabaseID, &previous);
    if (err != NoError) {
        log() << "Getting database error: " << err << std::endl;
    }
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    Int16 reserved = 0;
    Int32 floorPlanType = APIWind_FloorPlanID;
    ACAPI_Database(APIDb_GetFloorPlanDatabaseID, &reserved, &floorPlanType, &floorPlan.databaseUnId);

    if (previous.typeID == APIWind_3DModelID) {
        // In the 3D window the point's z is its height above the project zero.
        storyLevel = 0.0;
    }
    // Nothing is switched from the floor plan or the 3D window; any other window, such as a
    // section, changes to the floor plan first.
    if (previous.typeID != APIWind_FloorPlanID && previous.typeID != APIWind_3DModelID) {
        err = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan);
        if (err != NoError) {
            log() << "Switchting database error: " << err << std::endl;
            return err;
        }
    }

    element.object.pos.x = x;
    element.object.pos.y = y;
    // The object's level is relative to its story: a point at z 12.0 on a story at 9.0 gets level
    // 3.0. In the 3D window storyLevel is 0, so the level equals z.
    element.object.level = z - storyLevel;
    const GSErrCode created =
        callUndoable("CreateObject", [&] { return ACAPI_Element_Create(&element, &memo); });
    // The switch back runs whether or not creation worked, before either result is judged; a
    // creation error is reported in preference to a restore error.
    const GSErrCode restored = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &previous);
    if (created != NoError) {
        log() << "Created object error: " << created << std::endl;
        return created;
    }
    if (restored != NoError) {
        log() << "Switchting back database error: " << restored << std::endl;
        return restored;
    }
    return NoError;
}

}  // namespace

GSErrCode Create_Object_CommandHandler(GSHandle paramHandle, GSPtr /*resultData*/, bool /*silentMode*/) {
    // Only the parameter list is used; the result data and silent mode are not read.
    return krx::runHandler("Creating the height point object failed with an exception",
                           [&] { return createObject(paramHandle); });
}
