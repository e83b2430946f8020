// The objects the shell creates while it runs, and the order in which they end when the host unloads
// the bundle.
//
// Global objects end in the reverse order of their construction. The debug log is a function-local
// static that comes into being at the first log line, long after program load; everything created
// here is created later still and has its destructor run earlier: the palette's observer, then the
// session handler (which stops its threads and writes its last log lines), then the palette, which
// the listener thread used until the session handler joined it. Only then the log writes its footer,
// and after it the settings store and the translator end, in the reverse order of program load
// (which the bundle's link order fixes, see CMakeLists.txt).

#include <memory>

#include "Sources/AddOn/AddOnShell.hpp"
#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/LayerObserver.hpp"
#include "Sources/AddOn/OrthoPhotoGui/PaletteSessionSurface.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "session/SessionHandler.hpp"

namespace {

class ShellObjects {
public:
    ShellObjects() = default;
    ShellObjects(const ShellObjects&) = delete;
    ShellObjects& operator=(const ShellObjects&) = delete;

    ~ShellObjects() {
        observer.reset();
        session.reset();
        KorvexPalette::DeleteInstance();
    }

    // Before the session, which uses it until its destructor has run.
    PaletteSessionSurface sessionSurface;
    std::unique_ptr<LayerObserver> observer;
    std::unique_ptr<SessionHandler> session;
};

ShellObjects& shellObjects() {
    // The log first, whatever called: constructed before the objects, it is destroyed after them.
    krx::DebugSingleton::instance();
    static ShellObjects objects;
    return objects;
}

}  // namespace

namespace krx::shell {

SessionHandler& sessionHandler() {
    ShellObjects& objects = shellObjects();
    if (!objects.session) {
        objects.session = std::make_unique<SessionHandler>(objects.sessionSurface);
    }
    return *objects.session;
}

bool openPaletteObserver(KorvexPalette* palette) {
    ShellObjects& objects = shellObjects();
    if (objects.observer || palette == nullptr) {
        return false;
    }
    objects.observer = std::make_unique<LayerObserver>(palette);
    return true;
}

}  // namespace krx::shell
