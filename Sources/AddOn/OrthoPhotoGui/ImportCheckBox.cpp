// The Import column: marking a row imports it, unmarking only clears the mark.

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/SectionLookup.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

void KorvexPalette::toggleImportCheckBox(short listItem) {
    log() << "toggle listItem: " << listItem << std::endl;
    if (listItem < 1 || static_cast<UInt32>(listItem) > sortedList_.GetSize() ||
        listItem > listBox_.GetItemCount()) {
        return;
    }
    const UInt32 position = static_cast<UInt32>(listItem - 1);
    sortedList_[position].imported = !sortedList_[position].imported;

    DG::Icon icon = uncheckedIcon();
    if (listBox_.GetTabItemIcon(listItem, ImportTab) == uncheckedIcon()) {
        icon = checkedIcon();
        const std::optional<krx::Section> section = sectionNamed(sortedList_[position].elementName);
        if (_krxsettings_.boolValue(krx::settingkeys::kWarnAboutDuplicates) && section &&
            elementIsDuplicate(&*section)) {
            const short pressed =
                DG::WarningAlert("Duplicate element found", "An element with that name already exist.",
                                 "Create anyway", "Abort");
            // Only "Create anyway" imports again: an alert that comes back without it (Abort, or no
            // button at all) leaves the project as it is.
            if (pressed != DG::AlertButton1) {
                log() << "Pressed cancel" << std::endl;
                sortedList_[position].imported = false;
                return;
            }
        }
        const bool imported = _krxsettings_.boolValue(krx::settingkeys::kCreateWorksheets)
                                  ? startImportProcessWithWorksheet(listItem)
                                  : startImportProcessWithoutWorksheet(listItem);
        clickOutcomes_.push_back(lastImport_);
        if (!imported) {
            // A row whose import failed stays unmarked and listed, so that it can be tried again.
            log() << "Import failed, row stays unmarked: " << krx::toUtf8(sortedList_[position].elementName)
                  << std::endl;
            sortedList_[position].imported = false;
            listBox_.SetTabItemIcon(listItem, ImportTab, uncheckedIcon());
            return;
        }
    }
    listBox_.SetTabItemIcon(listItem, ImportTab, icon);

    if (icon == checkedIcon() &&
        _krxsettings_.boolValue(krx::settingkeys::kRemoveOrthophotoFromListAfterImport)) {
        const GS::UniString name = sortedList_[position].elementName;
        log() << "Remove item: " << listItem << " " << krx::toUtf8(name) << std::endl;
        if (std::optional<krx::Section> section = sectionNamed(name)) {
            removeRow(std::move(*section), true, false, false);
        }
        RebuildListContent();
    }
}
