// Importing a row, checked in the project: what was created and where, which window is current at
// the end, and the log. The person makes the row's choices in its pop-ups and clicks its Import
// column, as in the palette.

#include "model-operations/CutPlanes.hpp"
#include "tests/palette/PaletteFixture.hpp"

namespace krx::palette::test {
namespace {

// Fixture for these tests: it adds readers over the simulated host project that `host()` exposes,
// so each test can check what an Import click created, where, and which window is current
// afterwards.
class ImportProcess : public PaletteTest {
protected:
    // The base setup runs first so that `set` acts on the fixture's settings. The duplicate
    // warning is then switched off, so every test here starts with that setting.
    void SetUp() override {
        PaletteTest::SetUp();
        set(keys::kWarnAboutDuplicates, false);
    }

    static API_DatabaseUnId databaseOf(const krx::sim::ElementRecord* element) { return element->database; }

    // Collects the destination box of every picture, in the order `elementsOfType` returns them.
    // The merger test compares this list index by index against its expected boxes, so that order
    // is what the expected lists are written in.
    static std::vector<API_Box> pictureBoxes() {
        std::vector<API_Box> boxes;
        for (const krx::sim::ElementRecord* picture : elementsOfType(API_PictureID)) {
            boxes.push_back(picture->element.picture.destBox);
        }
        return boxes;
    }

    // The window the simulated host holds as current. Tests read it after the click to see where
    // the import left the person.
    static const krx::sim::WindowRef& currentWindow() { return host().project().currentWindow; }
};

// Compares all four coordinates exactly. This is enough for the small whole numbers that the
// expected boxes use.
bool sameBox(const API_Box& a, const API_Box& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// Runs the same import twice, with the lock setting on and then off. Each pass ends by resetting
// the palette and the project so that both passes start from the same state.
TEST_F(ImportProcess, ANewSectionGetsItsCutPlaneAWorksheetThePicturesInOneGroupAndItsGhost) {
    for (bool lockImages : {true, false}) {
        SCOPED_TRACE(lockImages ? "locked" : "not locked");
        // Log checks below look only at lines written after this point, so lines left by the first
        // pass cannot satisfy the second.
        const std::size_t from = logSize();
        set(keys::kLockImages, lockImages);
        // The row is given the "(new) Section" reference and the "color" sheet, as if chosen in
        // its pop-ups.
        listRow(makeSection("S1", "{5A1}"), "(new) Section - S1", "color");
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(marks(), "x");

        const auto cutPlanes = elementsOfType(API_CutPlaneID);
        ASSERT_EQ(cutPlanes.size(), 1u);
        // The cut plane carries the section's id at the start of its user data. Only the first
        // five characters are compared, because "{5A1}" is five long.
        ASSERT_TRUE(cutPlanes[0]->userData.has_value());
        EXPECT_EQ(cutPlanes[0]->userData->data.substr(0, 5), "{5A1}");
        const auto worksheets = databasesOfType(APIWind_WorksheetID);
        ASSERT_EQ(worksheets.size(), 1u);
        EXPECT_EQ(worksheets[0]->name, GS::UniString("color"));
        EXPECT_EQ(worksheets[0]->ref, GS::UniString("S1"));

        const auto pictures = elementsOfType(API_PictureID);
        ASSERT_EQ(pictures.size(), 2u);
        // Two tiles lie side by side along x, each 2 wide and 1 high: the first spans 0 to 2 and
        // the second spans 2 to 4.
        EXPECT_TRUE(sameBox(pictures[0]->element.picture.destBox, {0, 0, 2, 1}));
        EXPECT_TRUE(sameBox(pictures[1]->element.picture.destBox, {2, 0, 4, 1}));
        for (const auto* picture : pictures) {
            EXPECT_EQ(picture->database, worksheets[0]->id);
            EXPECT_EQ(picture->element.header.layer, 3) << "the row's layer, Orthophotos";
            EXPECT_EQ(picture->element.header.locked, lockImages);
        }
        ASSERT_EQ(host().project().groups.size(), 1u);
        const krx::sim::GroupRecord& group = host().project().groups.begin()->second;
        EXPECT_EQ(group.members.size(), 2u);
        // The lock setting reaches the group as well as each picture inside it.
        EXPECT_EQ(host().project().groupLocked(group), lockImages);

        // The cut plane's linked database is the new section. The ghost puts it behind the
        // worksheet (parent worksheet, ghost section), and the import ends with that section as
        // the current window.
        const API_DatabaseUnId section = cutPlanes[0]->linkedDatabase;
        ASSERT_EQ(host().project().ghosts.size(), 1u);
        EXPECT_EQ(host().project().ghosts[0].parentDatabase, worksheets[0]->id);
        EXPECT_EQ(host().project().ghosts[0].ghostDatabase, section);
        EXPECT_EQ(currentWindow().type, APIWind_SectionID);
        EXPECT_EQ(currentWindow().id, section);
        for (const char* line :
             {"We need to switch to a story where we create the section", "Create new cutplane",
              "Create new worksheet", "Import tile images", "Create ghost record"}) {
            EXPECT_TRUE(loggedSince(from, line)) << line;
        }
        // On this path every window change succeeds, so no error line for it may appear.
        EXPECT_FALSE(loggedPrefix("APIDo_ChangeWindowID error: ", from));
        // The palette is closed before the project is replaced, then the two layers are pushed
        // back in the same order. This lets the second pass find the Orthophotos layer at the same
        // index as the first.
        closePalette();
        host().project() = krx::sim::Project::fresh();
        host().project().layers.push_back({"Walls", false});
        host().project().layers.push_back({"Orthophotos", false});
    }
}

// Same shape as the section case, but no cut plane is made. The elevation's linked database is
// both the ghost behind the worksheet and the window shown at the end.
TEST_F(ImportProcess, ANewElevationWithAWorksheetIsItsGhostAndTheWindowShownAtTheEnd) {
    listRow(makeSection("S1", "{5A1}"), "(new) Elevation - S1", "color");
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), "x");
    EXPECT_TRUE(elementsOfType(API_CutPlaneID).empty());
    const auto elevations = elementsOfType(API_ElevationID);
    ASSERT_EQ(elevations.size(), 1u);
    const auto worksheets = databasesOfType(APIWind_WorksheetID);
    ASSERT_EQ(worksheets.size(), 1u);
    for (const krx::sim::ElementRecord* picture : elementsOfType(API_PictureID)) {
        EXPECT_EQ(picture->database, worksheets[0]->id);
    }
    ASSERT_EQ(host().project().ghosts.size(), 1u);
    EXPECT_EQ(host().project().ghosts[0].parentDatabase, worksheets[0]->id);
    EXPECT_EQ(host().project().ghosts[0].ghostDatabase, elevations[0]->linkedDatabase);
    EXPECT_EQ(currentWindow().type, APIWind_ElevationID);
    EXPECT_EQ(currentWindow().id, elevations[0]->linkedDatabase);
}

// The section is made outside the palette first. Its database title is then the text the row
// chooses as its reference, like any existing section the person could pick.
TEST_F(ImportProcess, AnExistingSectionIsShownBehindTheWorksheetWhichStaysOpen) {
    const krx::Section other = makeSection("South", "{S}");
    Do_CreateCutPlane(&other, 0);
    const auto cutPlanes = elementsOfType(API_CutPlaneID);
    ASSERT_EQ(cutPlanes.size(), 1u);
    const API_DatabaseUnId existing = cutPlanes[0]->linkedDatabase;
    // The title is turned into a C string because `listRow` takes the reference as `const char*`.
    const std::string title = host().project().database(existing)->title().ToCStr().str();

    listRow(makeSection("N", "{1}"), title.c_str(), "color");
    const std::size_t from = logSize();
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), "x");
    // An existing reference is reused, so the cut plane count stays at the one made above.
    EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), 1u) << "nothing new";
    const auto worksheets = databasesOfType(APIWind_WorksheetID);
    ASSERT_EQ(worksheets.size(), 1u);
    ASSERT_EQ(host().project().ghosts.size(), 1u);
    EXPECT_EQ(host().project().ghosts[0].ghostDatabase, existing);
    // No new section to go back to: the host refuses the empty window and the worksheet stays open.
    EXPECT_TRUE(loggedPrefix("APIDo_ChangeWindowID error: ", from));
    EXPECT_EQ(currentWindow().type, APIWind_WorksheetID);
    EXPECT_EQ(currentWindow().id, worksheets[0]->id);
}

// Both cases start in the 3D window. The final check then shows that a layout import with a
// worksheet returns to the window that was open before the click.
TEST_F(ImportProcess, ALayoutWithAWorksheetEndsInTheWindowThatWasOpen) {
    struct Case {
        const char* reference;  // null: the row's own empty reference
        bool floorPlanGhost;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"To stories", true}}) {
        SCOPED_TRACE(c.reference ? c.reference : "no reference");
        API_WindowInfo model3D{APIWind_3DModelID, 0, {}};
        ASSERT_EQ(ACAPI_Automate(APIDo_ChangeWindowID, &model3D), NoError);
        // Both the reference and the sheet may be null, which keeps the row's own choices. For the
        // layout section the worksheet is then named "layout".
        listRow(makeSection("Plan", "{1}", true), c.reference, nullptr);
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(marks(), "x");

        const auto worksheets = databasesOfType(APIWind_WorksheetID);
        ASSERT_EQ(worksheets.size(), 1u);
        EXPECT_EQ(worksheets[0]->name, GS::UniString("layout"));
        EXPECT_TRUE(elementsOfType(API_CutPlaneID).empty());
        EXPECT_EQ(elementsOfType(API_PictureID).size(), 2u);
        // A ghost exists only when the row points at the stories. It then shows the floor plan
        // behind the worksheet; with no reference, nothing is ghosted.
        ASSERT_EQ(host().project().ghosts.size(), c.floorPlanGhost ? 1u : 0u);
        if (c.floorPlanGhost) {
            EXPECT_EQ(host().project().ghosts[0].ghostDatabase, host().project().floorPlanId);
            EXPECT_EQ(host().project().ghosts[0].parentDatabase, worksheets[0]->id);
        }
        EXPECT_EQ(currentWindow().type, APIWind_3DModelID);
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

// With worksheets off, the reference decides the target. A layout goes into the current floor
// plan, or onto the chosen story (story 1 for "1. First Floor"). A section or an elevation goes
// into the database of the element it creates.
TEST_F(ImportProcess, WithoutAWorksheetThePicturesGoWhereTheReferenceSays) {
    struct Case {
        const char* what;
        bool layout;
        const char* reference;  // null: the row's own
        API_WindowTypeID window;
        API_ElemTypeID created;  // the cut plane or elevation made, or the zombie type for none
        Int16 story;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"a layout into the open window", true, nullptr, APIWind_FloorPlanID, API_ZombieElemID, 0, {}},
        {"a layout onto a story", true, "1. First Floor", APIWind_FloorPlanID, API_ZombieElemID, 1, {}},
        {"a new section", false, nullptr, APIWind_SectionID, API_CutPlaneID, 0, {"Create new cutplane"}},
        {"a new elevation",
         false,
         "(new) Elevation - N",
         APIWind_ElevationID,
         API_ElevationID,
         0,
         {"Create new elevation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t from = logSize();
        set(keys::kCreateWorksheets, false);
        listRow(makeSection("N", "{1}", c.layout), c.reference, nullptr);
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(marks(), "x");

        EXPECT_TRUE(databasesOfType(APIWind_WorksheetID).empty());
        EXPECT_EQ(currentWindow().type, c.window);
        EXPECT_EQ(host().project().currentStory, c.story);
        const auto pictures = elementsOfType(API_PictureID);
        ASSERT_EQ(pictures.size(), 2u);
        // The zombie type marks the cases where nothing is created, so the pictures must land in
        // the floor plan database instead.
        if (c.created == API_ZombieElemID) {
            EXPECT_TRUE(elementsOfType(API_CutPlaneID).empty());
            EXPECT_EQ(pictures[0]->database, host().project().floorPlanId);
        } else {
            const auto created = elementsOfType(c.created);
            ASSERT_EQ(created.size(), 1u);
            EXPECT_EQ(pictures[0]->database, created[0]->linkedDatabase);
            EXPECT_EQ(currentWindow().id, created[0]->linkedDatabase);
        }
        for (const char* line : c.lines) {
            EXPECT_TRUE(loggedSince(from, line)) << line;
        }
        // None of these paths may log any window change message, whether or not it is an error.
        EXPECT_FALSE(loggedPrefix("APIDo_ChangeWindowID", from));
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

// An existing elevation is reached through its title. The import first tries to open it as a
// section, which the host refuses, and then retries it as an elevation.
TEST_F(ImportProcess, AnExistingElevationIsOpenedAsASectionFirstThenAsAnElevation) {
    set(keys::kCreateWorksheets, false);
    const krx::Section other = makeSection("East", "{E}");
    Do_CreateElevation(&other, 0);
    const auto elevations = elementsOfType(API_ElevationID);
    ASSERT_EQ(elevations.size(), 1u);
    const API_DatabaseUnId elevation = elevations[0]->linkedDatabase;
    const std::string title = host().project().database(elevation)->title().ToCStr().str();

    listRow(makeSection("N", "{1}"), title.c_str(), nullptr);
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), "x");
    // The refusal is logged with the host's numeric error code appended, which is why the expected
    // text is built with `to_string`.
    EXPECT_TRUE(logged("APIDo_ChangeWindowID section error: " + std::to_string(APIERR_BADDATABASE)));
    EXPECT_TRUE(logged("Try again with elevation"));
    EXPECT_EQ(currentWindow().type, APIWind_ElevationID);
    EXPECT_EQ(currentWindow().id, elevation);
    const auto pictures = elementsOfType(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->database, elevation);
    EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), 0u);
}

// With merger import on, a merger whose id and sheet type match the row replaces the section's
// tiles. Any other case falls back to the normal tiles and logs why.
TEST_F(ImportProcess, AMergerReplacesTheSectionTilesShiftedByTheSectionSheetsTranslation) {
    struct Case {
        const char* what;
        bool withMerger;
        krx::Sheet::SheetType mergerType;
        std::vector<API_Box> boxes;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"a merger of that type",
         true,
         krx::Sheet::COLOR,
         {{10, 10, 20, 20}},
         {"Import Merger instead of Layout/Section"}},
        {"a merger of another type",
         true,
         krx::Sheet::SHADING,
         {{0, 0, 2, 1}, {2, 0, 4, 1}},
         {"Merger Sheet type not available - use Section",
          "Tried to import merger, but failed - use normal section"}},
        {"no merger",
         false,
         krx::Sheet::COLOR,
         {{0, 0, 2, 1}, {2, 0, 4, 1}},
         {"Tried to import merger, but failed - use normal section"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t from = logSize();
        set(keys::kImportMerger, true);
        krx::Section section = makeSection("N", "{P}");
        std::vector<krx::Sheet> sheets = section.sheets();
        for (krx::Sheet& sheet : sheets) {
            // Puts a translation of (1, 2, 3) into the last column of every sheet's projection
            // matrix. For example, the merger corners (11, 12) and (21, 22) minus (1, 2) give the
            // expected box of 10, 10 to 20, 20.
            sheet.projectionMatrix(0, 3) = 1;
            sheet.projectionMatrix(1, 3) = 2;
            sheet.projectionMatrix(2, 3) = 3;
        }
        section.setSheets(sheets);
        listRow(section, nullptr, "color");
        if (c.withMerger) {
            // The merger carries the same id "{P}" as the section; only its sheet type varies
            // between the cases.
            palette()->addNewMerger(
                makeMerger("{P}", c.mergerType, krx::Point3d(11, 12, 3), krx::Point3d(21, 22, 3)));
        }
        ASSERT_TRUE(clickImport(1));
        const std::vector<API_Box> boxes = pictureBoxes();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(sameBox(boxes[i], c.boxes[i])) << i << ": " << boxes[i].xMin << " " << boxes[i].yMin;
        }
        for (const char* line : c.lines) {
            // Each listed log line must appear exactly once since `from`, so a fallback reason
            // that was written twice would also fail.
            EXPECT_EQ(loggedCount(line, from), 1u) << line;
        }
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

// Each case makes the simulated host refuse one named call a given number of times. It then checks
// whether the row is marked and how many pictures and ghosts remain, along with the log lines and
// the single alert line, if any.
TEST_F(ImportProcess, HostRefusalsOnTheWayAreLoggedAndStopOnlyWhereNothingCanBePlaced) {
    struct Case {
        const char* what;
        const char* call;
        int count;
        bool marked;
        std::size_t pictures;
        std::size_t ghosts;
        std::vector<std::string> lines;
        const char* told;  // the row's line of the alert; null: none shown
    };
    // Refused calls report APIERR_GENERAL, and several expected log lines end with that code as
    // text.
    const std::string code = std::to_string(APIERR_GENERAL);
    const std::vector<Case> cases = {
        {"the worksheet",
         "NDAT",
         1,
         false,
         0,
         0,
         {"Generating independent worksheet failed with error: " + code,
          "Creating the worksheet went wrong - return"},
         "N: 0 of 2 tiles placed - the worksheet could not be created"},
        {"the listing after the new cut plane",
         "GSDI",
         1,
         true,
         2,
         1,
         {"APIDb_GetWorksheetDatabasesID error: " + code, "APIDo_ChangeWindowID error: "},
         nullptr},
        {"the listing for the ghost too",
         "GSDI",
         2,
         true,
         2,
         0,
         {"Found no section database to ghost reference to, abandon"},
         "N: 2 of 2 tiles placed - the reference could not be shown behind the worksheet"},
        {"the ghost", "CGRE", 1, true, 2, 0, {"error APIEnv_CreateGhostRecordID" + code}, nullptr},
        {"a tile",
         "GX::ImageBase::GetFileInfo",
         1,
         true,
         1,
         1,
         {"Tile cannot be placed: " + code + " " + KRX_PALETTE_TEST_TILE},
         "N: 1 of 2 tiles placed - the program refused a picture"},
        {"a picture",
         "ACAPI_Element_Create",
         1,
         true,
         1,
         1,
         {"ACAPI_Element_Create error: " + code},
         "N: 1 of 2 tiles placed - the program refused a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t from = logSize();
        listRow(makeSection("N", "{1}"), nullptr, "color");
        // `failNext` arms a refusal for the next `count` calls of `call`. For example, "GSDI" with
        // a count of 2 also refuses the second listing, which the ghost needs, so no ghost is made
        // and the alert names the reference.
        host().failNext(c.call, c.count, APIERR_GENERAL);
        // An answer is queued only when the case expects an alert, matching the check that exactly
        // zero or one alerts appear.
        if (c.told != nullptr) {
            driver.answerNextAlert("OK");
        }
        ASSERT_TRUE(clickImport(1));
        // Any refusal the import did not use is cleared, so it cannot hit the cleanup or the next
        // case.
        host().clearFaults();
        EXPECT_EQ(marks(), c.marked ? "x" : " ");
        // The cut plane is made before any refused step, so it remains even when the worksheet
        // fails and the row stays unmarked.
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), 1u) << "a new cut plane stays";
        EXPECT_EQ(elementsOfType(API_PictureID).size(), c.pictures);
        EXPECT_EQ(host().project().ghosts.size(), c.ghosts);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(loggedPrefix(line, from)) << line;
        }
        // The "row stays unmarked" line is logged exactly when the row is left unmarked, and never
        // otherwise.
        EXPECT_EQ(loggedSince(from, "Import failed, row stays unmarked: N"), !c.marked);
        const auto& alerts = Toolkit::instance().alerts();
        ASSERT_EQ(alerts.size(), c.told != nullptr ? 1u : 0u);
        if (c.told != nullptr) {
            EXPECT_EQ(alerts.back().smallText, std::string(c.told) + "\nThe debug log has the details.");
        }
        closePalette();
        host().project() = krx::sim::Project::fresh();
        // The toolkit is reset so its recorded alerts are cleared. Without this, the next case's
        // count of zero or one alert would include this one.
        Toolkit::instance().reset();
    }
}

// A row whose sheet cannot be imported stays unmarked and listed, even with remove-after-import
// switched on.
TEST_F(ImportProcess, AFailedImportLeavesTheRowUnmarkedAndListedToTryAgain) {
    struct Case {
        const char* what;
        bool createWorksheets;
        krx::Section section;
        const char* sheet;
        std::string line;
    };
    // The section holds a COLOR sheet and an UNKNOWN one; the row chooses the unknown sheet.
    krx::Section withUnknownSheet = makeSection("N", "{1}", false, {krx::Sheet::COLOR, krx::Sheet::UNKNOWN});
    const std::vector<Case> cases = {
        {"an unknown sheet, with worksheet", true, withUnknownSheet, "unknown",
         "Sheet type unknown - return"},
        {"an unknown sheet, without worksheet", false, withUnknownSheet, "unknown",
         "Sheet type unknown - return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t from = logSize();
        set(keys::kCreateWorksheets, c.createWorksheets);
        set(keys::kRemoveOrthophotoFromListAfterImport, true);
        listRow(c.section, nullptr, c.sheet);
        driver.answerNextAlert("OK");
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(marks(), " ");
        // The row is still listed, and the check at the end of this loop confirms that its removal
        // was never logged.
        EXPECT_EQ(shownNames(), std::vector<std::string>{"N"});
        EXPECT_NE(driver.renderAlerts().find("N: 0 of 0 tiles placed - the sheet is not in the section"),
                  std::string::npos)
            << driver.renderAlerts();
        EXPECT_TRUE(elementsOfType(API_PictureID).empty());
        EXPECT_TRUE(loggedSince(from, c.line)) << c.line;
        EXPECT_TRUE(loggedSince(from, "Import failed, row stays unmarked: N"));
        EXPECT_FALSE(loggedSince(from, "Remove item: 1 N"));
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

TEST_F(ImportProcess, AReferenceTheRowCannotHaveStopsTheImportBeforeAnythingIsMade) {
    // Listed while worksheets were on (no reference), imported after they were switched off: a
    // layout without worksheet needs the open window or a story.
    listRow(makeSection("Plan", "{1}", true), nullptr, nullptr);
    set(keys::kCreateWorksheets, false);
    // The undo count is taken before the click. An equal count afterwards shows the import stopped
    // before it created anything.
    const std::size_t undoEntries = host().undoNames().size();
    driver.answerNextAlert("OK");
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), " ");
    EXPECT_TRUE(logged("Reference target unknown - return: "));
    EXPECT_NE(driver.renderAlerts().find("Plan: 0 of 2 tiles placed - the reference is not in the project"),
              std::string::npos)
        << driver.renderAlerts();
    EXPECT_EQ(host().undoNames().size(), undoEntries);
    EXPECT_TRUE(databasesOfType(APIWind_WorksheetID).empty());
}

// The project's sections change under the palette: one made again after the person deleted it has
// a new database under the same title, and a row that chooses that title reaches the new one.
TEST_F(ImportProcess, ASectionMadeAgainIsReachedUnderItsTitle) {
    // Runs with worksheets off and then on. With both delete settings on, deleting A from the
    // project removes its cut plane; a fresh import of A then gives a new section database under
    // the same title.
    for (bool createWorksheets : {false, true}) {
        SCOPED_TRACE(createWorksheets ? "with worksheet" : "without worksheet");
        set(keys::kCreateWorksheets, createWorksheets);
        set(keys::kDeleteSection, true);
        set(keys::kDeleteWorksheet, true);
        openPalette();
        addRows({makeSection("A", "{A}"), makeSection("B", "{B}")});
        ASSERT_TRUE(clickImport(1));
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 2, kNameX));  // lists "Korvex A"
        // Row 1 is selected again so the context menu's delete acts on it.
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
        ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 1,
                                               Driver::chooseText("Delete selected from project")));
        ASSERT_TRUE(elementsOfType(API_CutPlaneID).empty());
        // A's row is imported again after the deletion, which creates a new cut plane and
        // database; `again` records it.
        ASSERT_TRUE(clickImport(1));  // made again
        const auto cutPlanes = elementsOfType(API_CutPlaneID);
        ASSERT_EQ(cutPlanes.size(), 1u);
        const API_DatabaseUnId again = cutPlanes[0]->linkedDatabase;

        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 2, kNameX));
        // B's reference is set by A's title, so B must reach the database made again and not the
        // deleted one.
        ASSERT_TRUE(driver.choosePopupItem(panel_, KRX_PALETTE_REFERENCE_POPUP, "Korvex A"))
            << driver.lastError() << "\n"
            << render();
        ASSERT_TRUE(clickImport(2));
        EXPECT_EQ(marks(), "xx");
        if (createWorksheets) {
            const auto worksheets = databasesOfType(APIWind_WorksheetID);
            ASSERT_EQ(worksheets.size(), 2u);
            ASSERT_EQ(host().project().ghosts.size(), 2u);
            // B's worksheet is the second one, and its ghost points at the section that was made
            // again.
            EXPECT_EQ(host().project().ghosts[1].parentDatabase, worksheets[1]->id);
            EXPECT_EQ(host().project().ghosts[1].ghostDatabase, again);
        } else {
            EXPECT_EQ(currentWindow().id, again);
            std::size_t inSection = 0;
            for (const krx::sim::ElementRecord* picture : elementsOfType(API_PictureID)) {
                inSection += picture->database == again ? 1 : 0;
            }
            // Without worksheets, both rows place their two pictures straight into the section
            // made again: 2 + 2 = 4.
            EXPECT_EQ(inSection, 4u) << "A's pictures and B's";
        }
        // The same reset as the first test, plus a toolkit reset, so the second pass starts
        // without layers missing or alerts left over.
        closePalette();
        host().project() = krx::sim::Project::fresh();
        host().project().layers.push_back({"Walls", false});
        host().project().layers.push_back({"Orthophotos", false});
        Toolkit::instance().reset();
    }
}

}  // namespace
}  // namespace krx::palette::test
