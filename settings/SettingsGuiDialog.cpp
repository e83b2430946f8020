/*
 * Builds the settings dialog's rows from the settings store and writes user changes back to it.
 * The constructor attaches the dialog as observer to the panel, its items and each row, then fills
 * the property list while updates are suspended. Each check row is tied to its store key through
 * its position, which is shared by kCheckRows and checkItems_. The language row maps list entries
 * to language codes, and wholeMilliseconds() clamps the interval both when it is shown and when it
 * is saved. The destructor detaches in the reverse order of attaching.
 */
#include "settings/SettingsGuiDialog.hpp"

#include <cmath>
#include <string>

#include "diagnostics/GuardedCall.hpp"
#include "host/api/ACAPinc.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "translation/TranslatorProxy.hpp"

namespace {

namespace keys = krx::settingkeys;

// One check row: its label and tooltip, both passed through the translator, and the store key it
// reads and sets.
struct CheckRow {
    const char* name;
    const char* toolTip;
    const char* key;
};

// The check rows top to bottom; the interval row sits between the fifth and the sixth.
constexpr CheckRow kCheckRows[SettingsGuiDialog::kCheckRowCount] = {
    {"Create Worksheets and import images to them:", "Create Worksheets and import images to them",
     keys::kCreateWorksheets},
    {"Delete Orthophotos on Sorvane delete:", "Delete Orthophotos on Sorvane delete",
     keys::kDeleteOrthophotoOnSorvaneDelete},
    {"Lock images after import:", "Lock images after import", keys::kLockImages},
    {"Remove from list after import:", "Remove from list after import",
     keys::kRemoveOrthophotoFromListAfterImport},
    {"Warn if section is duplicate:", "Warn if section is duplicate", keys::kWarnAboutDuplicates},
    {"Parse complete KPJ project on first read:",
     "When the interface file is generated the first time, parses the complete open project into elements",
     keys::kParseCompleteKPJOnFirstLoad},
    {"Import Merger image instead of Layout/Section tiles:",
     "When checked the PlugIn will try to load the Merger image instead of Layout/Section tiles",
     keys::kImportMerger},
    {"Delete section from project on delete:",
     "When checked the PlugIn will try to delete sections from the project which were deleted",
     keys::kDeleteSection},
    {"Delete worksheet from project on delete:",
     "When checked the PlugIn will try to delete worksheets from the project which were deleted",
     keys::kDeleteWorksheet},
};
// The interval row is inserted when the loop reaches this index, so it follows the first five
// check rows.
constexpr short kCheckRowsBeforeInterval = 5;

constexpr const char* kIntervalName = "Interface file check time [ms]";

// Language entries, shown untranslated, and the values they stand for.
constexpr const char* kLanguageEntries[] = {"English", "German", "Polish"};

// List entries count from 1 in the order of kLanguageEntries. "de" gives 2 and "pl" gives 3; any
// other code, including an empty one, gives 1, English.
short languageEntry(const std::string& language) {
    if (language == "de") {
        return 2;
    }
    if (language == "pl") {
        return 3;
    }
    return 1;
}

// The inverse of languageEntry(). Any entry other than 2 or 3 is saved as "en".
const char* languageValue(short entry) {
    switch (entry) {
        case 3:
            return "pl";
        case 2:
            return "de";
        default:
            return "en";
    }
}

// The whole-number part of a stored interval, held inside the row's own range: a settings file may
// hold any JSON number, and the dialog must neither show nor save a value the row does not allow.
Int32 wholeMilliseconds(double value) {
    // Every comparison with NaN is false, so without this check a NaN would slip past both bounds
    // and reach the cast.
    if (std::isnan(value)) {
        return SettingsGuiDialog::kMinInterval;
    }
    // For example, 10.7 gives 10, 3 gives 5 and 2000 gives 1500; infinities end up on the matching
    // bound.
    const double whole = std::trunc(value);
    if (whole <= static_cast<double>(SettingsGuiDialog::kMinInterval)) {
        return SettingsGuiDialog::kMinInterval;
    }
    if (whole >= static_cast<double>(SettingsGuiDialog::kMaxInterval)) {
        return SettingsGuiDialog::kMaxInterval;
    }
    return static_cast<Int32>(whole);
}

}  // namespace

// Uses the global store and translator, so both live as long as the module does.
SettingsGuiDialog::SettingsGuiDialog() : SettingsGuiDialog(_krxsettings_, _krxtranslator_) {}

SettingsGuiDialog::SettingsGuiDialog(krx::Settings& settings, const krx::TranslatorProxy& translator)
    : DG::ModalDialog(ACAPI_GetOwnResModule(), ID_SETTINGS_DIALOG, ACAPI_GetOwnResModule()),
      settings_(settings),
      translator_(translator),
      confirmButton_(*this, KRX_SETTINGS_CONFIRM_BUTTON),
      propertyList_(*this, KRX_SETTINGS_PROPERTY_LIST) {
    // The panel, button and list observers are attached here, and the destructor detaches them in
    // reverse order.
    Attach(static_cast<DG::PanelObserver&>(*this));
    AttachToAllItems(*this);
    for (VBAL::APIAttributeListCheckItem& check : checkItems_) {
        check.Attach(static_cast<VBAL::APIAttributeListCheckItemObserver&>(*this));
    }
    languageItem_.Attach(static_cast<VBAL::APIAttributeListSelectionItemObserver&>(*this));

    // The rows are added while updates are suspended, then the list is redrawn once.
    propertyList_.SuspendUpdates();
    SetTitle(translated("Settings Korvex Lumivo plugin"));
    // The button's text from the resource is used as the English key for its translation.
    confirmButton_.SetText(translated(confirmButton_.GetText().ToCStr(GS::CC_UTF8).str().c_str()));
    fillRows();
    propertyList_.AddItem(group_);
    propertyList_.ResumeUpdates();
    propertyList_.Refresh();
}

SettingsGuiDialog::~SettingsGuiDialog() {
    languageItem_.Detach(static_cast<VBAL::APIAttributeListSelectionItemObserver&>(*this));
    for (VBAL::APIAttributeListCheckItem& check : checkItems_) {
        check.Detach(static_cast<VBAL::APIAttributeListCheckItemObserver&>(*this));
    }
    DetachFromAllItems(*this);
    Detach(static_cast<DG::PanelObserver&>(*this));
}

void SettingsGuiDialog::fillRows() {
    languageItem_.SetName(translated("Language:"));
    for (const char* entry : kLanguageEntries) {
        languageItem_.AddEntry(GS::UniString(entry, GS::CC_UTF8));
    }
    languageItem_.SetSelected(languageEntry(settings_.textValue(keys::kLanguage)));
    group_.AddItem(languageItem_);

    // The check rows and checkItems_ share one index, which CheckChanged() uses to find a row's
    // key.
    for (short i = 0; i < kCheckRowCount; ++i) {
        if (i == kCheckRowsBeforeInterval) {
            intervalItem_.SetName(translated(kIntervalName));
            intervalItem_.SetToolTip(translated(kIntervalName));
            intervalItem_.SetRange(kMinInterval, kMaxInterval);
            intervalItem_.SetValue(
                wholeMilliseconds(settings_.numberValue(keys::kInterfaceFileCheckTimerMS)));
            group_.AddItem(intervalItem_);
        }
        const CheckRow& row = kCheckRows[i];
        VBAL::APIAttributeListCheckItem& check = checkItems_[static_cast<std::size_t>(i)];
        check.SetName(translated(row.name));
        check.SetToolTip(translated(row.toolTip));
        check.SetState(settings_.boolValue(row.key));
        group_.AddItem(check);
    }
}

GS::UniString SettingsGuiDialog::translated(const char* english) const {
    return GS::UniString(translator_.translate(english), GS::CC_UTF8);
}

void SettingsGuiDialog::PanelResized(const DG::PanelResizeEvent& event) {
    // The button moves down by the vertical change and widens by the horizontal one; the list
    // grows in both directions.
    const short dh = event.GetHorizontalChange();
    const short dv = event.GetVerticalChange();
    if (dh == 0 && dv == 0) {
        return;
    }
    krx::guardedCall("Settings dialog PanelResized", [&] {
        BeginMoveResizeItems();
        confirmButton_.Move(0, dv);
        confirmButton_.Resize(dh, 0);
        propertyList_.Resize(dh, dv);
        EndMoveResizeItems();
    });
}

// Present only to satisfy DG::ListBoxObserver; a selection here changes nothing.
void SettingsGuiDialog::ListBoxSelectionChanged(const DG::ListBoxSelectionEvent& /*event*/) {}

void SettingsGuiDialog::CheckChanged(const VBAL::APIAttributeListCheckItem& checkItem) {
    krx::guardedCall("Settings dialog CheckChanged", [&] {
        // Finds the row by comparing addresses; an item that is not one of the check rows changes
        // nothing.
        for (short i = 0; i < kCheckRowCount; ++i) {
            if (&checkItems_[static_cast<std::size_t>(i)] == &checkItem) {
                settings_.setValue(kCheckRows[i].key, checkItem.GetState());
                return;
            }
        }
    });
}

void SettingsGuiDialog::SelectionChanged(const VBAL::APIAttributeListSelectionItem& selectionItem) {
    // Only the language row is handled; other selection items are ignored.
    if (&selectionItem != &languageItem_) {
        return;
    }
    krx::guardedCall("Settings dialog SelectionChanged", [&] {
        // The entry index goes through languageValue(), so an unexpected index saves "en".
        settings_.setValue(keys::kLanguage, std::string(languageValue(selectionItem.GetSelected())));
    });
}

void SettingsGuiDialog::ButtonClicked(const DG::ButtonClickEvent& event) {
    if (event.GetSource() != &confirmButton_) {
        return;
    }
    // A failed write is logged by the store, any other failure here; the dialog closes all the same.
    krx::guardedCall("Settings dialog ButtonClicked", [&] {
        // The interval is clamped again before saving, so the store only gets a whole number
        // within the row's range.
        settings_.setValue(keys::kInterfaceFileCheckTimerMS,
                           static_cast<double>(wholeMilliseconds(intervalItem_.GetValue())));
        settings_.writeSettings2File();
    });
    // Runs even when the guarded block failed, so the dialog always closes after the button.
    PostCloseRequest(Accept);
}
