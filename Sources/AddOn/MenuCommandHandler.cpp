// The menu callback of the add-on's five items and the callback of the project events it follows.

#include <ostream>
#include <string>

#include "Sources/AddOn/AddOnShell.hpp"
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "host/dg/DG.hpp"
#include "model-operations/ObjectLibrary.hpp"
#include "resources/ResourceIds.hpp"
#include "session/SessionHandler.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsGuiDialog.hpp"

namespace {

using krx::shell::log;
using krx::shell::logException;

// What the menu handler returns when the settings dialog could not be built.
constexpr GSErrCode kDialogNotBuilt = -7003;

GSFlags menuFlags(Int16 menu) {
    API_MenuItemRef item{menu, 1};
    GSFlags flags = 0;
    ACAPI_Interface(APIIo_GetMenuItemFlagsID, &item, &flags);
    return flags;
}

void setMenuFlags(Int16 menu, GSFlags flags) {
    API_MenuItemRef item{menu, 1};
    ACAPI_Interface(APIIo_SetMenuItemFlagsID, &item, &flags);
}

// Flips one reception switch of the session together with its item's check mark.
template <typename Toggle>
void toggleReception(Int16 menu, Toggle toggle, const char* disabledText, const char* enabledText) {
    toggle(*_sessionHandlerPtr);
    GSFlags flags = menuFlags(menu);
    if ((flags & API_MenuItemChecked) != 0) {
        flags &= ~API_MenuItemChecked;
        log() << disabledText << std::endl;
    } else {
        flags |= API_MenuItemChecked;
        log() << enabledText << std::endl;
    }
    setMenuFlags(menu, flags);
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
    return NoError;
}

// A new, opened or closed project starts without height points: their reception ends with it.
void stopHeightPoints() {
    GSFlags flags = menuFlags(ID_MENU_RECEIVE_3D_POINTS);
    if ((flags & API_MenuItemChecked) != 0) {
        flags &= ~API_MenuItemChecked;
        _sessionHandlerPtr->toggleListen4HeightPoints();
        log() << "Disable 3d points" << std::endl;
        setMenuFlags(ID_MENU_RECEIVE_3D_POINTS, flags);
    }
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
        switch (menuParams->menuItemRef.menuResID) {
            case ID_MENU_RECEIVE_3D_POINTS:
                log() << "menu 3d points clicked" << std::endl;
                if (_sessionHandlerPtr != nullptr) {
                    toggleReception(
                        ID_MENU_RECEIVE_3D_POINTS, [](SessionHandler& s) { s.toggleListen4HeightPoints(); },
                        "Disable 3d points", "Enable 3d points");
                }
                return NoError;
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
            case ID_MENU_RECEIVE_VIEWPORT:
                log() << "menu viewport clicked" << std::endl;
                if (_sessionHandlerPtr != nullptr) {
                    toggleReception(
                        ID_MENU_RECEIVE_VIEWPORT, [](SessionHandler& s) { s.toggleListen4Viewport(); },
                        "Disable viewport", "Enable viewport");
                }
                return NoError;
            default:
                return NoError;
        }
    } catch (...) {
        logException("MenuCommandHandler");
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
        logException("NotificationHandler");
    }
    return NoError;
}
