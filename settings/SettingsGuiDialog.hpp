#pragma once

#include <array>

#include "host/dg/DG.hpp"

namespace krx {
class Settings;
class TranslatorProxy;
}  // namespace krx

// The modal settings dialog: one property list with the language, nine check boxes and the interval
// of the interface-file check, each row bound to one key of the settings store. Check boxes and the
// language change the store at once; the interval and the settings file wait for the confirm button.
// Closing without the button keeps what already changed in memory and writes nothing.
//
// The caller builds it, runs it with Invoke() only when GetId() is not 0 (its resource was found),
// and destroys it afterwards.
class SettingsGuiDialog : public DG::ModalDialog,
                          public DG::PanelObserver,
                          public DG::ListBoxObserver,
                          public DG::ButtonItemObserver,
                          public VBAL::APIAttributeListCheckItemObserver,
                          public VBAL::APIAttributeListTextItemObserver,
                          public DG::CompoundItemObserver {
public:
    static constexpr short kCheckRowCount = 9;
    // The interval row accepts these whole milliseconds.
    static constexpr Int32 kMinInterval = 5;
    static constexpr Int32 kMaxInterval = 1500;

    // Reads the store and shows every text through the translator; both must outlive the dialog.
    SettingsGuiDialog();
    SettingsGuiDialog(krx::Settings& settings, const krx::TranslatorProxy& translator);
    ~SettingsGuiDialog() override;

    void PanelResized(const DG::PanelResizeEvent& event) override;
    void ListBoxSelectionChanged(const DG::ListBoxSelectionEvent& event) override;
    void CheckChanged(const VBAL::APIAttributeListCheckItem& checkItem) override;
    void SelectionChanged(const VBAL::APIAttributeListSelectionItem& selectionItem) override;
    void ButtonClicked(const DG::ButtonClickEvent& event) override;

private:
    void fillRows();
    GS::UniString translated(const char* english) const;

    krx::Settings& settings_;
    const krx::TranslatorProxy& translator_;

    DG::Button confirmButton_;
    VBAL::APIAttributeList propertyList_;
    // Declared after the list and before the rows: rows leave the group, and the group the list,
    // as they are destroyed.
    VBAL::APIAttributeListGroupItem group_;
    VBAL::APIAttributeListSelectionItem languageItem_;
    std::array<VBAL::APIAttributeListCheckItem, kCheckRowCount> checkItems_;
    VBAL::APIAttributeListIntegerItem intervalItem_;
};
