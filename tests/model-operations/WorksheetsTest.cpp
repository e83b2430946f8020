// Worksheets made for a section's sheet, and ghost records behind them, as the host receives them.
#include <cstring>

#include "model-operations/Worksheets.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

class WorksheetsTest : public ModelOperationsFixture {
protected:
    static std::vector<API_DatabaseUnId> worksheets() {
        // All worksheet databases in the host's project, in the host's order.
        return host().project().databasesOfType(APIWind_WorksheetID);
    }
};

TEST_F(WorksheetsTest, TheWorksheetIsNamedReferencedAndOpened) {
    // The section name has a non-ASCII dash and the worksheet name a percent sign. Both are
    // expected back byte for byte in the reference and the name.
    const krx::Section s = section("Section 7 – Nord", "{U}");
    const API_DatabaseUnId id = createNewWorksheet(&s, krx::fromUtf8("color 100% ok"));

    ASSERT_EQ(worksheets(), std::vector<API_DatabaseUnId>{id});
    const krx::sim::DatabaseRecord* db = host().project().database(id);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(krx::toUtf8(db->name), "color 100% ok");
    EXPECT_EQ(krx::toUtf8(db->ref), "Section 7 – Nord");
    EXPECT_EQ(host().project().currentWindow.type, APIWind_WorksheetID);
    EXPECT_EQ(host().project().currentWindow.id, id);
    EXPECT_EQ(host().project().currentDatabase, id);
    // A debug line gives the new database's identifier in quotes.
    EXPECT_EQ(host().debugOutput().back(), "DatabaseControl :: The ID of the new worksheet database is \"" +
                                               APIDatabaseUnIdToString(id).ToCStr().str() + "\"");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(WorksheetsTest, NameAndReferenceIdAreCutTo255CharactersByWholeCharacters) {
    struct Case {
        const char* what;
        std::string sectionName;
        std::string storedRef;
    };
    // Both fields are cut to 255 by whole characters. 300 characters keep their first 255, all of
    // them r. 254 r plus ü is exactly 255, so xyz goes. A character that would straddle position
    // 255 is dropped whole, leaving 254.
    const Case cases[] = {
        {"300 characters ending in umlauts", std::string(297, 'r') + "äöü", std::string(255, 'r')},
        {"umlaut as character 255", std::string(254, 'r') + "ü" + "xyz", std::string(254, 'r') + "ü"},
        {"emoji across position 255", std::string(254, 'r') + "\xF0\x9F\x8C\x8D" + "!",
         std::string(254, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section s = section(c.sectionName, "{U}");
        const API_DatabaseUnId id = createNewWorksheet(&s, krx::fromUtf8(c.sectionName));
        const krx::sim::DatabaseRecord* db = host().project().database(id);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(krx::toUtf8(db->ref), c.storedRef);
        // The name is passed as the section name, so both fields are expected to be cut the same
        // way.
        EXPECT_EQ(krx::toUtf8(db->name), c.storedRef);
    }
}

TEST_F(WorksheetsTest, RefusalsGiveTheZeroIdentifierWithTheirLogLine) {
    struct Case {
        const char* fault;
        GSErrCode code;
        std::string line;
        std::size_t worksheetsLeft;
    };
    // A refused database leaves no worksheet. A refused window leaves the new database behind
    // while the call still reports failure.
    const Case cases[] = {
        {"NDAT", APIERR_GENERAL,
         "Generating independent worksheet failed with error: " + std::to_string(APIERR_GENERAL), 0},
        // The database exists, but without its window the import cannot go on with it.
        {"CHWD", APIERR_BADDATABASE, "APIDo_ChangeWindowID error: " + std::to_string(APIERR_BADDATABASE), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        resetHost();
        markLog();
        const krx::Section s = section("S", "{U}");
        host().failNext(c.fault, 1, c.code);

        const API_DatabaseUnId id = createNewWorksheet(&s, GS::UniString("color"));

        // Every refusal gives the all-zero identifier, and the current window stays the floor
        // plan.
        EXPECT_EQ(id, API_DatabaseUnId{});
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(worksheets().size(), c.worksheetsLeft);
        EXPECT_EQ(host().project().currentWindow.type, APIWind_FloorPlanID);
    }
}

TEST_F(WorksheetsTest, TheGhostRecordHoldsBothDatabasesAndTheFixedBytes) {
    const krx::Section s = section("S", "{U}");
    const API_DatabaseUnId worksheet = createNewWorksheet(&s, GS::UniString("color"));
    ASSERT_NE(worksheet, API_DatabaseUnId{});
    markLog();

    // The new worksheet is the parent database; the floor plan is placed behind it as the ghost.
    EXPECT_EQ(Do_CreateGhostRecord(worksheet, floorPlanId()), NoError);

    ASSERT_EQ(host().project().ghosts.size(), 1u);
    const API_GhostRecord& ghost = host().project().ghosts[0];
    EXPECT_EQ(ghost.parentDatabase, worksheet);
    EXPECT_EQ(ghost.ghostDatabase, floorPlanId());
    EXPECT_EQ(ghost.field16, 0.0);
    EXPECT_EQ(ghost.field24, 1.0);
    EXPECT_EQ(ghost.field76, 0);
    for (std::size_t i = 0; i < sizeof(ghost.bytes80); ++i) {
        // Only the seventh byte of the block is expected to be zero; the loop reports a failure by
        // its offset, 80 + i.
        EXPECT_EQ(ghost.bytes80[i], i == 6 ? 0x00 : 0xFF) << "byte " << 80 + i;
    }
    EXPECT_EQ(ghost.field158, 0);
    EXPECT_EQ(ghost.field162, 1);
    EXPECT_EQ(ghost.field163, 1);
    EXPECT_EQ(ghost.field184, 0.0);
    EXPECT_EQ(ghost.field192, 1.0);
    EXPECT_EQ(ghost.field200, 1);
    EXPECT_EQ(ghost.field201, 1);
    EXPECT_EQ(ghost.field202, 1);
    EXPECT_EQ(ghost.field224, 0.0);
    EXPECT_EQ(ghost.field232, 1.0);
    EXPECT_EQ(ghost.field240, 1);
    EXPECT_EQ(ghost.field242, 1);
    EXPECT_EQ(ghost.field244, 0);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Create ghost record"});
}

TEST_F(WorksheetsTest, ARefusedGhostIsLoggedAndItsCodeReturned) {
    struct Case {
        const char* what;
        bool fault;
        bool sameDatabase;
        GSErrCode code;
    };
    const Case cases[] = {
        {"refused", true, false, APIERR_GENERAL},
        {"a database behind itself", false, true, APIERR_BADDATABASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section s = section("S", "{U}");
        const API_DatabaseUnId worksheet = createNewWorksheet(&s, GS::UniString("color"));
        markLog();
        if (c.fault) {
            host().failNext("APIEnv_CreateGhostRecordID", 1, c.code);
        }
        // Without any injected failure, a database placed behind itself is refused with
        // APIERR_BADDATABASE. It is logged like a host refusal and stores no ghost.
        EXPECT_EQ(Do_CreateGhostRecord(worksheet, c.sameDatabase ? worksheet : floorPlanId()), c.code);
        EXPECT_EQ(logLines(),
                  (std::vector<std::string>{"Create ghost record",
                                            "error APIEnv_CreateGhostRecordID" + std::to_string(c.code)}));
        EXPECT_TRUE(host().project().ghosts.empty());
    }
}

}  // namespace
