// Taking rows out of the palette and, as the caller asks, what was made for them out of the project.

#include <vector>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/SectionLookup.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

// Copies the sections with this UUID under the lock, then removes each one after the lock is
// released, because the per-section overload locks the same non-recursive mutex and changes
// sections_. Several names can share one UUID.
void KorvexPalette::removeRow(const std::string& uuid, bool removeFromList, bool deleteSection,
                              bool deleteWorksheet) {
    std::vector<krx::Section> matching;
    {
        std::lock_guard<std::mutex> lock(tablesMutex_);
        for (const auto& entry : sections_) {
            if (entry.value.UUID() == uuid) {
                matching.push_back(entry.value);
            }
        }
    }
    for (krx::Section& section : matching) {
        removeRow(std::move(section), removeFromList, deleteSection, deleteWorksheet);
    }
}

// listItem is 1-based; a number outside 1 to the row count is logged and ignored.
void KorvexPalette::removeRow(short listItem, bool removeFromList, bool deleteSection, bool deleteWorksheet) {
    const UInt32 rowCount = sortedList_.GetSize();
    if (listItem < 1 || static_cast<UInt32>(listItem) > rowCount) {
        log() << "Tried to remove row(short) out of bound " << listItem << " " << rowCount << std::endl;
        return;
    }
    log() << "Remove row: " << listItem << std::endl;
    std::optional<krx::Section> section =
        sectionNamed(sortedList_[static_cast<UInt32>(listItem - 1)].elementName);
    if (!section) {
        // A row without its section breaks the tables' invariant; there is nothing to remove by name.
        log() << "sections_ does not contain this element - how is this possible?" << std::endl;
        return;
    }
    removeRow(std::move(*section), removeFromList, deleteSection, deleteWorksheet);
}

// Does nothing for a name that is not in sections_, such as one already removed. With
// removeFromList it deletes the first row of that name, its section and its referenceDatabases_
// entry. Otherwise it only clears the row's import mark. The project deletions run in both cases.
void KorvexPalette::removeRow(krx::Section section, bool removeFromList, bool deleteSection,
                              bool deleteWorksheet) {
    const GS::UniString key = krx::fromUtf8(section.name());
    {
        std::lock_guard<std::mutex> lock(tablesMutex_);
        if (!sections_.ContainsKey(key)) {
            return;
        }
    }
    // MaxUIndex marks "no row of this name".
    UInt32 position = GS::Array<ListBoxRow>::MaxUIndex;
    for (UInt32 i = 0; i < sortedList_.GetSize(); ++i) {
        if (sortedList_[i].elementName == key) {
            position = i;
            break;
        }
    }
    const bool found = position != GS::Array<ListBoxRow>::MaxUIndex;

    if (removeFromList) {
        if (found) {
            sortedList_.Delete(position);
        } else {
            log() << "sortedList_ does not contain this element - how is this possible?" << std::endl;
        }
        {
            std::lock_guard<std::mutex> lock(tablesMutex_);
            sections_.Delete(key);
        }
        referenceDatabases_.Delete(key);
    } else if (found && sortedList_[position].imported) {
        unmarkRow(position);
    }

    if (deleteSection && !DeleteSection(&section)) {
        log() << "We got an error in deleting the section " << section.name() << std::endl;
    }
    if (deleteWorksheet && !DeleteWorkSheet(key)) {
        log() << "We got an error in deleting the worksheet " << section.name() << std::endl;
    }
}

// position is 0-based, so row 0 is list item 1.
void KorvexPalette::unmarkRow(UInt32 position) {
    const short item = static_cast<short>(position + 1);
    // Through the check box when the list shows the mark there; its other direction would import.
    if (item <= listBox_.GetItemCount() && listBox_.GetTabItemIcon(item, ImportTab) == checkedIcon()) {
        toggleImportCheckBox(item);
    } else {
        sortedList_[position].imported = false;
    }
}
