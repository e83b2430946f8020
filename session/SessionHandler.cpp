#include "session/SessionHandler.hpp"

#include <chrono>
#include <system_error>
#include <variant>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/MenuHelpers.hpp"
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

bool paletteListsRow(const std::string& uuid) {
    KorvexPalette* palette = KorvexPalette::GetInstance();
    return palette != nullptr && palette->containsRow(uuid);
}

// Only a stored true counts: a value of another type that the settings file left there reads false.
bool deleteOnSorvaneDelete() {
    const krx::SettingValue value = _krxsettings_.value(krx::settingkeys::kDeleteOrthophotoOnSorvaneDelete);
    const bool* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

}  // namespace

SessionHandler::SessionHandler() {
    log() << "SessionHandler" << std::endl;
}

SessionHandler::~SessionHandler() {
    try {
        log() << "~SessionHandler"
              << " Start" << std::endl;
        disableMenu();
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
        disableMenu();
        return;
    }
    if (listenerThread.joinable()) {
        // Two listeners would share one flag and one member; the running session ends first.
        stopGuiUpdaterThread();
    }
    if (!KorvexPalette::HasInstance()) {
        KorvexPalette::CreateInstance();
    }
    elementInterface = std::make_unique<krx::ElementInterface>();
    elementInterface->startSorvaneXmlParserThread();
    stopRequested = false;
    try {
        listenerThread = std::thread(&SessionHandler::newElementsListenerThread, this);
    } catch (const std::system_error& error) {
        log() << "Starting the listener thread failed: " << error.what() << std::endl;
    }
    enableMenu();
}

void SessionHandler::toggleListen4HeightPoints() {
    listen4HeightPoints.store(!listen4HeightPoints.load());
}

void SessionHandler::toggleListen4Viewport() {
    listen4Viewport.store(!listen4Viewport.load());
}

void SessionHandler::stopGuiUpdaterThread() {
    stopRequested = true;
    if (elementInterface) {
        elementInterface->elements()->wakeWaiters();
    }
    log() << "Stop thread - sleep 100ms" << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMilliseconds));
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
    try {
        krx::Elements* queue = elements();
        while (queue != nullptr && !stopRequested) {
            bool stopped = false;
            while (std::unique_ptr<krx::Element> element = queue->getElement()) {
                handleElement(*element);
                element.reset();
                elementHandled();
                if (stopRequested) {
                    // What is still queued goes with the interface object.
                    stopped = true;
                    break;
                }
            }
            if (stopped || stopRequested) {
                break;
            }
            pause(*queue);
            if (!elementInterface) {
                break;
            }
        }
        log() << "Exit running thread: " << stopRequested.load() << std::endl;
    } catch (...) {
        // Nothing may end the process from this thread; a failing log has nowhere to report to.
    }
}

void SessionHandler::pause(krx::Elements& queue) {
    const std::chrono::milliseconds length(kPauseMilliseconds);
    if (wakeOnNewElements_) {
        queue.waitForElement(length, stopRequested);
    } else {
        std::this_thread::sleep_for(length);
    }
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
        guarded("Try catch adding merger", [&] {
            if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
                palette->addNewMerger(*merger);
            }
        });
    } else if (const auto* ticket = std::get_if<krx::Ticket>(&element)) {
        guarded("Try catch removing section ticket", [&] {
            if (ticket->status() == krx::Ticket::REMOVE && deleteOnSorvaneDelete() &&
                paletteListsRow(ticket->UUID())) {
                krx::session::postRowRemoval(ticket->UUID());
            }
        });
    } else if (const auto* section = std::get_if<krx::Section>(&element)) {
        if (section->isProcessed()) {
            guarded("Try catch adding section", [&] { krx::session::postNewRow(*section); });
        } else {
            guarded("Try catch removing section", [&] {
                if (paletteListsRow(section->UUID())) {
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
