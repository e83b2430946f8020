/*
 * Handles most of the palette's user events: vertical resizing, the confirm keys and the search,
 * clicks on the Import column, selection changes, header clicks, pop-up changes and the list's
 * context menu. It attaches to the palette and all its items on construction and detaches in the
 * destructor, reaching the palette's private members as a friend. That destructor calls into the
 * palette, so the palette must outlive it. It owns the descriptors of three context-menu commands,
 * built with translated texts. Each handler runs inside krx::guardedCall, checks the event's
 * source, and then calls back into the palette to sort, rebuild, refresh the pop-ups, toggle
 * imports or remove rows.
 */
#include "Sources/AddOn/OrthoPhotoGui/LayerObserver.hpp"

#include "Sources/AddOn/OrthoPhotoGui/DrawSuspension.hpp"
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "diagnostics/GuardedCall.hpp"
#include "host/api/Registration.hpp"
#include "host/api/ResourceStrings.hpp"
#include "model-operations/HostText.hpp"
#include "resources/ResourceIds.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "translation/TranslatorProxy.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

LayerObserver::LayerObserver(KorvexPalette* palette) : palette_(palette), contextMenu_("-") {
    palette_->Attach(*this);
    AttachToAllItems(*palette_);
    // Each command id is also the index of its text in the context-menu string resource; the text
    // is translated through UTF-8 like the palette's texts.
    for (Int32 id : {DeleteFromList, DeleteFromProject, DeleteFromListAndProject}) {
        const DG::Command command(id);
        contextMenu_.AddItem(DG::MenuSimpleItem(command));
        GS::UniString text;
        RSGetIndString(&text, ID_CONTEXT_MENU_TEXTS, id, ACAPI_GetOwnResModule());
        const GS::UniString translated = krx::fromUtf8(_krxtranslator_.translate(krx::toUtf8(text)));
        // The descriptors are allocated here and owned by commands_; the destructor deletes each
        // one.
        commands_.Add(command, new DG::CommandDescriptor(command, translated, GS::UniString(), true, false));
    }
}

LayerObserver::~LayerObserver() {
    palette_->Detach(*this);
    DetachFromAllItems(*palette_);
    for (const auto& entry : commands_) {
        delete entry.value;
    }
}

// The observer is attached to every item, so each list handler must first check that its event
// came from the list box.
bool LayerObserver::fromList(const DG::ListBoxEvent& event) const {
    return event.GetSource() == &palette_->listBox_;
}

void LayerObserver::PanelOpened(const DG::PanelOpenEvent&) {
    krx::guardedCall("PanelOpened", [&] {
        // The palette opens with the size its resource gives, whatever the person made of it before.
        palette_->SetClientSize(palette_->GetOriginalClientWidth(), palette_->GetOriginalClientHeight());
    });
}

void LayerObserver::PanelResized(const DG::PanelResizeEvent& event) {
    krx::guardedCall("PanelResized", [&] {
        // Only height changes matter. For example, a panel made 30 pixels taller moves Close 30
        // down and lengthens the list by 30; width changes are ignored.
        const short dv = event.GetVerticalChange();
        if (dv == 0) {
            return;
        }
        palette_->BeginMoveResizeItems();
        palette_->closeButton_.Move(0, dv);
        palette_->listBox_.Resize(0, dv);
        palette_->EndMoveResizeItems();
    });
}

void LayerObserver::PanelHotkeyPressed(const DG::PanelHotKeyEvent& event, bool* processed) {
    krx::guardedCall("PanelHotkeyPressed", [&] {
        // Only the Return and Enter keys registered by the palette are handled; other hot keys are
        // left untouched.
        if (event.GetKeyId() != palette_->hotKey1_ && event.GetKeyId() != palette_->hotKey2_) {
            return;
        }
        *processed = false;
        if (palette_->searchEdit_.IsFocused()) {
            Search();
            // Focus moves to the list, where the search has selected its matches.
            palette_->listBox_.SetFocus();
            *processed = true;
        }
    });
}

void LayerObserver::ButtonClicked(const DG::ButtonClickEvent& event) {
    krx::guardedCall("ButtonClicked", [&] {
        if (event.GetSource() == &palette_->searchButton_) {
            Search();
        }
    });
}

void LayerObserver::ListBoxClicked(const DG::ListBoxClickEvent& event) {
    krx::guardedCall("ListBoxClicked", [&] {
        if (!fromList(event)) {
            return;
        }
        DG::ListBox& list = palette_->listBox_;
        // A click toggles imports only when its horizontal offset lies inside the Import column's
        // tab field; a click in any other column just selects.
        const short offset = list.GetMouseOffset();
        if (offset < list.GetTabFieldBeginPosition(ImportTab) ||
            offset > list.GetTabFieldEndPosition(ImportTab)) {
            return;
        }
        // From the last selected item to the first: a row that one toggle takes out of the list does not
        // shift the items still to come.
        const GS::Array<short> selected = list.GetSelectedItems();
        palette_->beginImportClick();
        for (UInt32 i = selected.GetSize(); i > 0; --i) {
            palette_->toggleImportCheckBox(selected[i - 1]);
        }
        palette_->endImportClick();
    });
}

void LayerObserver::ListBoxSelectionChanged(const DG::ListBoxSelectionEvent& event) {
    krx::guardedCall("ListBoxSelectionChanged", [&] {
        if (!fromList(event)) {
            return;
        }
        // The list's drawing is held by the DrawSuspension while the pop-ups refresh.
        const DrawSuspension suspension(palette_->listBox_);
        SetPopUpAfterSelection();
    });
}

// Shared by the selection handler and Search, which changes the selection without raising a
// selection event.
void LayerObserver::SetPopUpAfterSelection() {
    palette_->refreshPopUps();
}

void LayerObserver::ListBoxHeaderItemClicked(const DG::ListBoxHeaderItemClickEvent& event) {
    krx::guardedCall("ListBoxHeaderItemClicked", [&] {
        if (!fromList(event)) {
            return;
        }
        // The header item index is used as the column id. SortListBy reverses the order on a
        // repeated click, and the rebuild redraws the list and clears the selection.
        palette_->SortListBy(static_cast<TabId>(event.GetHeaderItem()));
        palette_->RebuildListContent();
    });
}

void LayerObserver::UserControlChanged(const DG::UserControlChangeEvent& event) {
    krx::guardedCall("UserControlChanged", [&] {
        UC::TextPopup* popUp = nullptr;
        const char* line = nullptr;
        // A member pointer ties each pop-up to the row field it sets and the column that shows it,
        // so one loop serves all three pop-ups.
        GS::UniString ListBoxRow::*field = nullptr;
        TabId column = ElementNameTab;
        if (event.GetSource() == &palette_->referencePopUp_) {
            popUp = &palette_->referencePopUp_;
            line = "User control reference to changed - update sorted list: ";
            field = &ListBoxRow::referenceTo;
            column = ReferenceToTab;
        } else if (event.GetSource() == &palette_->sheetPopUp_) {
            popUp = &palette_->sheetPopUp_;
            line = "User control sheet changed - update sorted list: ";
            field = &ListBoxRow::sheetName;
            column = SheetNameTab;
        } else if (event.GetSource() == &palette_->layerPopUp_) {
            popUp = &palette_->layerPopUp_;
            line = "User control layer changed - update sorted list: ";
            field = &ListBoxRow::layerName;
            column = LayerNameTab;
        } else {
            // Changes from any other user control are ignored.
            return;
        }
        DG::ListBox& list = palette_->listBox_;
        const GS::Array<short> selected = list.GetSelectedItems();
        log() << line << selected.GetSize() << std::endl;
        const GS::UniString choice = popUp->GetCurrentItemText();
        for (short item : selected) {
            log() << "Selected item: " << item << " "
                  << krx::toUtf8(list.GetTabItemText(item, ElementNameTab)) << std::endl;
            // List items are 1-based while sortedList_ is 0-based, so item 3 writes
            // sortedList_[2]; items outside the row count are skipped.
            if (item < 1 || static_cast<UInt32>(item) > palette_->sortedList_.GetSize()) {
                continue;
            }
            palette_->sortedList_[static_cast<UInt32>(item - 1)].*field = choice;
            // The cell is updated in place, without a rebuild, which would clear the selection.
            list.SetTabItemText(item, static_cast<short>(column), choice);
        }
    });
}

void LayerObserver::ListBoxContextMenuRequested(const DG::ListBoxContextMenuEvent& event, bool* processed) {
    krx::guardedCall("ListBoxContextMenuRequested", [&] {
        if (!fromList(event)) {
            return;
        }
        // The commands are enabled again each time before the menu is shown.
        for (const auto& entry : commands_) {
            entry.value->Enable();
        }
        const std::unique_ptr<DG::CommandEvent> chosen =
            DG::ContextMenu(contextMenu_).Display(event.GetPosition());
        // A dismissed menu returns no command and leaves processed untouched.
        if (!chosen) {
            return;
        }
        const Int32 command = chosen->GetCommand().GetId();
        // The defaults fit DeleteFromList: the row leaves the list and nothing is deleted from the
        // project.
        bool removeFromList = true;
        bool deleteSection = false;
        bool deleteWorksheet = false;
        switch (command) {
            case DeleteFromList:
                log() << "DeleteFromList" << std::endl;
                break;
            case DeleteFromProject:
                log() << "Delete from project" << std::endl;
                // Deleting from the project keeps the row in the list and only clears its import
                // mark.
                removeFromList = false;
                break;
            case DeleteFromListAndProject:
                log() << "Delete from list and project" << std::endl;
                break;
            default:
                return;
        }
        // For both project deletions the settings decide what goes. For example, with
        // kDeleteSection on and kDeleteWorksheet off, DeleteFromListAndProject removes the row and
        // the cut plane or elevation but keeps the worksheet.
        if (command != DeleteFromList) {
            deleteSection = _krxsettings_.boolValue(krx::settingkeys::kDeleteSection);
            deleteWorksheet = _krxsettings_.boolValue(krx::settingkeys::kDeleteWorksheet);
        }
        DG::ListBox& list = palette_->listBox_;
        {
            const DrawSuspension suspension(list);
            const GS::Array<short> selected = list.GetSelectedItems();
            // Rows are removed in the same descending order as in the Import click, so earlier
            // indices stay valid.
            for (UInt32 i = selected.GetSize(); i > 0; --i) {
                palette_->removeRow(selected[i - 1], removeFromList, deleteSection, deleteWorksheet);
            }
        }
        // The list is rebuilt once, after all removals and after drawing resumes.
        palette_->RebuildListContent();
        *processed = true;
    });
}

void LayerObserver::Search() {
    DG::ListBox& list = palette_->listBox_;
    // The old selection is cleared first, so a search replaces the selection instead of adding to
    // it.
    list.DeselectAllItems();
    // Both the needle and the names are lowered, so the match ignores case; "nord" finds "Section
    // NORD".
    const GS::UniString needle = palette_->searchEdit_.GetText().ToLowerCase();
    // An empty search selects nothing: every name would contain it, and a following "Delete
    // selected" would then empty the whole list.
    const short count = needle.IsEmpty() ? 0 : list.GetItemCount();
    // Items are 1-based, from 1 up to the list's count.
    for (short item = 1; item <= count; ++item) {
        if (list.GetTabItemText(item, ElementNameTab).ToLowerCase().Contains(needle)) {
            list.SelectItem(item);
        }
    }
    // The selection changed without a selection event: the pop-ups follow it (or hide) here.
    SetPopUpAfterSelection();
}
