// The host's documented contract where it is stricter than a forgiving host would be: element calls
// on the current database, deletions and tool commands as the person's commands work, databases that
// are complete operations of their own, zooms of the current database, cameras in the projection,
// and the shared storage of a parameter's integer and pointer.
#include <QJsonArray>

#include <cstring>

#include "tests/host/HostFixture.hpp"

namespace {

using krx::test::HostFixture;

// Adds helpers that go through the public API to change the current database, attach user data,
// and make pictures and groups, all on the host and project of HostFixture.
class ContractRulesTest : public HostFixture {
protected:
    // Changes only the current database, not the front window; the default empty id is what the
    // floor plan case passes.
    static GSErrCode changeDatabase(API_WindowTypeID type, const API_DatabaseUnId& id = {}) {
        API_DatabaseInfo info{};
        info.typeID = type;
        info.databaseUnId = id;
        return ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &info);
    }

    // Attaches 4 bytes of user data ("abc" with its terminating zero) under the given platform
    // sign, inside an undoable command. The handle is killed after the call, whatever the call
    // returned.
    static GSErrCode tag(const API_Guid& guid, UInt16 sign) {
        API_ElementUserData data{};
        data.dataVersion = 1;
        data.platformSign = sign;
        data.dataHdl = BMAllocateHandle(4, 0, 0);
        std::memcpy(*data.dataHdl, "abc", 4);
        API_Elem_Head head{};
        head.guid = guid;
        const GSErrCode err =
            ACAPI_CallUndoableCommand("tag", [&] { return ACAPI_Element_SetUserData(&head, &data); });
        BMKillHandle(&data.dataHdl);
        return err;
    }

    // A picture in the current database, on the given layer.
    static API_Guid picture(API_AttributeIndex layer = 0) {
        // Defaults first, then the layer and a one-unit destination box. The 3-byte picture memo
        // is killed after creation, and Create fills in the guid that is returned.
        API_Element element{};
        element.header.typeID = API_PictureID;
        EXPECT_EQ(ACAPI_Element_GetDefaults(&element, nullptr), NoError);
        element.header.layer = layer;
        element.picture.destBox = {0, 0, 1, 1};
        API_ElementMemo memo{};
        memo.pictHdl = BMAllocateHandle(3, 0, 0);
        std::memcpy(*memo.pictHdl, "png", 3);
        EXPECT_EQ(ACAPI_CallUndoableCommand("pic", [&] { return ACAPI_Element_Create(&element, &memo); }),
                  NoError);
        BMKillHandle(&memo.pictHdl);
        return element.header.guid;
    }

    // Creates the group inside an undoable command; the returned guid stays null if creation
    // failed.
    static API_Guid group(const GS::Array<API_Guid>& members) {
        API_Guid guid{};
        EXPECT_EQ(
            ACAPI_CallUndoableCommand("group", [&] { return ACAPI_ElementGroup_Create(members, &guid); }),
            NoError);
        return guid;
    }

    // Reads the lock flag straight from the host's project, past the API's database rules; the
    // element must exist.
    static bool locked(const API_Guid& guid) { return host().project().element(guid)->element.header.locked; }
};

TEST_F(ContractRulesTest, ElementCallsWorkOnTheCurrentDatabaseAndTheFloorPlanMaskReachesTheFloorPlan) {
    API_Guid cut{};
    // A cut plane on the floor plan brings a section database, taken below as the last one of its
    // type.
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    // Tagged while the floor plan is current, so the user data exists for the reads below.
    ASSERT_EQ(tag(cut, GS_ACT_PLATFORM_SIGN), NoError);
    const API_DatabaseUnId section = lastOfType(APIDb_GetSectionDatabasesID);
    const API_DatabaseUnId worksheet = newWorksheet("w");

    struct Case {
        const char* what;
        API_WindowTypeID window;
        API_DatabaseUnId id;
        bool reachable;  // without the mask
    };
    const Case cases[] = {
        {"floor plan", APIWind_FloorPlanID, {}, true},
        {"3D window, which shows the floor plan's model", APIWind_3DModelID, {}, true},
        {"section", APIWind_SectionID, section, false},
        {"worksheet", APIWind_WorksheetID, worksheet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(changeWindow(c.window, c.id), NoError);
        // Without the mask, a database that cannot see the floor plan's cut plane answers
        // APIERR_BADID.
        const GSErrCode expected = c.reachable ? NoError : APIERR_BADID;

        API_Element element{};
        element.header.guid = cut;
        EXPECT_EQ(ACAPI_Element_Get(&element), expected);
        // APIElemMask_FloorPlan reaches the floor plan from any current database.
        EXPECT_EQ(ACAPI_Element_Get(&element, APIElemMask_FloorPlan), NoError);

        API_Elem_Head head{};
        head.guid = cut;
        API_ElementUserData data{};
        EXPECT_EQ(ACAPI_Element_GetUserData(&head, &data), expected);
        // Killed after each read, success or not, so no handle outlives the case.
        BMKillHandle(&data.dataHdl);
        EXPECT_EQ(ACAPI_Element_GetUserData(&head, &data, APIElemMask_FloorPlan), NoError);
        BMKillHandle(&data.dataHdl);

        API_ElementMemo memo{};
        EXPECT_EQ(ACAPI_Element_GetMemo(cut, &memo, APIMemoMask_SectionSegment), expected);
        ACAPI_DisposeElemMemoHdls(&memo);
        // Writing user data, locking and unlocking follow the same rule as reading.
        EXPECT_EQ(tag(cut, GS_ACT_PLATFORM_SIGN), expected);
        EXPECT_EQ(ACAPI_CallUndoableCommand("lock",
                                            [&] { return ACAPI_Element_Tool({cut}, APITool_Lock, nullptr); }),
                  expected);
        EXPECT_EQ(ACAPI_CallUndoableCommand(
                      "unlock", [&] { return ACAPI_Element_Tool({cut}, APITool_Unlock, nullptr); }),
                  expected);

        // A group made from this window stands for members that live on the floor plan, so the
        // floor plan's tool commands take its identifier.
        ASSERT_EQ(changeWindow(APIWind_FloorPlanID), NoError);
        // The member is always made on the floor plan, and then the case's window is brought back.
        const API_Guid member = picture();
        ASSERT_EQ(changeWindow(c.window, c.id), NoError);
        API_Guid grouped{};
        // Grouping from an unreachable database fails with APIERR_BADID too; grouped then stays
        // null and goes unused.
        EXPECT_EQ(
            ACAPI_CallUndoableCommand("group", [&] { return ACAPI_ElementGroup_Create({member}, &grouped); }),
            expected);
        if (c.reachable) {
            // Locking the group on the floor plan locks its floor-plan member.
            ASSERT_EQ(changeWindow(APIWind_FloorPlanID), NoError);
            EXPECT_EQ(ACAPI_CallUndoableCommand(
                          "lock", [&] { return ACAPI_Element_Tool({grouped}, APITool_Lock, nullptr); }),
                      NoError);
            EXPECT_TRUE(locked(member));
        }
    }
    // Deleting from another database is refused, from the floor plan it works.
    ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);
    // Delete takes no mask, so from the worksheet it is refused.
    EXPECT_EQ(ACAPI_CallUndoableCommand("del", [&] { return ACAPI_Element_Delete({cut}); }), APIERR_BADID);
    ASSERT_EQ(changeWindow(APIWind_FloorPlanID), NoError);
    EXPECT_EQ(ACAPI_CallUndoableCommand("del", [&] { return ACAPI_Element_Delete({cut}); }), NoError);
    // Every handle allocated above was given back.
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(ContractRulesTest, UserDataNeedsAKnownPlatformSignAndIsMissingWithItsOwnCode) {
    API_Guid cut{};
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    API_Elem_Head head{};
    head.guid = cut;
    API_ElementUserData data{};
    // Missing user data has its own error code and leaves dataHdl null.
    EXPECT_EQ(ACAPI_Element_GetUserData(&head, &data), APIERR_NOUSERDATA);
    EXPECT_EQ(data.dataHdl, nullptr);

    const struct {
        UInt16 sign;
        GSErrCode result;
    } cases[] = {
        {GS_MAC_PLATFORM_SIGN, NoError}, {GS_WIN_PLATFORM_SIGN, NoError},  {GS_MACTEL_PLATFORM_SIGN, NoError},
        {0, APIERR_BADPLATFORMSIGN},     {0x4D4D, APIERR_BADPLATFORMSIGN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sign);
        EXPECT_EQ(tag(cut, c.sign), c.result);
    }
    // A refused tag leaves the last accepted data in place.
    ASSERT_EQ(ACAPI_Element_GetUserData(&head, &data), NoError);
    EXPECT_EQ(data.platformSign, GS_MACTEL_PLATFORM_SIGN);  // the last sign the host accepted
    BMKillHandle(&data.dataHdl);
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(ContractRulesTest, DeletingTakesTheWholeGroupAlongAndRefusesEverythingForOneLockedElement) {
    // Adds the "Locked" layer; the locked-layer case below puts picture b on layer index 2.
    host().project().layers.push_back({"Locked", false, true});
    const API_DatabaseUnId worksheet = newWorksheet("w");
    ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);

    struct Case {
        const char* what;
        bool suspended;
        bool lockOne;
        bool onLockedLayer;
        GSErrCode result;
        std::size_t left;  // of the three pictures
    };
    const Case cases[] = {
        {"the group goes along", false, false, false, NoError, 1},
        {"groups suspended: only the listed picture", true, false, false, NoError, 2},
        {"a locked member refuses all", false, true, false, APIERR_LOCKEDELEMENT, 3},
        {"a member on a locked layer refuses all", false, false, true, APIERR_LOCKEDELEMENT, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no pictures and no groups on the worksheet, so left counts only
        // this case's three pictures.
        for (const API_Guid& guid : host().project().elementsOf(API_PictureID, worksheet)) {
            host().project().elements.erase(guid);
        }
        host().project().groups.clear();
        // With groups suspended, deleting a member does not take its group along.
        host().project().groupsSuspended = c.suspended;
        const API_Guid a = picture();
        const API_Guid b = picture(c.onLockedLayer ? 2 : 0);
        const API_Guid loner = picture();
        group({a, b});
        if (c.lockOne) {
            ASSERT_EQ(ACAPI_CallUndoableCommand(
                          "lock", [&] { return ACAPI_Element_Tool({b}, APITool_Lock, nullptr); }),
                      NoError);
        }
        // Deleting a takes b along through their group: 3 - 2 leaves 1. With groups suspended, 2
        // are left. A lock on b, or b on the locked layer, refuses the whole deletion and leaves
        // 3.
        EXPECT_EQ(ACAPI_CallUndoableCommand("del", [&] { return ACAPI_Element_Delete({a}); }), c.result);
        EXPECT_EQ(host().project().elementsOf(API_PictureID, worksheet).size(), c.left);
        // The ungrouped picture survives every case.
        EXPECT_NE(host().project().element(loner), nullptr);
    }
}

TEST_F(ContractRulesTest, AToolCommandWithoutElementsWorksOnThePersonsSelection) {
    const API_DatabaseUnId worksheet = newWorksheet("w");
    ASSERT_EQ(changeWindow(APIWind_WorksheetID, worksheet), NoError);
    const API_Guid selected = picture();
    const API_Guid other = picture();
    // Sets the person's selection directly in the project; the empty element list below then
    // stands for that selection.
    host().project().selection = {selected};
    ASSERT_EQ(ACAPI_CallUndoableCommand("lock", [] { return ACAPI_Element_Tool({}, APITool_Lock, nullptr); }),
              NoError);
    EXPECT_TRUE(locked(selected));
    EXPECT_FALSE(locked(other));
}

TEST_F(ContractRulesTest, GroupMembersShareOneStory) {
    const API_Guid a = picture();
    // Changing currentStory between the two pictures puts them on different stories.
    host().project().currentStory = 1;
    const API_Guid b = picture();
    API_Guid guid{};
    EXPECT_EQ(ACAPI_CallUndoableCommand("group",
                                        [&] {
                                            return ACAPI_ElementGroup_Create({a, b}, &guid);
                                        }),
              APIERR_BADPARS);
    // The refused grouping leaves no group behind.
    EXPECT_TRUE(host().project().groups.empty());
}

TEST_F(ContractRulesTest, DatabasesAreMadeAndDeletedOutsideUndoableCommandsOnly) {
    API_DatabaseInfo info{};
    info.typeID = APIWind_WorksheetID;
    // Making a database inside an undoable command is refused as a command.
    EXPECT_EQ(ACAPI_CallUndoableCommand("new", [&] { return ACAPI_Database(APIDb_NewDatabaseID, &info); }),
              APIERR_REFUSEDCMD);
    info.typeID = APIWind_SectionID;
    // A section database cannot be requested directly; the request is refused as a parameter.
    EXPECT_EQ(ACAPI_Database(APIDb_NewDatabaseID, &info), APIERR_REFUSEDPAR);

    const API_DatabaseUnId worksheet = newWorksheet("w");
    API_DatabaseInfo doomed{};
    doomed.databaseUnId = worksheet;
    EXPECT_EQ(
        ACAPI_CallUndoableCommand("del", [&] { return ACAPI_Database(APIDb_DeleteDatabaseID, &doomed); }),
        APIERR_REFUSEDCMD);
    // Neither refused attempt left an undo entry.
    EXPECT_TRUE(host().undoNames().empty());

    ASSERT_EQ(createCutPlane(0, 0, 10, 0), NoError);
    API_DatabaseInfo section{};
    section.databaseUnId = lastOfType(APIDb_GetSectionDatabasesID);
    // Deleting a section database directly is refused; an unknown id is a bad parameter instead.
    EXPECT_EQ(ACAPI_Database(APIDb_DeleteDatabaseID, &section), APIERR_REFUSEDPAR);
    API_DatabaseInfo unknown{};
    unknown.databaseUnId.elemSetId.time_low = 0xDEAD;
    EXPECT_EQ(ACAPI_Database(APIDb_DeleteDatabaseID, &unknown), APIERR_BADPARS);

    // Outside an undoable command, the worksheet deletion works.
    EXPECT_EQ(ACAPI_Database(APIDb_DeleteDatabaseID, &doomed), NoError);
    EXPECT_TRUE(host().project().databasesOfType(APIWind_WorksheetID).empty());
    // The deletion was no undo entry: undoing the cut plane leaves the worksheet gone.
    ASSERT_TRUE(host().undo());
    EXPECT_TRUE(host().project().databasesOfType(APIWind_WorksheetID).empty());
}

TEST_F(ContractRulesTest, ASectionDrawingIsGeneratedByItsWindowAndZoomsGoToTheCurrentDatabase) {
    ASSERT_EQ(createCutPlane(0, 0, 10, 0), NoError);
    const API_DatabaseUnId section = lastOfType(APIDb_GetSectionDatabasesID);
    // A section whose window has not generated it yet cannot be made the current database.
    EXPECT_EQ(changeDatabase(APIWind_SectionID, section), APIERR_BADDATABASE);
    // Opening its window generates it; once the current database moves away, the section can be
    // made current again.
    ASSERT_EQ(changeWindow(APIWind_SectionID, section), NoError);
    ASSERT_EQ(changeDatabase(APIWind_FloorPlanID), NoError);
    EXPECT_EQ(changeDatabase(APIWind_SectionID, section), NoError);

    // The section window in front, the worksheet current: the worksheet is zoomed.
    const API_DatabaseUnId worksheet = newWorksheet("w");
    ASSERT_EQ(changeDatabase(APIWind_WorksheetID, worksheet), NoError);
    const API_Box box{1, 2, 3, 4};
    // The zoom goes to the current database, the worksheet, and not to the section window in
    // front; with no transformation there is no rebuild.
    ASSERT_EQ(ACAPI_Database(APIDb_SetZoomID, const_cast<API_Box*>(&box), nullptr), NoError);
    EXPECT_TRUE(host().project().database(worksheet)->zoom.has_value());
    EXPECT_FALSE(host().project().database(section)->zoom.has_value());
    EXPECT_EQ(host().project().database(worksheet)->rebuilds, 0);
    API_Tranmat transformation{};
    // With a transformation, the worksheet is rebuilt once.
    ASSERT_EQ(ACAPI_Database(APIDb_SetZoomID, const_cast<API_Box*>(&box), &transformation), NoError);
    EXPECT_EQ(host().project().database(worksheet)->rebuilds, 1);

    ASSERT_EQ(changeWindow(APIWind_3DModelID), NoError);
    // With the 3D window in front, the zoom is refused with APIERR_BADDATABASE.
    EXPECT_EQ(ACAPI_Database(APIDb_SetZoomID, const_cast<API_Box*>(&box), nullptr), APIERR_BADDATABASE);
}

TEST_F(ContractRulesTest, ACameraNamedInTheProjectionGivesThePerspective) {
    // Two cameras in one set that differ in position x: 5 for the first, 8 for the second.
    krx::sim::CameraRecord camera;
    camera.guid = host().project().newGuid();
    camera.set = host().project().newGuid();
    camera.persp.pos = {5, 5};
    camera.persp.target = {6, 6};
    camera.persp.viewCone = 40;
    host().project().cameras.push_back(camera);
    krx::sim::CameraRecord second = camera;
    second.guid = host().project().newGuid();
    second.persp.pos = {8, 8};
    host().project().cameras.push_back(second);

    // The requested perspective sits at x 1, so x afterwards shows which perspective won.
    API_3DProjectionInfo wanted{};
    wanted.isPersp = true;
    wanted.persp.pos = {1, 1};
    wanted.persp.target = {2, 2};
    wanted.persp.viewCone = 60;
    struct Case {
        const char* what;
        API_Guid cam;
        API_Guid set;
        GSErrCode result;
        double x;  // camera position x afterwards
    };
    const Case cases[] = {
        {"no camera: the given perspective", APINULLGuid, APINULLGuid, NoError, 1},
        {"the camera named", camera.guid, APINULLGuid, NoError, 5},
        {"the second camera named", second.guid, APINULLGuid, NoError, 8},
        {"the first camera of the set", APINULLGuid, camera.set, NoError, 5},
        {"a camera the project lacks: refused, the perspective stays", host().project().newGuid(),
         APINULLGuid, APIERR_BADPARS, 5},
    };
    // The cases run in order on one projection, so the refused case keeps the 5 the case before it
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        API_3DProjectionInfo info = wanted;
        info.camGuid = c.cam;
        info.actCamSet = c.set;
        EXPECT_EQ(ACAPI_Environment(APIEnv_Change3DProjectionSetsID, &info, nullptr), c.result);
        EXPECT_EQ(host().project().projection.persp.pos.x, c.x);
    }

    // Only switching: the perspective stays, only the kind changes.
    API_3DProjectionInfo axono = wanted;
    axono.isPersp = false;
    axono.persp.pos = {9, 9};
    bool onlySwitch = true;
    // onlySwitch keeps the stored perspective, so x stays 5 rather than 9, and only isPersp
    // changes.
    ASSERT_EQ(ACAPI_Environment(APIEnv_Change3DProjectionSetsID, &axono, &onlySwitch), NoError);
    EXPECT_FALSE(host().project().projection.isPersp);
    EXPECT_EQ(host().project().projection.persp.pos.x, 5);
}

TEST_F(ContractRulesTest, ASectionMarkerMustBeAnObject) {
    API_Element element{};
    element.header.typeID = API_CutPlaneID;
    API_ElementMemo memo{};
    API_SubElement marker{};
    marker.subType = APISubElement_MainMarker;
    // Defaults for a cut plane with one main-marker sub-element, each with its own memo.
    ASSERT_EQ(ACAPI_Element_GetDefaultsExt(&element, &memo, 1, &marker), NoError);
    // The section line's second main coordinate, making a two-point line.
    memo.sectionSegmentMainCoords[1] = {10, 0};
    element.cutPlane.nMainCoord = 2;
    // The marker is turned into a picture, which the host refuses as a marker.
    marker.subElem.header.typeID = API_PictureID;
    EXPECT_EQ(ACAPI_CallUndoableCommand("cut",
                                        [&] { return ACAPI_Element_CreateExt(&element, &memo, 1, &marker); }),
              APIERR_BADPARS);
    // Both memos are disposed after the refused creation, and the leak check then expects nothing
    // left over.
    ACAPI_DisposeElemMemoHdls(&memo);
    ACAPI_DisposeElemMemoHdls(&marker.memo);
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(ContractRulesTest, AListGivesBackTheValueItsTypeNamesAlthoughIntegerAndPointerShareStorage) {
    GSHandle list = nullptr;
    ASSERT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list), NoError);
    // A pointer and an integer go into one list; each read must give back the field its type
    // names.
    int object = 0;
    API_MDCLParameter pointer{};
    pointer.name = "p";
    pointer.type = MDCLPar_pointer;
    pointer.ptr_par = &object;
    API_MDCLParameter count{};
    count.name = "n";
    count.type = MDCLPar_int;
    count.int_par = -25;
    ASSERT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &pointer), NoError);
    ASSERT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &count), NoError);
    API_MDCLParameter read{};
    read.name = "p";
    ASSERT_EQ(ACAPI_Goodies(APIAny_GetMDCLParameterID, list, &read), NoError);
    EXPECT_EQ(read.ptr_par, &object);
    // Cleared before the second read, so a leftover pointer cannot pass for the integer.
    read = {};
    read.name = "n";
    ASSERT_EQ(ACAPI_Goodies(APIAny_GetMDCLParameterID, list, &read), NoError);
    EXPECT_EQ(read.int_par, -25);
    // Freeing takes the handle's address.
    ASSERT_EQ(ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &list), NoError);
}

TEST_F(ContractRulesTest, AnAddOnWhoseRegistrationFailsOffersNothing) {
    krx::sim::InProcessAddOn failing;
    failing.bundlePath = bundle_;
    // Registers a menu and a service, then fails; the host must drop both.
    failing.registerInterface = [] {
        ACAPI_Register_Menu(2, 0, MenuCode_UserDef, Menu_Flag_None);
        ACAPI_Register_SupportedService(FourCC("FAIL"), 1);
        return APIERR_GENERAL;
    };
    // Reset first, so the failing add-on is the only one the snapshot lists.
    host().reset();
    std::string error;
    // Attaching still returns a positive id, and the registration failure is reported through
    // error.
    ASSERT_GT(host().attachAddOn(failing, &error), 0);
    EXPECT_NE(error.find("RegisterInterface failed with " + std::to_string(APIERR_GENERAL)),
              std::string::npos)
        << error;
    EXPECT_TRUE(host().menuItems().empty());
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(host().snapshotJson())).object();
    ASSERT_EQ(root["addOns"].toArray().size(), 1);
    EXPECT_TRUE(root["addOns"].toArray().at(0).toObject()["services"].toArray().isEmpty());
    // The service it registered before failing is not offered: posting its command is refused.
    const API_ModulID mdid{kDeveloper, kLocal};
    // kDeveloper and kLocal come from HostFixture; the service's command is refused as
    // unsupported.
    EXPECT_EQ(ACAPI_Command_CallFromEventLoop(&mdid, FourCC("FAIL"), 1, nullptr, false, nullptr),
              APIERR_MODULCMDNOTSUPPORTED);
}

}  // namespace
