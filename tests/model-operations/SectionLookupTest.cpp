// Finding a section's cut planes, elevations and worksheets again, and deleting them.
#include "model-operations/CutPlanes.hpp"
#include "model-operations/SectionLookup.hpp"
#include "model-operations/Worksheets.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

// The two UUIDs differ only in their first group; kOther + "x" makes a third, unlike both.
constexpr const char* kUuid = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kOther = "{99999999-2222-3333-4444-555555555555}";

class SectionLookupTest : public ModelOperationsFixture {
protected:
    // A cut plane or elevation made as the import makes it; its GUID.
    static API_Guid imported(API_ElemTypeID type, const krx::Section& s) {
        // The create call's result is not used; the new element is taken as the last of its type
        // in the floor plan's database, or APINULLGuid when there is none.
        type == API_ElevationID ? Do_CreateElevation(&s, 1) : Do_CreateCutPlane(&s, 1);
        const auto all = host().project().elementsOf(type, floorPlanId());
        return all.empty() ? APINULLGuid : all.back();
    }

    static API_DatabaseUnId worksheetFor(const krx::Section& s) {
        // A zero ID fails the test but is still returned, so the case goes on.
        const API_DatabaseUnId id = createNewWorksheet(&s, GS::UniString("color"));
        EXPECT_NE(id, API_DatabaseUnId{});
        return id;
    }

    // This replaces the tag written at import: the version and flags are fixed, while the platform
    // sign and the data bytes vary per case.
    static void setUserData(const API_Guid& guid, UInt16 sign, const std::string& data) {
        krx::sim::UserDataRecord record;
        record.dataVersion = 1;
        record.platformSign = sign;
        record.flags = 12;
        record.data = data;
        host().project().element(guid)->userData = record;
    }

    static bool exists(const API_Guid& guid) { return host().project().element(guid) != nullptr; }
    static bool exists(const API_DatabaseUnId& id) { return host().project().database(id) != nullptr; }
};

TEST_F(SectionLookupTest, ASectionIsADuplicateByItsTagOrByAWorksheetWithItsName) {
    struct Case {
        const char* what;
        bool cutPlane, elevation, worksheet;
        std::string otherUuidName;  // a section of another UUID and this name is asked about
        bool duplicate;
    };
    // A section is a duplicate when a cut plane or elevation carries its UUID tag, or a worksheet
    // has its name; a section of another UUID counts only when its name ("North") matches a
    // worksheet.
    const Case cases[] = {
        {"nothing imported", false, false, false, "", false},
        {"tagged cut plane", true, false, false, "", true},
        {"tagged elevation", false, true, false, "", true},
        {"worksheet only", false, false, true, "", true},
        {"other uuid, other name", true, true, true, "Other", false},
        {"other uuid, same name", true, false, true, "North", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section north = section("North", kUuid);
        if (c.cutPlane) {
            imported(API_CutPlaneID, north);
        }
        if (c.elevation) {
            imported(API_ElevationID, north);
        }
        // The check starts from a worksheet window and leaves that database current.
        const API_DatabaseUnId current = worksheetFor(section("Scratch", kOther + std::string("x")));
        if (c.worksheet) {
            worksheetFor(north);
            // Making North's worksheet changes the current database, so the scratch worksheet is
            // made current again before the check.
            ASSERT_EQ(makeCurrent(APIWind_WorksheetID, current), NoError);
        }
        markLog();

        const krx::Section asked = c.otherUuidName.empty() ? north : section(c.otherUuidName, kOther);
        EXPECT_EQ(elementIsDuplicate(&asked), c.duplicate);

        // Whatever the result, the check ends with the database current that was current before
        // it.
        EXPECT_EQ(host().project().currentDatabase, current);
        EXPECT_TRUE(logLines().empty());
    }
}

// Element calls work on the current database: the check reads the floor plan's cut planes whatever
// window the person has in front, and leaves that window's database current.
TEST_F(SectionLookupTest, ATaggedSectionIsFoundWhateverWindowIsInFront) {
    struct Case {
        const char* what;
        API_WindowTypeID window;
    };
    const Case cases[] = {
        {"floor plan", APIWind_FloorPlanID},
        {"the section's own window, as after an import", APIWind_SectionID},
        {"a worksheet", APIWind_WorksheetID},
        {"the 3D window", APIWind_3DModelID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section north = section("North", kUuid);
        const API_Guid cut = imported(API_CutPlaneID, north);
        API_DatabaseUnId id{};
        if (c.window == APIWind_SectionID) {
            // The section window opens on the database linked to the imported cut plane.
            id = host().project().element(cut)->linkedDatabase;
        } else if (c.window == APIWind_WorksheetID) {
            id = worksheetFor(section("Scratch", kOther));
        }
        // The floor plan and 3D cases pass a zero ID, letting the host pick the window's database.
        ASSERT_EQ(host().openWindow(c.window, id), NoError);
        const API_DatabaseUnId current = host().project().currentDatabase;
        markLog();

        EXPECT_TRUE(elementIsDuplicate(&north));

        EXPECT_EQ(host().project().currentDatabase, current);
        // The check changes neither the current database nor the window type.
        EXPECT_EQ(host().project().currentWindow.type, c.window);
        EXPECT_TRUE(logLines().empty());
    }
}

TEST_F(SectionLookupTest, OnlyATagWrittenHereUpToItsFirstNulCounts) {
    struct Case {
        const char* what;
        UInt16 sign;
        std::string data;
        bool counts;
    };
    // A tag counts only with platform sign 0x6D6D and data whose text up to the first NUL equals
    // the UUID exactly. Bytes after the NUL are ignored and a missing NUL is accepted, while
    // another sign, a longer text or a prefix do not count.
    const Case cases[] = {
        {"as written", 0x6D6D, std::string(kUuid) + '\0', true},
        {"bytes after the NUL", 0x6D6D, std::string(kUuid) + '\0' + "tail", true},
        {"without a NUL", 0x6D6D, kUuid, true},
        {"another platform", 0x7777, std::string(kUuid) + '\0', false},
        {"a longer text", 0x6D6D, std::string(kUuid) + "x", false},
        {"cut short", 0x6D6D, std::string(kUuid).substr(0, 20), false},
        {"empty", 0x6D6D, std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section s = section("S", kUuid);
        const API_Guid guid = imported(API_CutPlaneID, s);
        setUserData(guid, c.sign, c.data);

        EXPECT_EQ(elementIsDuplicate(&s), c.counts);
        // DeleteSection answers true either way; it removes the cut plane only when the tag
        // counts.
        EXPECT_TRUE(DeleteSection(&s));
        EXPECT_EQ(exists(guid), !c.counts);
    }
    // An empty UUID never matches an empty tag.
    resetHost();
    const krx::Section noUuid = section("S", "");
    setUserData(imported(API_CutPlaneID, section("S", kUuid)), 0x6D6D, std::string(1, '\0'));
    EXPECT_FALSE(elementIsDuplicate(&noUuid));
}

TEST_F(SectionLookupTest, AWorksheetIsFoundAgainByASectionNameBeyondAscii) {
    for (const char* name : {"Halle Süd", "Łąka północna"}) {
        SCOPED_TRACE(name);
        resetHost();
        const API_DatabaseUnId worksheet = worksheetFor(section(name, kUuid));
        // The worksheet's reference ID holds the section name, and converting it back to UTF-8
        // gives the same bytes.
        ASSERT_EQ(krx::toUtf8(host().project().database(worksheet)->ref), name);

        // Another UUID: only the worksheet's reference ID can make it a duplicate.
        const krx::Section again = section(name, kOther);
        EXPECT_TRUE(elementIsDuplicate(&again));
        EXPECT_TRUE(DeleteWorkSheet(krx::fromUtf8(name)));
        EXPECT_FALSE(exists(worksheet));
    }
}

TEST_F(SectionLookupTest, ARenamedSectionIsFoundByItsTagButItsWorksheetIsNot) {
    const krx::Section before = section("Old name", kUuid);
    const API_Guid cutPlane = imported(API_CutPlaneID, before);
    const API_DatabaseUnId worksheet = worksheetFor(before);
    const krx::Section renamed = section("New name", kUuid);

    EXPECT_TRUE(elementIsDuplicate(&renamed));
    // Deleting by the new name answers true although nothing matched, and the worksheet with the
    // old name stays.
    EXPECT_TRUE(DeleteWorkSheet(krx::fromUtf8(renamed.name())));
    EXPECT_TRUE(exists(worksheet));
    EXPECT_TRUE(DeleteSection(&renamed));
    EXPECT_FALSE(exists(cutPlane));
}

TEST_F(SectionLookupTest, AnUntaggedCutPlaneIsNeitherFoundNorDeleted) {
    const krx::Section s = section("S", kUuid);
    // The one failure makes the import leave the cut plane without its tag.
    host().failNext("ACAPI_Element_SetUserData", 1, APIERR_GENERAL);
    const API_Guid untagged = imported(API_CutPlaneID, s);
    ASSERT_TRUE(exists(untagged));

    EXPECT_FALSE(elementIsDuplicate(&s));
    // Finding nothing to delete still counts as success.
    EXPECT_TRUE(DeleteSection(&s));
    EXPECT_TRUE(exists(untagged));
}

TEST_F(SectionLookupTest, DeletionTakesTheFirstOfTwoAndIsOneUndoEntry) {
    const krx::Section s = section("Twice", kUuid);
    const API_Guid first = imported(API_CutPlaneID, s);
    const API_Guid second = imported(API_CutPlaneID, s);
    const API_DatabaseUnId sheet1 = worksheetFor(s);
    const API_DatabaseUnId sheet2 = worksheetFor(s);
    // The deletion opens the floor plan window, whatever was open.
    ASSERT_EQ(host().project().currentWindow.type, APIWind_WorksheetID);
    EXPECT_TRUE(elementIsDuplicate(&s));
    const QJsonObject beforeDeletion = projectState();
    markLog();

    // Only the first tagged cut plane is deleted; the search stops there, which is why only one
    // "Guid elem: " line is logged.
    EXPECT_TRUE(DeleteSection(&s));

    EXPECT_FALSE(exists(first));
    EXPECT_TRUE(exists(second));
    EXPECT_EQ(host().project().currentWindow.type, APIWind_FloorPlanID);
    const std::string firstText = APIGuidToString(first).ToCStr().str();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Guid elem: " + firstText, "Found section to delete: "}));
    EXPECT_EQ(host().debugOutput().back(), "DatabaseControl :: " + firstText);
    // The undo entry is named "Delete Section " followed by the section name.
    EXPECT_EQ(host().undoNames().back(), "Delete Section Twice");

    markLog();
    // Worksheet deletion likewise removes only the first worksheet of that name.
    EXPECT_TRUE(DeleteWorkSheet(GS::UniString("Twice")));
    EXPECT_FALSE(exists(sheet1));
    EXPECT_TRUE(exists(sheet2));
    EXPECT_EQ(logLines(), std::vector<std::string>{"Delete worksheet: Twice"});

    // Undo of the deletion brings the cut plane and its section database back as they were.
    ASSERT_TRUE(host().undo());
    QJsonObject restored = projectState();
    QJsonObject expected = beforeDeletion;
    // Only the elements and the rest of the project are compared; the databases and the window
    // state are left out.
    for (const char* key : {"databases", "currentWindow", "currentDatabase"}) {
        restored.remove(key);
        expected.remove(key);
    }
    EXPECT_EQ(restored, expected);
    EXPECT_TRUE(exists(first));
}

TEST_F(SectionLookupTest, ALayoutHasNoSectionToDeleteButItsWorksheetIsFound) {
    const krx::Section layout = section("Ground floor plan", kUuid, true);
    const API_DatabaseUnId sheet = worksheetFor(layout);
    const QJsonObject before = projectState();
    // Clearing the recorded calls makes calls() show only what DeleteSection does.
    host().clearCalls();

    EXPECT_TRUE(DeleteSection(&layout));
    // For a layout, DeleteSection makes no host call and changes nothing, yet answers true.
    EXPECT_TRUE(host().calls().empty());
    EXPECT_EQ(projectState(), before);

    EXPECT_TRUE(elementIsDuplicate(&layout));
    EXPECT_TRUE(DeleteWorkSheet(krx::fromUtf8(layout.name())));
    EXPECT_FALSE(exists(sheet));
}

TEST_F(SectionLookupTest, ALongNameFindsTheWorksheetThatCarriesItsFirst255Characters) {
    // The name runs well past 255 characters, with a multibyte sequence near that limit; the check
    // and the deletion both find the worksheet by the full name.
    const krx::Section s = section(std::string(254, 'n') + "\xF0\x9F\x8C\x8D" + std::string(40, 'm'), kOther);
    const API_DatabaseUnId sheet = worksheetFor(s);
    EXPECT_TRUE(elementIsDuplicate(&s));
    EXPECT_TRUE(DeleteWorkSheet(krx::fromUtf8(s.name())));
    EXPECT_FALSE(exists(sheet));
}

TEST_F(SectionLookupTest, ASectionWithoutANameNeverTakesAWorksheetWithoutAReferenceId) {
    // A worksheet made straight through the host, with no reference ID.
    API_DatabaseInfo own{};
    own.typeID = APIWind_WorksheetID;
    GS::CopyToField(own.name, API_DatabaseTextCapacity, "The user's own sketch");
    ASSERT_EQ(ACAPI_Database(APIDb_NewDatabaseID, &own), NoError);
    const krx::Section unnamed = section("", kUuid);

    // An empty section name does not match a worksheet whose reference ID is empty, so the
    // unrelated worksheet is neither found nor deleted.
    EXPECT_FALSE(elementIsDuplicate(&unnamed));
    EXPECT_TRUE(DeleteWorkSheet(GS::UniString("")));
    EXPECT_TRUE(exists(own.databaseUnId));
}

TEST_F(SectionLookupTest, DuplicateCheckRefusalsAreLoggedAndTheCheckGoesOn) {
    struct Case {
        const char* what;
        const char* fault;
        int nth;
        std::vector<std::string> log;
        bool duplicate;  // with a tagged elevation and no worksheet
    };
    // The cut plane carries another UUID and the elevation is tagged. A refusal is logged and the
    // check goes on, so the result changes only when the refused step was the one that would find
    // the tagged elevation. A refused worksheet list gives true here, because the tag has already
    // been found.
    const Case cases[] = {
        {"cut planes not listed",
         "ACAPI_Element_GetElemList",
         1,
         {"ACAPI_Element_GetElemList API_CutPlaneID error: " + std::to_string(APIERR_GENERAL)},
         true},
        {"elevations not listed",
         "ACAPI_Element_GetElemList",
         2,
         {"ACAPI_Element_GetElemList elevationGuids error: " + std::to_string(APIERR_GENERAL)},
         false},
        {"database not restored",
         "CDAT",
         2,
         {"Switch database back to where it was error: " + std::to_string(APIERR_GENERAL)},
         true},
        {"first element unreadable",
         "ACAPI_Element_Get",
         1,
         {"Get cutPlane error: " + std::to_string(APIERR_GENERAL)},
         true},
        {"tagged element unreadable",
         "ACAPI_Element_Get",
         2,
         {"Get cutPlane error: " + std::to_string(APIERR_GENERAL)},
         false},
        {"user data refused", "ACAPI_Element_GetUserData", 2, {}, false},
        {"worksheets not listed", "GWDI", 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section s = section("S", kUuid);
        imported(API_CutPlaneID, section("Other", kOther));
        imported(API_ElevationID, s);
        markLog();
        // failNth makes only the nth call of that name fail, so the second ACAPI_Element_Get
        // reaches the elevation.
        host().failNth(c.fault, c.nth, APIERR_GENERAL);

        EXPECT_EQ(elementIsDuplicate(&s), c.duplicate);

        host().clearFaults();
        EXPECT_EQ(logLines(), c.log);
        EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
    }

    // The worksheet list refused: false, even with a worksheet of that name.
    resetHost();
    const krx::Section s = section("S", kUuid);
    worksheetFor(s);
    host().failNext("GWDI", 1, APIERR_GENERAL);
    // With no tagged element, a refused worksheet list gives false even though a worksheet of that
    // name exists.
    EXPECT_FALSE(elementIsDuplicate(&s));
}

TEST_F(SectionLookupTest, DeletionRefusalsAreLoggedAndReported) {
    struct Case {
        const char* what;
        const char* fault;
        int nth;
        std::vector<std::string> log;  // after the "Guid elem: " lines, which are left out here
        bool result;
        bool deleted;
    };
    // A refused window change or element list ends the deletion with false. An unreadable element
    // is skipped, so the tagged elevation is still deleted when only the first read fails. A
    // refused deletion answers false.
    const Case cases[] = {
        {"window refused",
         "CHWD",
         1,
         {"Changing window error: " + std::to_string(APIERR_GENERAL)},
         false,
         false},
        {"cut planes not listed",
         "ACAPI_Element_GetElemList",
         1,
         {"Failed getting element List error: " + std::to_string(APIERR_GENERAL)},
         false,
         false},
        {"elevations not listed",
         "ACAPI_Element_GetElemList",
         2,
         {"Failed getting element List error: " + std::to_string(APIERR_GENERAL)},
         false,
         false},
        {"first element unreadable",
         "ACAPI_Element_Get",
         1,
         {"Skip element, due to error in fetch", "Found section to delete: "},
         true,
         true},
        {"tagged element unreadable",
         "ACAPI_Element_Get",
         2,
         {"Skip element, due to error in fetch"},
         true,
         false},
        {"deletion refused",
         "ACAPI_Element_Delete",
         1,
         {"Found section to delete: ", "Deleting element error: " + std::to_string(APIERR_GENERAL)},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHost();
        const krx::Section s = section("S", kUuid);
        imported(API_CutPlaneID, section("Other", kOther));
        const API_Guid tagged = imported(API_ElevationID, s);
        markLog();
        host().failNth(c.fault, c.nth, APIERR_GENERAL);

        EXPECT_EQ(DeleteSection(&s), c.result);

        host().clearFaults();
        std::vector<std::string> log;
        for (const std::string& line : logLines()) {
            // rfind with position 0 matches only at the start, so every line beginning with "Guid
            // elem: " is dropped.
            if (line.rfind("Guid elem: ", 0) != 0) {
                log.push_back(line);
            }
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(exists(tagged), !c.deleted);
        EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
    }
}

TEST_F(SectionLookupTest, WorksheetDeletionRefusals) {
    struct Case {
        const char* fault;
        std::vector<std::string> log;
        bool result;
        bool deleted;
    };
    // A refused worksheet list or database info ends the deletion silently with true and removes
    // nothing; only a refused deletion is logged and answers false.
    const Case cases[] = {
        {"GWDI", {}, true, false},
        {"DDAT",
         {"Delete worksheet: S", "Deleting worksheet error: " + std::to_string(APIERR_GENERAL)},
         false,
         false},
        {"GDBI", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        resetHost();
        const API_DatabaseUnId sheet = worksheetFor(section("S", kUuid));
        markLog();
        host().failNext(c.fault, 1, APIERR_GENERAL);

        EXPECT_EQ(DeleteWorkSheet(GS::UniString("S")), c.result);

        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(exists(sheet), !c.deleted);
    }
}

}  // namespace
