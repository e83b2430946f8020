#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "interchange/Element.hpp"
#include "interchange/Elements.hpp"
#include "interface-reader/ElementInterface.hpp"

// The live link to Sorvane. While the session runs, the interface object's watcher fills the queue
// from the interface file, and the listener thread takes each element and turns it into work for
// the host's main thread: a module command posted to the add-on itself (KOBJ for a height point,
// KVIE for a camera, KLYO and KREM for palette rows), or, for a merger, an entry in the palette.
// The listener never touches the model or the dialog toolkit itself.
//
// Threads: every public operation runs on the main thread, except newElementsListenerThread(),
// which is the listener's body. The listener reads elementInterface, which the main thread changes
// only while no listener runs; the switches and the stop flag are atomic.
class SessionHandler {
public:
    SessionHandler();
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

    // Ends the listener after the element in hand, then the watcher; what is still queued is
    // discarded. Both switches are off afterwards.
    void stopGuiUpdaterThread();

    // The listener: drains the queue, then pauses, until a stop is requested.
    void newElementsListenerThread();

    // The queue of the running session, or null.
    krx::Elements* elements() const { return elementInterface ? elementInterface->elements() : nullptr; }

    // Whether the listener's pause ends as soon as an element is queued (the default) or always
    // lasts its full length, the slower way kept to measure the difference. Set while no session runs.
    void setWakeOnNewElements(bool wake) { wakeOnNewElements_ = wake; }

    static constexpr int kPauseMilliseconds = 100;

protected:
    // Called on the listener thread after each element, handled or dropped. A seam for tests that
    // must hold the listener between two elements.
    virtual void elementHandled() {}
    bool stopIsRequested() const { return stopRequested.load(); }

private:
    void handleElement(const krx::Element& element);
    void pause(krx::Elements& queue);

    std::unique_ptr<krx::ElementInterface> elementInterface;
    std::thread listenerThread;
    std::atomic<bool> stopRequested{false};
    bool active = false;
    std::atomic<bool> listen4HeightPoints{false};
    std::atomic<bool> listen4Viewport{false};
    std::atomic<bool> wakeOnNewElements_{true};
};
