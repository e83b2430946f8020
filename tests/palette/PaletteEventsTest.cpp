// What the person does in the palette: sorting by a header, searching, the hot keys, the pop-ups of
// several selected rows, the Import column with its duplicate warning, and the list's context menu.

#include "tests/palette/PaletteFixture.hpp"

namespace krx::palette::test {
namespace {

using Names = std::vector<std::string>;
using PaletteEvents = PaletteTest;

// Row numbers name the order of insertion (beta 1, Gamma 2, alpha 3). Beta gets Zinc, alpha gets
// Walls and Gamma keeps Orthophotos, so sorting by layer name gives Gamma, alpha, beta. Sorting by
// element name gives alpha, beta, Gamma, which shows the name sort ignores case: a plain byte
// order would put Gamma first.
TEST_F(PaletteEvents, EachHeaderClickSortsByItsColumnAndTurnsTheOrderRoundOnTheSameColumn) {
    // Zinc comes after Walls and Orthophotos in the project's layer order. Their index order
    // (Walls, Orthophotos, Zinc) differs from their name order (Orthophotos, Walls, Zinc), so the
    // expected orders below prove the sort uses the layer's name, not its index.
    host().project().layers.push_back({"Zinc", false});
    openPalette();
    addRows({makeSection("beta", "{2}"), makeSection("Gamma", "{3}"), makeSection("alpha", "{1}")});
    const std::pair<short, const char*> layers[] = {{1, "Zinc"}, {3, "Walls"}};
    for (const auto& [row, layer] : layers) {
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, row, kNameX));
        ASSERT_TRUE(driver.choosePopupItem(panel_, KRX_PALETTE_LAYER_POPUP, layer)) << driver.lastError();
    }

    struct Step {
        short header;
        Names order;
        const char* arrowed;    // the header text with its arrow
        const char* unarrowed;  // a header that lost its arrow, or null
    };
    // Header 1 is the element name and header 6 the layer name. The third step repeats the first:
    // a third click on the same header turns the order back to ascending. Changing to another
    // column starts ascending, and the arrow moves off the previous header.
    const Step steps[] = {
        {1, {"alpha", "beta", "Gamma"}, "| Element name ^ |", nullptr},
        {1, {"Gamma", "beta", "alpha"}, "| Element name v |", nullptr},
        {1, {"alpha", "beta", "Gamma"}, "| Element name ^ |", nullptr},
        {6, {"Gamma", "alpha", "beta"}, "| Layer name ^ |", "| Element name |"},
        {6, {"beta", "alpha", "Gamma"}, "| Layer name v |", "| Element name |"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arrowed);
        ASSERT_TRUE(driver.clickHeaderItem(panel_, KRX_PALETTE_LIST, step.header)) << driver.lastError();
        EXPECT_EQ(shownNames(), step.order);
        const std::string header = listLines().front();
        EXPECT_NE(header.find(step.arrowed), std::string::npos) << header;
        if (step.unarrowed != nullptr) {
            EXPECT_NE(header.find(step.unarrowed), std::string::npos) << header;
        }
        // Each sort leaves no row selected, even after the pop-up selections made above.
        EXPECT_TRUE(selectedRows().empty());
    }

    // A row that arrives while the list is sorted goes to the end until the next sort.
    addRows({makeSection("aardvark", "{4}")});
    // The last order was layer name descending (beta, alpha, Gamma). The new row is appended after
    // it, although by name or by its default layer it would sort elsewhere.
    EXPECT_EQ(shownNames(), (Names{"beta", "alpha", "Gamma", "aardvark"}));
}

// The expected rows follow from substring matching. "NORTH" is found at the start of "North wall",
// inside "Far northeast" and at the end of "Big NORTH". "all" is found in "wall" and "Hall". "ŁĄK"
// matches "Łąka" only if the case folding goes beyond ASCII.
TEST_F(PaletteEvents, TheSearchSelectsTheRowsWhoseNameHoldsTheTextInAnyCase) {
    struct Case {
        const char* text;
        std::vector<short> selected;
    };
    const Case cases[] = {
        {"NORTH", {1, 2, 3}},  // at the start, in the middle, at the end
        {"all", {1, 5}},
        {"xyz", {}},
        {"ŁĄK", {6}},  // the host's case rules cover the letters of the German and Polish texts
        {"", {}},      // an empty search selects nothing
    };
    openPalette();
    addRows({makeSection("North wall", "{1}"), makeSection("Far northeast", "{2}"),
             makeSection("Big NORTH", "{3}"), makeSection("South", "{4}"), makeSection("Hall", "{5}"),
             makeSection("Łąka", "{6}")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Row 4 (South) is selected before every search, so each expected list also shows the
        // search replaces the selection. For "xyz" and "" the selection ends empty rather than
        // staying at row 4.
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 4, kNameX));
        ASSERT_TRUE(driver.typeText(panel_, KRX_PALETTE_SEARCH_EDIT, c.text));
        ASSERT_TRUE(driver.pressButton(panel_, KRX_PALETTE_SEARCH_BUTTON));
        EXPECT_EQ(selectedRows(), c.selected);
        EXPECT_EQ(shownNames().size(), 6u) << "the search neither filters nor reorders";
    }
}

// "sou" matches only row 2 (South). Row 1 is clicked first, so an expected {1} means no search
// ran. Only Return or Enter while the search field has focus runs the search and consumes the key;
// Return in the list and Escape are passed on.
TEST_F(PaletteEvents, TheConfirmKeysSearchOnlyFromTheSearchField) {
    struct Case {
        const char* what;
        Driver::Key key;
        bool inSearchField;
        bool processed;
        std::vector<short> selected;
    };
    const Case cases[] = {
        {"Return in the search field", DG::Key::Return, true, true, {2}},
        {"Enter in the search field", DG::Key::Enter, true, true, {2}},
        {"Return in the list", DG::Key::Return, false, false, {1}},
        {"Escape in the search field", DG::Key::Escape, true, false, {1}},
    };
    openPalette();
    addRows({makeSection("North", "{1}"), makeSection("South", "{2}")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
        ASSERT_TRUE(driver.typeText(panel_, KRX_PALETTE_SEARCH_EDIT, "sou"));
        if (!c.inSearchField) {
            ASSERT_TRUE(driver.focusItem(panel_, KRX_PALETTE_LIST));
        }
        ASSERT_TRUE(driver.pressKey(panel_, c.key)) << driver.lastError();
        EXPECT_EQ(driver.keyProcessed(), c.processed);
        EXPECT_EQ(selectedRows(), c.selected);
        if (c.processed) {
            // After a search triggered by a key, the rendering shows the keyboard focus on the
            // list.
            EXPECT_NE(render().find("[8] MultiSelList, 2 rows (focus)"), std::string::npos) << render();
        }
    }
}

// Rows 3 and 1 are selected; row 2 is not, so it keeps the default Orthophotos layer. The log
// holds one "Selected item" line per selected row, with its number and name.
TEST_F(PaletteEvents, APopUpChoiceGoesToEverySelectedRowWithoutReordering) {
    openPalette();
    addRows({makeSection("A", "{1}"), makeSection("B", "{2}"), makeSection("C", "{3}")});
    ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {3, 1}));
    ASSERT_TRUE(driver.choosePopupItem(panel_, KRX_PALETTE_LAYER_POPUP, "Walls")) << driver.lastError();

    const std::vector<std::string> rows = rowLines();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].find("| Walls "), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].find("| Walls "), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("| Orthophotos "), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("| Walls "), std::string::npos) << rows[2];
    EXPECT_EQ(shownNames(), (Names{"A", "B", "C"}));
    EXPECT_TRUE(logged("User control layer changed - update sorted list: 2"));
    EXPECT_TRUE(logged("Selected item: 1 A"));
    EXPECT_TRUE(logged("Selected item: 3 C"));

    // The rows keep the choice: a rebuild shows it again.
    palette()->RebuildListContent();
    EXPECT_NE(rowLines()[2].find("| Walls "), std::string::npos);
}

// The click goes to the Import cell of the last selected row. In the second case rows 1, 2 and 4
// are all imported and then leave the list, leaving N3 with a blank mark. In the first case only
// row 2 is marked, giving " x  ".
TEST_F(PaletteEvents, TheImportColumnImportsEverySelectedUnmarkedRow) {
    struct Case {
        const char* what;
        std::vector<short> selected;
        bool removeAfterImport;
        Names namesAfter;
        std::string marksAfter;
    };
    const Case cases[] = {
        {"one row", {2}, false, {"N1", "N2", "N3", "N4"}, " x  "},
        {"three rows, taken out of the list", {1, 2, 4}, true, {"N3"}, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(keys::kRemoveOrthophotoFromListAfterImport, c.removeAfterImport);
        set(keys::kWarnAboutDuplicates, false);
        openPalette();
        addRows({makeSection("N1", "{1}"), makeSection("N2", "{2}"), makeSection("N3", "{3}"),
                 makeSection("N4", "{4}")});
        ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, c.selected));
        ASSERT_TRUE(clickImport(c.selected.back())) << driver.lastError();

        EXPECT_EQ(shownNames(), c.namesAfter);
        EXPECT_EQ(marks(), c.marksAfter);
        // Each imported row adds exactly one cut plane element and one worksheet database, so both
        // counts equal the number of selected rows.
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), c.selected.size());
        EXPECT_EQ(databasesOfType(APIWind_WorksheetID).size(), c.selected.size());
        closePalette();
        // A fresh project makes the element and database counts of the next case start from zero.
        host().project() = krx::sim::Project::fresh();
    }
}

// The click offsets bracket both edges of the column. 527 falls outside it, 528 and 579 inside it,
// and 580 still counts, so the hit test includes the end.
TEST_F(PaletteEvents, TheImportColumnReachesFromItsBeginToItsEndBothIncluded) {
    struct Case {
        short offset;
        std::string mark;
    };
    // The resource's list: the Import column is tab field 8, 528 to 580.
    const Case cases[] = {{527, " "}, {528, "x"}, {579, "x"}, {580, "x"}};
    set(keys::kWarnAboutDuplicates, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        openPalette();
        addRows({makeSection("N1", "{1}")});
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, c.offset)) << driver.lastError();
        EXPECT_EQ(marks(), c.mark);
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), c.mark == "x" ? 1u : 0u);
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

// The first click imports the row. The second click on the now marked row only clears its mark.
// The undo count, the cut plane and the whole project snapshot stay unchanged, so nothing is
// undone or deleted.
TEST_F(PaletteEvents, ClickingAMarkedRowClearsTheMarkAndLeavesTheProject) {
    set(keys::kWarnAboutDuplicates, false);
    openPalette();
    addRows({makeSection("N1", "{1}")});
    ASSERT_TRUE(clickImport(1));
    ASSERT_EQ(marks(), "x");
    const std::string project = host().snapshotJson();
    const std::size_t undoEntries = host().undoNames().size();

    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), " ");
    EXPECT_EQ(host().undoNames().size(), undoEntries);
    EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), 1u);
    EXPECT_EQ(host().snapshotJson(), project);

    // A click in another column only selects.
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, 200));
    EXPECT_EQ(marks(), " ");
    EXPECT_EQ(host().undoNames().size(), undoEntries);
}

// Three clicks per case. The first imports N1, the second only unmarks it, and the third finds an
// element named N1 already in the project. Only that third click can raise the duplicate alert.
// "Create anyway" and "not warned" both end with two cut planes. "Abort" keeps one, leaves the row
// unmarked and logs the cancel.
TEST_F(PaletteEvents, ADuplicateIsImportedAgainOnlyWhenThePersonSaysSo) {
    struct Case {
        const char* what;
        bool warn;           // warnAboutDuplicates
        const char* answer;  // the button pressed, null when no alert may appear
        std::size_t cutPlanes;
        std::string mark;
        bool cancelled;
    };
    const Case cases[] = {
        {"not warned", false, nullptr, 2, "x", false},
        {"create anyway", true, "Create anyway", 2, "x", false},
        {"abort", true, "Abort", 1, " ", true},  // last: the log keeps what earlier cases wrote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(keys::kWarnAboutDuplicates, c.warn);
        openPalette();
        addRows({makeSection("N1", "{1}")});
        ASSERT_TRUE(clickImport(1));  // not yet in the project: no warning
        ASSERT_TRUE(clickImport(1));  // unmarked again
        // No alert may appear before the third click, so any alert rendered afterwards belongs to
        // the duplicate check alone.
        ASSERT_TRUE(driver.renderAlerts().empty());

        if (c.answer != nullptr) {
            driver.answerNextAlert(c.answer);
        }
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(driver.renderAlerts(),
                  c.answer == nullptr
                      ? std::string()
                      : std::string("Warning \"Duplicate element found\" \"An element with "
                                    "that name already exist.\" [Create anyway] [Abort] -> ") +
                            c.answer + "\n");
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), c.cutPlanes);
        EXPECT_EQ(marks(), c.mark);
        EXPECT_EQ(logged("Pressed cancel"), c.cancelled);
        // The row keeps its state through a sort and rebuild.
        ASSERT_TRUE(driver.clickHeaderItem(panel_, KRX_PALETTE_LIST, 1));
        EXPECT_EQ(marks(), c.mark);
        closePalette();
        host().project() = krx::sim::Project::fresh();
        // Resetting the toolkit clears the recorded alerts, so the next case's comparison of
        // renderAlerts starts from nothing.
        Toolkit::instance().reset();
    }
}

// Both rows are imported first, then row 1 alone is selected. "from list" removes only the row and
// keeps its cut plane and worksheet, whatever the delete settings are. "from project" keeps the
// row, clears its mark and deletes only what kDeleteSection and kDeleteWorksheet allow. "list and
// project" with only kDeleteSection set removes the row and its cut plane but keeps the worksheet.
TEST_F(PaletteEvents, TheContextMenuRemovesRowsAndDeletesFromTheProjectAsChosen) {
    struct Case {
        const char* command;
        bool deleteSection;
        bool deleteWorksheet;
        Names namesAfter;
        std::string marksAfter;
        std::size_t cutPlanes;
        std::size_t worksheets;
        const char* logLine;
    };
    const Case cases[] = {
        {"Delete selected from list", true, true, {"N2"}, "x", 2, 2, "DeleteFromList"},
        {"Delete selected from project", false, false, {"N1", "N2"}, " x", 2, 2, "Delete from project"},
        {"Delete selected from project", true, true, {"N1", "N2"}, " x", 1, 1, "Delete from project"},
        {"Delete selected from list and project",
         true,
         false,
         {"N2"},
         "x",
         1,
         2,
         "Delete from list and project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.deleteSection ? " section" : "") +
                     (c.deleteWorksheet ? " worksheet" : ""));
        set(keys::kWarnAboutDuplicates, false);
        set(keys::kDeleteSection, c.deleteSection);
        set(keys::kDeleteWorksheet, c.deleteWorksheet);
        openPalette();
        addRows({makeSection("N1", "{1}"), makeSection("N2", "{2}")});
        ASSERT_TRUE(clickImport(1));
        ASSERT_TRUE(clickImport(2));
        ASSERT_EQ(marks(), "xx");

        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
        ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 1, Driver::chooseText(c.command)))
            << driver.lastError();
        EXPECT_EQ(shownNames(), c.namesAfter);
        EXPECT_EQ(marks(), c.marksAfter);
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), c.cutPlanes);
        EXPECT_EQ(databasesOfType(APIWind_WorksheetID).size(), c.worksheets);
        EXPECT_TRUE(logged(c.logLine));
        // Every command ends with no row selected.
        EXPECT_TRUE(selectedRows().empty());
        closePalette();
        host().project() = krx::sim::Project::fresh();
        Toolkit::instance().reset();
    }
}

// With nothing selected, the menu still opens with all three entries and the choice is recorded.
// No row is removed.
TEST_F(PaletteEvents, TheContextMenuWithoutASelectionOnlyRebuildsTheList) {
    openPalette();
    addRows({makeSection("N1", "{1}"), makeSection("N2", "{2}")});
    ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 0,
                                           Driver::chooseText("Delete selected from list and project")));
    EXPECT_EQ(shownNames(), (Names{"N1", "N2"}));
    EXPECT_EQ(driver.renderMenus(),
              "Menu \"-\": [Delete selected from list] [Delete selected from project] [Delete selected from "
              "list and "
              "project] -> \"Delete selected from list and project\"\n");

    // Choosing nothing changes nothing either.
    ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {1}));
    // With row 1 selected, dismissing the menu keeps both the rows and the selection.
    ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 1, Driver::chooseNothing()));
    EXPECT_EQ(shownNames(), (Names{"N1", "N2"}));
    EXPECT_EQ(selectedRows(), std::vector<short>{1});
}

// An observer whose pop-up step fails, as any step inside a suspended-drawing bracket may.
class FailingObserver : public LayerObserver {
public:
    using LayerObserver::LayerObserver;
    // The exception escapes from inside the selection handling. The test below checks that the
    // drawing bracket still closes.
    void SetPopUpAfterSelection() override { throw std::runtime_error("pop-ups failed"); }
};

TEST_F(PaletteEvents, AFailureWhileDrawingIsSuspendedLeavesTheListDrawn) {
    openPalette();
    // Assigning the new observer destroys the fixture's default one, so only the failing observer
    // reacts to the click.
    observer_ = std::make_unique<FailingObserver>(palette());
    addRows({makeSection("N1", "{1}"), makeSection("N2", "{2}")});
    // The click still reports success, so the exception does not reach the driver.
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 2, kNameX));
    EXPECT_TRUE(loggedPrefix("ListBoxSelectionChanged"));
    // The rendering no longer shows drawing as suspended, and the new selection has taken effect.
    EXPECT_EQ(render().find("(drawing suspended)"), std::string::npos) << render();
    EXPECT_EQ(selectedRows(), std::vector<short>{2});
}

}  // namespace
}  // namespace krx::palette::test
