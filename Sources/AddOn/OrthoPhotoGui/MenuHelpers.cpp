#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "model-operations/HostText.hpp"
#include "resources/ResourceIds.hpp"
#include "translation/TranslatorProxy.hpp"

namespace {

// In the order the items are written to.
constexpr Int16 kMenus[] = {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                            ID_MENU_SETTINGS, ID_MENU_INFO};

// Every item gets the same flags, so the other four take over the check mark of the first.
void writeToAllMenus(GSFlags flags) {
    for (Int16 menu : kMenus) {
        setMenuFlags(menu, flags);
    }
}

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

GSFlags menuFlags(Int16 menuResID) {
    API_MenuItemRef item{menuResID, 1};
    GSFlags flags = 0;
    const GSErrCode err = ACAPI_Interface(APIIo_GetMenuItemFlagsID, &item, &flags);
    if (err != NoError) {
        // Taken as enabled and unchecked: the caller writes its own state over it.
        log() << "Reading menu flags error: " << menuResID << " " << err << std::endl;
        return 0;
    }
    return flags;
}

void setMenuFlags(Int16 menuResID, GSFlags flags) {
    API_MenuItemRef item{menuResID, 1};
    const GSErrCode err = ACAPI_Interface(APIIo_SetMenuItemFlagsID, &item, &flags);
    if (err != NoError) {
        log() << "Writing menu flags error: " << menuResID << " " << err << std::endl;
    }
}

void setMenuItemChecked(Int16 menuResID, bool checked) {
    GSFlags flags = menuFlags(menuResID);
    if (checked) {
        flags |= API_MenuItemChecked;
    } else {
        flags &= ~API_MenuItemChecked;
    }
    setMenuFlags(menuResID, flags);
}

void enableMenu() {
    writeToAllMenus(menuFlags(ID_MENU_RECEIVE_3D_POINTS) & ~API_MenuItemDisabled);
}

void disableMenu() {
    if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
        palette->clear();
        palette->Hide();
        setMenuItemChecked(ID_MENU_ORTHOPHOTOS_WINDOW, false);
    }
    GSFlags flags = menuFlags(ID_MENU_RECEIVE_3D_POINTS);
    flags &= ~(API_MenuItemChecked | API_MenuItemDisabled);
    flags |= API_MenuItemDisabled;
    writeToAllMenus(flags);
}

void translateMenu() {
    for (Int16 menu : kMenus) {
        API_MenuItemRef item{menu, 1};
        GS::UniString text;
        const GSErrCode err = ACAPI_Interface(APIIo_GetMenuItemTextID, &item, &text);
        if (err != NoError) {
            // The item keeps the English text it has; writing the empty text back would blank it.
            log() << "Reading menu text error: " << menu << " " << err << std::endl;
            continue;
        }
        GS::UniString translatedText = krx::fromUtf8(_krxtranslator_.translate(krx::toUtf8(text)));
        ACAPI_Interface(APIIo_SetMenuItemTextID, &item, &translatedText);
    }
}
