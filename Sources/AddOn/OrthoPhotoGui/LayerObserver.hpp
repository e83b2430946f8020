#pragma once

#include "host/api/HashTable.hpp"
#include "host/dg/DG.hpp"

class KorvexPalette;

// Makes the palette interactive: selection and the three pop-ups, sorting by a header click, the
// search, the list's context menu (delete from list and/or project) and the Import column. One
// observer per palette, attached to its panel and all its items; the palette's own window events
// (Close, close box) stay with the palette.
class LayerObserver : public DG::PanelObserver,
                      public DG::ListBoxObserver,
                      public DG::ButtonItemObserver,
                      public DG::UserControlObserver,
                      public DG::CompoundItemObserver {
public:
    explicit LayerObserver(KorvexPalette* palette);
    ~LayerObserver() override;

    // Selects the rows whose name contains the search text, in any letter case.
    virtual void Search();
    // Shows the three pop-ups inside the selected row.
    virtual void SetPopUpAfterSelection();

protected:
    void PanelHotkeyPressed(const DG::PanelHotKeyEvent& event, bool* processed) override;
    void PanelOpened(const DG::PanelOpenEvent& event) override;
    void PanelResized(const DG::PanelResizeEvent& event) override;
    void ListBoxClicked(const DG::ListBoxClickEvent& event) override;
    void ButtonClicked(const DG::ButtonClickEvent& event) override;
    void ListBoxHeaderItemClicked(const DG::ListBoxHeaderItemClickEvent& event) override;
    void UserControlChanged(const DG::UserControlChangeEvent& event) override;
    void ListBoxSelectionChanged(const DG::ListBoxSelectionEvent& event) override;
    void ListBoxContextMenuRequested(const DG::ListBoxContextMenuEvent& event, bool* processed) override;

private:
    enum ContextCommand : Int32 { DeleteFromList = 1, DeleteFromProject = 2, DeleteFromListAndProject = 3 };

    bool fromList(const DG::ListBoxEvent& event) const;

    KorvexPalette* palette_;
    DG::Menu contextMenu_;
    GS::HashTable<DG::Command, DG::CommandDescriptor*> commands_;
};
