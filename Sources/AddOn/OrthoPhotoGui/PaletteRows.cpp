// The palette's row model: rows in display order, the sections behind them, the mergers, and how the
// list shows them.

#include <algorithm>

#include "Sources/AddOn/OrthoPhotoGui/DrawSuspension.hpp"
#include "Sources/AddOn/OrthoPhotoGui/ElementSorter.hpp"
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "model-operations/HostText.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

void KorvexPalette::addNewRow(krx::Section section, bool imported) {
    const GS::UniString key = krx::fromUtf8(section.name());
    ListBoxRow row;
    row.elementName = key;
    // The first sheet the section holds: a row must never name a sheet its section does not have.
    if (section.isLayout() || section.sheets().empty()) {
        row.sheetName = "layout";
    } else {
        row.sheetName = krx::fromUtf8(krx::Sheet::sheetType2SheetTypeStr(section.sheets().front().type));
    }
    // Matches an entry that updateRefToPopUp offers for this kind of section, so a fresh row is
    // shown without being adopted.
    if (section.isLayout()) {
        row.referenceTo =
            _krxsettings_.boolValue(krx::settingkeys::kCreateWorksheets) ? GS::UniString() : openWindowText_;
    } else {
        row.referenceTo = GS::UniString("(new) Section - ") + key;
    }
    row.layerName = defaultLayer_;
    row.imported = imported;
    {
        // The section is stored before the row is pushed. A duplicate name adds neither, so each
        // row always has its section in sections_.
        std::lock_guard<std::mutex> lock(tablesMutex_);
        // A name already listed keeps its first section, whatever the new one's UUID.
        if (!sections_.Add(key, std::move(section))) {
            return;
        }
    }
    // Appended unsorted; the list shows it only after RebuildListContent.
    sortedList_.Push(row);
}

// A linear scan by UUID, since sections_ is keyed by name.
bool KorvexPalette::containsRow(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(tablesMutex_);
    for (const auto& entry : sections_) {
        if (entry.value.UUID() == uuid) {
            return true;
        }
    }
    return false;
}

// Keyed by parent UUID, so a later merger of the same parent replaces the earlier one.
void KorvexPalette::addNewMerger(const krx::Merger& merger) {
    std::lock_guard<std::mutex> lock(tablesMutex_);
    mergers_[merger.parentUUID()] = merger;
}

// Returns a copy, so the caller can use it after the lock is released.
std::optional<krx::Section> KorvexPalette::sectionNamed(const GS::UniString& name) const {
    std::lock_guard<std::mutex> lock(tablesMutex_);
    if (const krx::Section* section = sections_.GetPtr(name)) {
        return *section;
    }
    return std::nullopt;
}

std::optional<krx::Merger> KorvexPalette::mergerOf(const std::string& parentUUID) const {
    std::lock_guard<std::mutex> lock(tablesMutex_);
    const auto it = mergers_.find(parentUUID);
    if (it == mergers_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// A column showing the up arrow sorts down; any other column sorts up. The old sort column's arrow
// is cleared first, so clicking the same column again flips its direction, and sortUp_ is read
// back from the header.
void KorvexPalette::SortListBy(TabId tab) {
    const short headerItem = static_cast<short>(tab);
    const bool up = listBox_.GetHeaderItemArrowType(headerItem) != DG::ListBox::UpArrow;
    std::sort(sortedList_.begin(), sortedList_.end(), ElementSorter(tab, up));

    listBox_.SetHeaderItemArrowType(static_cast<short>(sortTab_), DG::ListBox::NoArrow);
    listBox_.SetHeaderItemArrowType(headerItem, up ? DG::ListBox::UpArrow : DG::ListBox::DownArrow);
    sortTab_ = tab;
    sortUp_ = listBox_.GetHeaderItemArrowType(headerItem) != DG::ListBox::DownArrow;
}

// Drawing is suspended only while refilling; the pop-ups are placed after drawing resumes.
void KorvexPalette::RebuildListContent() {
    {
        const DrawSuspension suspension(listBox_);
        fillList();
    }
    refreshPopUps();
}

// Items are appended in sortedList_ order, so item n shows sortedList_[n-1], which every 1-based
// lookup relies on.
void KorvexPalette::fillList() {
    listBox_.DeleteAllItems();
    const DG::Icon checked = checkedIcon();
    const DG::Icon unchecked = uncheckedIcon();
    for (const ListBoxRow& row : sortedList_) {
        listBox_.AppendItem();
        const short item = listBox_.GetItemCount();
        listBox_.SetTabItemText(item, ElementNameTab, row.elementName);
        listBox_.SetTabItemText(item, SheetNameTab, row.sheetName);
        listBox_.SetTabItemText(item, ReferenceToTab, row.referenceTo);
        listBox_.SetTabItemText(item, LayerNameTab, row.layerName);
        listBox_.SetTabItemIcon(item, ImportTab, row.imported ? checked : unchecked);
    }
}

// Empties the list, the rows, the sections and referenceDatabases_, while mergers_ and
// referenceStories_ are kept. With nothing selected, refreshPopUps then hides the pop-ups.
void KorvexPalette::clear() {
    {
        const DrawSuspension suspension(listBox_);
        listBox_.DeleteAllItems();
        sortedList_.Clear();
        {
            std::lock_guard<std::mutex> lock(tablesMutex_);
            sections_.Clear();
        }
        referenceDatabases_.Clear();
    }
    refreshPopUps();
}
