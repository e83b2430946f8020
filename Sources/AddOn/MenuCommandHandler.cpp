// The menu callback of the add-on's five items and the callback of the project events it follows.

#include <ostream>
#include <string>

#include "Sources/AddOn/AddOnShell.hpp"
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"
#include "diagnostics/GuardedCall.hpp"
#include "host/dg/DG.hpp"
#include "model-operations/ObjectLibrary.hpp"
#include "resources/ResourceIds.hpp"
#include "session/SessionHandler.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsGuiDialog.hpp"

namespace {

using krx::logCurrentException;
using krx::shell::log;

// What the menu handler returns when the settings dialog could not be built.
constexpr GSErrCode kDialogNotBuilt = -7003;

// The two items that switch the reception of Sorvane's data; the session holds the switches, the
// item's check mark shows them.
struct ReceptionItem {
    Int16 menu;
    const char* clickedText;
    void (SessionHandler::*toggle)();
    bool (SessionHandler::*listens)() const;
    const char* disabledText;
    const char* enabledText;
};
const ReceptionItem kReceptionItems[] = {
    {ID_MENU_RECEIVE_3D_POINTS, "menu 3d points clicked", &SessionHandler::toggleListen4HeightPoints,
     &SessionHandler::listensForHeightPoints, "Disable 3d points", "Enable 3d points"},
    {ID_MENU_RECEIVE_VIEWPORT, "menu viewport clicked", &SessionHandler::toggleListen4Viewport,
     &SessionHandler::listensForViewport, "Disable viewport", "Enable viewport"},
};

// Flips the item's switch; the check mark is set from the switch, which is the truth: a refused flag
// read or write must not leave mark and reception apart. Without a session it does nothing.
void toggleReception(const ReceptionItem& item) {
    log() << item.clickedText << std::endl;
    if (_sessionHandlerPtr == nullptr) {
        return;
    }
    (_sessionHandlerPtr->*item.toggle)();
    const bool on = (_sessionHandlerPtr->*item.listens)();
    log() << (on ? item.enabledText : item.disabledText) << std::endl;
    setMenuItemChecked(item.menu, on);
}

void togglePalette() {
    if (!KorvexPalette::HasInstance()) {
        KorvexPalette::CreateInstance();
    }
    KorvexPalette* palette = KorvexPalette::GetInstance();
    if (palette == nullptr) {
        return;
    }
    if (palette->Visible()) {
        palette->Hide();
    } else {
        palette->Show();
    }
    // Until the first selection the palette answers only its own window events.
    krx::shell::openPaletteObserver(palette);
}

GSErrCode runSettingsDialog() {
    SettingsGuiDialog dialog;
    if (dialog.GetId() == 0) {
        return kDialogNotBuilt;
    }
    dialog.Invoke();
    // A setting may change the reference choices of the row the pop-ups stand in.
    if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
        palette->refreshPopUps();
    }
    return NoError;
}

// A new, opened or closed project starts without height points: their reception ends with it.
void stopHeightPoints() {
    if (_sessionHandlerPtr->listensForHeightPoints()) {
        _sessionHandlerPtr->toggleListen4HeightPoints();
        log() << "Disable 3d points" << std::endl;
    }
    setMenuItemChecked(ID_MENU_RECEIVE_3D_POINTS, false);
}

void emptyAndHidePalette() {
    if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
        palette->clear();
        palette->Hide();
    }
}

void projectOpened() {
    log() << "Open project clicked" << std::endl;
    if (_sessionHandlerPtr != nullptr) {
        stopHeightPoints();
        emptyAndHidePalette();
    }
    // The new project's layers: the old default may not be among them.
    if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
        palette->getFirstLayer();
    }
    addKorvexLibrary();
}

void projectClosed() {
    log() << "Close project clicked" << std::endl;
    if (_sessionHandlerPtr != nullptr) {
        stopHeightPoints();
        if (KorvexPalette::HasInstance()) {
            log() << "Hide Orthophoto window" << std::endl;
            emptyAndHidePalette();
        }
    }
}

}  // namespace

GSErrCode MenuCommandHandler(const API_MenuParams* menuParams) {
    try {
        log() << "MenuCommandHandler" << std::endl;
        const Int16 menu = menuParams->menuItemRef.menuResID;
        for (const ReceptionItem& item : kReceptionItems) {
            if (item.menu == menu) {
                toggleReception(item);
                return NoError;
            }
        }
        switch (menu) {
            case ID_MENU_ORTHOPHOTOS_WINDOW:
                log() << "menu orthophotos clicked" << std::endl;
                togglePalette();
                return NoError;
            case ID_MENU_SETTINGS:
                log() << "menu settings clicked" << std::endl;
                return runSettingsDialog();
            case ID_MENU_INFO:
                log() << "menu info clicked" << std::endl;
                DG::InformationAlert(GS::UniString("Version: " + _krxsettings_.getVersion(), GS::CC_UTF8),
                                     GS::UniString(), GS::UniString("OK"));
                return NoError;
            default:
                return NoError;
        }
    } catch (...) {
        logCurrentException("MenuCommandHandler");
        return APIERR_GENERAL;
    }
}

GSErrCode NotificationHandler(API_NotifyEventID notifID, Int32 /*param*/) {
    try {
        switch (notifID) {
            case APINotify_New:
                log() << "New project clicked - go to next state" << std::endl;
                [[fallthrough]];
            case APINotify_NewAndReset:
                log() << "New and reset project clicked - go to next state" << std::endl;
                projectOpened();
                break;
            case APINotify_Open:
                projectOpened();
                break;
            case APINotify_Close:
                projectClosed();
                break;
            default:
                log() << "Event handler: " << static_cast<Int32>(notifID) << std::endl;
                break;
        }
    } catch (...) {
        logCurrentException("NotificationHandler");
    }
    return NoError;
}
