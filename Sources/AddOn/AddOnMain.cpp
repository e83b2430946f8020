// The entry points the host calls: CheckEnvironment and RegisterInterface when it registers the
// add-on, Initialize when it first needs it, FreeData when it quits.

#include <ostream>
#include <string>

#include "Sources/AddOn/AddOnShell.hpp"
#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"
#include "Sources/AddOn/OrthoPhotoGui/RowCommands.hpp"
#include "Sources/AddOn/ResultSum.hpp"
#include "diagnostics/GuardedCall.hpp"
#include "model-operations/HeightPointObjects.hpp"
#include "model-operations/ObjectLibrary.hpp"
#include "model-operations/ViewportSync.hpp"
#include "resources/ResourceIds.hpp"
#include "session/SessionHandler.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "translation/TranslatorProxy.hpp"

SessionHandler* _sessionHandlerPtr = nullptr;

namespace {

using krx::logCurrentException;
using krx::shell::log;

// Registration order, which is the order of the items in the host's menu.
constexpr Int16 kRegistrationOrder[] = {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW,
                                        ID_MENU_RECEIVE_VIEWPORT, ID_MENU_SETTINGS, ID_MENU_INFO};
// The order in which the results are logged.
constexpr Int16 kLoggingOrder[] = {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_SETTINGS,
                                   ID_MENU_INFO, ID_MENU_RECEIVE_VIEWPORT};
// Five ids, taken from the registration array. The logging array must hold the same five ids. An
// id found only there logs nothing, and an id missing from it leaves that menu's result unlogged.
constexpr std::size_t kMenuCount = sizeof(kRegistrationOrder) / sizeof(kRegistrationOrder[0]);

// One entry per module command. Both RegisterInterface and initialize walk this table, so a row
// added here is registered as a supported service and gets its handler installed, each with
// version 1. `code` serves only the log lines, and `type` is the four-character code built from
// the same text.
struct ModuleCommand {
    const char* code;
    GSType type;
    APIModulCommandProc* handler;
};
const ModuleCommand kModuleCommands[] = {
    {"KOBJ", FourCC("KOBJ"), Create_Object_CommandHandler},
    {"KVIE", FourCC("KVIE"), Change_Viewport_CommandHandler},
    {"KLYO", FourCC("KLYO"), Create_NewRow_CommandHandler},
    {"KREM", FourCC("KREM"), Remove_Row_CommandHandler},
};

// The project events the add-on follows: New, New-and-reset, Open and Close.
constexpr GSFlags kProjectEvents = APINotify_New | APINotify_NewAndReset | APINotify_Open | APINotify_Close;

// Runs one menu step per menu in registration order and returns the sum of the results; the results
// are logged after `title`, in ascending menu order.
template <typename Step>
GSErrCode forEachMenu(const char* title, Step step) {
    // Zero-filled, so every slot holds a defined value before the step fills it.
    GSErrCode results[kMenuCount] = {};
    for (std::size_t i = 0; i < kMenuCount; ++i) {
        // Each result is kept at its registration index, so the logging loop below can reorder
        // results without calling any step twice.
        results[i] = step(kRegistrationOrder[i]);
    }
    std::ostream& out = log();
    out << title;
    for (std::size_t i = 0; i < kMenuCount; ++i) {
        // Maps logging position i to the registration index j holding the same id. For example, i
        // = 2 is ID_MENU_SETTINGS, found at j = 3, so results[3] is printed third.
        for (std::size_t j = 0; j < kMenuCount; ++j) {
            if (kRegistrationOrder[j] == kLoggingOrder[i]) {
                // The separator depends on the logging position i, so only the first printed
                // result has no leading space.
                out << (i == 0 ? "" : " ") << results[j];
            }
        }
    }
    out << std::endl;
    return krx::shell::sumOfResults(results, kMenuCount);
}

// Settings load first because the language setting names the translation file. The menu is
// translated only after that file is loaded.
GSErrCode initialize() {
    log() << "Init" << std::endl;
    _krxsettings_.load();

    const std::string folder = getPlugInPath() + "translations";
    // The file name is "Lumivo_" followed by the language setting's text, e.g. "Lumivo_de" for the
    // value "de".
    const std::string fileName = "Lumivo_" + _krxsettings_.textValue(krx::settingkeys::kLanguage);
    log() << "Load translation: " << folder << " " << fileName << std::endl;
    _krxtranslator_.loadTranslation(fileName, folder);
    translateMenu();

    // Set before any menu or project-event handler is installed, so those callbacks find the
    // session when they first run.
    _sessionHandlerPtr = &krx::shell::sessionHandler();

    // Only the menu handler installs make up the returned result. Module command, library and
    // notification errors below are logged and do not change it.
    const GSErrCode result = forEachMenu("Initialize interface errors: ", [](Int16 menu) {
        return ACAPI_Install_MenuHandler(menu, MenuCommandHandler);
    });
    for (const ModuleCommand& command : kModuleCommands) {
        const GSErrCode err = ACAPI_Install_ModulCommandHandler(command.type, 1, command.handler);
        log() << "ACAPI_Install_ModulCommandHandler " << command.code << " error: " << err << std::endl;
    }
    addKorvexLibrary();

    log() << "Set session to active" << std::endl;
    _sessionHandlerPtr->setSessionIsActive(true);
    ACAPI_KeepInMemory(true);
    const GSErrCode notifyResult = ACAPI_Notify_CatchProjectEvent(kProjectEvents, NotificationHandler);
    log() << "ACAPI_Notify_CatchProjectEvent error: " << notifyResult << std::endl;
    // A nonzero result here reflects menu handler installation alone, even though the steps after
    // it still ran.
    return result;
}

}  // namespace

// Always reports a normal add-on. A failure to read the name or description strings is only
// logged.
API_AddonType CheckEnvironment(API_EnvirParams* envir) {
    try {
        // Strings 1 and 2 of the ID_ADDON_INFO resource become the add-on's name and description.
        RSGetIndString(&envir->addOnInfo.name, ID_ADDON_INFO, 1, ACAPI_GetOwnResModule());
        RSGetIndString(&envir->addOnInfo.description, ID_ADDON_INFO, 2, ACAPI_GetOwnResModule());
    } catch (...) {
        logCurrentException("CheckEnvironment");
    }
    return APIAddon_Normal;
}

GSErrCode RegisterInterface(void) {
    try {
        // Each menu is registered under the ID_MENU_PROMPTS resource and inserted into the same
        // menu. The sum of these results is what the host gets back.
        const GSErrCode result = forEachMenu("Register interface errors: ", [](Int16 menu) {
            return ACAPI_Register_Menu(menu, ID_MENU_PROMPTS, MenuCode_UserDef, MenuFlag_InsertIntoSame);
        });
        for (const ModuleCommand& command : kModuleCommands) {
            // Service registration errors are logged but leave the returned result unchanged.
            const GSErrCode err = ACAPI_Register_SupportedService(command.type, 1);
            log() << "ACAPI_Register_SupportedService error " << command.code << ": " << err << std::endl;
        }
        return result;
    } catch (...) {
        logCurrentException("RegisterInterface");
        return APIERR_GENERAL;
    }
}

GSErrCode Initialize(void) {
    try {
        // If initialize throws after the session pointer is set, the pointer stays set, and
        // FreeData still stops that session.
        return initialize();
    } catch (...) {
        logCurrentException("Initialize");
        return APIERR_GENERAL;
    }
}

// Always returns NoError, even when stopping the session throws.
GSErrCode FreeData(void) {
    try {
        log() << "FreeData"
              << " Start" << std::endl;
        // Null when Initialize never got as far as the session (or FreeData already ran).
        if (_sessionHandlerPtr != nullptr) {
            // The GUI updater thread is stopped before the session is marked inactive and the
            // pointer cleared.
            _sessionHandlerPtr->stopGuiUpdaterThread();
            _sessionHandlerPtr->setSessionIsActive(false);
            _sessionHandlerPtr = nullptr;
        }
        log() << "FreeData"
              << " Finished" << std::endl;
    } catch (...) {
        logCurrentException("FreeData");
    }
    return NoError;
}
