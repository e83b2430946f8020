// Cut planes and elevations of a section as the host receives them, their tag, and every refusal.
#include "model-operations/CutPlanes.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

constexpr const char* kUuid = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";

// Pairs the word each log line starts with, the element type, the type of the database the host
// links to the element, and the creating function. Tests loop over kKinds so every check covers
// cut planes and elevations alike.
struct Kind {
    const char* word;
    API_ElemTypeID type;
    API_DatabaseTypeID databaseType;
    bool (*create)(const krx::Section*, int);
};
const Kind kKinds[] = {
    {"Cutplane", API_CutPlaneID, APIWind_SectionID, &Do_CreateCutPlane},
    {"Elevation", API_ElevationID, APIWind_ElevationID, &Do_CreateElevation},
};

class CutPlanesTest : public ModelOperationsFixture {
protected:
    void SetUp() override {
        ModelOperationsFixture::SetUp();
        host().project().layers.push_back({"Orthophotos", false});  // layer 2
    }

    // Returns a pointer to every element record of the given type, in the order the project's
    // element map holds them.
    static std::vector<const krx::sim::ElementRecord*> elementsOf(API_ElemTypeID type) {
        std::vector<const krx::sim::ElementRecord*> found;
        for (const auto& [guid, record] : host().project().elements) {
            if (record.element.header.typeID == type) {
                found.push_back(&record);
            }
        }
        return found;
    }

    // Cut planes and elevations keep the same section fields in different members of the element,
    // so the member is chosen by the record's own type ID.
    static const API_SectionElemType& sectionFields(const krx::sim::ElementRecord& record) {
        return record.element.header.typeID == API_ElevationID ? record.element.elevation
                                                               : record.element.cutPlane;
    }
};

TEST_F(CutPlanesTest, TheElementCarriesTheSectionLineTheFixedFieldsAndTheTag) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.word);
        resetHost();
        host().project().layers.push_back({"Orthophotos", false});
        markLog();
        // The section line (0,0) to (10,0) and the depth point (5,-4) checked below follow from
        // the controls that section() gives by default.
        const krx::Section s = section("North façade", kUuid);

        // The creating function's bool result is ignored here; the test judges only by what the
        // host now holds.
        kind.create(&s, 2);

        const auto created = elementsOf(kind.type);
        ASSERT_EQ(created.size(), 1u);
        const krx::sim::ElementRecord& record = *created[0];
        EXPECT_EQ(record.element.header.layer, 2);
        EXPECT_EQ(text(sectionFields(record).refId), "Korvex");
        EXPECT_EQ(text(sectionFields(record).name), "North façade");
        EXPECT_EQ(sectionFields(record).nMainCoord, 2);
        EXPECT_EQ(sectionFields(record).nDepthCoord, 2);
        EXPECT_EQ(sectionFields(record).flag1596, 1);
        ASSERT_EQ(record.mainCoords.size(), 2u);
        EXPECT_EQ(record.mainCoords[0].x, 0.0);
        EXPECT_EQ(record.mainCoords[0].y, 0.0);
        EXPECT_EQ(record.mainCoords[1].x, 10.0);
        EXPECT_EQ(record.mainCoords[1].y, 0.0);
        // The depth block: NZ first, and NZ again as the second coordinate.
        ASSERT_EQ(record.depthCoords.size(), 2u);
        for (const API_Coord& depth : record.depthCoords) {
            EXPECT_EQ(depth.x, 5.0);
            EXPECT_EQ(depth.y, -4.0);
        }
        ASSERT_TRUE(record.marker.has_value());
        EXPECT_EQ(record.marker->object.field152, 0);
        EXPECT_EQ(record.database, floorPlanId());
        // The linked database must exist in the project, and its type must match the kind, not
        // merely be set.
        ASSERT_NE(host().project().database(record.linkedDatabase), nullptr);
        EXPECT_EQ(host().project().database(record.linkedDatabase)->type, kind.databaseType);

        // The tag: version 1, this platform, flags 12, the UUID and its NUL (36 + 1 bytes).
        ASSERT_TRUE(record.userData.has_value());
        EXPECT_EQ(record.userData->dataVersion, 1);
        EXPECT_EQ(record.userData->platformSign, 0x6D6D);
        EXPECT_EQ(record.userData->flags, 12u);
        EXPECT_EQ(record.userData->data, std::string(kUuid) + '\0');
        EXPECT_EQ(record.userData->data.size(), 39u);

        // Even a successful creation logs one line, with error code 0.
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string(kind.word) + " creation Error: 0"});
    }
}

TEST_F(CutPlanesTest, AThirtySixCharacterUuidGivesAThirtySevenByteTag) {
    // Without braces the UUID is 36 characters, so the tag is 36 + 1 = 37 bytes. The tag's size
    // follows the string rather than being fixed.
    const krx::Section s = section("S", "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    Do_CreateCutPlane(&s, 1);
    const auto created = elementsOf(API_CutPlaneID);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_TRUE(created[0]->userData.has_value());
    EXPECT_EQ(created[0]->userData->data.size(), 37u);
    EXPECT_EQ(created[0]->userData->data.back(), '\0');
}

// Each creation adds two undo entries, the element first and then its tag. Undo takes them back
// one at a time: the elevation's tag, then the elevation, then the cut plane's tag and the cut
// plane.
TEST_F(CutPlanesTest, ACutPlaneAndAnElevationAreFourUndoEntriesAndUndoTakesBackExactlyEach) {
    const QJsonObject empty = projectState();
    const krx::Section s = section("S", kUuid);
    Do_CreateCutPlane(&s, 1);
    const QJsonObject afterCutPlane = projectState();
    Do_CreateElevation(&s, 1);

    EXPECT_EQ(host().undoNames(),
              (std::vector<std::string>{"Creating Korvex Section", "Set Uuid data to section",
                                        "Creating Korvex Section", "Set Uuid data to section"}));
    ASSERT_TRUE(host().undo());
    ASSERT_EQ(elementsOf(API_ElevationID).size(), 1u);
    // After one undo the elevation is still there but has lost its tag.
    EXPECT_FALSE(elementsOf(API_ElevationID)[0]->userData.has_value());
    ASSERT_TRUE(host().undo());
    EXPECT_EQ(projectState(), afterCutPlane);
    ASSERT_TRUE(host().undo());
    ASSERT_TRUE(host().undo());
    EXPECT_EQ(projectState(), empty);
}

TEST_F(CutPlanesTest, RefusalsAreLoggedAndLeaveNothingBehindThatTheyShouldNot) {
    struct Case {
        const char* fault;  // the host call made to refuse, or "" for none
        GSErrCode code;
        int count;
        std::string suffix;  // the log line after "Cutplane" / "Elevation", or "" for none
        bool elementStays;
    };
    // Named error codes are logged by name and other codes as "Error: " plus the number. A refused
    // allocation logs APIERR_MEMFULL's number, and a refused GetDefaultsExt logs nothing at all.
    // count is how many refusals happen in a row, so BMAllocatePtr with 2 refuses both coordinate
    // blocks.
    const Case cases[] = {
        {"ACAPI_Element_GetDefaultsExt", APIERR_BADPARS, 1, "", false},
        {"ACAPI_Element_CreateExt", APIERR_BADPARS, 1, " creation APIERR_BADPARS", false},
        {"ACAPI_Element_CreateExt", APIERR_BADDATABASE, 1, " creation APIERR_BADDATABASE", false},
        {"ACAPI_Element_CreateExt", APIERR_INVALFLOOR, 1, " creation APIERR_INVALFLOOR", false},
        {"ACAPI_Element_CreateExt", APIERR_REFUSEDPAR, 1, " creation APIERR_REFUSEDPAR", false},
        {"ACAPI_Element_CreateExt", APIERR_MEMFULL, 1, " creation Error: " + std::to_string(APIERR_MEMFULL),
         false},
        {"ACAPI_CallUndoableCommand", APIERR_REFUSEDCMD, 1,
         " creation Error: " + std::to_string(APIERR_REFUSEDCMD), false},
        // No memory for the coordinate blocks: the host is not asked to create.
        {"BMAllocatePtr", ErrMemoryFull, 1, " creation Error: " + std::to_string(APIERR_MEMFULL), false},
        {"BMAllocatePtr", ErrMemoryFull, 2, " creation Error: " + std::to_string(APIERR_MEMFULL), false},
        // The host's own release of the memo refused: the blocks are still released.
        {"ACAPI_DisposeElemMemoHdls", APIERR_GENERAL, 2, " creation Error: 0", true},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.word) + " " + c.fault + " " + std::to_string(c.count));
            resetHost();
            markLog();
            const krx::Section s = section("S", kUuid);
            // An empty fault name arms nothing; c.fault is only ever empty when no refusal is
            // wanted.
            host().failNext(c.fault, c.count, c.code);

            kind.create(&s, 1);

            // Faults are cleared before checking, so the host calls made by the checks themselves
            // are not refused.
            host().clearFaults();
            std::vector<std::string> expected;
            if (!c.suffix.empty()) {
                expected.push_back(std::string(kind.word) + c.suffix);
            }
            EXPECT_EQ(logLines(), expected);
            EXPECT_EQ(elementsOf(kind.type).size(), c.elementStays ? 1u : 0u);
            // When no element remains, no database of its kind may remain either. A linked
            // database must not outlive a failed creation.
            EXPECT_EQ(host().project().databasesOfType(kind.databaseType).size(), c.elementStays ? 1u : 0u);
            // Every case must release all memory it allocated, including the refused memo
            // disposal, where the coordinate blocks are still released.
            EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
        }
    }
}

// A refused tag leaves the element in place but untagged, with only the creation's undo entry. A
// refused handle allocation logs a null-data line instead of an error code.
TEST_F(CutPlanesTest, ARefusedTagLeavesTheElementUntagged) {
    struct Case {
        const char* fault;
        GSErrCode code;
        std::string line;
    };
    const Case cases[] = {
        {"ACAPI_Element_SetUserData", APIERR_LOCKEDELEMENT,
         "Custom data to Element Error: " + std::to_string(APIERR_LOCKEDELEMENT)},
        {"BMAllocateHandle", ErrMemoryFull, "We got a nullptr in user data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        resetHost();
        markLog();
        const krx::Section s = section("S", kUuid);
        host().failNext(c.fault, 1, c.code);

        Do_CreateCutPlane(&s, 1);

        EXPECT_EQ(logLines(), (std::vector<std::string>{"Cutplane creation Error: 0", c.line}));
        const auto created = elementsOf(API_CutPlaneID);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_FALSE(created[0]->userData.has_value());
        EXPECT_EQ(host().undoNames(), std::vector<std::string>{"Creating Korvex Section"});
        EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
    }
}

// These sections are passed to the host unchanged and the host refuses them. Nothing is created,
// no undo entry is left, and one line logs the host's code.
TEST_F(CutPlanesTest, TheHostDecidesOnSectionsItCannotPlace) {
    struct Case {
        const char* what;
        krx::Point3d px, nx;
        int layer;
        bool onFloorPlan;
        const char* suffix;
    };
    const Case cases[] = {
        // PX and NX differ only in z: the section line has no length.
        {"zero length", {3.0, 4.0, 0.0}, {3.0, 4.0, 9.0}, 1, true, " creation APIERR_REFUSEDPAR"},
        {"missing layer", {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, 9, true, " creation APIERR_BADPARS"},
        {"worksheet current", {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, 1, false, " creation APIERR_BADDATABASE"},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.word) + " " + c.what);
            resetHost();
            // For the worksheet case, a worksheet database is created and made current, so
            // creation is attempted away from the floor plan.
            if (!c.onFloorPlan) {
                API_DatabaseInfo worksheet{};
                worksheet.typeID = APIWind_WorksheetID;
                ASSERT_EQ(ACAPI_Database(APIDb_NewDatabaseID, &worksheet), NoError);
                ASSERT_EQ(makeCurrent(APIWind_WorksheetID, worksheet.databaseUnId), NoError);
            }
            markLog();
            krx::Section s = section("S", kUuid);
            s.setControls(c.px, c.nx, {}, {}, {}, {1.0, 1.0, 1.0});

            kind.create(&s, c.layer);

            EXPECT_EQ(logLines(), std::vector<std::string>{std::string(kind.word) + c.suffix});
            EXPECT_TRUE(elementsOf(kind.type).empty());
            EXPECT_TRUE(host().undoNames().empty());
        }
    }
}

// The name field holds 255 units and is never cut inside a character. The three umlauts count as
// one unit each, while the emoji takes two.
TEST_F(CutPlanesTest, LongNamesAreCutToTheFieldByWholeCharacters) {
    struct Case {
        const char* what;
        std::string name;
        std::string stored;
    };
    const std::string a254(254, 'a');
    // The first 255 characters are all 'n', so every umlaut falls beyond the cut.
    const std::string umlauts = std::string(297, 'n') + "äöü";  // 300 characters, 303 bytes
    const Case cases[] = {
        {"umlauts at the end", umlauts, std::string(255, 'n')},
        {"umlauts across the cut", std::string(253, 'n') + "äöü", std::string(253, 'n') + "äö"},
        // The emoji takes units 255 and 256 of a field that holds 255: it is left out whole.
        {"emoji across the cut", a254 + "\xF0\x9F\x98\x80" + "bc", a254},
        {"emoji just inside", std::string(253, 'a') + "\xF0\x9F\x98\x80" + "bc",
         std::string(253, 'a') + "\xF0\x9F\x98\x80"},
        {"exactly 255", std::string(255, 'z'), std::string(255, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is reset for each case so that exactly one cut plane exists when the name is
        // read.
        resetHost();
        const krx::Section s = section(c.name, kUuid);
        Do_CreateCutPlane(&s, 1);
        const auto created = elementsOf(API_CutPlaneID);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(text(sectionFields(*created[0]).name), c.stored);
    }
}

}  // namespace
