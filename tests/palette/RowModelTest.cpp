// The rows behind the list: one row per name, removal by list item, section and UUID, the import
// mark on removal from the project only, and what clear() keeps.

#include "model-operations/CutPlanes.hpp"
#include "tests/palette/PaletteFixture.hpp"

namespace krx::palette::test {
namespace {

using Names = std::vector<std::string>;
using RowModel = PaletteTest;

TEST_F(RowModel, AnEmptyPaletteListsNothingAndSortingOnlyMovesTheArrow) {
    openPalette();
    palette()->RebuildListContent();
    EXPECT_TRUE(shownNames().empty());
    EXPECT_FALSE(palette()->containsRow("{1}"));
    EXPECT_FALSE(palette()->containsRow(""));
    // Clicks header 1, then header 8 twice. The last click leaves Import as the sort column, drawn
    // with "v", and sortUp false.
    for (short header : {1, 8, 8}) {
        ASSERT_TRUE(driver.clickHeaderItem(panel_, KRX_PALETTE_LIST, header));
    }
    EXPECT_NE(listLines().front().find("| Import v |"), std::string::npos) << listLines().front();
    EXPECT_EQ(palette()->sortTab(), ImportTab);
    EXPECT_FALSE(palette()->sortUp());
    // Searching an empty list selects nothing.
    ASSERT_TRUE(driver.typeText(panel_, KRX_PALETTE_SEARCH_EDIT, "a"));
    ASSERT_TRUE(driver.pressButton(panel_, KRX_PALETTE_SEARCH_BUTTON));
    EXPECT_TRUE(selectedRows().empty());
}

// A new row's sheet is the first its section holds: a section has no "layout" sheet, and a row that
// named one would import nothing.
TEST_F(RowModel, ANewRowsSheetAndReferenceDependOnTheSectionAndTheWorksheetSetting) {
    // A layout's row takes the "layout" sheet; another section's row takes its first sheet,
    // "shading" here. The reference is "" for a layout with worksheets, "To open window" for one
    // without, and "(new) Section - N" for a section either way.
    struct Case {
        bool createWorksheets;
        bool layout;
        const char* sheet;
        const char* reference;
    };
    const Case cases[] = {
        {true, true, "layout", ""},
        {true, false, "shading", "(new) Section - N"},
        {false, true, "layout", "To open window"},
        {false, false, "shading", "(new) Section - N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.createWorksheets) + std::to_string(c.layout));
        set(keys::kCreateWorksheets, c.createWorksheets);
        openPalette();
        addRows({makeSection(
            "N", "{1}", c.layout,
            c.layout ? std::vector<krx::Sheet::SheetType>{krx::Sheet::LAYOUT}
                     : std::vector<krx::Sheet::SheetType>{krx::Sheet::SHADING, krx::Sheet::COLOR})});
        // The cells of an unselected row are: name, sheet, reference, layer, and the import mark
        // "[ ]".
        EXPECT_EQ(cells(1), (std::vector<std::string>{"N", c.sheet, c.reference, "Orthophotos", "[ ]"}));
        closePalette();
    }
}

TEST_F(RowModel, ANameIsListedOnceWithTheFirstSectionThatCarriedIt) {
    openPalette();
    // The second "N" is dropped along with its UUID "{2}".
    addRows({makeSection("N", "{1}"), makeSection("N", "{2}")});
    EXPECT_EQ(shownNames(), Names{"N"});
    EXPECT_TRUE(palette()->containsRow("{1}"));
    EXPECT_FALSE(palette()->containsRow("{2}"));
}

TEST_F(RowModel, RemovingByUUIDTakesEveryRowOfThatUUID) {
    openPalette();
    addRows({makeSection("A", "{same}"), makeSection("B", "{other}"), makeSection("C", "{same}")});
    // Rows "A" and "C" share "{same}"; both leave, and "B" stays.
    palette()->removeRow(std::string("{same}"), true, false, false);
    palette()->RebuildListContent();
    EXPECT_EQ(shownNames(), Names{"B"});
    EXPECT_FALSE(palette()->containsRow("{same}"));
}

TEST_F(RowModel, AListItemOutOfRangeIsLoggedAndChangesNothing) {
    openPalette();
    addRows({makeSection("A", "{1}"), makeSection("B", "{2}")});
    // With two rows, only items 1 and 2 exist. Each of 0, 3 and -1 logs the item and the count 2,
    // for example "… out of bound 3 2".
    for (short item : {0, 3, -1}) {
        const std::size_t from = logSize();
        palette()->removeRow(item, true, true, true);
        // Counting from this item's start of the log requires exactly one line per call.
        EXPECT_EQ(loggedCount("Tried to remove row(short) out of bound " + std::to_string(item) + " 2", from),
                  1u);
    }
    palette()->RebuildListContent();
    EXPECT_EQ(shownNames(), (Names{"A", "B"}));
}

TEST_F(RowModel, RemovingFromTheProjectOnlyClearsTheMarkAndDeletesWhatIsAsked) {
    set(keys::kWarnAboutDuplicates, false);
    for (bool deleteSection : {false, true}) {
        SCOPED_TRACE(deleteSection);
        openPalette();
        addRows({makeSection("N", "{1}")});
        ASSERT_TRUE(clickImport(1));
        ASSERT_EQ(marks(), "x");
        // With its first flag false, the row stays listed and only loses its mark; the cut plane
        // goes only when deleteSection is set, and the worksheet always stays.
        palette()->removeRow(makeSection("N", "{1}"), false, deleteSection, false);
        EXPECT_EQ(shownNames(), Names{"N"});
        EXPECT_EQ(marks(), " ");
        EXPECT_EQ(palette()->rows()[0].imported, false);
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), deleteSection ? 0u : 1u);
        EXPECT_EQ(databasesOfType(APIWind_WorksheetID).size(), 1u);
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

TEST_F(RowModel, AFailedDeletionIsLoggedAndTheRowStillLeaves) {
    openPalette();
    const krx::Section section = makeSection("N", "{1}");
    Do_CreateCutPlane(&section, 0);
    addRows({section});
    // Makes the next ACAPI_Element_Delete fail once, so the cut plane survives; the row is still
    // removed and the failure is logged.
    host().failNext("ACAPI_Element_Delete", 1, APIERR_GENERAL);
    palette()->removeRow(section, true, true, false);
    palette()->RebuildListContent();
    EXPECT_TRUE(shownNames().empty());
    EXPECT_TRUE(logged("We got an error in deleting the section N"));
    EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), 1u);
}

TEST_F(RowModel, BulkChangesDrawTheListOnce) {
    set(keys::kDeleteSection, false);
    openPalette();
    DG::ListBox list(*palette(), KRX_PALETTE_LIST);
    // redrawCount counts the list's draws, so each change below must draw at least once: once at
    // most for a rebuild or a clear, and twice at most for the context menu.
    const auto draws = [&] { return list.GetModel()->redrawCount; };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"rebuild",
         [&] {
             addRows({makeSection("A", "{1}"), makeSection("B", "{2}"), makeSection("C", "{3}")});
         }},
        {"deleting three rows",
         [&] {
             ASSERT_TRUE(driver.openListContextMenu(panel_, KRX_PALETTE_LIST, 0,
                                                    Driver::chooseText("Delete selected from list")));
         }},
        {"clear", [&] { palette()->clear(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        if (std::string(what) == "deleting three rows") {
            // The context menu deletes the selected rows, so all three are selected first.
            ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {1, 2, 3}));
        }
        const int before = draws();
        change();
        // The context menu's removals and the rebuild after them: suspended throughout, drawn at
        // the end of each bracket.
        EXPECT_LE(draws() - before, std::string(what) == "deleting three rows" ? 2 : 1);
        EXPECT_GE(draws() - before, 1);
    }
    EXPECT_TRUE(shownNames().empty());
}

TEST_F(RowModel, ClearEmptiesTheListButKeepsTheMergers) {
    set(keys::kImportMerger, true);
    set(keys::kWarnAboutDuplicates, false);
    openPalette();
    addRows({makeSection("N", "{P}")});
    palette()->addNewMerger(makeMerger("{P}", krx::Sheet::LAYOUT, krx::Point3d(), krx::Point3d(1, 1, 0)));

    // clear() empties the rows but keeps the merger for "{P}".
    palette()->clear();
    EXPECT_TRUE(shownNames().empty());
    EXPECT_FALSE(palette()->containsRow("{P}"));
    // A new row for "{P}" finds the kept merger, and its import places one picture instead of the
    // two that an import without a merger places.
    addRows({makeSection("N", "{P}")});
    ASSERT_TRUE(clickImport(1));
    EXPECT_TRUE(logged("Import Merger instead of Layout/Section"));
    EXPECT_EQ(elementsOfType(API_PictureID).size(), 1u);
}

}  // namespace
}  // namespace krx::palette::test
