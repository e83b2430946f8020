#pragma once

// What the add-on shell's files share: the callbacks the entry points install, and the objects the
// shell creates after start-up, kept until the bundle is unloaded.

#include <iosfwd>

#include "host/api/ACAPinc.hpp"

class KorvexPalette;
class SessionHandler;

// The one session handler while the add-on runs: set in Initialize, null before and after FreeData.
// The menu and project-event callbacks check it before they use the session.
extern SessionHandler* _sessionHandlerPtr;

GSErrCode MenuCommandHandler(const API_MenuParams* menuParams);
GSErrCode NotificationHandler(API_NotifyEventID notifID, Int32 param);

namespace krx::shell {

// The debug log's stream for this thread.
std::ostream& log();

// The session handler, created at the first call and destroyed at unload.
SessionHandler& sessionHandler();

// The palette's event observer, created once for the palette at the first call; later calls do
// nothing. Returns whether this call created it.
bool openPaletteObserver(KorvexPalette* palette);

}  // namespace krx::shell
