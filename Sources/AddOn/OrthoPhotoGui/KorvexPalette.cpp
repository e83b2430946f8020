/*
 * Builds the orthophoto palette window and manages its single instance. CreateInstance gives the
 * new palette to a counted reference for ownership and publishes its raw pointer in an atomic, so
 * other threads can look it up without touching the count. DeleteInstance clears that pointer
 * before it releases the reference. The constructor attaches the palette as observer of itself and
 * its items, lays out and translates the list columns, hides the pop-ups, sorts and fills the
 * empty list and picks the default layer, and only then starts event processing. Show and Hide
 * keep the menu check mark in step, and each panel handler runs inside krx::guardedCall.
 */
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"

#include "Sources/AddOn/OrthoPhotoGui/ColumnLayout.hpp"
#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "diagnostics/GuardedCall.hpp"
#include "model-operations/HostText.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "translation/TranslatorProxy.hpp"

// The counted reference owns the palette; current_ only mirrors its pointer.
GS::Ref<KorvexPalette> KorvexPalette::instance_;
std::atomic<KorvexPalette*> KorvexPalette::current_{nullptr};

namespace {

// Goes through UTF-8 because the translator takes and returns std::string; the UniString overload
// below converts and delegates here.
GS::UniString translated(const std::string& english) {
    return krx::fromUtf8(_krxtranslator_.translate(english));
}

GS::UniString translated(const GS::UniString& english) {
    return translated(krx::toUtf8(english));
}

}  // namespace

bool KorvexPalette::HasInstance() {
    return current_.load() != nullptr;
}

void KorvexPalette::CreateInstance() {
    GS::Ref<KorvexPalette> created(new KorvexPalette());
    // The pointer is published before instance_ is replaced. Replacing it may destroy an older
    // palette, and that destructor clears current_ only if current_ still names it, so the new
    // pointer survives.
    current_.store(created.Get());
    instance_ = created;
    ACAPI_KeepInMemory(true);
}

KorvexPalette* KorvexPalette::GetInstance() {
    return current_.load();
}

void KorvexPalette::DeleteInstance() {
    // Cleared before the reference is released, so readers that load after this see null rather
    // than a palette being destroyed; the destructor then finds current_ already null.
    current_.store(nullptr);
    instance_.Clear();
}

KorvexPalette::KorvexPalette()
    : DG::Palette(ACAPI_GetOwnResModule(), ID_PALETTE, ACAPI_GetOwnResModule(), GS::UniString(kGuid)),
      openWindowText_("To open window"),
      closeButton_(*this, KRX_PALETTE_CLOSE_BUTTON),
      searchButton_(*this, KRX_PALETTE_SEARCH_BUTTON),
      searchEdit_(*this, KRX_PALETTE_SEARCH_EDIT),
      referencePopUp_(*this, KRX_PALETTE_REFERENCE_POPUP),
      sheetPopUp_(*this, KRX_PALETTE_SHEET_POPUP),
      layerPopUp_(*this, KRX_PALETTE_LAYER_POPUP),
      listBox_(*this, KRX_PALETTE_LIST) {
    // The palette observes its own panel and items, so its PanelResized, ButtonClicked and other
    // overrides receive events; the destructor detaches from both.
    Attach(*this);
    AttachToAllItems(*this);

    // The two keys that confirm a text entry run the search from the search field.
    hotKey1_ = RegisterHotKey(DG::Key::Return);
    hotKey2_ = RegisterHotKey(DG::Key::Enter);

    setUpList();
    translateTexts();
    setUpPopUps();

    // The arrow set here is the one SortListBy turns round: the empty list ends sorted by name with
    // the down arrow, so the person's first click on "Element name" sorts ascending.
    listBox_.SetHeaderItemArrowType(static_cast<short>(sortTab_),
                                    sortUp_ ? DG::ListBox::DownArrow : DG::ListBox::UpArrow);
    SortListBy(sortTab_);

    RebuildListContent();
    getFirstLayer();
    // Events start only after the items, columns, pop-ups and default layer are set up, so no
    // handler sees a half-built palette.
    BeginEventProcessing();
    krx::DebugSingleton::instance().log() << "KorvexPalette"
                                          << "Finished" << std::endl;
}

KorvexPalette::~KorvexPalette() {
    // Events stop first so that no handler runs during teardown.
    EndEventProcessing();
    DetachFromAllItems(*this);
    Detach(*this);
    // A replaced instance leaves current_ alone when current_ already names the newer palette.
    if (current_.load() == this) {
        current_.store(nullptr);
    }
}

void KorvexPalette::setUpList() {
    // Column spans come from the list width and the three pop-up widths, so each pop-up fits the
    // column it is shown in.
    const ColumnLayout layout = ColumnLayout::compute(listBox_.GetItemWidth(), sheetPopUp_.GetWidth(),
                                                      referencePopUp_.GetWidth(), layerPopUp_.GetWidth());
    listBox_.SetTabFieldCount(ImportTab);
    listBox_.SetHeaderSynchronState(false);
    for (short item : {ElementNameTab, SheetNameTab, ReferenceToTab, LayerNameTab, ImportTab}) {
        listBox_.SetHeaderItemSize(item, layout.headerSizes[static_cast<std::size_t>(item)]);
    }
    // Every tab field, including the pop-up tabs that have no header item, gets its pixel span;
    // only the Import column is centred, and only the pop-up fields truncate their end.
    for (short tab = ElementNameTab; tab <= ImportTab; ++tab) {
        const ColumnLayout::TabField& field = layout.tabs[static_cast<std::size_t>(tab)];
        const bool popUpField = tab == SheetPopUpTab || tab == ReferencePopUpTab || tab == LayerPopUpTab;
        listBox_.SetTabFieldProperties(
            tab, field.begin, field.end, tab == ImportTab ? DG::ListBox::Center : DG::ListBox::Left,
            popUpField ? DG::ListBox::EndTruncate : DG::ListBox::NoTruncate, false, true);
    }
}

void KorvexPalette::translateTexts() {
    SetTitle(translated(std::string("Korvex Sorvane Orthophotos")));
    // Button and label texts come from the resource and are translated in place.
    searchButton_.SetText(translated(searchButton_.GetText()));
    closeButton_.SetText(translated(closeButton_.GetText()));
    DG::RightText findLabel(*this, KRX_PALETTE_FIND_LABEL);
    findLabel.SetText(translated(findLabel.GetText()));

    listBox_.SetHeaderItemText(ElementNameTab, translated(std::string("Element name")));
    listBox_.SetHeaderItemText(SheetNameTab, translated(std::string("Sheet name")));
    listBox_.SetHeaderItemText(ReferenceToTab, translated(std::string("Reference to")));
    listBox_.SetHeaderItemText(LayerNameTab, translated(std::string("Layer name")));
    listBox_.SetHeaderItemText(ImportTab, translated(std::string("Import")));
    listBox_.SetHeaderPushableButtons(true);
}

void KorvexPalette::setUpPopUps() {
    // Empty and hidden until a selected row fills them with its own choices.
    referencePopUp_.Initialize("ReferenceToPopupHeader", 100, 1);
    referencePopUp_.Hide();
    sheetPopUp_.Initialize("SheetPopUpHeader", 100, 1);
    sheetPopUp_.Hide();
    layerPopUp_.Initialize("LayerPopupHeader", 100, 1);
    layerPopUp_.Hide();
}

void KorvexPalette::Show() {
    DG::ModelessBase::Show();
    setMenuItemChecked(ID_MENU_ORTHOPHOTOS_WINDOW, true);
}

void KorvexPalette::Hide() {
    DG::ModelessBase::Hide();
    setMenuItemChecked(ID_MENU_ORTHOPHOTOS_WINDOW, false);
}

bool KorvexPalette::Visible() const {
    return IsVisible();
}

void KorvexPalette::PanelResized(const DG::PanelResizeEvent&) {
    krx::guardedCall("PanelResized", [&] {
        // The observer moves the items; the palette itself only brackets the (empty) change.
        BeginMoveResizeItems();
        EndMoveResizeItems();
    });
}

void KorvexPalette::PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) {
    *accepted = true;
    krx::guardedCall("PanelCloseRequested", [&] { Hide(); });
}

void KorvexPalette::ButtonClicked(const DG::ButtonClickEvent& event) {
    krx::guardedCall("ButtonClicked", [&] {
        // Only Close is handled here; the search button is handled by LayerObserver.
        if (event.GetSource() == &closeButton_) {
            Hide();
        }
    });
}

// The palette's own context menu and help are declined; the list's menu is handled by
// LayerObserver.
void KorvexPalette::PanelContextMenuRequested(const DG::PanelContextMenuEvent&, bool* needHelp,
                                              bool* processed) {
    *needHelp = false;
    *processed = false;
}
