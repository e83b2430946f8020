// Registration of menus, services and handlers, the add-on's own identity, and menu item state.
#include "host/sim/HostState.hpp"

using krx::sim::AddOnPhase;
using krx::sim::AddOnRecord;
using krx::sim::Call;
using krx::sim::hostCall;
using krx::sim::HostState;
using krx::sim::MenuRecord;
using krx::sim::state;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Registering and installing name a module command by its code, which is no selector.
constexpr Call::Code kCommandCode = Call::Code::Command;

// Returns null when no menu has this id. If only other add-ons registered the id, the first of
// theirs is returned.
MenuRecord* findMenu(Int16 menuResID) {
    // The calling add-on's menu first, then the first registered with that id.
    AddOnRecord* caller = state().callingAddOn();
    MenuRecord* first = nullptr;
    for (MenuRecord& menu : state().menus) {
        if (menu.menuResID != menuResID) {
            continue;
        }
        if (caller != nullptr && menu.module == caller->module) {
            return &menu;
        }
        if (first == nullptr) {
            first = &menu;
        }
    }
    return first;
}

// par1 is taken as an API_MenuItemRef with a 1-based item index. For a menu of three items, index
// 3 gives items[2], while 0 or 4 gives null.
krx::sim::MenuItemRecord* findItem(const void* par1) {
    const auto* ref = static_cast<const API_MenuItemRef*>(par1);
    if (ref == nullptr) {
        return nullptr;
    }
    MenuRecord* menu = findMenu(ref->menuResID);
    if (menu == nullptr || ref->itemIndex < 1 || ref->itemIndex > static_cast<Int16>(menu->items.size())) {
        return nullptr;
    }
    return &menu->items[static_cast<std::size_t>(ref->itemIndex - 1)];
}

}  // namespace

// Accepted only while the calling add-on is in its Registering phase. It also requires
// MenuCode_UserDef and a non-empty string list with menuStrResID, and rejects a second
// registration of the same id by the same add-on.
GSErrCode ACAPI_Register_Menu(Int16 menuStrResID, Int16 promptStrResID, APIMenuCodeID menuPosCode,
                              GSFlags menuFlags) {
    return hostCall("ACAPI_Register_Menu", 0, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || addOn->phase != AddOnPhase::Registering) {
            return APIERR_REFUSEDCMD;
        }
        if (menuPosCode != MenuCode_UserDef || addOn->resources.stringCount(menuStrResID) == 0) {
            return APIERR_BADPARS;
        }
        int group = 0;
        std::size_t offset = 0;
        for (const MenuRecord& menu : s.menus) {
            if (menu.module == addOn->module && menu.menuResID == menuStrResID) {
                return APIERR_BADPARS;
            }
        }
        // The loop overwrites group on every match, so InsertIntoSame joins the group of the
        // add-on's last registered menu. With no earlier menu, group stays 0 and a new group
        // number is taken.
        if ((menuFlags & MenuFlag_InsertIntoSame) != 0) {
            for (const MenuRecord& menu : s.menus) {
                if (menu.module == addOn->module) {
                    group = menu.group;
                }
            }
        }
        if (group == 0) {
            group = s.nextMenuGroup++;
        }
        // A host menu made of several registrations numbers its items in sequence; the prompt list
        // describes the whole host menu in that order.
        for (const MenuRecord& menu : s.menus) {
            // For example, if the group already holds one menu of 3 items, offset is 3 and this
            // menu's two items read prompts 4 and 5.
            if (menu.group == group) {
                offset += menu.items.size();
            }
        }
        MenuRecord record;
        record.menuResID = menuStrResID;
        record.promptResID = promptStrResID;
        record.registrationFlags = menuFlags;
        record.module = addOn->module;
        record.group = group;
        const int count = addOn->resources.stringCount(menuStrResID);
        for (int i = 1; i <= count; ++i) {
            krx::sim::MenuItemRecord item;
            // A missing string gives an empty item text rather than an error; the prompt below
            // works the same way.
            item.text = GS::UniString(addOn->resources.indString(menuStrResID, i).value_or(""), GS::CC_UTF8);
            const auto prompt = addOn->resources.indString(promptStrResID, static_cast<int>(offset) + i);
            item.prompt = GS::UniString(prompt.value_or(""), GS::CC_UTF8);
            record.items.push_back(item);
        }
        s.menus.push_back(record);
        return NoError;
    });
}

// Only registers the pair; the handler stays null until ACAPI_Install_ModulCommandHandler sets it.
// The same cmdID with a different version is a separate entry, while an exact repeat returns
// APIERR_BADPARS.
GSErrCode ACAPI_Register_SupportedService(GSType cmdID, Int32 cmdVersion) {
    return hostCall("ACAPI_Register_SupportedService", cmdID, kCommandCode, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || addOn->phase != AddOnPhase::Registering) {
            return APIERR_REFUSEDCMD;
        }
        for (const krx::sim::ServiceRecord& service : addOn->services) {
            if (service.cmdID == cmdID && service.cmdVersion == cmdVersion) {
                return APIERR_BADPARS;
            }
        }
        addOn->services.push_back({cmdID, cmdVersion, nullptr});
        return NoError;
    });
}

// Allowed only once the add-on is loaded and past registration. A null handler is still stored,
// replacing any earlier one, and the call then reports APIERR_BADPARS.
GSErrCode ACAPI_Install_MenuHandler(Int16 menuStrResID, APIMenuCommandProc* handlerProc) {
    return hostCall("ACAPI_Install_MenuHandler", 0, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || !addOn->loaded || addOn->phase == AddOnPhase::Registering) {
            return APIERR_REFUSEDCMD;
        }
        for (MenuRecord& menu : s.menus) {
            if (menu.module == addOn->module && menu.menuResID == menuStrResID) {
                menu.handler = handlerProc;
                return handlerProc == nullptr ? APIERR_BADPARS : NoError;
            }
        }
        // Reached when this add-on registered no menu with the given id.
        return APIERR_BADPARS;
    });
}

// Same rules as the menu handler, but a pair never registered gives APIERR_MODULCMDNOTSUPPORTED.
GSErrCode ACAPI_Install_ModulCommandHandler(GSType cmdID, Int32 cmdVersion,
                                            APIModulCommandProc* handlerProc) {
    return hostCall("ACAPI_Install_ModulCommandHandler", cmdID, kCommandCode, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || !addOn->loaded || addOn->phase == AddOnPhase::Registering) {
            return APIERR_REFUSEDCMD;
        }
        for (krx::sim::ServiceRecord& service : addOn->services) {
            if (service.cmdID == cmdID && service.cmdVersion == cmdVersion) {
                service.handler = handlerProc;
                return handlerProc == nullptr ? APIERR_BADPARS : NoError;
            }
        }
        return APIERR_MODULCMDNOTSUPPORTED;
    });
}

// Needs only a loaded add-on; the phase is not checked.
GSErrCode ACAPI_KeepInMemory(bool keepIt) {
    return hostCall("ACAPI_KeepInMemory", 0, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || !addOn->loaded) {
            return APIERR_REFUSEDCMD;
        }
        addOn->keepInMemory = keepIt;
        return NoError;
    });
}

// A zero mask clears the handler whatever handlerProc is. A non-zero mask requires a handler and
// replaces the previous mask.
GSErrCode ACAPI_Notify_CatchProjectEvent(GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc) {
    return hostCall("ACAPI_Notify_CatchProjectEvent", 0, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (addOn == nullptr || !addOn->loaded) {
            return APIERR_REFUSEDCMD;
        }
        if (eventTypes != 0 && handlerProc == nullptr) {
            return APIERR_BADPARS;
        }
        addOn->eventMask = eventTypes;
        addOn->eventHandler = eventTypes == 0 ? nullptr : handlerProc;
        return NoError;
    });
}

// Uses Call directly because it returns a module rather than an error code, so it takes the lock
// itself. A refused call or an unknown caller gives 0.
GSResModule ACAPI_GetOwnResModule(void) {
    Call call("ACAPI_GetOwnResModule", 0, Call::Threads::Any);
    if (call.refused()) {
        return 0;  // no resource module: every resource read from it fails
    }
    Lock lock(state().mutex);
    AddOnRecord* addOn = state().callingAddOn();
    return addOn == nullptr ? 0 : addOn->module;
}

// The location is built from the add-on's bundle path, read as UTF-8.
GSErrCode ACAPI_GetOwnLocation(IO::Location* ownFileLoc) {
    return hostCall("ACAPI_GetOwnLocation", 0, [&](HostState& s) -> GSErrCode {
        AddOnRecord* addOn = s.callingAddOn();
        if (ownFileLoc == nullptr || addOn == nullptr) {
            return APIERR_BADPARS;
        }
        *ownFileLoc = IO::Location(GS::UniString(addOn->bundlePath, GS::CC_UTF8));
        return NoError;
    });
}

// par1 and par2 are checked before the code, so an unknown code with a bad par1 returns
// APIERR_BADPARS rather than APIERR_NOTSUPPORTED.
GSErrCode ACAPI_Interface(API_InterfaceID code, void* par1, void* par2, void* /*par3*/) {
    return hostCall("ACAPI_Interface", code, [&](HostState&) -> GSErrCode {
        krx::sim::MenuItemRecord* item = findItem(par1);
        if (item == nullptr || par2 == nullptr) {
            return APIERR_BADPARS;
        }
        switch (code) {
            case APIIo_GetMenuItemFlagsID:
                *static_cast<GSFlags*>(par2) = item->flags;
                return NoError;
            case APIIo_SetMenuItemFlagsID:
                // Only the disabled and checked bits are kept; any other bits passed in are
                // dropped.
                item->flags =
                    *static_cast<const GSFlags*>(par2) & (API_MenuItemDisabled | API_MenuItemChecked);
                return NoError;
            case APIIo_GetMenuItemTextID:
                *static_cast<GS::UniString*>(par2) = item->text;
                return NoError;
            case APIIo_SetMenuItemTextID:
                item->text = *static_cast<const GS::UniString*>(par2);
                return NoError;
        }
        return APIERR_NOTSUPPORTED;
    });
}
