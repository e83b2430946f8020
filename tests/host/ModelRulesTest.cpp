// The host's rules for the model: undo scopes, exact undo, and the refusals the add-on relies on.
#include <cstring>

#include "tests/host/HostFixture.hpp"

namespace {

using krx::test::HostFixture;

// Checks, through the ACAPI calls an add-on makes, the rules a simulated host enforces on the
// model. The model may change only inside a single undoable command, undo and failing commands
// must restore it exactly, and a set of bad calls must be refused with specific error codes. Each
// test drives the host through HostFixture helpers (createCutPlane, newWorksheet, changeWindow,
// lastOfType, projectState) and inspects host() for the project, the undo entries by name and
// outstanding leaks. projectState() snapshots taken before and after prove that an undo left no
// trace. inconsistencies() walks the project after each undo scenario to find records that point
// at databases or elements that are gone. Steps within a test depend on their order, because each
// one changes the shared project that later steps read.
class ModelRulesTest : public HostFixture {};

TEST_F(ModelRulesTest, ModelChangesNeedOneUndoableCommandAtATime) {
    API_Element object{};
    object.header.typeID = API_ObjectID;
    // Reading defaults needs no undo scope, so this must succeed even though the create below is
    // refused.
    ASSERT_EQ(ACAPI_Element_GetDefaults(&object, nullptr), NoError);
    EXPECT_EQ(ACAPI_Element_Create(&object, nullptr), APIERR_NEEDSUNDOSCOPE);

    // Starts as NoError, so the later check proves that the refusal really came back from the
    // nested call.
    GSErrCode inner = NoError;
    EXPECT_EQ(ACAPI_CallUndoableCommand("outer",
                                        [&] {
                                            // The nested command is attempted while "outer" is
                                            // still open, and its result is kept for the check
                                            // after the outer command returns.
                                            inner =
                                                ACAPI_CallUndoableCommand("inner", [] { return NoError; });
                                            return ACAPI_Element_Create(&object, nullptr);
                                        }),
              NoError);
    EXPECT_EQ(inner, APIERR_REFUSEDCMD);
    // Only "outer" is recorded: the refused nested command leaves no undo entry of its own.
    EXPECT_EQ(host().undoNames(), (std::vector<std::string>{"outer"}));
    EXPECT_EQ(host().project().elements.size(), 1u);
}

// The first cut plane is kept and snapshotted, then a second plane gets user data. Two undos must
// return the project to the snapshot, and a command that fails halfway must leave it there.
TEST_F(ModelRulesTest, UndoRestoresTheModelExactlyAndAFailedCommandLeavesNoTrace) {
    API_Guid first{};
    // As the undo names checked below show, each cut plane creation through the fixture is its own
    // entry, named "Creating Korvex Section".
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &first, "Kept"), NoError);
    const QJsonObject before = projectState();

    API_Guid second{};
    ASSERT_EQ(createCutPlane(0, 5, 10, 5, &second, "Undone"), NoError);
    API_ElementUserData data{};
    data.dataVersion = 1;
    data.platformSign = GS_ACT_PLATFORM_SIGN;
    // Four bytes hold "abc" and its terminating zero.
    data.dataHdl = BMAllocateHandle(4, 0, 0);
    std::memcpy(*data.dataHdl, "abc", 4);
    API_Elem_Head head{};
    head.guid = second;
    ASSERT_EQ(ACAPI_CallUndoableCommand("Set Uuid data to section",
                                        [&] { return ACAPI_Element_SetUserData(&head, &data); }),
              NoError);
    // The handle belongs to the test and is released right after the call, or the leak check at
    // the end would report it.
    BMKillHandle(&data.dataHdl);
    ASSERT_EQ(host().undoNames(),
              (std::vector<std::string>{"Creating Korvex Section", "Creating Korvex Section",
                                        "Set Uuid data to section"}));
    // Each cut plane brings its own section database, so two cut planes give two.
    EXPECT_EQ(host().project().databasesOfType(APIWind_SectionID).size(), 2u);

    // The first undo takes back the user data and the second takes back the second cut plane with
    // its section, leaving only the first creation.
    ASSERT_TRUE(host().undo());
    ASSERT_TRUE(host().undo());
    EXPECT_EQ(projectState(), before);
    EXPECT_EQ(host().undoNames(), (std::vector<std::string>{"Creating Korvex Section"}));

    // A command that fails after changing the model: the host takes its changes back.
    API_Element object{};
    object.header.typeID = API_ObjectID;
    ACAPI_Element_GetDefaults(&object, nullptr);
    EXPECT_EQ(ACAPI_CallUndoableCommand("half done",
                                        [&] {
                                            ACAPI_Element_Create(&object, nullptr);
                                            return APIERR_GENERAL;
                                        }),
              APIERR_GENERAL);
    EXPECT_EQ(projectState(), before);
    // The failed command adds no undo entry, so the stack still holds only the first creation.
    EXPECT_EQ(host().undoNames().size(), 1u);
    EXPECT_TRUE(host().leaks().empty());
}

// Each case pairs a call with the error the host must return. The cases run in order on one
// project, so later cases inherit the windows, worksheet and locks that earlier ones left behind.
TEST_F(ModelRulesTest, RefusesWhatTheRealHostRefuses) {
    API_Guid cut{};
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    // The section database the cut plane above just created.
    const API_DatabaseUnId section = lastOfType(APIDb_GetSectionDatabasesID);
    const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
    // A record left value-initialised, used to show that making such a record current is refused.
    API_DatabaseInfo zeroed{};
    API_3DProjectionInfo wide{};
    wide.isPersp = true;
    // A 171.9-degree cone is above the 120-degree limit named in the case.
    wide.persp.viewCone = 171.9;
    wide.persp.target = {1, 1};
    API_Box box{0, 0, 1, 1};

    // what is streamed with a failing expectation, so the report names the case.
    struct Case {
        const char* what;
        std::function<GSErrCode()> call;
        GSErrCode expected;
    };
    const Case cases[] = {
        {"zero-length section line", [] { return createCutPlane(3, 4, 3, 4); }, APIERR_REFUSEDPAR},
        {"section database opened as elevation window",
         [&] { return changeWindow(APIWind_ElevationID, section); }, APIERR_BADDATABASE},
        {"worksheet opened as section window", [&] { return changeWindow(APIWind_SectionID, worksheet); },
         APIERR_BADDATABASE},
        {"zeroed window record", [&] { return changeWindow(APIWind_NoneID, API_DatabaseUnId{}); },
         APIERR_BADPARS},
        {"zeroed database record made current",
         [&] { return ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &zeroed); }, APIERR_BADDATABASE},
        {"worksheet and layout databases are the only ones deleted directly",
         [&] {
             API_DatabaseInfo info{};
             info.databaseUnId = section;
             // A section database is not a worksheet or layout, so deleting it directly is
             // refused.
             return ACAPI_Database(APIDb_DeleteDatabaseID, &info);
         },
         APIERR_REFUSEDPAR},
        {"view angle above 120 degrees",
         [&] { return ACAPI_Environment(APIEnv_Change3DProjectionSetsID, &wide); }, APIERR_BADPARS},
        {"story that does not exist",
         [] {
             // Index 7 names a story this project does not have.
             API_StoryCmdType command{APIStory_GoTo, 7};
             return ACAPI_Environment(APIEnv_ChangeStorySettingsID, &command);
         },
         APIERR_BADINDEX},
        {"zoom in the 3D window",
         [&] {
             changeWindow(APIWind_3DModelID, API_DatabaseUnId{});
             // The window change result is not checked; the expected refusal comes from the zoom
             // while the 3D window is in front.
             return ACAPI_Database(APIDb_SetZoomID, &box);
         },
         APIERR_BADDATABASE},
        {"cut plane outside the floor plan",
         [&] {
             changeWindow(APIWind_WorksheetID, worksheet);
             // With a worksheet window in front, the cut plane cannot be placed, because cut
             // planes belong to the floor plan.
             return createCutPlane(0, 0, 1, 1);
         },
         APIERR_BADDATABASE},
        {"grouping nothing",
         [] {
             // Run inside a command so that the refusal comes from the empty member list and not
             // from a missing undo scope.
             return ACAPI_CallUndoableCommand("g", [] {
                 API_Guid group{};
                 return ACAPI_ElementGroup_Create(GS::Array<API_Guid>(), &group);
             });
         },
         APIERR_BADPARS},
        {"deleting a locked element",
         [&] {
             // Back to the floor plan where the cut plane lives. The lock gets its own command, so
             // the delete in the next command meets an element that is already locked.
             changeWindow(APIWind_FloorPlanID, API_DatabaseUnId{});
             ACAPI_CallUndoableCommand("Lock Image",
                                       [&] { return ACAPI_Element_Tool({cut}, APITool_Lock, nullptr); });
             return ACAPI_CallUndoableCommand("del", [&] { return ACAPI_Element_Delete({cut}); });
         },
         APIERR_LOCKEDELEMENT},
        {"adding a library folder that does not exist",
         [] {
             IO::Location missing("/nonexistent/Korvex Library");
             return ACAPI_Environment(APIEnv_AddLibrariesID, &missing);
         },
         APIERR_BADPARS},
    };
    for (const Case& c : cases) {
        // The case's description is attached so a failure says which call returned the wrong code.
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    // The section's window can be opened as what it is, and a window change moves the database too.
    ASSERT_EQ(changeWindow(APIWind_SectionID, section), NoError);
    API_DatabaseInfo current{};
    ASSERT_EQ(ACAPI_Database(APIDb_GetCurrentDatabaseID, &current), NoError);
    // The current database follows the window to the section, whose record links back to the cut
    // plane that made it.
    EXPECT_EQ(current.databaseUnId, section);
    EXPECT_EQ(GS::UniString(current.title), "Korvex S1");
    EXPECT_EQ(current.linkedElement, cut);
}

// The window in front and the current database are set separately: switching the database to the
// floor plan leaves the worksheet window in front.
TEST_F(ModelRulesTest, CurrentDatabaseAndWindowAreTwoThings) {
    const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
    ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);
    API_DatabaseInfo floorPlan{};
    // The floor plan record is named by its type alone here; no database id is set.
    floorPlan.typeID = APIWind_FloorPlanID;
    ASSERT_EQ(ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan), NoError);
    API_WindowInfo window{};
    ASSERT_EQ(ACAPI_Database(APIDb_GetCurrentWindowID, &window), NoError);
    EXPECT_EQ(window.typeID, APIWind_WorksheetID);
    EXPECT_EQ(window.databaseUnId, worksheet);
    API_DatabaseInfo current{};
    ACAPI_Database(APIDb_GetCurrentDatabaseID, &current);
    EXPECT_EQ(current.typeID, APIWind_FloorPlanID);

    // Names and reference IDs keep at most 255 characters and are stored without interpretation.
    API_DatabaseInfo info{};
    info.typeID = APIWind_WorksheetID;
    // 300 characters exceed the 256-slot field, and the read-back expects 255 of them.
    const std::string longName(300, 'n');
    GS::CopyToField(info.ref, 256, GS::UniString(longName));
    // The percent sign must come back unchanged, not read as a format directive.
    GS::CopyToField(info.name, 256, "100% color");
    ASSERT_EQ(ACAPI_Database(APIDb_NewDatabaseID, &info), NoError);
    API_DatabaseInfo read{};
    read.databaseUnId = info.databaseUnId;
    ASSERT_EQ(ACAPI_Database(APIDb_GetDatabaseInfoID, &read), NoError);
    EXPECT_EQ(GS::UniString(read.ref).GetLength(), 255u);
    EXPECT_EQ(GS::UniString(read.name), "100% color");
}

// Deleting the cut plane must take its section database, the ghost of that section and its window
// with it. One undo must then restore everything but the window and current database.
TEST_F(ModelRulesTest, DeletingACutPlaneTakesItsSectionGhostAndWindowAlongAndUndoBringsThemBack) {
    API_Guid cut{};
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    const API_DatabaseUnId section = lastOfType(APIDb_GetSectionDatabasesID);
    const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
    API_GhostRecord ghost{};
    ghost.parentDatabase = worksheet;
    ghost.ghostDatabase = section;
    // The worksheet becomes the parent of a ghost that shows the section.
    ASSERT_EQ(ACAPI_Environment(APIEnv_CreateGhostRecordID, &ghost), NoError);
    ASSERT_EQ(changeWindow(APIWind_SectionID, section), NoError);
    // The cut plane lives on the floor plan: the section's window stays in front.
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    ASSERT_EQ(ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan), NoError);
    const QJsonObject before = projectState();

    ASSERT_EQ(ACAPI_CallUndoableCommand("Delete Section S1", [&] { return ACAPI_Element_Delete({cut}); }),
              NoError);
    // With the section gone, its window falls back to the floor plan.
    EXPECT_TRUE(host().project().databasesOfType(APIWind_SectionID).empty());
    EXPECT_TRUE(host().project().ghosts.empty());  // no ghost of a database that is gone
    API_WindowInfo window{};
    ACAPI_Database(APIDb_GetCurrentWindowID, &window);
    EXPECT_EQ(window.typeID, APIWind_FloorPlanID);

    ASSERT_TRUE(host().undo());
    QJsonObject restored = projectState();
    // The window is no part of the model: it stays where the deletion left it.
    restored["currentWindow"] = before["currentWindow"];
    restored["currentDatabase"] = before["currentDatabase"];
    EXPECT_EQ(restored, before);
}

// For both section kinds, in a fresh project and in one saved and reopened, the defaults must
// carry the project's distance line. Creating an element from them must keep that line exactly.
TEST_F(ModelRulesTest, SectionDefaultsComeWithTheirLinesAndCreationKeepsTheDistanceLine) {
    const std::string file = tmp() + "/project.json";
    for (const API_ElemTypeID type : {API_CutPlaneID, API_ElevationID}) {
        for (const bool reopened : {false, true}) {
            const std::string what = std::string(type == API_CutPlaneID ? "cut plane" : "elevation") +
                                     (reopened ? " in a reopened project" : "");
            if (reopened) {
                ASSERT_EQ(host().saveProject(file), NoError);
                host().newProject(false);
                // Clearing the defaults before opening proves that the reopened values come from
                // the saved file.
                host().project().defaultDistCoords.clear();
                ASSERT_EQ(host().openProject(file), NoError);
            }
            // A copy of the expected distance points, compared against the defaults and against
            // the created element.
            const std::vector<API_Coord> given = host().project().defaultDistCoords[type];
            ASSERT_FALSE(given.empty()) << what;
            API_Element element{};
            element.header.typeID = type;
            API_ElementMemo memo{};
            API_SubElement marker{};
            marker.subType = APISubElement_MainMarker;
            // One sub-element, the main marker, is requested along with the defaults.
            ASSERT_EQ(ACAPI_Element_GetDefaultsExt(&element, &memo, 1, &marker), NoError) << what;
            API_SectionElemType& section = type == API_CutPlaneID ? element.cutPlane : element.elevation;
            ASSERT_EQ(section.nDistCoord, static_cast<Int32>(given.size())) << what;
            ASSERT_NE(memo.sectionSegmentDistCoords, nullptr) << what;
            // The block holds exactly nDistCoord points, for example 3 points give 3 *
            // sizeof(API_Coord) bytes.
            EXPECT_EQ(BMGetPtrSize(reinterpret_cast<GSPtr>(memo.sectionSegmentDistCoords)),
                      static_cast<GSSize>(given.size() * sizeof(API_Coord)))
                << what;
            // The defaults fill the main and depth slots too: whoever replaces a block releases it.
            for (API_Coord** block : {&memo.sectionSegmentMainCoords, &memo.sectionSegmentDepthCoords}) {
                // Each default block is released before a two-point line from (0,0) to (5,0) takes
                // its place, and the counts below are set to match.
                ASSERT_NE(*block, nullptr) << what;
                ASSERT_EQ(BMKillPtr(reinterpret_cast<GSPtr*>(block)), NoError) << what;
                *block = reinterpret_cast<API_Coord*>(BMAllocatePtr(2 * sizeof(API_Coord), 0, 0));
                (*block)[0] = {0, 0};
                (*block)[1] = {5, 0};
            }
            section.nMainCoord = 2;
            section.nDepthCoord = 2;
            ASSERT_EQ(ACAPI_CallUndoableCommand(
                          "Creating Korvex Section",
                          [&] { return ACAPI_Element_CreateExt(&element, &memo, 1, &marker); }),
                      NoError)
                << what;
            // Both memos are disposed after creation, so the leak check at the end sees only what
            // the host still owns.
            ACAPI_DisposeElemMemoHdls(&memo);
            ACAPI_DisposeElemMemoHdls(&marker.memo);

            API_Element read{};
            read.header.guid = element.header.guid;
            ASSERT_EQ(ACAPI_Element_Get(&read), NoError);
            EXPECT_EQ((type == API_CutPlaneID ? read.cutPlane : read.elevation).nDistCoord,
                      static_cast<Int32>(given.size()))
                << what;
            API_ElementMemo back{};
            // Only the section segment memo is read back, to compare the distance points one by
            // one.
            ASSERT_EQ(ACAPI_Element_GetMemo(element.header.guid, &back, APIMemoMask_SectionSegment), NoError);
            for (std::size_t i = 0; i < given.size(); ++i) {
                EXPECT_EQ(back.sectionSegmentDistCoords[i].x, given[i].x) << what << " " << i;
                EXPECT_EQ(back.sectionSegmentDistCoords[i].y, given[i].y) << what << " " << i;
            }
            ACAPI_DisposeElemMemoHdls(&back);
        }
    }
    // Every memo block allocated across all four passes must have been released.
    EXPECT_TRUE(host().leaks().empty());
}

// A layout opens only as a layout window, then becomes both the window in front and the current
// database. It appears in none of the section, elevation or worksheet listings, accepts a 2D zoom,
// refuses cut planes and gives way to the 3D window.
TEST_F(ModelRulesTest, ALayoutIsA2DWindowOfItsOwnThatThePersonBringsToTheFront) {
    const API_DatabaseUnId layout = host().addLayout("A1 Plans");
    // Opening the layout as a worksheet window is refused before the correct type is tried.
    EXPECT_EQ(host().openWindow(APIWind_WorksheetID, layout), APIERR_BADDATABASE);
    ASSERT_EQ(host().openWindow(APIWind_LayoutID, layout), NoError);
    API_WindowInfo window{};
    ASSERT_EQ(ACAPI_Database(APIDb_GetCurrentWindowID, &window), NoError);
    EXPECT_EQ(window.typeID, APIWind_LayoutID);
    EXPECT_EQ(window.databaseUnId, layout);
    API_DatabaseInfo current{};
    ASSERT_EQ(ACAPI_Database(APIDb_GetCurrentDatabaseID, &current), NoError);
    EXPECT_EQ(current.typeID, APIWind_LayoutID);
    EXPECT_EQ(GS::UniString(current.name), "A1 Plans");
    for (const API_DatabaseID listing :
         {APIDb_GetSectionDatabasesID, APIDb_GetElevationDatabasesID, APIDb_GetWorksheetDatabasesID}) {
        // Each listing is expected to hold nothing, so lastOfType gives back a default id.
        EXPECT_EQ(lastOfType(listing), API_DatabaseUnId{}) << static_cast<UInt32>(listing);
    }
    API_Box box{0, 0, 10, 5};
    // Unlike the 3D window, a layout accepts a zoom box.
    EXPECT_EQ(ACAPI_Database(APIDb_SetZoomID, &box), NoError);
    EXPECT_EQ(createCutPlane(0, 0, 1, 1), APIERR_BADDATABASE);  // cut planes belong to the floor plan
    ASSERT_EQ(host().openWindow(APIWind_3DModelID), NoError);
    ASSERT_EQ(ACAPI_Database(APIDb_GetCurrentWindowID, &window), NoError);
    EXPECT_EQ(window.typeID, APIWind_3DModelID);
}

// What would make the model inconsistent: records of databases that are gone, ghosts of them,
// groups of elements that are gone.
std::vector<std::string> inconsistencies() {
    // Reads the host singleton directly, since this helper lives outside the fixture.
    const krx::sim::Project& p = krx::sim::Host::instance().project();
    std::vector<std::string> found;
    // A database exists when the project can look up a record for its id.
    const auto exists = [&](const API_DatabaseUnId& id) { return p.database(id) != nullptr; };
    for (const auto& [guid, e] : p.elements) {
        if (!exists(e.database)) {
            found.push_back("element " + APIGuidToString(guid).ToCStr().str() +
                            " of a database that is gone");
        }
    }
    for (const auto& [guid, g] : p.groups) {
        if (!exists(g.database)) {
            found.push_back("group of a database that is gone");
        }
        // Each member must still be an element, whatever database the group is in.
        for (const API_Guid& member : g.members) {
            if (p.elements.count(member) == 0) {
                found.push_back("group member that is gone");
            }
        }
    }
    for (const API_GhostRecord& ghost : p.ghosts) {
        if (!exists(ghost.parentDatabase) || !exists(ghost.ghostDatabase)) {
            found.push_back("ghost of a database that is gone");
        }
    }
    // The current database and the window in front are checked separately, since they can differ.
    if (!exists(p.currentDatabase) || !exists(p.currentWindow.id)) {
        found.push_back("current database or window that is gone");
    }
    return found;
}

// Each case starts from a new project and ends with the undo under test. Afterwards the model must
// hold no record that points at something gone, and at the end nothing may leak.
TEST_F(ModelRulesTest, UndoKeepsTheModelWholeWhenDatabasesChangedOutsideTheUndoneCommand) {
    // Places two pictures and groups them in one command; the first failing create ends the
    // command with its error.
    const auto placePictures = [](API_Guid* group) {
        std::vector<API_Guid> placed;
        return ACAPI_CallUndoableCommand("Place pictures", [&] {
            for (int i = 0; i < 2; ++i) {
                API_Element picture{};
                picture.header.typeID = API_PictureID;
                ACAPI_Element_GetDefaults(&picture, nullptr);
                // i = 0 gives a box (0,0)-(1,1), i = 1 gives (0,0)-(2,1).
                picture.picture.destBox = {0, 0, 1.0 + i, 1};
                API_ElementMemo memo{};
                memo.pictHdl = BMAllocateHandle(4, 0, 0);
                const GSErrCode err = ACAPI_Element_Create(&picture, &memo);
                // The picture handle is released after each create, whether it succeeded or not.
                BMKillHandle(&memo.pictHdl);
                if (err != NoError) {
                    return err;
                }
                placed.push_back(picture.header.guid);
            }
            GS::Array<API_Guid> members;
            for (const API_Guid& guid : placed) {
                members.Push(guid);
            }
            // The group's result becomes the command's result, so a refused group fails the whole
            // placement.
            return ACAPI_ElementGroup_Create(members, group);
        });
    };
    // Deletes a worksheet with no undo scope around it.
    const auto deleteWorksheet = [](const API_DatabaseUnId& worksheet) {
        API_DatabaseInfo info{};
        info.databaseUnId = worksheet;
        return ACAPI_Database(APIDb_DeleteDatabaseID, &info);
    };

    struct Case {
        const char* what;
        std::function<void()> scenario;  // ends with the undo under test
    };
    const Case cases[] = {
        {"undoing a cut plane's creation takes the ghosts of its section along",
         [&] {
             ASSERT_EQ(createCutPlane(0, 0, 10, 0), NoError);
             const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
             API_GhostRecord ghost{};
             ghost.parentDatabase = worksheet;
             ghost.ghostDatabase = lastOfType(APIDb_GetSectionDatabasesID);
             ASSERT_EQ(ACAPI_Environment(APIEnv_CreateGhostRecordID, &ghost), NoError);
             ASSERT_EQ(changeWindow(APIWind_SectionID, ghost.ghostDatabase), NoError);
             // Per the case name, this undo takes back the cut plane's creation, which must also
             // drop the ghost whose database is the section.
             ASSERT_TRUE(host().undo());
             EXPECT_TRUE(host().project().databasesOfType(APIWind_SectionID).empty());
             EXPECT_TRUE(host().project().ghosts.empty());
         }},
        {"undoing a deletion in a worksheet deleted since brings nothing of it back",
         [&] {
             const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
             ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);
             API_Guid group{};
             ASSERT_EQ(placePictures(&group), NoError);
             const std::vector<API_Guid> pictures = host().project().elementsOf(API_PictureID, worksheet);
             ASSERT_EQ(pictures.size(), 2u);
             ASSERT_EQ(ACAPI_CallUndoableCommand("Delete pictures",
                                                 [&] {
                                                     return ACAPI_Element_Delete({pictures[0], pictures[1]});
                                                 }),
                       NoError);
             // The worksheet is deleted after the picture deletion, so undoing that deletion has
             // no database to put the pictures back into.
             ASSERT_EQ(deleteWorksheet(worksheet), NoError);
             ASSERT_TRUE(host().undo());
             EXPECT_TRUE(host().project().elements.empty());
             EXPECT_TRUE(host().project().groups.empty());
         }},
        {"undoing a deletion brings its ghost back and keeps a ghost added since",
         [&] {
             API_Guid cut{};
             ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
             API_GhostRecord ofSection{};
             ofSection.parentDatabase = newWorksheet("color", "S1");
             ofSection.ghostDatabase = lastOfType(APIDb_GetSectionDatabasesID);
             ASSERT_EQ(ACAPI_Environment(APIEnv_CreateGhostRecordID, &ofSection), NoError);
             ASSERT_EQ(
                 ACAPI_CallUndoableCommand("Delete Section S1", [&] { return ACAPI_Element_Delete({cut}); }),
                 NoError);
             // This second ghost is created after the deletion and must survive the undo.
             API_GhostRecord ofFloorPlan{};
             ofFloorPlan.parentDatabase = newWorksheet("color", "S2");
             ofFloorPlan.ghostDatabase = host().project().floorPlanId;
             ASSERT_EQ(ACAPI_Environment(APIEnv_CreateGhostRecordID, &ofFloorPlan), NoError);
             ASSERT_TRUE(host().undo());
             const std::vector<API_GhostRecord>& ghosts = host().project().ghosts;
             // The ghost added since comes first, and the restored ghost of the section follows
             // it.
             ASSERT_EQ(ghosts.size(), 2u);
             EXPECT_EQ(ghosts[0].ghostDatabase, host().project().floorPlanId);
             EXPECT_EQ(ghosts[1].ghostDatabase, ofSection.ghostDatabase);
         }},
        {"a worksheet's deletion is no undo entry: undoing its pictures' command leaves it gone",
         [&] {
             const API_DatabaseUnId worksheet = newWorksheet("color", "S1");
             ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);
             API_Guid group{};
             ASSERT_EQ(placePictures(&group), NoError);
             // A worksheet cannot be deleted inside a command: the host refuses it with
             // APIERR_REFUSEDCMD.
             ASSERT_EQ(
                 ACAPI_CallUndoableCommand("Delete worksheet", [&] { return deleteWorksheet(worksheet); }),
                 APIERR_REFUSEDCMD);
             // Outside a command the deletion succeeds and takes the worksheet's pictures with it.
             ASSERT_EQ(deleteWorksheet(worksheet), NoError);
             ASSERT_TRUE(host().project().elements.empty());
             // The undo then takes back "Place pictures", but must not bring the worksheet, its
             // pictures or their group back.
             ASSERT_TRUE(host().undo());
             EXPECT_TRUE(host().project().databasesOfType(APIWind_WorksheetID).empty());
             EXPECT_TRUE(host().project().elements.empty());
             EXPECT_EQ(host().project().group(group), nullptr);
         }},
    };
    for (const Case& c : cases) {
        // A new project per case, so no case sees what an earlier one left.
        host().newProject(false);
        c.scenario();
        EXPECT_EQ(inconsistencies(), std::vector<std::string>{}) << c.what;
    }
    EXPECT_TRUE(host().leaks().empty());
}

}  // namespace
