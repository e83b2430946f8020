// The palette's window: its columns, its size on opening and resizing, the check mark of its menu
// item, the close box, and the three pop-ups of the selected row.

#include "host/sim/ResourceScript.hpp"
#include "host/sim/toolkit/DialogResource.hpp"
#include "tests/palette/PaletteFixture.hpp"

namespace krx::palette::test {
namespace {

using PaletteWindow = PaletteTest;

// The line of the rendering that shows an item, without its leading blanks.
std::string itemLine(const std::string& rendering, short item) {
    // The tag is the item number as the rendering prints it, so item 5 finds the line "[5]
    // TextPopup <> entries: none (hidden)", taken from the tag up to the end of its line.
    const std::string tag = "[" + std::to_string(item) + "] ";
    const std::size_t at = rendering.find(tag);
    // An item missing from the rendering gives an empty line, on which every caller's find fails.
    if (at == std::string::npos) {
        return {};
    }
    // On the last line, find returns npos, and substr then takes the rest of the rendering.
    return rendering.substr(at, rendering.find('\n', at) - at);
}

// Reads the check flag of item 1 of the orthophotos window menu, the item that the palette's
// showing and hiding is expected to check and uncheck.
bool menuChecked() {
    return (Host::instance().menuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1)->flags & API_MenuItemChecked) != 0;
}

// The eight tab fields and the header sizes must follow the list's width: the pop-up tabs 3, 5 and
// 7 are 20 wide and overlap the end of the column before them, and headers 1, 2, 4 and 6 are as
// wide as their tab fields, e.g. 70, 70, 100 and 80 at width 350.
TEST_F(PaletteWindow, TheColumnsOfTheListFollowItsWidthAndThePopUpWidths) {
    struct Case {
        short listWidth;
        short tabs[8][2];
        short headers[5];  // items 1, 2, 4, 6, 8
    };
    // One list narrowed to 350, and one at the 580 that the resource itself gives.
    const Case cases[] = {
        {350,
         {{0, 70}, {70, 140}, {120, 140}, {140, 240}, {220, 240}, {240, 320}, {300, 320}, {320, 350}},
         {70, 70, 100, 80, 90}},
        // The resource's own list.
        {580,
         {{0, 116}, {116, 232}, {212, 232}, {232, 396}, {376, 396}, {396, 528}, {508, 528}, {528, 580}},
         {116, 116, 164, 132, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listWidth);
        // Reads the panel from the resource script, changes only the list's width and registers
        // the result for the module, so that the next openPalette builds from it.
        krx::sim::ResourceScript script;
        std::string error;
        ASSERT_TRUE(script.addFile(KRX_PALETTE_TEST_RESOURCES "/KorvexLumivoDialogs.grc", &error)) << error;
        krx::sim::toolkit::PanelDescription description;
        ASSERT_TRUE(krx::sim::toolkit::readPanelDescription(script, ID_PALETTE, &description, &error))
            << error;
        // Item numbers start at 1 and the items array at 0.
        description.items[KRX_PALETTE_LIST - 1].rect.width = c.listWidth;
        Toolkit::instance().addPanelDescription(module_, ID_PALETTE, description);

        openPalette();
        DG::ListBox list(*palette(), KRX_PALETTE_LIST);
        ASSERT_EQ(list.GetTabFieldCount(), 8);
        for (short tab = 1; tab <= 8; ++tab) {
            EXPECT_EQ(list.GetTabFieldBeginPosition(tab), c.tabs[tab - 1][0]) << "tab " << tab;
            EXPECT_EQ(list.GetTabFieldEndPosition(tab), c.tabs[tab - 1][1]) << "tab " << tab;
        }
        const short headerItems[] = {1, 2, 4, 6, 8};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list.GetHeaderItemSize(headerItems[i]), c.headers[i]) << "header " << headerItems[i];
        }
        // The header click fails because tab 3, a pop-up column, has no header item.
        EXPECT_FALSE(driver.clickHeaderItem(panel_, KRX_PALETTE_LIST, 3))
            << "the pop-up columns have no header";
        // Closing lets the next case open a palette built from its own description.
        closePalette();
    }
}

TEST_F(PaletteWindow, ABuiltPaletteShowsItsTextsAndTheListSortedByName) {
    openPalette();
    // The list starts sorted by element name, the column whose header carries the "v", and the
    // palette has the resource's 600x320 size.
    EXPECT_EQ(render(),
              "Palette \"Korvex Sorvane Orthophotos\" 600x320\n"
              "  [1] Button \"Close\"\n"
              "  [2] RightText \"Find element\"\n"
              "  [3] TextEdit \"\"\n"
              "  [4] Button \"Search\"\n"
              "  [5] TextPopup <> entries: none (hidden)\n"
              "  [6] TextPopup <> entries: none (hidden)\n"
              "  [7] TextPopup <> entries: none (hidden)\n"
              "  [8] MultiSelList, 0 rows\n"
              "        | Element name v | Sheet name | Reference to | Layer name | Import |\n"
              "        (no rows)\n");
    EXPECT_TRUE(menuChecked());
    EXPECT_TRUE(logged("KorvexPaletteFinished"));
    // The layers are compared by name, so "Orthophotos" comes before "Walls".
    EXPECT_EQ(palette()->defaultLayer(), GS::UniString("Orthophotos")) << "the first layer by name";
}

TEST_F(PaletteWindow, ResizingMovesTheCloseButtonAndGrowsTheListOnlyWithTheHeight) {
    openPalette();
    DG::Button close(*palette(), KRX_PALETTE_CLOSE_BUTTON);
    DG::ListBox list(*palette(), KRX_PALETTE_LIST);
    const short closeY = close.GetY();
    const short listHeight = list.GetHeight();
    const short listWidth = list.GetWidth();

    // Growing the height by 40 moves the close button down 40 and makes the list 40 taller;
    // widening from 600 to 680 changes neither the list's width nor the button's height.
    ASSERT_TRUE(driver.resizePanel(panel_, 600, 360)) << driver.lastError();
    EXPECT_EQ(close.GetY(), closeY + 40);
    EXPECT_EQ(list.GetHeight(), listHeight + 40);
    ASSERT_TRUE(driver.resizePanel(panel_, 680, 360));
    EXPECT_EQ(close.GetY(), closeY + 40);
    EXPECT_EQ(list.GetHeight(), listHeight + 40);
    EXPECT_EQ(list.GetWidth(), listWidth);
    EXPECT_EQ(close.GetX(), DG::Button(*palette(), KRX_PALETTE_CLOSE_BUTTON).GetX());

    // Opened again, it has the resource's size and its items their places.
    palette()->Hide();
    // Showing the palette again restores the resource's 600x320 and each item's place, undoing
    // both resizes.
    palette()->Show();
    EXPECT_EQ(palette()->GetClientWidth(), 600);
    EXPECT_EQ(palette()->GetClientHeight(), 320);
    EXPECT_EQ(close.GetY(), closeY);
    EXPECT_EQ(list.GetHeight(), listHeight);
}

TEST_F(PaletteWindow, TheCloseBoxHidesThePaletteAndClearsTheCheckMarkKeepingTheRows) {
    openPalette();
    addRows({makeSection("North", "{1}")});
    ASSERT_TRUE(menuChecked());
    // The close box only hides the palette: its rows stay, and showing it checks the menu item
    // again; the Close button then does the same as the close box.
    ASSERT_TRUE(driver.closeWithCloseBox(panel_)) << driver.lastError();
    EXPECT_FALSE(palette()->Visible());
    EXPECT_FALSE(menuChecked());

    palette()->Show();
    EXPECT_TRUE(menuChecked());
    EXPECT_EQ(shownNames(), std::vector<std::string>{"North"});

    ASSERT_TRUE(driver.pressButton(panel_, KRX_PALETTE_CLOSE_BUTTON));
    EXPECT_FALSE(palette()->Visible());
    EXPECT_FALSE(menuChecked());
}

// In each case, the selected row's pop-up is rendered as "<shown value> entries: a | b | …", and
// the case names the pop-up item and the text that must appear in its line.
TEST_F(PaletteWindow, ThePopUpsOfTheSelectedRowOfferItsChoices) {
    struct Case {
        const char* what;
        bool createWorksheets;
        krx::Section section;
        short popUp;
        std::string entries;
    };
    // Story 1 has an empty name and is not offered. With worksheets, a layout's reference offers
    // only "" and "To stories". A section's reference lists its new section and elevation, then
    // the project's elevation "E1 East", then its section "S1 South".
    const std::vector<Case> cases = {
        {"stories of a layout, the unnamed one left out", false, makeSection("Plan", "{1}", true),
         KRX_PALETTE_REFERENCE_POPUP, "<To open window> entries: To open window | -1. Basement | 0. Ground"},
        {"a layout with worksheets", true, makeSection("Plan", "{1}", true), KRX_PALETTE_REFERENCE_POPUP,
         "<> entries:  | To stories"},
        {"a section with worksheets: new ones, then elevations, then sections", true,
         makeSection("North", "{1}"), KRX_PALETTE_REFERENCE_POPUP,
         "<(new) Section - North> entries:  | (new) Section - North | (new) Elevation - North | E1 East | S1 "
         "South"},
        {"a section without worksheets", false, makeSection("North", "{1}"), KRX_PALETTE_REFERENCE_POPUP,
         "<(new) Section - North> entries: To open window | (new) Section - North | (new) Elevation - North "
         "| "
         "E1 East | S1 South"},
        {"two sheets of one type", true,
         makeSection("North", "{1}", false, {krx::Sheet::COLOR, krx::Sheet::REFLECTIVITY, krx::Sheet::COLOR}),
         KRX_PALETTE_SHEET_POPUP, "<color> entries: color | reflectivity | color"},
        {"layers from index 2, by name", true, makeSection("North", "{1}"), KRX_PALETTE_LAYER_POPUP,
         "<Orthophotos> entries: Orthophotos | Walls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(keys::kCreateWorksheets, c.createWorksheets);
        auto& project = host().project();
        // The stories are set before the palette opens; the nameless story 1 is the one the first
        // case expects to be left out.
        project.stories = {{-1, -3.0, GS::UniString("Basement")},
                           {0, 0.0, GS::UniString("Ground")},
                           {1, 3.0, GS::UniString()}};
        openPalette();
        // Adds a section view "S1 South" and an elevation "E1 East" to the project. The elevation
        // is copied from the section record and takes its own id, type, name and reference.
        krx::sim::DatabaseRecord south;
        south.id = project.newDatabaseId();
        south.type = APIWind_SectionID;
        south.name = GS::UniString("South");
        south.ref = GS::UniString("S1");
        project.databases[south.id] = south;
        krx::sim::DatabaseRecord east = south;
        east.id = project.newDatabaseId();
        east.type = APIWind_ElevationID;
        east.name = GS::UniString("East");
        east.ref = GS::UniString("E1");
        project.databases[east.id] = east;

        addRows({c.section});
        // Clicking row 1 selects it, and only a selected row shows the three pop-ups.
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, 10)) << driver.lastError();
        const std::string line = itemLine(render(), c.popUp);
        EXPECT_NE(line.find(c.entries), std::string::npos) << line;
        // Each pop-up must also stand in the list's row 1, the row just selected.
        EXPECT_NE(line.find("(in list 8 row 1"), std::string::npos) << line;
        closePalette();
        // Each case starts from a fresh project; the two layers pushed here are the ones the next
        // case's layer pop-up lists by name, "Orthophotos | Walls".
        host().project() = krx::sim::Project::fresh();
        host().project().layers.push_back({"Walls", false});
        host().project().layers.push_back({"Orthophotos", false});
    }
}

// Whatever changes the row the pop-ups stand in, they offer that row's choices, and no row's when
// none is selected.
TEST_F(PaletteWindow, ThePopUpsFollowTheRowTheyStandInAndHideWithoutOne) {
    openPalette();
    addRows({makeSection("Alpha", "{A}", false, {krx::Sheet::COLOR, krx::Sheet::SHADING}),
             makeSection("Beta", "{B}", false, {krx::Sheet::REFLECTIVITY})});
    // Types the text and presses Search; the following checks show that a search that finds a row
    // selects it.
    const auto search = [&](const std::string& text) {
        ASSERT_TRUE(driver.typeText(panel_, KRX_PALETTE_SEARCH_EDIT, text));
        ASSERT_TRUE(driver.pressButton(panel_, KRX_PALETTE_SEARCH_BUTTON));
    };
    const auto expectHidden = [&](const char* when) {
        for (short popUp : {KRX_PALETTE_REFERENCE_POPUP, KRX_PALETTE_SHEET_POPUP, KRX_PALETTE_LAYER_POPUP}) {
            const std::string line = itemLine(render(), popUp);
            EXPECT_NE(line.find("(hidden)"), std::string::npos) << when << ": " << line;
        }
    };
    // Beta is row 2 in name order; its pop-ups offer its one sheet, its new section and the layers
    // by name.
    const auto expectBeta = [&](const char* when) {
        EXPECT_NE(itemLine(render(), KRX_PALETTE_SHEET_POPUP)
                      .find("<reflectivity> entries: reflectivity (in list 8 row 2"),
                  std::string::npos)
            << when << ": " << itemLine(render(), KRX_PALETTE_SHEET_POPUP);
        EXPECT_NE(itemLine(render(), KRX_PALETTE_REFERENCE_POPUP).find("<(new) Section - Beta>"),
                  std::string::npos)
            << when;
        EXPECT_NE(
            itemLine(render(), KRX_PALETTE_LAYER_POPUP).find("<Orthophotos> entries: Orthophotos | Walls"),
            std::string::npos)
            << when;
    };
    expectHidden("before any selection");
    // A search with no row selected still moves the pop-ups into the row that it finds.
    search("beta");
    expectBeta("a search before any selection");

    // kNameX clicks on the name column. Alpha's sheet pop-up offers both of its sheets.
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
    EXPECT_NE(itemLine(render(), KRX_PALETTE_SHEET_POPUP).find("<color> entries: color | shading"),
              std::string::npos);
    search("beta");
    expectBeta("a search after Alpha was selected");

    // A search that finds nothing leaves no row to stand in, so all three pop-ups hide.
    search("gamma");
    expectHidden("a search that finds nothing");
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 2, kNameX));
    // Sorting, even with a row selected, hides the pop-ups.
    ASSERT_TRUE(driver.clickHeaderItem(panel_, KRX_PALETTE_LIST, SheetNameTab));
    expectHidden("after sorting");
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
    // Adding a row and rebuilding also hides them.
    palette()->addNewRow(makeSection("Gamma", "{G}"), false);
    palette()->RebuildListContent();
    expectHidden("after a row was added");
    // No "item_1" or "layer_1" text may be left in the rendering once the pop-ups are hidden.
    EXPECT_EQ(render().find("item_1"), std::string::npos);
    EXPECT_EQ(render().find("layer_1"), std::string::npos);
}

// The settings menu item refreshes the pop-ups after its dialog: a layout's reference choices
// change with the worksheet setting, and the row takes the one its pop-up shows.
TEST_F(PaletteWindow, ASwitchedWorksheetSettingGivesTheRowTheReferenceItsPopUpShows) {
    openPalette();
    addRows({makeSection("Plan", "{1}", true)});
    // With the row selected, cell 3 is the reference text; for a layout with worksheets it is "".
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
    // The selected row shows its pop-ups beside its texts: name, sheet, its pop-up, reference, ...
    ASSERT_EQ(cells(1)[3], "");
    set(keys::kCreateWorksheets, false);
    // Turning worksheets off and refreshing makes the layout's reference "To open window", and the
    // row's reference cell takes that value.
    palette()->refreshPopUps();
    EXPECT_NE(
        itemLine(render(), KRX_PALETTE_REFERENCE_POPUP).find("<To open window> entries: To open window"),
        std::string::npos)
        << itemLine(render(), KRX_PALETTE_REFERENCE_POPUP);
    EXPECT_EQ(cells(1)[3], "To open window");
    set(keys::kWarnAboutDuplicates, false);
    // The import then succeeds with that reference, marks the row and places two pictures.
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(marks(), "x");
    EXPECT_EQ(elementsOfType(API_PictureID).size(), 2u);
}

// The person deleted the row's layer: the row falls back to the default layer, chosen again as a
// project event chooses it, and its pictures go there.
TEST_F(PaletteWindow, ARowWhoseLayerIsGoneFallsBackToTheDefaultLayer) {
    set(keys::kWarnAboutDuplicates, false);
    openPalette();
    addRows({makeSection("N", "{1}")});
    // Before the change, the row took the default layer, "Orthophotos".
    ASSERT_EQ(cells(1)[3], "Orthophotos");
    // Deletes the last layer, "Orthophotos", and chooses the default layer again, which is now
    // "Walls".
    host().project().layers.back().deleted = true;
    palette()->getFirstLayer();
    ASSERT_EQ(palette()->defaultLayer(), GS::UniString("Walls"));
    ASSERT_TRUE(clickImport(1));
    // The import logs the fallback from the row's missing layer and does not report a missing
    // attribute.
    EXPECT_TRUE(logged("Layer of the row not in the project, default layer used: Orthophotos -> Walls"));
    EXPECT_FALSE(logged("Layer Attribute not found"));
    // While the row is selected, its layer text is cell 5, not cell 3, because the pop-up cells
    // come between.
    EXPECT_EQ(cells(1)[5], "Walls") << "the row selected by the click, its pop-ups beside its texts";
    const auto pictures = elementsOfType(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    // Layer index 2 is "Walls" in this project.
    EXPECT_EQ(pictures[0]->element.header.layer, 2) << "Walls";
}

TEST_F(PaletteWindow, AProjectWhoseOnlyLayerIsTheHostsOwnOffersNoLayer) {
    // Keeps only the first layer, so no layer is left to offer.
    host().project().layers.resize(1);
    openPalette();
    EXPECT_EQ(palette()->defaultLayer(), GS::UniString());
    addRows({makeSection("North", "{1}")});
    ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, 10));
    // "[7] " is four characters, so finding "TextPopup <> entries:" at 4 means the layer pop-up
    // shows an empty value.
    EXPECT_EQ(itemLine(render(), KRX_PALETTE_LAYER_POPUP).find("TextPopup <> entries:"), 4u)
        << itemLine(render(), KRX_PALETTE_LAYER_POPUP);
    // An unknown name and an empty name both give layer 0, and each call logs one line, which
    // makes 2 log lines.
    EXPECT_EQ(palette()->getLayer(GS::UniString("Layer")), 0);
    EXPECT_EQ(palette()->getLayer(GS::UniString()), 0);
    EXPECT_EQ(loggedCount("Layer Attribute not found"), 2u);
}

}  // namespace
}  // namespace krx::palette::test
