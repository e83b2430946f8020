// The person's steps of a scenario: what they choose, click and type, through the toolkit's driver
// where the add-on's windows are concerned and through the host's own controls (windows, stories,
// projects, undo) elsewhere.

#include <QJsonArray>

#include "host/dg/DGPanel.hpp"
#include "host/dg/VBALAttributeList.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/ResourceScript.hpp"
#include "host/sim/toolkit/ListModel.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "resources/DialogItemIds.hpp"
#include "tools/korvex-sim/PaletteView.hpp"
#include "tools/korvex-sim/ProjectText.hpp"
#include "tools/korvex-sim/SessionPlayer.hpp"

namespace krx::sim::tool {
namespace {

// A value that is not an array gives an empty list. A non-string element becomes an empty name.
QStringList names(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& name : value.toArray()) {
        out << name.toString();
    }
    return out;
}

// Any name other than these four, including an empty or misspelled one, falls through to the
// worksheet window type.
API_WindowTypeID windowType(const QString& name) {
    if (name == "floor plan") {
        return APIWind_FloorPlanID;
    }
    if (name == "3D") {
        return APIWind_3DModelID;
    }
    if (name == "section") {
        return APIWind_SectionID;
    }
    if (name == "elevation") {
        return APIWind_ElevationID;
    }
    return APIWind_WorksheetID;
}

// Returns null when the dialog has no such item, the item has no attribute list, or the 1-based
// row lies outside the list.
VBAL::APIAttributeListItem* attributeRow(short panel, short row) {
    const toolkit::PanelModel* model = toolkit::Toolkit::instance().panel(panel);
    const toolkit::ItemModel* item = model != nullptr ? model->item(KRX_SETTINGS_PROPERTY_LIST) : nullptr;
    if (item == nullptr || item->attributeList == nullptr || row < 1) {
        return nullptr;
    }
    const auto rows = item->attributeList->GetRows();
    // With 3 rows, row 3 reads rows[2], and row 4 gives null.
    return row <= static_cast<short>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : nullptr;
}

// What the person does in the settings dialog: set each row to the value asked for. Returns what
// could not be done, empty when everything was.
QString fillSettingsDialog(toolkit::Driver& driver, short dialog, const QJsonObject& set) {
    // Stops at the first row that fails. Rows set before it stay changed in the dialog.
    for (auto it = set.begin(); it != set.end(); ++it) {
        const QString rowName = settingsRowName(it.key());
        const short row = driver.findAttributeRow(dialog, KRX_SETTINGS_PROPERTY_LIST, rowName.toStdString());
        if (row == 0) {
            return "the settings dialog shows no row \"" + rowName + "\"";
        }
        bool acted = true;
        if (it.key() == "language") {
            // An unknown language gives indexOf -1, so entry becomes 0 and the driver is asked for
            // entry 0.
            const short entry = static_cast<short>(languageValues().indexOf(it.value().toString()) + 1);
            acted = driver.chooseSelectionItem(dialog, KRX_SETTINGS_PROPERTY_LIST, row, entry);
        } else if (it.key() == "interfaceFileCheckTimerMS") {
            acted = driver.editIntegerItem(dialog, KRX_SETTINGS_PROPERTY_LIST, row, it.value().toInteger());
        } else {
            const auto* check =
                dynamic_cast<const VBAL::APIAttributeListCheckItem*>(attributeRow(dialog, row));
            if (check == nullptr) {
                return "the settings row \"" + rowName + "\" is no check box";
            }
            // Toggles only when the box's state differs from the one asked for, so asking for the
            // state it already has does nothing.
            if (check->GetState() != it.value().toBool()) {
                acted = driver.toggleCheckItem(dialog, KRX_SETTINGS_PROPERTY_LIST, row);
            }
        }
        if (!acted) {
            return "the row \"" + rowName +
                   "\" could not be changed: " + QString::fromStdString(driver.lastError());
        }
    }
    return {};
}

}  // namespace

QString SessionPlayer::driverError(const QString& what) const {
    return what + ": " + QString::fromStdString(driver_.lastError());
}

// Returns 0, with `reason` set, when the add-on has not built the palette. Callers test for 0
// before using the result.
short SessionPlayer::requirePalette(QString* reason) const {
    const short palette = PaletteView::panel(driver_);
    if (palette == 0) {
        *reason = "the orthophoto palette has not been opened yet";
    }
    return palette;
}

// Only menu items of the add-on's own module are considered. A string matches either the shown
// text or the English text from the add-on's resources; a number matches the menu resource ID, so
// the first item of that menu wins. Items that do not match are gathered for the error message.
bool SessionPlayer::findMenuItem(const QJsonValue& item, short* menu, short* index, QString* reason) const {
    const ResourceScript* resources = host_.resources(module_);
    QStringList offered;
    for (const MenuItemState& state : host_.menuItems()) {
        if (state.module != module_) {
            continue;
        }
        const std::optional<std::string> english =
            resources != nullptr ? resources->indString(state.menuResID, state.itemIndex) : std::nullopt;
        const QString text = qText(state.text);
        const bool match = item.isString()
                               ? (text == item.toString() ||
                                  (english && QString::fromStdString(*english) == item.toString()))
                               : state.menuResID == item.toInt();
        if (match) {
            *menu = state.menuResID;
            *index = state.itemIndex;
            return true;
        }
        offered << QString("\"%1\" (%2)")
                       .arg(english ? QString::fromStdString(*english) : text)
                       .arg(state.menuResID);
    }
    *reason = "the add-on has no menu item " +
              (item.isString() ? "\"" + item.toString() + "\"" : QString::number(item.toInt())) +
              "; its items are " + offered.join(", ");
    return false;
}

bool SessionPlayer::chooseMenu(const Step& step, QString* reason) {
    short menu = 0;
    short index = 0;
    if (!findMenuItem(step.args.value("item"), &menu, &index, reason)) {
        return false;
    }
    if (!driver_.chooseMenuItem(menu, index)) {
        *reason = driverError("the menu item could not be chosen");
        return false;
    }
    return true;
}

bool SessionPlayer::switchWindow(const Step& step, QString* reason) {
    Project& project = host_.project();
    const QString type = step.args.value("type").toString();
    const API_WindowTypeID id = windowType(type);
    // Floor plan and 3D need no name, since each is the project's single database of that kind.
    if (id == APIWind_FloorPlanID || id == APIWind_3DModelID) {
        const API_DatabaseUnId database = id == APIWind_FloorPlanID ? project.floorPlanId : project.model3DId;
        project.currentWindow = {id, database};
        project.currentDatabase = database;
        return true;
    }
    // The person picks the window by the name the navigator shows: the database's name or its title.
    const QString name = step.args.value("name").toString();
    QStringList present;
    // The first database of that type whose name or title matches is made both the current window
    // and the current database.
    for (const API_DatabaseUnId& database : project.databasesOfType(id)) {
        const DatabaseRecord* record = project.database(database);
        if (qText(record->name) == name || qText(record->title()) == name) {
            project.currentWindow = {id, database};
            project.currentDatabase = database;
            return true;
        }
        present << "\"" + qText(record->title()) + "\"";
    }
    *reason = "the project has no " + type + " \"" + name + "\"" +
              (present.isEmpty() ? QString() : "; it has " + present.join(", "));
    return false;
}

bool SessionPlayer::goToStory(const Step& step, QString* reason) {
    Project& project = host_.project();
    // A missing or non-numeric index reads as 0, which is then checked like any other story
    // number.
    const auto index = static_cast<Int16>(step.args.value("index").toInt());
    if (project.story(index) == nullptr) {
        *reason = QString("the project has no story %1").arg(index);
        return false;
    }
    // Going to a story shows it in the floor plan window.
    project.currentStory = index;
    project.currentWindow = {APIWind_FloorPlanID, project.floorPlanId};
    project.currentDatabase = project.floorPlanId;
    return true;
}

bool SessionPlayer::selectNamedRows(const Step& step, short palette, QString* reason) {
    // Without "rows" the current selection is left as it is, so the following click acts on it.
    if (!step.args.contains("rows")) {
        return true;
    }
    std::vector<short> rows;
    if (!PaletteView::findRows(palette, names(step.args.value("rows")), &rows, reason)) {
        return false;
    }
    if (!driver_.selectListItems(palette, KRX_PALETTE_LIST, rows)) {
        *reason = driverError("the rows could not be selected");
        return false;
    }
    return true;
}

bool SessionPlayer::selectRows(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    return palette != 0 && selectNamedRows(step, palette, reason);
}

bool SessionPlayer::choosePopup(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    if (palette == 0) {
        return false;
    }
    const QString popup = step.args.value("popup").toString();
    // Any pop-up name other than "sheet" or "reference" picks the layer pop-up.
    const short item = popup == "sheet"       ? KRX_PALETTE_SHEET_POPUP
                       : popup == "reference" ? KRX_PALETTE_REFERENCE_POPUP
                                              : KRX_PALETTE_LAYER_POPUP;
    const QString entry = step.args.value("entry").toString();
    if (driver_.choosePopupItem(palette, item, entry.toStdString())) {
        return true;
    }
    QStringList entries;
    // Only read after a failed choice, to list the pop-up's actual entries in the reason.
    if (const toolkit::PopupModel* model = PaletteView::popup(palette, item)) {
        for (short i = 1; i <= model->itemCount(); ++i) {
            entries << "\"" + QString::fromStdString(model->itemText(i)) + "\"";
        }
    }
    *reason = driverError("\"" + entry + "\" could not be chosen in the " + popup +
                          " pop-up (its entries: " + entries.join(", ") + ")");
    return false;
}

bool SessionPlayer::clickImport(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    if (palette == 0 || !selectNamedRows(step, palette, reason)) {
        return false;
    }
    const toolkit::ListModel* list = PaletteView::list(palette);
    // firstSelected gives 0 when nothing is selected, which is reported before any click is made.
    const short row = list != nullptr ? list->firstSelected() : 0;
    if (row == 0) {
        *reason = "no palette row is selected to import";
        return false;
    }
    // A click inside the selection keeps it, so the click acts on every selected row.
    if (!driver_.clickListItem(palette, KRX_PALETTE_LIST, row, PaletteView::importColumnOffset(palette))) {
        *reason = driverError("the Import column could not be clicked");
        return false;
    }
    return true;
}

bool SessionPlayer::openContextMenu(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    if (palette == 0 || !selectNamedRows(step, palette, reason)) {
        return false;
    }
    const toolkit::ListModel* list = PaletteView::list(palette);
    const short row = list != nullptr ? list->firstSelected() : 0;
    const QString command = step.args.value("command").toString();
    // The menu count is taken beforehand so that a context menu the driver opened can be told from
    // none.
    const std::size_t menusBefore = toolkit::Toolkit::instance().menus().size();
    if (!driver_.openListContextMenu(palette, KRX_PALETTE_LIST, row,
                                     toolkit::Driver::chooseText(command.toStdString()))) {
        *reason = driverError("the list's context menu could not be opened");
        return false;
    }
    const auto& menus = toolkit::Toolkit::instance().menus();
    if (menus.size() == menusBefore) {
        *reason = "no context menu opened";
        return false;
    }
    // A chosen command of 0 means no entry matched the command text, so the entries and their
    // enabled states are listed in the reason.
    if (menus.back().chosenCommand == 0) {
        QStringList offered;
        for (const toolkit::MenuEntryRecord& entry : menus.back().entries) {
            offered << "\"" + QString::fromStdString(entry.text) + "\"" +
                           (entry.enabled ? "" : " (disabled)");
        }
        *reason =
            "the context menu has no command \"" + command + "\" to choose; it offers " + offered.join(", ");
        return false;
    }
    return true;
}

bool SessionPlayer::sortBy(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    if (palette == 0) {
        return false;
    }
    const QString column = step.args.value("column").toString();
    const short header = PaletteView::findHeaderItem(palette, column);
    if (header == 0) {
        *reason = "the palette's list has no column \"" + column + "\"";
        return false;
    }
    if (!driver_.clickHeaderItem(palette, KRX_PALETTE_LIST, header)) {
        *reason = driverError("the header \"" + column + "\" could not be clicked");
        return false;
    }
    return true;
}

bool SessionPlayer::search(const Step& step, QString* reason) {
    const short palette = requirePalette(reason);
    if (palette == 0) {
        return false;
    }
    if (!driver_.typeText(palette, KRX_PALETTE_SEARCH_EDIT,
                          step.args.value("text").toString().toStdString())) {
        *reason = driverError("the search text could not be typed");
        return false;
    }
    if (!driver_.pressKey(palette, DG::Key::Return)) {
        *reason = driverError("Return could not be pressed");
        return false;
    }
    return true;
}

bool SessionPlayer::changeSettings(const Step& step, QString* reason) {
    short menu = 0;
    short index = 0;
    if (!findMenuItem(QJsonValue("Settings"), &menu, &index, reason)) {
        return false;
    }
    const QJsonObject set = step.args.value("set").toObject();
    // Without "confirm" the dialog is confirmed. With false it is closed without confirming.
    const bool confirm = step.args.value("confirm").toBool(true);
    QString dialogFailure;
    bool opened = false;
    // The script must be registered before the menu item is chosen, because the dialog opens
    // inside chooseMenuItem and the script runs there.
    driver_.whenModalDialogOpens([&](toolkit::Driver& driver, short dialog) {
        opened = true;
        dialogFailure = fillSettingsDialog(driver, dialog, set);
        // The dialog is closed even when filling failed. A fill failure then takes precedence over
        // a close failure in the reason.
        const bool closed = confirm ? driver.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON)
                                    : driver.closeModalDialog(dialog);
        if (dialogFailure.isEmpty() && !closed) {
            dialogFailure = QString("the settings dialog could not be ") +
                            (confirm ? "confirmed" : "closed") + ": " +
                            QString::fromStdString(driver.lastError());
        }
    });
    const bool chosen = driver_.chooseMenuItem(menu, index);
    // When no dialog opened, the registered script is taken back out of the toolkit and dropped.
    if (!opened) {
        // The script must not act in a later dialog.
        toolkit::Toolkit::ModalScript unused;
        toolkit::Toolkit::instance().takeModalScript(&unused);
        *reason =
            chosen ? "the settings dialog did not open" : driverError("\"Settings\" could not be chosen");
        return false;
    }
    *reason = dialogFailure;
    return dialogFailure.isEmpty();
}

bool SessionPlayer::projectEvent(const Step& step, QString* reason) {
    const QString event = step.args.value("event").toString();
    if (event == "new") {
        host_.newProject(false);
    } else if (event == "close") {
        host_.closeProject();
    } else {
        const QString file = step.args.value("file").toString();
        const GSErrCode error = host_.openProject(file.toStdString());
        if (error != NoError) {
            *reason = QString("the host could not open %1 (error %2)").arg(file).arg(error);
            return false;
        }
    }
    return true;
}

bool SessionPlayer::undo(QString* reason) {
    // Fails only when the host reports that there was nothing to undo.
    if (!host_.undo()) {
        *reason = "there is nothing to undo";
        return false;
    }
    return true;
}

}  // namespace krx::sim::tool
