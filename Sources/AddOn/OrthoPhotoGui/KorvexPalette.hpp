#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Sources/AddOn/OrthoPhotoGui/ImportOutcome.hpp"
#include "Sources/AddOn/OrthoPhotoGui/ListBoxRow.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/dg/DG.hpp"
#include "interchange/Merger.hpp"
#include "interchange/Section.hpp"
#include "session/SessionSurface.hpp"

class LayerObserver;

// The orthophoto palette: a floating window listing the sections and layouts Sorvane announced, with
// three pop-ups for the selected rows' choices (reference target, sheet, layer), a search field and
// a Close button. One instance at most, created on the main thread before the listener thread
// starts and kept until unload.
//
// Threads: everything runs on the main thread except containsRow() and addNewMerger(), which the
// listener thread calls. Every access to sections_ and mergers_ therefore takes tablesMutex_; the
// lock is never held while calling the host or writing the log. sections_ is only written on the
// main thread, mergers_ only through addNewMerger().
class KorvexPalette : public DG::Palette,
                      public DG::PanelObserver,
                      public DG::ListBoxObserver,
                      public DG::ButtonItemObserver,
                      public DG::CompoundItemObserver,
                      public krx::session::SessionRows {
    friend class LayerObserver;

public:
    static constexpr const char* kGuid = "{FEE27B6B-3873-4834-98B5-E0081AA4CD45}";

    static bool HasInstance();
    // Makes a new palette the instance and keeps the add-on in memory.
    static void CreateInstance();
    // The instance, or null when there is none.
    static KorvexPalette* GetInstance();
    // Destroys the instance (program unload; tests). Its observer must be gone before.
    static void DeleteInstance();

    KorvexPalette();
    ~KorvexPalette() override;

    // Showing and hiding keep the check mark of the "Orthophotos window" menu item in step.
    void Show();
    void Hide();
    bool Visible() const;

    // --- Rows --------------------------------------------------------------------------------------
    // Adds a row for the section unless a section of that name is listed; the list shows it after
    // the next RebuildListContent().
    void addNewRow(krx::Section section, bool imported);
    // Takes the row out of the list (removeFromList) or clears its import mark, and deletes the
    // section's cut plane or elevation and its worksheet from the project as the flags say.
    void removeRow(short listItem, bool removeFromList, bool deleteSection, bool deleteWorksheet);
    void removeRow(krx::Section section, bool removeFromList, bool deleteSection, bool deleteWorksheet);
    void removeRow(const std::string& uuid, bool removeFromList, bool deleteSection, bool deleteWorksheet);
    // Any thread.
    bool containsRow(const std::string& uuid) override;
    // Any thread: the merger replaces the one stored for its parent section.
    void addNewMerger(const krx::Merger& merger) override;
    // Sorts the rows by one column, reversing the order on each further click on the same column.
    void SortListBy(TabId tab);
    // Refills the list from the rows, drawn once; nothing stays selected.
    void RebuildListContent();
    // Refills the three pop-ups with the choices of the first selected row and shows them in it, or
    // hides them when no row is selected. Whatever changes the rows, the selection or the choices a
    // row has calls it, so that a pop-up never offers what another row (or no row) had.
    void refreshPopUps();
    // Empties the list and the per-project tables (mergers are kept).
    void clear();
    // Toggles the import mark of a list item; marking it imports the row.
    void toggleImportCheckBox(short listItem);

    // --- Pop-ups and layers -----------------------------------------------------------------------
    void addStories2GUI();
    void addSections2GUI();
    void addElevations2GUI();
    void updateRefToPopUp(short listItem);
    void updateSheetPopUp(short listItem);
    void updateLayerPopUp(short listItem);
    // Chooses the default layer of new rows: the first of the project's layers by name. Again on
    // every project event, since another project has other layers.
    void getFirstLayer();
    // The layer's attribute index, or 0 when no layer (index 2 or more) has that name.
    API_AttributeIndex getLayer(const GS::UniString& name);

    // --- Import ------------------------------------------------------------------------------------
    // Both check the row's sheet and tile files before they create anything, and stop when the cut
    // plane or elevation cannot be created or the window the pictures go into cannot be opened.
    // True when at least one picture was placed.
    // With a worksheet.
    bool startImportProcessWithWorksheet(short index);
    // Into a section, elevation, story or the open window.
    bool startImportProcessWithoutWorksheet(short index);
    // Places the placeable tiles of the section's (or its merger's) sheet of that type in the current
    // database; true when at least one picture was placed.
    bool importOrthophotoImages(const krx::Section* section, int layer, krx::Sheet::SheetType type);
    // One click on the Import column may import several rows; the person is told once, at its end.
    void beginImportClick() { clickOutcomes_.clear(); }
    void endImportClick();

    // --- What the palette holds, for its callers ---------------------------------------------------
    const GS::Array<ListBoxRow>& rows() const { return sortedList_; }
    std::optional<krx::Section> sectionNamed(const GS::UniString& name) const;
    std::optional<krx::Merger> mergerOf(const std::string& parentUUID) const;
    TabId sortTab() const { return sortTab_; }
    bool sortUp() const { return sortUp_; }
    const GS::UniString& defaultLayer() const { return defaultLayer_; }

    // Icons of the Import column.
    static DG::Icon checkedIcon() { return DG::Icon(DG::HostResourceModule, DG::CheckedIconId); }
    static DG::Icon uncheckedIcon() { return DG::Icon(DG::HostResourceModule, DG::UncheckedIconId); }

protected:
    void PanelResized(const DG::PanelResizeEvent& event) override;
    void PanelCloseRequested(const DG::PanelCloseRequestEvent& event, bool* accepted) override;
    void ButtonClicked(const DG::ButtonClickEvent& event) override;
    void PanelContextMenuRequested(const DG::PanelContextMenuEvent& event, bool* needHelp,
                                   bool* processed) override;

private:
    void setUpList();
    void translateTexts();
    void setUpPopUps();
    // The list's items from sortedList_, drawing left as the caller has it.
    void fillList();
    // The names of the layers with index 2 or more, ascending, each once; false when the count
    // could not be read (its code in *error).
    bool layerNames(std::vector<GS::UniString>* names, GSErrCode* error);
    void addDatabases2GUI(API_DatabaseID request);
    // Shows the row's choice in a pop-up when one of its entries has that text; false when none has.
    static bool showChoice(UC::TextPopup& popUp, const GS::UniString& choice);
    // A row whose choice the pop-up does not offer (a database deleted since, a switched setting)
    // takes the pop-up's first entry, so that the row imports what the person sees.
    void adoptShownChoice(short listItem, const UC::TextPopup& popUp, GS::UniString ListBoxRow::*field,
                          TabId column);
    // The row's layer, or the default layer (logged) when the project no longer has it.
    GS::UniString existingLayerOf(short listItem);
    void unmarkRow(UInt32 position);

    // The import's shared first steps: the row, its section and layer, and the tiles that can be
    // placed; false (logged, in lastImport_) when the row, its sheet or every tile is missing.
    struct ImportJob;
    bool prepareImport(short index, ImportJob* job);
    bool choosePlaceableTiles(krx::Sheet::SheetType type, ImportJob* job);
    std::optional<krx::Sheet> chooseSheet(const krx::Section& section, krx::Sheet::SheetType type) const;
    void placeTiles(const ImportJob& job);

    short hotKey1_ = 0;
    short hotKey2_ = 0;
    GS::UniString defaultLayer_;
    GS::UniString openWindowText_;
    DG::Button closeButton_;
    DG::Button searchButton_;
    DG::TextEdit searchEdit_;
    UC::TextPopup referencePopUp_;
    UC::TextPopup sheetPopUp_;
    UC::TextPopup layerPopUp_;
    TabId sortTab_ = ElementNameTab;
    bool sortUp_ = false;
    GS::Array<ListBoxRow> sortedList_;
    GS::HashTable<GS::UniString, krx::Section> sections_;
    std::map<std::string, krx::Merger> mergers_;
    GS::HashTable<GS::UniString, API_DatabaseUnId> referenceDatabases_;
    GS::HashTable<GS::UniString, short> referenceStories_;
    DG::MultiSelListBox listBox_;
    // The database titles the current refill of the reference pop-up has listed so far.
    std::set<GS::UniString> titlesRefilled_;
    ImportOutcome lastImport_;
    std::vector<ImportOutcome> clickOutcomes_;

    mutable std::mutex tablesMutex_;

    static GS::Ref<KorvexPalette> instance_;
    // The instance for readers on other threads, which must not copy the counted reference.
    static std::atomic<KorvexPalette*> current_;
};
