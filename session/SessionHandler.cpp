#include "session/SessionHandler.hpp"

#include <chrono>
#include <system_error>
#include <variant>

#include "diagnostics/DebugSingleton.hpp"
#include "session/ElementCommands.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

// Runs one element's handling; an exception drops the element with the kind's message.
template <typename Handling>
void guarded(const char* exceptionMessage, Handling handling) {
    try {
        handling();
    } catch (...) {
        log() << exceptionMessage << std::endl;
    }
}

// Only a stored true counts: a value of another type that the settings file left there reads false.
bool deleteOnSorvaneDelete() {
    const krx::SettingValue value = _krxsettings_.value(krx::settingkeys::kDeleteOrthophotoOnSorvaneDelete);
    const bool* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

}  // namespace

SessionHandler::SessionHandler(krx::session::SessionSurface& surface) : surface_(surface) {
    log() << "SessionHandler" << std::endl;
}

SessionHandler::~SessionHandler() {
    try {
        log() << "~SessionHandler"
              << " Start" << std::endl;
        surface_.disableMenu();
        stopGuiUpdaterThread();
        elementInterface.reset();
        log() << "~SessionHandler"
              << " End" << std::endl;
    } catch (...) {
    }
}

void SessionHandler::setSessionIsActive(bool isActive) {
    active = isActive;
    if (!isActive) {
        surface_.disableMenu();
        return;
    }
    if (listenerThread.joinable()) {
        // Two listeners would share one flag and one member; the running session ends first.
        stopGuiUpdaterThread();
    }
    rows_ = &surface_.openRows();
    elementInterface = std::make_unique<krx::ElementInterface>();
    elementInterface->parser()->setFolderNotifications(folderNotifications_);
    elementInterface->startSorvaneXmlParserThread();
    stopRequested = false;
    try {
        listenerThread = std::thread(&SessionHandler::newElementsListenerThread, this);
    } catch (const std::system_error& error) {
        log() << "Starting the listener thread failed: " << error.what() << std::endl;
    }
    surface_.enableMenu();
}

void SessionHandler::toggleListen4HeightPoints() {
    listen4HeightPoints.store(!listen4HeightPoints.load());
}

void SessionHandler::toggleListen4Viewport() {
    listen4Viewport.store(!listen4Viewport.load());
}

void SessionHandler::stopGuiUpdaterThread() {
    // The watcher first: a file it took after this point would have its elements discarded below.
    if (elementInterface) {
        elementInterface->stopSorvaneXmlParserThread();
    }
    stopRequested = true;
    if (elementInterface) {
        elementInterface->elements()->wakeWaiters();
    }
    log() << "Stop thread - sleep 100ms" << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopPauseMilliseconds));
    if (listenerThread.joinable()) {
        try {
            listenerThread.join();
        } catch (const std::system_error& error) {
            log() << "Join thread error code " << error.code().category().name() << ":"
                  << error.code().value() << " : " << error.what() << std::endl;
        }
    } else {
        log() << "Thread was not joinable" << std::endl;
    }
    // Only now, with the listener gone: it reads the queue until its last step.
    elementInterface.reset();
    listen4HeightPoints = false;
    listen4Viewport = false;
}

void SessionHandler::newElementsListenerThread() {
    krx::Elements* queue = elements();
    while (queue != nullptr && !stopRequested) {
        // Whatever escapes the elements' own guards (running out of memory while taking one, say) is
        // logged, and the listener goes on: it must not end while the session stays active.
        try {
            if (!drain(*queue)) {
                break;
            }
            queue->waitForElement(stopRequested);
            listenerWoke();
        } catch (...) {
            try {
                log() << "The listener failed, going on" << std::endl;
            } catch (...) {
            }
            // Not at full speed if the failure repeats.
            std::this_thread::sleep_for(std::chrono::milliseconds(kFailurePauseMilliseconds));
        }
    }
    try {
        log() << "Exit running thread: " << stopRequested.load() << std::endl;
    } catch (...) {
        // A failing log has nowhere to report to.
    }
}

bool SessionHandler::drain(krx::Elements& queue) {
    while (std::unique_ptr<krx::Element> element = queue.getElement()) {
        handleElement(*element);
        element.reset();
        elementHandled();
        if (stopRequested) {
            // What is still queued goes with the interface object.
            return false;
        }
    }
    return !stopRequested;
}

void SessionHandler::handleElement(const krx::Element& element) {
    if (const auto* point = std::get_if<krx::HPoint>(&element)) {
        guarded("Try catch creating 3d heightpoint object", [&] {
            log() << "Received height point in thread: " << point->pointStr() << std::endl;
            if (listen4HeightPoints.load()) {
                krx::session::postHeightPoint(*point);
            }
        });
    } else if (const auto* merger = std::get_if<krx::Merger>(&element)) {
        guarded("Try catch adding merger", [&] { rows_->addNewMerger(*merger); });
    } else if (const auto* ticket = std::get_if<krx::Ticket>(&element)) {
        guarded("Try catch removing section ticket", [&] {
            if (ticket->status() == krx::Ticket::REMOVE && deleteOnSorvaneDelete() &&
                rows_->containsRow(ticket->UUID())) {
                krx::session::postRowRemoval(ticket->UUID());
            }
        });
    } else if (const auto* section = std::get_if<krx::Section>(&element)) {
        if (section->isProcessed()) {
            guarded("Try catch adding section", [&] { krx::session::postNewRow(*section); });
        } else {
            guarded("Try catch removing section", [&] {
                if (rows_->containsRow(section->UUID())) {
                    krx::session::postRowRemoval(section->UUID());
                }
            });
        }
    } else if (const auto* viewport = std::get_if<krx::Viewport>(&element)) {
        guarded("Try catch creating viewport", [&] {
            if (listen4Viewport.load()) {
                krx::session::postViewport(*viewport);
            }
        });
    }
    // Vectorizer groups are dropped.
}
