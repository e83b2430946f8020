// Height points from Sorvane as objects of the model: where they land, which database is current
// afterwards, and every refusal on the way.
#include <QJsonObject>

#include "model-operations/HeightPointObjects.hpp"
#include "tests/model-operations/LiveHandlerSupport.hpp"

namespace {

using krx::test::LiveHandlerTest;
using krx::test::ParameterEntries;

class HeightPointObjectsTest : public LiveHandlerTest {
protected:
    static ParameterEntries point(double x, double y, double z) {
        return ParameterEntries{{{"origoPosX", x}, {"origoPosY", y}, {"origoPosZ", z}}, {}};
    }

    static GSErrCode run(const ParameterEntries& entries) {
        GSHandle params = entries.list();
        const GSErrCode result = Create_Object_CommandHandler(params, nullptr, false);
        krx::test::freeParameterList(params);
        return result;
    }

    static std::vector<krx::sim::ElementRecord> objects() {
        std::vector<krx::sim::ElementRecord> found;
        for (const API_Guid& guid : host().project().elementsOf(API_ObjectID, floorPlanId())) {
            found.push_back(*host().project().element(guid));
        }
        return found;
    }

    // The second story at level 3.0 is the current one.
    static void storyAtThree() {
        host().project().stories[1].level = 3.0;
        host().project().currentStory = 1;
    }

    static API_DatabaseUnId sectionDatabase() {
        return lineDatabase(API_CutPlaneID, {0.0, 0.0}, {10.0, 0.0});
    }
};

// Wherever the user works, the object stands on the floor plan at the point's x and y, and the
// database that was current is current again.
TEST_F(HeightPointObjectsTest, LandsOnTheFloorPlanFromEveryWindow) {
    struct Case {
        const char* name;
        API_WindowTypeID window;
        double expectedLevel;  // for a point at z 5.5 with the current story at 3.0
    };
    const Case cases[] = {
        {"floor plan", APIWind_FloorPlanID, 2.5},
        {"section", APIWind_SectionID, 2.5},
        {"worksheet", APIWind_WorksheetID, 2.5},
        {"3D model", APIWind_3DModelID, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartHost();
        storyAtThree();
        API_DatabaseUnId id{};
        if (c.window == APIWind_SectionID) {
            id = sectionDatabase();
        } else if (c.window == APIWind_WorksheetID) {
            id = worksheet();
        }
        openWindow(c.window, id);
        const API_DatabaseUnId before = host().project().currentDatabase;
        const QJsonObject state = projectState();
        const std::size_t undoEntries = host().undoNames().size();
        host().clearCalls();

        EXPECT_EQ(run(point(1.25, -7.5, 5.5)), NoError);

        const auto created = objects();
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].element.object.pos.x, 1.25);
        EXPECT_EQ(created[0].element.object.pos.y, -7.5);
        EXPECT_DOUBLE_EQ(created[0].element.object.level, c.expectedLevel);
        // The rest comes from the object defaults.
        EXPECT_EQ(created[0].element.object.libInd, host().project().defaults[API_ObjectID].object.libInd);
        EXPECT_EQ(host().project().currentDatabase, before);
        EXPECT_EQ(host().callCount("APIDb_ChangeCurrentDatabaseID"),
                  c.window == APIWind_FloorPlanID || c.window == APIWind_3DModelID ? 1u : 2u);
        ASSERT_EQ(host().undoNames().size(), undoEntries + 1);
        ASSERT_EQ(host().undoNames().back(), "CreateObject");
        ASSERT_TRUE(host().undo());
        EXPECT_EQ(projectState(), state) << "undo must take back the object and nothing else";
        EXPECT_TRUE(host().leaks().empty());
    }
}

TEST_F(HeightPointObjectsTest, EachPointIsANewObjectEvenAtTheSamePlace) {
    EXPECT_EQ(run(point(2.0, 3.0, 0.0)), NoError);
    EXPECT_EQ(run(point(2.0, 3.0, 0.0)), NoError);
    EXPECT_EQ(objects().size(), 2u);
    EXPECT_EQ(host().undoNames(), (std::vector<std::string>{"CreateObject", "CreateObject"}));
}

TEST_F(HeightPointObjectsTest, AMissingCoordinateCreatesNothing) {
    struct Case {
        ParameterEntries entries;
        const char* line;
    };
    const ParameterEntries full = point(1.0, 2.0, 3.0);
    const Case cases[] = {
        {full.without("origoPosX"), "origoPosX or origoPosY couldn't get resolved"},
        {full.without("origoPosY"), "origoPosX or origoPosY couldn't get resolved"},
        {full.asText("origoPosY"), "origoPosX or origoPosY couldn't get resolved"},
        {full.without("origoPosZ"), "origoPosZ couldn't get resolved"},
        {full.asText("origoPosZ"), "origoPosZ couldn't get resolved"},
        {ParameterEntries{}, "origoPosX or origoPosY couldn't get resolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        markLog();
        EXPECT_EQ(run(c.entries), APIERR_BADPARS);
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(host().undoNames().empty());
}

// Each refusal of the host is logged with its code and returned; where it happens decides whether
// the object exists and which database is current afterwards.
TEST_F(HeightPointObjectsTest, EachRefusalIsLoggedAndReturned) {
    constexpr GSErrCode kCode = -4711;
    struct Case {
        const char* call;
        bool fromSection;  // the section window is open, so the handler switches databases
        std::vector<std::string> lines;
        GSErrCode result;
        bool created;
        bool floorPlanCurrentAfter;
        int nthCall = 1;  // which call of `call` fails
    };
    const Case cases[] = {
        {"APIEnv_GetStorySettingsID", false, {"Error getting stories: -4711"}, kCode, false, true},
        {"ACAPI_Element_GetDefaults", false, {"ACAPI_Element_GetDefaults error: -4711"}, kCode, false, true},
        {"APIDb_ChangeCurrentDatabaseID", true, {"Switchting database error: -4711"}, kCode, false, false},
        {"ACAPI_Element_Create", true, {"Created object error: -4711"}, kCode, false, false},
        {"ACAPI_Element_Create", false, {"Created object error: -4711"}, kCode, false, true},
        // From the floor plan, the only database change is the one back.
        {"APIDb_ChangeCurrentDatabaseID",
         false,
         {"Switchting back database error: -4711"},
         kCode,
         true,
         true},
        // From a section, the way back fails after the object stands on the floor plan.
        {"APIDb_ChangeCurrentDatabaseID",
         true,
         {"Switchting back database error: -4711"},
         kCode,
         true,
         true,
         2},
        // Without the current database the handler goes on from the floor plan and cannot return.
        {"APIDb_GetCurrentDatabaseID",
         true,
         {"Getting database error: -4711",
          "Switchting back database error: " + std::to_string(APIERR_BADDATABASE)},
         APIERR_BADDATABASE,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.fromSection ? " from a section" : " from the floor plan"));
        restartHost();
        const API_DatabaseUnId section = sectionDatabase();
        openWindow(c.fromSection ? APIWind_SectionID : APIWind_FloorPlanID,
                   c.fromSection ? section : API_DatabaseUnId{});
        const std::size_t undoEntries = host().undoNames().size();
        host().failNth(c.call, c.nthCall, kCode);
        markLog();

        EXPECT_EQ(run(point(4.0, 5.0, 6.0)), c.result);

        EXPECT_EQ(logLines(), c.lines);
        EXPECT_EQ(objects().size(), c.created ? 1u : 0u);
        EXPECT_EQ(host().undoNames().size(), undoEntries + (c.created ? 1u : 0u));
        EXPECT_EQ(host().project().currentDatabase == floorPlanId(), c.floorPlanCurrentAfter);
        EXPECT_TRUE(host().leaks().empty());
    }
}

// A current story that the host's story table does not hold is refused like the table itself,
// instead of reading a level from beyond the table.
TEST_F(HeightPointObjectsTest, ACurrentStoryOutsideTheTableIsRefused) {
    for (const Int16 story : {Int16(-1), Int16(2)}) {
        SCOPED_TRACE(story);
        restartHost();
        host().project().currentStory = story;

        EXPECT_EQ(run(point(1.0, 2.0, 3.0)), APIERR_BADINDEX);

        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"Error getting stories: " + std::to_string(APIERR_BADINDEX)});
        EXPECT_TRUE(objects().empty());
    }
}

}  // namespace
