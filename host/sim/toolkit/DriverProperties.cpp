// The person at property lists: check boxes, choices and numbers.
#include "host/sim/toolkit/Driver.hpp"

#include <algorithm>

#include "host/dg/VBALAttributeList.hpp"
#include "host/sim/toolkit/DriverSupport.hpp"
#include "host/sim/toolkit/EventDispatch.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/TextConversion.hpp"

namespace krx::sim::toolkit {

using driver::itemName;

namespace {

// Rows count from 1 over GetRows, every group's rows top to bottom, so row 1 is rows[0]. A null
// item, an item without a property list, or a row outside 1 to the count gives null.
VBAL::APIAttributeListItem* attributeRow(const ItemModel* item, short row) {
    if (item == nullptr || item->attributeList == nullptr) {
        return nullptr;
    }
    const auto rows = item->attributeList->GetRows();
    if (row < 1 || row > static_cast<short>(rows.size())) {
        return nullptr;
    }
    return rows[static_cast<std::size_t>(row - 1)];
}

}  // namespace

short Driver::findAttributeRow(short panelId, short number, const std::string& name) const {
    const PanelModel* panel = Toolkit::instance().panel(panelId);
    const ItemModel* item = panel ? panel->item(number) : nullptr;
    if (item == nullptr || item->attributeList == nullptr) {
        return 0;
    }
    const auto rows = item->attributeList->GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Names are compared exactly as UTF-8, and the first match wins. The window's state is not
        // checked.
        if (utf8(rows[i]->GetName()) == name) {
            return static_cast<short>(i + 1);
        }
    }
    return 0;
}

bool Driver::toggleCheckItem(short panel, short number, short row) {
    ItemModel* item = actionableItem(panel, number);
    auto* check = dynamic_cast<VBAL::APIAttributeListCheckItem*>(attributeRow(item, row));
    // The cast gives null both for a missing row and for a row of another kind. When the item was
    // not actionable, actionableItem has already set lastError, so false is returned without
    // replacing that reason.
    if (check == nullptr) {
        return item == nullptr
                   ? false
                   : fail("row " + std::to_string(row) + " of " + itemName(*item) + " is no check box");
    }
    check->SetState(!check->GetState());
    dispatch::attributeCheckChanged(*check);
    return true;
}

bool Driver::chooseSelectionItem(short panel, short number, short row, short entry) {
    ItemModel* item = actionableItem(panel, number);
    auto* selection = dynamic_cast<VBAL::APIAttributeListSelectionItem*>(attributeRow(item, row));
    if (selection == nullptr) {
        return item == nullptr
                   ? false
                   : fail("row " + std::to_string(row) + " of " + itemName(*item) + " is no choice");
    }
    if (entry < 1 || entry > selection->GetEntryCount()) {
        return fail("row " + std::to_string(row) + " of " + itemName(*item) + " has no entry " +
                    std::to_string(entry));
    }
    // The entry is set and reported even when it is already the selected one.
    selection->SetSelected(entry);
    dispatch::attributeSelectionChanged(*selection);
    return true;
}

bool Driver::editIntegerItem(short panel, short number, short row, long long value) {
    ItemModel* item = actionableItem(panel, number);
    auto* integer = dynamic_cast<VBAL::APIAttributeListIntegerItem*>(attributeRow(item, row));
    if (integer == nullptr) {
        return item == nullptr
                   ? false
                   : fail("row " + std::to_string(row) + " of " + itemName(*item) + " is no number");
    }
    // Example: in a range of 0 to 10, a value of 25 becomes 10 and -3 becomes 0, so the narrowing
    // cast sees a value within the row's own limits. std::clamp needs the minimum not above the
    // maximum.
    const long long clamped = std::clamp<long long>(value, integer->GetMinValue(), integer->GetMaxValue());
    integer->SetValue(static_cast<Int32>(clamped));
    dispatch::attributeTextChanged(*integer);
    return true;
}

}  // namespace krx::sim::toolkit
