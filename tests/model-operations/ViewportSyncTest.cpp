// Sorvane's camera moving the current window: the 3D perspective, the zoom of section, elevation
// and floor plan windows, the direction check, and every refusal on the way.
#include <array>
#include <cmath>
#include <optional>

#include "interchange/Viewport.hpp"
#include "model-operations/ViewportSync.hpp"
#include "tests/model-operations/LiveHandlerSupport.hpp"

namespace {

using krx::test::LiveHandlerTest;
using krx::test::ParameterEntries;

constexpr double kPi = 3.14159265358979323846;

// Converts degrees to radians for the rotations in camera(). The expected view cones below run the
// other way: 0.5 radians is 28.648 degrees.
double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// A camera turned by ax about x, then by ay about y, standing at (tx, ty, tz).
krx::Matrix4d camera(double axDegrees, double ayDegrees, double tx = 0.0, double ty = 0.0, double tz = 0.0) {
    const double sx = std::sin(radians(axDegrees));
    const double cx = std::cos(radians(axDegrees));
    const double sy = std::sin(radians(ayDegrees));
    const double cy = std::cos(radians(ayDegrees));
    // The matrix is Ry(ay)·Rx(ax) in its upper left and the position in its last column. Its third
    // column, which kvie adds to the position to form the view point, is (sin ay·cos ax, −sin ax,
    // cos ay·cos ax). For ax = −90 and ay = 30 that column is (0, 1, 0).
    return krx::Matrix4d(cy, sy * sx, sy * cx, tx, 0.0, cx, -sx, ty, -sy, cy * sx, cy * cx, tz, 0.0, 0.0, 0.0,
                         1.0);
}

bool samePerspective(const API_3DProjectionInfo& a, const API_3DProjectionInfo& b) {
    // Values are compared exactly, with no tolerance, because an ignored or refused camera must
    // leave the projection untouched, not merely close to what it was. Azimuth and distance are
    // left out here and checked on their own where the view does change.
    return a.isPersp == b.isPersp && a.persp.pos.x == b.persp.pos.x && a.persp.pos.y == b.persp.pos.y &&
           a.persp.target.x == b.persp.target.x && a.persp.target.y == b.persp.target.y &&
           a.persp.cameraZ == b.persp.cameraZ && a.persp.targetZ == b.persp.targetZ &&
           a.persp.viewCone == b.persp.viewCone;
}

krx::Matrix4d identity() {
    return krx::Matrix4d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// The 25 entries of a KVIE list, as the listener adds them.
ParameterEntries kvie(const krx::Matrix4d& world, double cameraType, double fieldOfView,
                      const std::array<double, 4>& visRect = {-2.0, -1.0, 22.0, 9.0}) {
    ParameterEntries entries;
    // Entries are named World_<row><column> and added row by row, World_00 to World_33. The test
    // of an incomplete matrix depends on this order.
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            entries.floats.emplace_back("World_" + std::to_string(row) + std::to_string(column),
                                        world(row, column));
        }
    }
    entries.floats.emplace_back("isPerspectiveCam", cameraType);
    // The view point is the position plus the matrix's third column: one unit along the camera's
    // axis from the eye.
    entries.floats.emplace_back("viewPosX", world(0, 2) + world(0, 3));
    entries.floats.emplace_back("viewPosY", world(1, 2) + world(1, 3));
    entries.floats.emplace_back("viewPosZ", world(2, 2) + world(2, 3));
    // The rectangle is taken as {xMin, yMin, xMax, yMax} but added as xMin, xMax, yMin, yMax, the
    // order the listener uses.
    entries.floats.emplace_back("visRectXMin", visRect[0]);
    entries.floats.emplace_back("visRectXMax", visRect[2]);
    entries.floats.emplace_back("visRectYMin", visRect[1]);
    entries.floats.emplace_back("visRectYMax", visRect[3]);
    entries.floats.emplace_back("fieldOfView", fieldOfView);
    return entries;
}

class ViewportSyncTest : public LiveHandlerTest {
protected:
    static GSErrCode run(const ParameterEntries& entries) {
        // The list is built fresh for each call and freed after the handler returns, whatever code
        // it gives.
        GSHandle params = entries.list();
        const GSErrCode result = Change_Viewport_CommandHandler(params, nullptr, false);
        krx::test::freeParameterList(params);
        return result;
    }

    // The 3D window open on a perspective view.
    static void perspective3D() {
        host().project().projection.isPersp = true;
        openWindow(APIWind_3DModelID);
    }

    static std::optional<API_Box> zoomOf(const API_DatabaseUnId& id) {
        // No value means no zoom was ever set on that database, or undo has taken it back.
        return host().project().database(id)->zoom;
    }
};

// The perspective follows a projective camera: the eye at the matrix's last column, the target at the
// camera's view point, the view angle in degrees within the host's limits.
TEST_F(ViewportSyncTest, TheThreeDWindowTakesAProjectiveCamera) {
    struct Case {
        const char* name;
        ParameterEntries entries;
        bool perspective;
        bool changed;
        double viewCone;
        std::vector<std::string> lines;
        bool cameraActive = false;  // the project's view comes from a camera the person placed
    };
    // The eye is at (2, 3, 1.5) and the third column is (0, 1, 0), so the expected target is (2,
    // 4, 1.5).
    const krx::Matrix4d world = camera(-90.0, 30.0, 2.0, 3.0, 1.5);
    // Cones of 1 and 120 are the limits: 3.0 radians would be about 171.9 degrees and 0.01 about
    // 0.57, so both are clamped. Camera type 2 or 0 leaves the projection as it was, with no log
    // line.
    const Case cases[] = {
        {"a camera of the project active", kvie(world, 1, 0.5), true, true, 28.648, {}, true},
        {"field of view 0.5", kvie(world, 1, 0.5), true, true, 28.648, {}},
        {"field of view 3.0", kvie(world, 1, 3.0), true, true, 120.0, {}},
        {"field of view 0.01", kvie(world, 1, 0.01), true, true, 1.0, {}},
        {"no visible rectangle", kvie(world, 1, 0.5).without("visRectYMax"), true, true, 28.648, {}},
        {"orthographic camera", kvie(world, 2, 0.5), true, false, 0.0, {}},
        {"no camera type", kvie(world, 0, 0.5), true, false, 0.0, {}},
        // The type is compared as a whole number: the fraction goes.
        {"camera type with a fraction", kvie(world, 1.5, 0.5), true, true, 28.648, {}},
        {"axonometric window", kvie(world, 1, 0.5), false, false, 0.0, {"Camera is not perspective, ignore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh host, so a projection changed by one case cannot reach the
        // next.
        restartHost();
        host().project().projection.isPersp = c.perspective;
        if (c.cameraActive) {
            // The placed camera copies the current perspective and is made the active one. The
            // expectations are the same as without a camera, so the change still goes through.
            krx::sim::CameraRecord placed;
            placed.guid = host().project().newGuid();
            placed.set = host().project().newGuid();
            placed.persp = host().project().projection.persp;
            host().project().cameras.push_back(placed);
            host().project().projection.camGuid = placed.guid;
            host().project().projection.actCamSet = placed.set;
        }
        openWindow(APIWind_3DModelID);
        const API_3DProjectionInfo before = host().project().projection;
        // Calls made while opening the window are cleared, so the count below covers only the
        // handler's own calls.
        host().clearCalls();

        EXPECT_EQ(run(c.entries), NoError);

        EXPECT_EQ(logLines(), c.lines);
        const API_3DProjectionInfo after = host().project().projection;
        EXPECT_EQ(host().project().currentWindow.type, APIWind_3DModelID);
        // A perspective change goes through one window-change call; an ignored camera makes none.
        EXPECT_EQ(host().callCount("APIDo_ChangeWindowID"), c.changed ? 1u : 0u);
        if (!c.changed) {
            EXPECT_TRUE(samePerspective(before, after));
            continue;
        }
        EXPECT_EQ(after.persp.pos.x, 2.0);
        EXPECT_EQ(after.persp.pos.y, 3.0);
        EXPECT_EQ(after.persp.cameraZ, 1.5);
        EXPECT_EQ(after.persp.target.x, world(0, 2) + 2.0);
        EXPECT_EQ(after.persp.target.y, world(1, 2) + 3.0);
        EXPECT_EQ(after.persp.targetZ, world(2, 2) + 1.5);
        EXPECT_NEAR(after.persp.viewCone, c.viewCone, 0.0005);
        // Only position, target, heights and cone are taken from the camera; azimuth and distance
        // are expected to stay as they were.
        EXPECT_EQ(after.persp.azimuth, before.persp.azimuth);
        EXPECT_EQ(after.persp.distance, before.persp.distance);
        EXPECT_TRUE(host().undoNames().empty()) << "the 3D projection is no model change";
    }
}

// An orthographic camera zooms a 2D window to its visible rectangle only when the window looks the
// same way; the zoom is one undo entry.
TEST_F(ViewportSyncTest, TwoDWindowsZoomWhenTheyLookTheCamerasWay) {
    enum class Window { FloorPlan, SectionEast, SectionWest, Elevation, Worksheet, Layout };
    struct Case {
        const char* name;
        Window window;
        krx::Matrix4d world;
        double cameraType;
        bool zoomed;
        std::string line;  // the start of the one log line, if any
    };
    // One entry of the axis is 1e-7 short of straight down. The floor plan still refuses it, so
    // that check has no tolerance here.
    krx::Matrix4d almost = identity();
    almost(2, 2) = 0.9999999;
    // Sections compare the camera's heading with the line in tenths of a degree, truncated: −0.05
    // falls in tenth 0 with the line and matches, 0.1001 falls in tenth 1 and does not. A
    // projective camera (type 1) is passed over in 2D windows without a log line.
    const Case cases[] = {
        {"floor plan from above", Window::FloorPlan, identity(), 2, true, ""},
        {"floor plan, not quite from above", Window::FloorPlan, almost, 2, false,
         "View missmatch - do nothing"},
        {"floor plan, projective camera", Window::FloorPlan, identity(), 1, false, ""},
        {"worksheet", Window::Worksheet, identity(), 2, false, "View missmatch - do nothing"},
        {"layout", Window::Layout, identity(), 2, false, "View missmatch - do nothing"},
        {"section, same direction", Window::SectionEast, camera(-90.0, 0.0), 2, true, ""},
        {"section, within the same tenth", Window::SectionEast, camera(-90.0, -0.05), 2, true, ""},
        {"section, turned a tenth of a degree", Window::SectionEast, camera(-90.0, -0.1001), 2, false,
         "View is not identical: 0 0.1001"},
        {"section, the other way", Window::SectionEast, camera(90.0, 0.0), 2, false,
         "View is not identical: 0 -180"},
        {"section, projective camera", Window::SectionEast, camera(-90.0, 0.0), 1, false, ""},
        {"section looking exactly along -x", Window::SectionWest, camera(90.0, 0.0), 2, true, ""},
        {"elevation, same direction", Window::Elevation, camera(-90.0, 0.0), 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartHost();
        API_DatabaseUnId id{};
        switch (c.window) {
            case Window::FloorPlan:
                id = floorPlanId();
                openWindow(APIWind_FloorPlanID);
                break;
            case Window::SectionEast:
                // The east section runs from (10, 0) to (0, 0) and the west one the reverse way.
                // The same camera(90, 0) is rejected by the first and accepted by the second.
                id = lineDatabase(API_CutPlaneID, {10.0, 0.0}, {0.0, 0.0});
                openWindow(APIWind_SectionID, id);
                break;
            case Window::SectionWest:
                id = lineDatabase(API_CutPlaneID, {0.0, 0.0}, {10.0, 0.0});
                openWindow(APIWind_SectionID, id);
                break;
            case Window::Elevation:
                id = lineDatabase(API_ElevationID, {10.0, 0.0}, {0.0, 0.0});
                openWindow(APIWind_ElevationID, id);
                break;
            case Window::Worksheet:
                id = worksheet();
                openWindow(APIWind_WorksheetID, id);
                break;
            case Window::Layout:
                id = host().addLayout("A1");
                // A layout is opened through the host directly, and the case stops if the host
                // refuses it.
                ASSERT_EQ(host().openWindow(APIWind_LayoutID, id), NoError);
                break;
        }
        // Baseline taken so that only the handler's undo entries are counted.
        const std::size_t undoEntries = host().undoNames().size();
        // Only lines logged from here on are returned by logLines().
        markLog();

        EXPECT_EQ(run(kvie(c.world, c.cameraType, 0.5, {-2.0, -1.0, 22.0, 9.0})), NoError);

        const std::vector<std::string> lines = logLines();
        if (c.line.empty()) {
            // The message is built only when the expectation fails, so front() is reached only
            // when lines is not empty.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            ASSERT_EQ(lines.size(), 1u);
            // Only the start is compared because the mismatch line goes on with the two angles.
            EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line) << lines[0];
        }
        const std::optional<API_Box> zoom = zoomOf(id);
        ASSERT_EQ(zoom.has_value(), c.zoomed);
        if (c.zoomed) {
            EXPECT_EQ(zoom->xMin, -2.0);
            EXPECT_EQ(zoom->yMin, -1.0);
            EXPECT_EQ(zoom->xMax, 22.0);
            EXPECT_EQ(zoom->yMax, 9.0);
            // The zoom is expected as exactly one undo entry named ChangeView, and undoing it must
            // remove the zoom again.
            ASSERT_EQ(host().undoNames().size(), undoEntries + 1);
            EXPECT_EQ(host().undoNames().back(), "ChangeView");
            ASSERT_TRUE(host().undo());
            EXPECT_FALSE(zoomOf(id).has_value()) << "undo takes the zoom back";
        } else {
            EXPECT_EQ(host().undoNames().size(), undoEntries);
        }
    }
}

TEST_F(ViewportSyncTest, AMissingParameterIsRefusedOnlyWhereItIsRead) {
    struct Case {
        const char* name;
        bool threeD;
        ParameterEntries entries;
        GSErrCode result;
        std::vector<std::string> lines;
    };
    // A section-facing camera and an identity-rotation eye, both placed at (1, 2, 3).
    const krx::Matrix4d section = camera(-90.0, 0.0, 1.0, 2.0, 3.0);
    const krx::Matrix4d eye = camera(0.0, 0.0, 1.0, 2.0, 3.0);
    // Missing and text-typed parameters are refused alike. The camera type is read first, so its
    // failure hides any later gap.
    const Case cases[] = {
        {"3D without camera type",
         true,
         kvie(eye, 1, 0.5).without("isPerspectiveCam"),
         APIERR_BADPARS,
         {"CamType couldn't get resolved0"}},
        {"3D with the camera type as text",
         true,
         kvie(eye, 1, 0.5).asText("isPerspectiveCam"),
         APIERR_BADPARS,
         {"CamType couldn't get resolved0"}},
        {"3D without field of view",
         true,
         kvie(eye, 1, 0.5).without("fieldOfView"),
         APIERR_BADPARS,
         {"focal point or fieldOfView could not get resolved"}},
        {"3D without view point z",
         true,
         kvie(eye, 1, 0.5).asText("viewPosZ"),
         APIERR_BADPARS,
         {"focal point or fieldOfView could not get resolved"}},
        {"section without camera type",
         false,
         kvie(section, 2, 0.5).without("isPerspectiveCam"),
         APIERR_BADPARS,
         {"CamType couldn't get resolved0"}},
        {"section without visRectYMax",
         false,
         kvie(section, 2, 0.5).without("visRectYMax"),
         APIERR_BADPARS,
         {"Visible rect could not get resolved"}},
        {"section without visRectXMin",
         false,
         kvie(section, 2, 0.5).asText("visRectXMin"),
         APIERR_BADPARS,
         {"Visible rect could not get resolved"}},
        // The camera type decides before anything else is read.
        {"section, projective, without rectangle",
         false,
         kvie(section, 1, 0.5).without("visRectXMax"),
         NoError,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartHost();
        API_DatabaseUnId id{};
        if (c.threeD) {
            perspective3D();
        } else {
            id = lineDatabase(API_CutPlaneID, {10.0, 0.0}, {0.0, 0.0});
            openWindow(APIWind_SectionID, id);
        }
        const API_3DProjectionInfo before = host().project().projection;
        markLog();
        EXPECT_EQ(run(c.entries), c.result);
        EXPECT_EQ(logLines(), c.lines);
        const API_3DProjectionInfo after = host().project().projection;
        // No case may change the 3D projection, whether it was refused or accepted.
        EXPECT_TRUE(samePerspective(before, after));
        if (!c.threeD) {
            // A refused or passed-over section camera leaves the section unzoomed.
            EXPECT_FALSE(zoomOf(id).has_value());
        }
    }
}

// A world matrix with a gap is logged and used as far as it was read: what comes after the gap
// stays zero.
TEST_F(ViewportSyncTest, AnIncompleteWorldMatrixIsUsedAsFarAsItWasRead) {
    perspective3D();
    // Reading stops at World_12, the seventh entry. World_00 to World_11 keep their values, so
    // pos.x is 4, while pos.y and cameraZ stay 0. The targetZ of 7 comes from the viewPosZ entry,
    // which kvie computed from the full matrix as 1 + 6, not from the matrix that was read.
    EXPECT_EQ(run(kvie(camera(0.0, 0.0, 4.0, 5.0, 6.0), 1, 0.5).without("World_12")), NoError);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Issue reading fromParamList: World",
                                                    "Something went wrong retrieving the world motion!"}));
    const API_PerspPars& persp = host().project().projection.persp;
    EXPECT_EQ(persp.pos.x, 4.0);
    EXPECT_EQ(persp.pos.y, 0.0);
    EXPECT_EQ(persp.cameraZ, 0.0);
    EXPECT_EQ(persp.targetZ, 7.0);

    // In a section window the zero rows turn the camera away from the line.
    openWindow(APIWind_FloorPlanID);
    const API_DatabaseUnId id = lineDatabase(API_CutPlaneID, {10.0, 0.0}, {0.0, 0.0});
    openWindow(APIWind_SectionID, id);
    markLog();
    // With World_00 missing, nothing of the matrix is read. The all-zero matrix gives a heading of
    // −180, which does not match the line.
    EXPECT_EQ(run(kvie(camera(-90.0, 0.0), 2, 0.5).without("World_00")), NoError);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Issue reading fromParamList: World",
                                                    "Something went wrong retrieving the world motion!",
                                                    "View is not identical: 0 -180"}));
    EXPECT_FALSE(zoomOf(id).has_value());
}

TEST_F(ViewportSyncTest, EachRefusalIsLoggedAndReturned) {
    // An arbitrary code, so the test can check that the handler returns exactly the code the host
    // gave.
    constexpr GSErrCode kCode = -4712;
    struct Case {
        const char* call;
        bool threeD;
        const char* line;      // null: no log line
        bool returned = true;  // false: the handler goes on and changes the view
    };
    const Case cases[] = {
        {"APIDb_GetCurrentWindowID", true, nullptr},
        {"APIDb_GetCurrentWindowID", false, nullptr},
        {"APIEnv_Get3DProjectionSetsID", true, "APIEnv_Get3DProjectionSetsID error: -4712"},
        {"APIEnv_Change3DProjectionSetsID", true, "APIEnv_Change3DProjectionSetsID error: -4712"},
        {"APIDo_ChangeWindowID", true, "APIDo_ChangeWindowID error: -4712"},
        {"APIDb_GetDatabaseInfoID", false, "APIDb_GetDatabaseInfoID error: -4712"},
        {"ACAPI_Element_GetMemo", false, "ACAPI_Element_GetMemo error: -4712"},
        {"APIDb_SetZoomID", false, "APIDb_SetZoomID error: -4712"},
        // The host keeps the section line's blocks: they are released all the same.
        {"ACAPI_DisposeElemMemoHdls", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.threeD ? " in 3D" : " in a section"));
        restartHost();
        API_DatabaseUnId id{};
        if (c.threeD) {
            perspective3D();
        } else {
            id = lineDatabase(API_CutPlaneID, {10.0, 0.0}, {0.0, 0.0});
            openWindow(APIWind_SectionID, id);
        }
        const std::size_t undoEntries = host().undoNames().size();
        // Only the next call of that name fails, and only once; every other call behaves normally.
        host().failNext(c.call, 1, kCode);
        markLog();

        // In 3D the camera is projective with its eye at (1, 1, 1); in a section it is
        // orthographic and faces along the section line, so each run would succeed without the
        // injected failure.
        const krx::Matrix4d world = c.threeD ? camera(0.0, 0.0, 1.0, 1.0, 1.0) : camera(-90.0, 0.0);
        // A failed window query returns its code without a log line. A failed memo disposal is not
        // returned: the zoom and its undo entry are made anyway.
        EXPECT_EQ(run(kvie(world, c.threeD ? 1 : 2, 0.5)), c.returned ? kCode : NoError);

        EXPECT_EQ(logLines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(host().undoNames().size(), undoEntries + (c.returned ? 0u : 1u));
        if (!c.threeD) {
            EXPECT_EQ(zoomOf(id).has_value(), !c.returned);
        }
        // Each path, refused or not, must give back every block it took from the host.
        EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
    }
}

// A section line of fewer than two points cannot be compared with the camera: the window is left
// alone, as after a refused memo, instead of reading coordinates that are not there.
TEST_F(ViewportSyncTest, ASectionLineWithoutTwoPointsIsNotCompared) {
    for (const std::size_t points : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(points);
        restartHost();
        const API_DatabaseUnId id = lineDatabase(API_CutPlaneID, {10.0, 0.0}, {0.0, 0.0});
        openWindow(APIWind_SectionID, id);
        // The section's linked element keeps only 0 or 1 of its coordinates. The handler then
        // reports the memo as bad parameters instead of comparing.
        host().project().element(host().project().database(id)->linkedElement)->mainCoords.resize(points);
        markLog();

        EXPECT_EQ(run(kvie(camera(-90.0, 0.0), 2, 0.5)), APIERR_BADPARS);

        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"ACAPI_Element_GetMemo error: " + std::to_string(APIERR_BADPARS)});
        EXPECT_FALSE(zoomOf(id).has_value());
    }
}

// The direction check alone: the line's direction against the camera's heading, compared in
// tenths of a degree truncated toward zero.
TEST(ViewDirection, MatchesToATenthOfADegree) {
    struct Case {
        const char* name;
        API_Coord c0;
        API_Coord c1;
        krx::Matrix4d world;
        bool matches;
        double line;
        double heading;
    };
    // A NaN in the matrix must make the check fail and come back as a NaN heading, not as a
    // number.
    const double nan = std::nan("");
    krx::Matrix4d broken = camera(-90.0, 0.0);
    broken(2, 0) = nan;
    const Case cases[] = {
        {"east, camera east", {10, 0}, {0, 0}, camera(-90.0, 0.0), true, 0.0, 0.0},
        {"east, camera 0.09 degrees off", {10, 0}, {0, 0}, camera(-90.0, -0.09), true, 0.0, 0.09},
        // Truncation toward zero puts -0.09 into the same tenth as +0.09.
        {"east, camera -0.09 degrees off", {10, 0}, {0, 0}, camera(-90.0, 0.09), true, 0.0, -0.09},
        {"east, camera 0.11 degrees off", {10, 0}, {0, 0}, camera(-90.0, -0.11), false, 0.0, 0.11},
        {"north-east", {10, 10}, {0, 0}, camera(-90.0, -45.0), true, 45.0, 45.0},
        // Turned over about x, the heading is taken from the other side.
        {"north-west, turned over", {-10, 10}, {0, 0}, camera(90.0, -45.0), true, 135.0, 135.0},
        {"west", {0, 0}, {10, 0}, camera(90.0, 0.0), true, -180.0, -180.0},
        {"not a number", {10, 0}, {0, 0}, broken, false, 0.0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at 1.0, so the checks show they are written on every path, including
        // mismatches.
        double line = 1.0;
        double heading = 1.0;
        // With ax = −90 the expected heading is the negated ay. With ax = 90 the camera is turned
        // over, so ay −45 gives 135 and ay 0 gives −180. A difference of 0.11 reaches the next
        // tenth and fails.
        EXPECT_EQ(krx::viewDirectionMatches(c.c0, c.c1, c.world, &line, &heading), c.matches);
        EXPECT_NEAR(line, c.line, 1e-9);
        if (std::isnan(c.heading)) {
            EXPECT_TRUE(std::isnan(heading));
        } else {
            EXPECT_NEAR(heading, c.heading, 1e-9);
        }
    }
}

}  // namespace
