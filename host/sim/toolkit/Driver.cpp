/*
 * Drives the simulated toolkit the way a person would. Each action first checks that its window
 * and item could take input; if not, it stores a reason in lastError_ and returns false.
 * actionableItem builds on actionablePanel, actionableList builds on actionableItem, and a running
 * modal dialog blocks every other window and the menus. An accepted action changes the panel or
 * item model and passes the event to the dispatch functions. Alert answers and modal-dialog
 * scripts are queued on the toolkit before the alert or dialog appears.
 */
#include "host/sim/toolkit/Driver.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/dg/DGPanel.hpp"
#include "host/dg/VBALAttributeList.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/DriverSupport.hpp"
#include "host/sim/toolkit/EventDispatch.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/TextConversion.hpp"
#include "host/sim/toolkit/TextRendering.hpp"

namespace krx::sim::toolkit {

using driver::itemName;
using driver::panelName;

namespace {

// A modal dialog in front takes every action for itself.
const PanelModel* frontModal() {
    // Only a modal dialog that is running and not closing counts. The last such panel in the
    // toolkit's list is returned.
    const PanelModel* front = nullptr;
    for (const PanelModel* panel : Toolkit::instance().panels()) {
        if (panel->kind() == PanelKind::ModalDialog && panel->modalRunning && !panel->closeRequested) {
            front = panel;  // ids grow, so the last one found opened last
        }
    }
    return front;
}

}  // namespace

// Returns 0 when no panel has that resource id.
short Driver::findPanel(short resourceId) const {
    const PanelModel* panel = Toolkit::instance().findPanelByResource(resourceId);
    return panel ? panel->id() : 0;
}

short Driver::findPanelByGuid(const std::string& guid) const {
    const PanelModel* panel = Toolkit::instance().findPanelByGuid(guid);
    return panel ? panel->id() : 0;
}

// Always returns false, so callers can write return fail(...).
bool Driver::fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

PanelModel* Driver::actionablePanel(short id) {
    PanelModel* panel = Toolkit::instance().panel(id);
    if (panel == nullptr) {
        fail("there is no window " + std::to_string(id));
        return nullptr;
    }
    if (!panel->visible) {
        fail(panelName(*panel) + " is not open");
        return nullptr;
    }
    // A modal dialog that has stopped or been asked to close takes no more input.
    if (panel->kind() == PanelKind::ModalDialog && (!panel->modalRunning || panel->closeRequested)) {
        fail(panelName(*panel) + " is closing");
        return nullptr;
    }
    if (!panel->eventProcessing) {
        fail(panelName(*panel) + " does not process events");
        return nullptr;
    }
    // A running modal dialog in front blocks every window but itself.
    const PanelModel* modal = frontModal();
    if (modal != nullptr && modal != panel) {
        fail("modal " + panelName(*modal) + " is in front of " + panelName(*panel));
        return nullptr;
    }
    // The error is cleared only once every check has passed.
    lastError_.clear();
    return panel;
}

ItemModel* Driver::actionableItem(short panelId, short number) {
    PanelModel* panel = actionablePanel(panelId);
    if (panel == nullptr) {
        return nullptr;
    }
    ItemModel* item = panel->item(number);
    if (item == nullptr) {
        fail(panelName(*panel) + " has no item " + std::to_string(number));
        return nullptr;
    }
    if (!item->visible) {
        fail(itemName(*item) + " is hidden");
        return nullptr;
    }
    if (!item->enabled) {
        fail(itemName(*item) + " is disabled");
        return nullptr;
    }
    return item;
}

ItemModel* Driver::actionableList(short panel, short number) {
    ItemModel* item = actionableItem(panel, number);
    if (item != nullptr && !item->isList()) {
        fail(itemName(*item) + " is not a list");
        return nullptr;
    }
    return item;
}

bool Driver::chooseMenuItem(short menuResId, short itemIndex) {
    // Menus are refused while any modal dialog runs, just like other windows.
    if (const PanelModel* modal = frontModal()) {
        return fail("modal " + panelName(*modal) + " is in front of the menus");
    }
    // Whether the person can choose the item is the menu's state; what the handler then returns is
    // its own answer, even when it is one of the codes the host uses to refuse an item.
    const std::string name = "menu " + std::to_string(menuResId) + " item " + std::to_string(itemIndex);
    const std::optional<MenuItemState> item = Host::instance().menuItem(menuResId, itemIndex);
    if (!item) {
        return fail(name + " does not exist");
    }
    // Only the disabled flag stops the choice here.
    if ((item->flags & API_MenuItemDisabled) != 0) {
        return fail(name + " is disabled");
    }
    // The handler's result is kept as it is, and the choice counts as made whatever that result
    // is.
    lastMenuResult_ = Host::instance().selectMenuItem(menuResId, itemIndex);
    lastError_.clear();
    return true;
}

bool Driver::closeWithCloseBox(short id) {
    PanelModel* panel = actionablePanel(id);
    if (panel == nullptr) {
        return false;
    }
    // A modal dialog closes through closeModalDialog, which checks the panel again.
    if (panel->kind() == PanelKind::ModalDialog) {
        return closeModalDialog(id);
    }
    if (!panel->hasCloseBox()) {
        return fail(panelName(*panel) + " has no close box");
    }
    // The panel is hidden only if the close handler agreed and the panel still exists afterwards;
    // isAlive is asked before the panel is touched again.
    if (dispatch::panelCloseRequested(*panel) && Toolkit::instance().isAlive(panel)) {
        panel->visible = false;
    }
    return true;
}

bool Driver::movePanel(short id, short dx, short dy) {
    PanelModel* panel = actionablePanel(id);
    if (panel == nullptr) {
        return false;
    }
    // The new position is cast back to short, and the move event is sent only for a nonzero move.
    panel->left = static_cast<short>(panel->left + dx);
    panel->top = static_cast<short>(panel->top + dy);
    if (dx != 0 || dy != 0) {
        dispatch::panelMoved(*panel);
    }
    return true;
}

bool Driver::resizePanel(short id, short width, short height) {
    PanelModel* panel = actionablePanel(id);
    if (panel == nullptr) {
        return false;
    }
    if (!panel->isGrowable()) {
        return fail(panelName(*panel) + " cannot be resized");
    }
    if (width < 0 || height < 0) {
        return fail("a window cannot be smaller than nothing");
    }
    // The deltas are taken before the size is overwritten. Example: width 300 resized to 350 at
    // unchanged height gives dh 50 and dv 0.
    const short dh = static_cast<short>(width - panel->clientWidth);
    const short dv = static_cast<short>(height - panel->clientHeight);
    panel->clientWidth = width;
    panel->clientHeight = height;
    if (dh != 0 || dv != 0) {
        dispatch::panelResized(*panel, dh, dv, true);
    }
    return true;
}

bool Driver::pressButton(short panel, short number) {
    ItemModel* item = actionableItem(panel, number);
    if (item == nullptr) {
        return false;
    }
    if (item->kind() != ItemKind::Button) {
        return fail(itemName(*item) + " is not a button");
    }
    dispatch::buttonClicked(*item);
    return true;
}

bool Driver::focusItem(short panel, short number) {
    ItemModel* item = actionableItem(panel, number);
    if (item == nullptr) {
        return false;
    }
    // Moves focus without sending any event.
    item->panel().focusedItem = item->number();
    return true;
}

bool Driver::typeText(short panel, short number, const std::string& text) {
    ItemModel* item = actionableItem(panel, number);
    if (item == nullptr) {
        return false;
    }
    if (item->kind() != ItemKind::TextEdit) {
        return fail(itemName(*item) + " is not a text edit");
    }
    item->panel().focusedItem = item->number();
    GS::UniString typed = uni(text);
    // A maxLength of 0 or less means no limit. Example: maxLength 3 and "hello" store "hel".
    if (item->maxLength > 0 && typed.GetLength() > static_cast<USize>(item->maxLength)) {
        typed.Truncate(static_cast<USize>(item->maxLength));
    }
    item->text = utf8(typed);
    dispatch::textEditChanged(*item);
    return true;
}

bool Driver::pressKey(short id, Key key, int modifiers) {
    // Reset first, so a refused key also reads as not processed.
    keyProcessed_ = false;
    PanelModel* panel = actionablePanel(id);
    if (panel == nullptr) {
        return false;
    }
    // Only the first hot key with the same key and exactly the same modifiers fires. The call
    // returns true even when none matches; keyProcessed_ tells whether one did.
    for (const HotKey& hotKey : panel->hotKeys) {
        if (hotKey.key == key && hotKey.modifiers == modifiers) {
            keyProcessed_ = dispatch::panelHotKeyPressed(*panel, hotKey.id);
            break;
        }
    }
    return true;
}

void Driver::answerNextAlert(short button) {
    // A number with empty text makes showAlert use the number.
    Toolkit::instance().queueAlertAnswer(AlertAnswer{button, {}});
}

void Driver::answerNextAlert(const std::string& buttonText) {
    // Number 0 makes showAlert look the button up by this text.
    Toolkit::instance().queueAlertAnswer(AlertAnswer{0, buttonText});
}

void Driver::whenModalDialogOpens(DialogScript script) {
    // The script captures this, so the Driver must outlive the queued script.
    Toolkit::instance().queueModalScript(
        [this, script = std::move(script)](short panel) { script(*this, panel); });
}

bool Driver::closeModalDialog(short id) {
    PanelModel* panel = actionablePanel(id);
    if (panel == nullptr) {
        return false;
    }
    if (panel->kind() != PanelKind::ModalDialog) {
        return fail(panelName(*panel) + " is not a modal dialog");
    }
    // Only the first close request marks the dialog closing and not accepted; later ones change
    // nothing.
    if (dispatch::panelCloseRequested(*panel) && Toolkit::instance().isAlive(panel) &&
        !panel->closeRequested) {
        panel->closeRequested = true;
        panel->accepted = false;
    }
    return true;
}

std::string Driver::render(short panel) const {
    // An unknown panel id renders as an empty string.
    const PanelModel* model = Toolkit::instance().panel(panel);
    return model ? renderPanel(*model) : std::string();
}

std::string Driver::renderOpenWindows() const {
    std::string text;
    // Only visible panels are rendered, each followed by a newline.
    for (const PanelModel* panel : Toolkit::instance().panels()) {
        if (panel->visible) {
            text += renderPanel(*panel) + "\n";
        }
    }
    return text;
}

std::string Driver::renderAlerts() const {
    return krx::sim::toolkit::renderAlerts(Toolkit::instance().alerts());
}

std::string Driver::renderMenus() const {
    return krx::sim::toolkit::renderMenus(Toolkit::instance().menus());
}

}  // namespace krx::sim::toolkit
