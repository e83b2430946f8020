// The person at lists, pop-ups and context menus.
#include "host/sim/toolkit/Driver.hpp"

#include <algorithm>

#include "host/sim/toolkit/DriverSupport.hpp"
#include "host/sim/toolkit/EventDispatch.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/TextConversion.hpp"

namespace krx::sim::toolkit {

using driver::itemName;
using driver::panelName;

namespace {

// Where a pop-up attached to a list shows: the list and the tab field, when a row is selected.
bool shownOnTab(const ItemModel& popup, const ItemModel** list, short* tab) {
    // Items are scanned in number order. The first list that is reachable, has a selected row and
    // names this pop-up's number in its on-tab table decides, and the tab field comes from that
    // pair. list and tab are written only when one is found.
    const PanelModel& panel = popup.panel();
    for (short i = 1; i <= panel.itemCount(); ++i) {
        const ItemModel* candidate = panel.item(i);
        if (!candidate->isList() || !candidate->isReachable() || candidate->list()->firstSelected() == 0) {
            continue;
        }
        for (const auto& [field, number] : candidate->list()->onTabItems()) {
            if (number == popup.number()) {
                *list = candidate;
                *tab = field;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The shared click, run once the caller has checked the row. It snapshots the selection, records
// the offset, moves focus to the list, applies the selection rule and then reports. Row 0 means
// below the rows. An Extend click on a single-selection list falls through to the plain rules.
bool Driver::deliverClick(ItemModel& list, short row, short offset, Click click, bool twice) {
    ListModel& model = *list.list();
    const std::vector<short> before = model.selectedItems();
    model.setMouseOffset(offset);
    list.panel().focusedItem = list.number();
    // Example: with rows 2 and 3 selected, a Plain click on 3 keeps both and sends only
    // ListBoxClicked. A Plain click on 4 leaves only 4 selected and sends ListBoxSelectionChanged
    // first.
    if (row == 0) {
        model.deselectAll();
    } else if (click == Click::Extend && model.isMultiSelection()) {
        model.isSelected(row) ? model.deselect(row) : model.select(row);
    } else if (model.isSelected(row)) {
        // A click inside the selection keeps it, so that a click in a column acts on every
        // selected row.
    } else {
        model.deselectAll();
        model.select(row);
    }
    // The selection changes as the mouse goes down, the click is reported as it comes up.
    if (model.selectedItems() != before) {
        dispatch::listBoxSelectionChanged(list);
    }
    PanelModel* panel = &list.panel();
    const short number = list.number();
    // A selection handler may have closed the window. Then the click is not reported, but the
    // action still counts as performed.
    if (!Toolkit::instance().isAlive(panel)) {
        return true;
    }
    dispatch::listBoxClicked(list, row);
    // The double click is reported only while the window lives and its item at this number is
    // still this list, since the click handler may have replaced it.
    if (twice && Toolkit::instance().isAlive(panel) && panel->item(number) == &list) {
        dispatch::listBoxDoubleClicked(list, row);
    }
    return true;
}

bool Driver::clickListItem(short panel, short number, short row, short offset, Click click) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    if (row < 1 || row > list->list()->itemCount()) {
        return fail(itemName(*list) + " has no row " + std::to_string(row));
    }
    // The rows take offsets from 0 to below the list's width, and the end position of the last tab
    // field itself when the list is that wide: a tab field's end is inclusive for the add-on.
    const short fields = list->list()->tabFieldCount();
    const TabField* last = fields > 0 ? list->list()->tabField(fields) : nullptr;
    // Example: for a list 200 wide whose last tab field ends at 200, offsets 0 to 200 pass. If
    // that field ended at 210, offset 200 would fail like any offset at or past the width.
    const bool atLastEnd = last != nullptr && offset == last->end && last->end <= list->rect.width;
    if (offset < 0 || (offset >= list->rect.width && !atLastEnd)) {
        return fail("offset " + std::to_string(offset) + " is outside " + itemName(*list));
    }
    return deliverClick(*list, row, offset, click, false);
}

bool Driver::doubleClickListItem(short panel, short number, short row, short offset) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    if (row < 1 || row > list->list()->itemCount()) {
        return fail(itemName(*list) + " has no row " + std::to_string(row));
    }
    // Always a plain click reported twice over: the row is selected as for a single click, and
    // ListBoxDoubleClicked follows ListBoxClicked.
    return deliverClick(*list, row, offset, Click::Plain, true);
}

bool Driver::clickListEmptyArea(short panel, short number) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    // ListBoxClicked reports row 0, and ListBoxSelectionChanged comes only when something was
    // selected.
    return deliverClick(*list, 0, 0, Click::Plain, false);
}

bool Driver::selectListItems(short panel, short number, const std::vector<short>& rows) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    // Every row is checked before any click, so a bad row anywhere changes nothing.
    for (short row : rows) {
        if (row < 1 || row > list->list()->itemCount()) {
            return fail(itemName(*list) + " has no row " + std::to_string(row));
        }
    }
    if (rows.size() > 1 && !list->list()->isMultiSelection()) {
        return fail(itemName(*list) + " selects one row at a time");
    }
    const TabField* first = list->list()->tabField(1);
    const short offset = first ? first->begin : 0;
    // A click inside the selection would keep it: start from nothing selected.
    if (!rows.empty() && list->list()->isSelected(rows.front()) && list->list()->selectedItems().size() > 1 &&
        !clickListEmptyArea(panel, number)) {
        return false;
    }
    // The first row gets a plain click, which leaves only it selected. Later rows get extending
    // clicks, skipped when already selected because an extending click would toggle them off.
    // Example: for rows {2,5} with only 5 selected, the click on 2 drops 5 and the next click adds
    // it back. An empty vector clicks nothing and returns true; a failure midway keeps the earlier
    // clicks.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool alreadySelected = i > 0 && list->list()->isSelected(rows[i]);
        if (!alreadySelected &&
            !clickListItem(panel, number, rows[i], offset, i == 0 ? Click::Plain : Click::Extend)) {
            return false;
        }
    }
    return true;
}

bool Driver::deselectListItem(short panel, short number, short row) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    if (!list->list()->isSelected(row)) {
        return fail(itemName(*list) + " row " + std::to_string(row) + " is not selected");
    }
    if (!list->list()->isMultiSelection()) {
        return fail(itemName(*list) + " keeps its one selected row");
    }
    const TabField* first = list->list()->tabField(1);
    // An extending click toggles the row off and sends the same events as any clickListItem call.
    return clickListItem(panel, number, row, first ? first->begin : 0, Click::Extend);
}

bool Driver::clickHeaderItem(short panel, short number, short headerItem) {
    ItemModel* list = actionableList(panel, number);
    if (list == nullptr) {
        return false;
    }
    if (!list->hasHeader) {
        return fail(itemName(*list) + " has no header");
    }
    if (headerItem < 1 || headerItem > list->list()->tabFieldCount()) {
        return fail(itemName(*list) + " has no header item " + std::to_string(headerItem));
    }
    // A header item without width (given no size while the header is not synchronised) is not
    // there to click.
    if (list->list()->headerItemSize(headerItem) <= 0) {
        return fail(itemName(*list) + " header item " + std::to_string(headerItem) + " has no width");
    }
    // A header that is not made of push buttons does not react to clicks.
    if (list->list()->isHeaderPushable()) {
        dispatch::listBoxHeaderItemClicked(*list, headerItem);
    }
    // A header that does not react still counts as a performed click: true, with no event.
    return true;
}

bool Driver::openListContextMenu(short panelId, short number, short row, const MenuChoice& choice) {
    ItemModel* list = actionableList(panelId, number);
    if (list == nullptr) {
        return false;
    }
    if (row < 0 || row > list->list()->itemCount()) {
        return fail(itemName(*list) + " has no row " + std::to_string(row));
    }
    Toolkit& toolkit = Toolkit::instance();
    PanelModel* panel = &list->panel();
    const short rowHeight = list->rowHeight;
    // The menu opens at the middle of the row, half a row below its top under the header. Example:
    // with a header of 20 and rows 16 high, row 3 gives rowTop 52 and y = top + 60. Row 0 with 4
    // rows takes the slot after the last row, rowTop 84.
    const short rowTop = static_cast<short>(
        list->headerHeight + (row > 0 ? (row - 1) * rowHeight : list->list()->itemCount() * rowHeight));
    const DG::Point position{static_cast<short>(list->rect.left + list->rect.width / 2),
                             static_cast<short>(list->rect.top + rowTop + rowHeight / 2)};
    // Answers left from before are cleared, so the menu this request opens gets this choice.
    toolkit.clearMenuChoices();
    toolkit.queueMenuChoice(choice);
    const bool processed = dispatch::listBoxContextMenuRequested(*list, row, position);
    // The panel is asked only when no list observer processed the request and the window survived
    // the list's handlers.
    if (!processed && toolkit.isAlive(panel)) {
        dispatch::panelContextMenuRequested(*panel, position);
    }
    // A menu nobody showed leaves nothing for the next one.
    toolkit.clearMenuChoices();
    return true;
}

bool Driver::openPanelContextMenu(short panelId, const MenuChoice& choice) {
    PanelModel* panel = actionablePanel(panelId);
    if (panel == nullptr) {
        return false;
    }
    Toolkit& toolkit = Toolkit::instance();
    toolkit.clearMenuChoices();
    toolkit.queueMenuChoice(choice);
    dispatch::panelContextMenuRequested(*panel, DG::Point{static_cast<short>(panel->clientWidth / 2),
                                                          static_cast<short>(panel->clientHeight / 2)});
    toolkit.clearMenuChoices();
    return true;
}

MenuChoice Driver::chooseText(const std::string& text) {
    MenuChoice choice;
    choice.by = MenuChoice::By::Text;
    choice.text = text;
    return choice;
}

MenuChoice Driver::choosePosition(short position) {
    MenuChoice choice;
    choice.by = MenuChoice::By::Position;
    choice.position = position;
    return choice;
}

MenuChoice Driver::chooseNothing() {
    return MenuChoice{};
}

bool Driver::choosePopupItem(short panelId, short number, short entry) {
    // Only the window is checked for being actionable. The item may be hidden when it shows on a
    // tab of a list's selected row, which the checks below allow.
    PanelModel* panel = actionablePanel(panelId);
    if (panel == nullptr) {
        return false;
    }
    ItemModel* item = panel->item(number);
    if (item == nullptr || item->popup() == nullptr) {
        return fail(panelName(*panel) + " item " + std::to_string(number) + " is not a text pop-up");
    }
    const ItemModel* list = nullptr;
    short tab = 0;
    // A disabled pop-up fails even on a tab. A hidden one passes only when shownOnTab finds a list
    // showing it.
    if (!item->enabled || (!item->visible && !shownOnTab(*item, &list, &tab))) {
        return fail(itemName(*item) + " is not shown");
    }
    if (!item->popup()->setCurrent(entry)) {
        return fail(itemName(*item) + " has no entry " + std::to_string(entry));
    }
    // Every choice the person makes is reported, also the entry that was already current: it is how
    // one value is given to several selected rows.
    dispatch::userControlChanged(*item);
    return true;
}

bool Driver::choosePopupItem(short panelId, short number, const std::string& entryText) {
    // The window is looked up without actionability checks, only to turn the text into an entry
    // number. The first entry with exactly that text is used, and the numeric overload then makes
    // every check. Text that matches no entry fails with that reason even if the window could not
    // be acted on.
    PanelModel* panel = Toolkit::instance().panel(panelId);
    ItemModel* item = panel ? panel->item(number) : nullptr;
    if (item != nullptr && item->popup() != nullptr) {
        for (short entry = 1; entry <= item->popup()->itemCount(); ++entry) {
            if (item->popup()->itemText(entry) == entryText) {
                return choosePopupItem(panelId, number, entry);
            }
        }
        return fail(itemName(*item) + " has no entry '" + entryText + "'");
    }
    // A missing window or an item that is not a pop-up goes through the numeric overload, which
    // reports it with its usual reason before the entry is used.
    return choosePopupItem(panelId, number, static_cast<short>(0));
}

}  // namespace krx::sim::toolkit
