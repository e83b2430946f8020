#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "interchange/Element.hpp"
#include "interchange/Elements.hpp"
#include "interface-reader/ElementInterface.hpp"
#include "session/SessionSurface.hpp"

// The live link to Sorvane. While the session runs, the interface object's watcher fills the queue
// from the interface file, and the listener thread takes each element and turns it into work for
// the host's main thread: a module command posted to the add-on itself (KOBJ for a height point,
// KVIE for a camera, KLYO and KREM for palette rows), or, for a merger, an entry in the palette.
// The listener never touches the model or the dialog toolkit itself.
//
// Threads: every public operation runs on the main thread, except newElementsListenerThread(),
// which is the listener's body. The listener reads elementInterface and the rows, which the main
// thread changes only while no listener runs; the switches and the stop flag are atomic. Both
// threads sleep until there is work: the watcher on the folder, the listener on the queue.
class SessionHandler {
public:
    // The surface stands for the palette and the menu; it must outlive the handler.
    explicit SessionHandler(krx::session::SessionSurface& surface);
    // Disables the menu and stops the session.
    virtual ~SessionHandler();

    SessionHandler(const SessionHandler&) = delete;
    SessionHandler& operator=(const SessionHandler&) = delete;

    // True: creates the palette if needed, starts a new interface object's watcher and the listener,
    // and enables the menu; a session still running is stopped first. False: only marks the session
    // inactive and disables the menu; the threads end with stopGuiUpdaterThread().
    void setSessionIsActive(bool isActive);
    bool sessionIsActive() const { return active; }

    void toggleListen4HeightPoints();
    void toggleListen4Viewport();
    bool listensForHeightPoints() const { return listen4HeightPoints.load(); }
    bool listensForViewport() const { return listen4Viewport.load(); }

    // Ends the watcher first, so that no interface file is taken whose elements would then be
    // discarded (a file that arrives meanwhile stays for the next start), then the listener after
    // the element in hand; what is still queued is discarded. Both switches are off afterwards.
    void stopGuiUpdaterThread();

    // The listener: drains the queue, then sleeps until an element is queued, until a stop is
    // requested.
    void newElementsListenerThread();

    // The queue of the running session, or null.
    krx::Elements* elements() const { return elementInterface ? elementInterface->elements() : nullptr; }

    // Whether the watchers of the sessions started from now on sleep on the folder (the default) or
    // poll it, the old way, kept to measure the difference.
    void setFolderNotifications(bool on) { folderNotifications_ = on; }

    static constexpr int kStopPauseMilliseconds = 100;
    static constexpr int kFailurePauseMilliseconds = 10;

protected:
    // Called on the listener thread after each element, handled or dropped, outside the element's
    // own guard. A seam for tests that must hold the listener between two elements.
    virtual void elementHandled() {}
    // Called on the listener thread each time it wakes from its sleep on the queue. A seam for tests
    // that count the wake-ups.
    virtual void listenerWoke() {}
    bool stopIsRequested() const { return stopRequested.load(); }

private:
    void handleElement(const krx::Element& element);
    // Handles what is queued; false once a stop is requested.
    bool drain(krx::Elements& queue);

    krx::session::SessionSurface& surface_;
    krx::session::SessionRows* rows_ = nullptr;
    std::unique_ptr<krx::ElementInterface> elementInterface;
    std::thread listenerThread;
    std::atomic<bool> stopRequested{false};
    bool active = false;
    std::atomic<bool> listen4HeightPoints{false};
    std::atomic<bool> listen4Viewport{false};
    bool folderNotifications_ = true;
};
