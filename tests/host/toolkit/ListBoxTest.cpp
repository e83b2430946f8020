/*
 * Tests the simulated toolkit's list boxes on a test palette: tab field and header geometry,
 * per-row texts and icons, selection set in code or by simulated clicks, header buttons, a pop-up
 * shown on a tab field, and suspended drawing. Each test gets a new palette, shown, with a
 * recorder attached to the palette and to every item, and the events of showing it discarded, so
 * recorder.take() returns only what the test itself caused. Driver calls act as a person would and
 * return false when the action is not possible there; direct calls on the list act as add-on code
 * would. Redraws are counted on the list's item model.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/host/toolkit/ToolkitFixture.hpp"

namespace krx::sim::toolkit::test {
namespace {

using Events = std::vector<std::string>;

// Holds the palette through a pointer so TearDown can destroy it before the base class's TearDown
// runs.
class ListBoxTest : public ToolkitTest {
protected:
    Recorder recorder;
    std::unique_ptr<TestPalette> palette;
    short id = 0;

    void SetUp() override {
        ToolkitTest::SetUp();
        palette = std::make_unique<TestPalette>();
        id = palette->GetId();
        palette->Attach(recorder);
        recorder.AttachToAllItems(*palette);
        palette->Show();
        // Discards the events of showing the palette, so each test starts with an empty recorder.
        recorder.take();
    }

    void TearDown() override {
        // The palette is destroyed before the base TearDown, so none of this test's panels is
        // still alive when that runs.
        palette.reset();
        ToolkitTest::TearDown();
    }

    DG::MultiSelListBox& list() { return palette->list; }

    // Three columns of 100 with a pop-up place of 20 at the right end of the second, and an icon
    // column to the end of the list.
    void layOut() {
        // Positions are offsets from the list's left edge. Field 3 spans 180 to 200, inside field
        // 2's 100 to 200. Field 4 runs from 200 to 350 with a separator, which makes 350 the
        // list's right edge for the click tests. Synchronisation is off so header sizes can be set
        // apart from the fields.
        list().SetTabFieldCount(4);
        list().SetHeaderSynchronState(false);
        list().SetTabFieldProperties(1, 0, 100, DG::ListBox::Left, DG::ListBox::NoTruncate);
        list().SetTabFieldProperties(2, 100, 200, DG::ListBox::Left, DG::ListBox::NoTruncate);
        list().SetTabFieldProperties(3, 180, 200, DG::ListBox::Left, DG::ListBox::EndTruncate);
        list().SetTabFieldProperties(4, 200, 350, DG::ListBox::Right, DG::ListBox::NoTruncate, true);
    }
};

TEST_F(ListBoxTest, TabFieldsAndHeaderItemsKeepTheirGeometry) {
    layOut();
    list().SetHeaderItemSize(1, 100);
    list().SetHeaderItemSize(2, 100);
    // Header item 3 is never given a size, so it reads 0.
    list().SetHeaderItemSize(4, 170);
    EXPECT_EQ(list().GetTabFieldCount(), 4);
    EXPECT_EQ(list().GetTabFieldBeginPosition(3), 180);
    EXPECT_EQ(list().GetTabFieldEndPosition(3), 200);
    // Width is end minus begin: 350 − 200 = 150.
    EXPECT_EQ(list().GetTabFieldWidth(4), 150);
    EXPECT_EQ(list().GetTabFieldJustification(4), DG::ListBox::Right);
    EXPECT_EQ(list().GetTabFieldTruncation(3), DG::ListBox::EndTruncate);
    EXPECT_TRUE(list().HasTabFieldSeparator(4));
    EXPECT_FALSE(list().HasTabFieldSeparator(1));
    EXPECT_TRUE(list().IsTabFieldEnabled(2));
    EXPECT_FALSE(list().GetHeaderSynchronState());
    EXPECT_EQ(list().GetHeaderItemSize(4), 170) << "without synchronisation the header keeps its own sizes";
    EXPECT_EQ(list().GetHeaderItemSize(3), 0);

    list().SetHeaderSynchronState(true);
    // With synchronisation on, item 4 reports its tab field's width of 150 instead of the 170 set
    // before.
    EXPECT_EQ(list().GetHeaderItemSize(4), 150) << "with synchronisation the header follows the tab fields";

    list().Resize(0, 40);
    EXPECT_EQ(list().GetTabFieldEndPosition(4), 350) << "resizing the list leaves the layout alone";
}

// Each of the four calls names something the one-row list lacks: tab field 5, row 2 for text, row
// 0 to select, and row 2 to delete. Each is recorded as a fault and changes nothing, and
// expectFaults marks the faults as expected.
TEST_F(ListBoxTest, ANumberTheListDoesNotHaveIsAFault) {
    expectFaults = true;
    layOut();
    fill(list(), {"a"});
    list().SetTabFieldProperties(5, 0, 10, DG::ListBox::Left, DG::ListBox::NoTruncate);
    list().SetTabItemText(2, 1, "b");
    list().SelectItem(0);
    list().DeleteItem(2);
    EXPECT_EQ(list().GetItemCount(), 1);
    EXPECT_EQ(list().GetSelectedCount(), 0);
    EXPECT_EQ(faults().size(), 4u);
}

TEST_F(ListBoxTest, RowsCarryTextsAndIconsPerTabField) {
    layOut();
    fill(list(), {"a", "b"});
    // Icons compare by module and id, so a newly built icon with the same pair equals the stored
    // one, and a cell with no icon set gives an empty icon.
    const DG::Icon checked(DG::HostResourceModule, DG::CheckedIconId);
    const DG::Icon unchecked(DG::HostResourceModule, DG::UncheckedIconId);
    list().SetTabItemIcon(1, 4, checked);
    list().SetTabItemIcon(2, 4, unchecked);
    list().SetTabItemText(2, 2, "second");
    EXPECT_EQ(list().GetTabItemIcon(1, 4), checked);
    EXPECT_NE(list().GetTabItemIcon(2, 4), checked);
    EXPECT_EQ(list().GetTabItemIcon(2, 4), DG::Icon(DG::HostResourceModule, DG::UncheckedIconId));
    EXPECT_TRUE(list().GetTabItemIcon(1, 1).IsEmpty());

    // Inserting before row 1 moves "b" and its texts from row 2 to row 3; deleting the new row 1
    // brings "a" back to row 1.
    list().InsertItem(1);
    EXPECT_EQ(list().GetItemCount(), 3);
    EXPECT_EQ(list().GetTabItemText(3, 2), "second");
    list().DeleteItem(1);
    EXPECT_EQ(list().GetTabItemText(1, 1), "a");
    list().DeleteAllItems();
    EXPECT_EQ(list().GetItemCount(), 0);
}

// Selection made in code changes the list's state but sends no event to the recorder.
TEST_F(ListBoxTest, SelectingInCodeSendsNothing) {
    fill(list(), {"a", "b", "c"});
    fill(palette->single, {"x", "y"});
    list().SelectItem(3);
    list().SelectItem(1);
    palette->single.SelectItem(1);
    palette->single.SelectItem(2);
    EXPECT_EQ(list().GetSelectedItems(), (GS::Array<short>{1, 3})) << "a multi-selection list adds";
    // GetSelectedItem returns the lowest selected row: 1 out of {1, 3}, then 3 once row 1 is
    // deselected.
    EXPECT_EQ(list().GetSelectedItem(), 1);
    EXPECT_EQ(palette->single.GetSelectedItems(), GS::Array<short>{2}) << "a single-selection list replaces";
    list().DeselectItem(1);
    EXPECT_EQ(list().GetSelectedItem(), 3);
    list().DeleteItem(3);
    EXPECT_EQ(list().GetSelectedCount(), 0) << "a deleted row takes its selection along";
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ListBoxTest, ClicksSelectFirstAndReportTheClickAfter) {
    layOut();
    fill(list(), {"a", "b", "c"});
    struct Case {
        const char* name;
        short row;
        short offset;
        Driver::Click click;
        Events events;
        GS::Array<short> selection;
    };
    // The cases run in order on one list, each starting from the selection the previous case left.
    // 6 is the list's item id, and the brackets hold the new selection. A selection change is
    // reported only when the selection actually changes, and always before the click.
    const Case cases[] = {
        {"plain click selects",
         2,
         30,
         Driver::Click::Plain,
         {"ListBoxSelectionChanged 6 [2]", "ListBoxClicked 6 row 2 offset 30"},
         {2}},
        {"same row again: no selection change",
         2,
         340,
         Driver::Click::Plain,
         {"ListBoxClicked 6 row 2 offset 340"},
         {2}},
        {"extend adds",
         3,
         10,
         Driver::Click::Extend,
         {"ListBoxSelectionChanged 6 [2,3]", "ListBoxClicked 6 row 3 offset 10"},
         {2, 3}},
        {"plain click inside the selection keeps it",
         3,
         340,
         Driver::Click::Plain,
         {"ListBoxClicked 6 row 3 offset 340"},
         {2, 3}},
        {"extend on a selected row removes it",
         2,
         10,
         Driver::Click::Extend,
         {"ListBoxSelectionChanged 6 [3]", "ListBoxClicked 6 row 2 offset 10"},
         {3}},
        {"plain click replaces",
         1,
         0,
         Driver::Click::Plain,
         {"ListBoxSelectionChanged 6 [1]", "ListBoxClicked 6 row 1 offset 0"},
         {1}},
        {"at the end position of the last tab field, the list's right edge",
         2,
         350,
         Driver::Click::Plain,
         {"ListBoxSelectionChanged 6 [2]", "ListBoxClicked 6 row 2 offset 350"},
         {2}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(driver.clickListItem(id, RowList, c.row, c.offset, c.click)) << c.name;
        EXPECT_EQ(recorder.take(), c.events) << c.name;
        EXPECT_EQ(list().GetSelectedItems(), c.selection) << c.name;
    }
    EXPECT_TRUE(list().IsFocused()) << "a click gives the list the keyboard focus";

    // A click in the empty area below the rows clears the selection and is reported as row 0,
    // offset 0.
    EXPECT_TRUE(driver.clickListEmptyArea(id, RowList));
    EXPECT_EQ(recorder.take(), (Events{"ListBoxSelectionChanged 6 []", "ListBoxClicked 6 row 0 offset 0"}));
    // Row 4 does not exist among three rows, and offsets outside 0 to 350 are refused. A refused
    // click records nothing.
    EXPECT_FALSE(driver.clickListItem(id, RowList, 4, 0));
    EXPECT_FALSE(driver.clickListItem(id, RowList, 1, 351)) << "the offset lies within the rows";
    EXPECT_FALSE(driver.clickListItem(id, RowList, 1, -1)) << "the offset lies within the rows";
    // Field 4 now ends at 300. An offset of 349 is still inside the list, but 350 was accepted
    // before only as the last field's end position, so it is refused now.
    list().SetTabFieldProperties(4, 200, 300, DG::ListBox::Right, DG::ListBox::NoTruncate, true);
    EXPECT_TRUE(driver.clickListItem(id, RowList, 1, 349)) << "within the list, beyond the last tab field";
    // Drops the events of the accepted click so the refused one can be checked alone.
    recorder.take();
    EXPECT_FALSE(driver.clickListItem(id, RowList, 1, 350)) << "the list's edge is no tab field's end now";
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ListBoxTest, ADoubleClickIsAClickFollowedByTheDoubleClick) {
    fill(list(), {"a", "b"});
    // The plain click's selection and click events come first, then the double-click event, which
    // carries no offset.
    EXPECT_TRUE(driver.doubleClickListItem(id, RowList, 2, 12));
    EXPECT_EQ(recorder.take(), (Events{"ListBoxSelectionChanged 6 [2]", "ListBoxClicked 6 row 2 offset 12",
                                       "ListBoxDoubleClicked 6 row 2"}));
}

TEST_F(ListBoxTest, SelectingSeveralRowsAndDeselectingOne) {
    fill(list(), {"a", "b", "c", "d"});
    fill(palette->single, {"x", "y"});
    // selectListItems replaces the selection with the given rows, and the list keeps them in row
    // order, so {4, 2} reads back as {2, 4}. deselectListItem refuses a row that is not selected.
    EXPECT_TRUE(driver.selectListItems(id, RowList, {1, 3, 4}));
    EXPECT_EQ(list().GetSelectedItems(), (GS::Array<short>{1, 3, 4}));
    EXPECT_TRUE(driver.deselectListItem(id, RowList, 3));
    EXPECT_EQ(list().GetSelectedItems(), (GS::Array<short>{1, 4}));
    EXPECT_TRUE(driver.selectListItems(id, RowList, {4, 2}));
    EXPECT_EQ(list().GetSelectedItems(), (GS::Array<short>{2, 4})) << "row 1 is no longer selected";
    EXPECT_FALSE(driver.deselectListItem(id, RowList, 1));
    // A single-selection list refuses several rows at once, while an extend click on it simply
    // replaces its one row.
    EXPECT_FALSE(driver.selectListItems(id, SingleList, {1, 2})) << "one row at a time";
    EXPECT_TRUE(driver.clickListItem(id, SingleList, 2, 5, Driver::Click::Extend));
    EXPECT_EQ(palette->single.GetSelectedItems(), GS::Array<short>{2});
    const Events events = recorder.take();
    // Only the ends of the recorded events are checked: first the multi-selection list's change to
    // row 1 alone, last the click on the single list, whose item id is 7.
    EXPECT_EQ(events.front(), "ListBoxSelectionChanged 6 [1]");
    EXPECT_EQ(events.back(), "ListBoxClicked 7 row 2 offset 5");
}

TEST_F(ListBoxTest, HeaderItemsCarryTextArrowAndPushButtons) {
    layOut();
    list().SetHeaderItemSize(2, 100);
    list().SetHeaderItemText(1, "Name");
    list().SetHeaderItemArrowType(1, DG::ListBox::UpArrow);
    list().SetHeaderItemArrowType(2, DG::ListBox::DownArrow);
    EXPECT_EQ(list().GetHeaderItemText(1), "Name");
    EXPECT_EQ(list().GetHeaderItemArrowType(1), DG::ListBox::UpArrow);
    EXPECT_EQ(list().GetHeaderItemArrowType(2), DG::ListBox::DownArrow);
    EXPECT_EQ(list().GetHeaderItemArrowType(3), DG::ListBox::NoArrow);

    // Clicking a header made only of labels is accepted but sends nothing.
    EXPECT_TRUE(driver.clickHeaderItem(id, RowList, 2));
    EXPECT_TRUE(recorder.take().empty()) << "a header of labels does not react";
    list().SetHeaderPushableButtons(true);
    EXPECT_TRUE(list().HasHeaderPushableButtons());
    EXPECT_TRUE(driver.clickHeaderItem(id, RowList, 2));
    EXPECT_EQ(recorder.take(), Events{"ListBoxHeaderItemClicked 6 2"});
    // There is no header item 5 among four fields, and item 2 at width 0 counts as absent too.
    EXPECT_FALSE(driver.clickHeaderItem(id, RowList, 5));
    list().SetHeaderItemSize(2, 0);
    EXPECT_FALSE(driver.clickHeaderItem(id, RowList, 2)) << "a header item without width is not there";
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(driver.clickHeaderItem(id, SingleList, 1)) << "that list has no header";
}

TEST_F(ListBoxTest, AnOnTabItemShowsInTheSelectedRowOnly) {
    layOut();
    fill(list(), {"a", "b"});
    palette->popup.Initialize("Choices", 100, 1);
    palette->popup.AppendItem("one");
    palette->popup.AppendItem("two");
    palette->popup.Hide();
    // The hidden pop-up is placed in tab field 3. It shows only in a selected row, so with no row
    // selected choosing from it is refused.
    list().SetOnTabItem(3, palette->popup);
    EXPECT_EQ(list().GetOnTabItem(3), ChoicePopup);

    EXPECT_FALSE(driver.choosePopupItem(id, ChoicePopup, 2)) << "hidden, and no row to show it in";
    list().SelectItem(2);
    EXPECT_TRUE(driver.choosePopupItem(id, ChoicePopup, "two"));
    EXPECT_TRUE(driver.choosePopupItem(id, ChoicePopup, 2)) << "choosing the current entry is a choice too";
    // Each choice, by text or by index, sends UserControlChanged from the pop-up, whose item id is
    // 5.
    EXPECT_EQ(recorder.take(), (Events{"UserControlChanged 5", "UserControlChanged 5"}));
    EXPECT_EQ(palette->popup.GetCurrentItemText(), "two");

    list().RemoveOnTabItem(3);
    // Once removed from the tab field, the hidden pop-up cannot be chosen, even with row 2 still
    // selected.
    EXPECT_FALSE(driver.choosePopupItem(id, ChoicePopup, 1));
}

// DisableDraw nests: two calls need two EnableDraw calls. Neither the fill nor Redraw adds to
// redrawCount while drawing is suspended.
TEST_F(ListBoxTest, DrawingSuspendedUntilResumed) {
    ItemModel* model = list().GetModel();
    const int draws = model->redrawCount;
    list().DisableDraw();
    list().DisableDraw();
    fill(list(), {"a", "b"});
    list().Redraw();
    list().EnableDraw();
    list().Redraw();
    EXPECT_EQ(model->redrawCount, draws) << "still suspended once";
    list().EnableDraw();
    list().Redraw();
    EXPECT_EQ(model->redrawCount, draws + 1);
}

// Refilling a list row by row draws it at every change unless drawing is suspended around it.
TEST_F(ListBoxTest, ABulkChangeIsDrawnOnceOnlyWithDrawingSuspended) {
    layOut();
    ItemModel* model = list().GetModel();
    const auto refill = [&] {
        list().DeleteAllItems();
        for (short row = 1; row <= 3; ++row) {
            list().AppendItem();
            list().SetTabItemText(row, 1, "name");
            list().SetTabItemIcon(row, 4, DG::Icon(DG::HostResourceModule, DG::UncheckedIconId));
        }
        list().SelectItem(2);
        list().DeselectAllItems();
        list().SetHeaderItemArrowType(1, DG::ListBox::UpArrow);
    };
    struct Case {
        const char* name;
        bool suspended;
        int draws;
    };
    // Unsuspended, each change draws once, 14 in all. Suspended, only the Redraw after EnableDraw
    // draws, so EnableDraw itself draws nothing.
    const Case cases[] = {
        {"drawn at every change", false,
         /* clear */ 1 + /* rows */ 3 * 3 + /* selection, arrow */ 3 + /* Redraw */ 1},
        {"drawn once", true, 1},
    };
    for (const Case& c : cases) {
        // Counts are taken as differences because the list has already drawn before each case,
        // e.g. during layOut and during the first case.
        const int before = model->redrawCount;
        if (c.suspended) {
            list().DisableDraw();
        }
        refill();
        if (c.suspended) {
            list().EnableDraw();
        }
        list().Redraw();
        EXPECT_EQ(model->redrawCount - before, c.draws) << c.name;
    }
}

}  // namespace
}  // namespace krx::sim::toolkit::test
