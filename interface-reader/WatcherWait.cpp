// The watcher thread's sleep between two looks at the interface file.

#include "interface-reader/FolderNotifier.hpp"
#include "interface-reader/SorvaneXMLFileParser.hpp"

#include <algorithm>
#include <chrono>

namespace krx {

// Without a notifier (nothing can be watched) the thread polls at `period`, at least 1 ms.
bool SorvaneXMLFileParser::waitForNextLook(int period) {
    if (!notifier_) {
        return pause(period);
    }
    // Nothing may leave the thread; a notifier that fails leaves the poll.
    try {
        return sleepOnFolder(period);
    } catch (...) {
        return pause(period);
    }
}

bool SorvaneXMLFileParser::sleepOnFolder(int period) {
    using Clock = std::chrono::steady_clock;
    // Notifications can be lost; this look comes whatever the folder says.
    const auto safetyLook = Clock::now() + std::chrono::milliseconds(std::max(period, kSafetyLookMS));
    while (!stopRequested_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(safetyLook - Clock::now());
        if (left.count() <= 0) {
            return true;
        }
        switch (notifier_->wait(left)) {
            case FolderNotifier::Wake::Changed:
                if (folderChangeArrived()) {
                    return !stopRequested_;
                }
                break;
            case FolderNotifier::Wake::Rearmed:
            case FolderNotifier::Wake::TimedOut:
                return !stopRequested_;
            case FolderNotifier::Wake::Woken:
                break;
            case FolderNotifier::Wake::Unwatched:
                return pause(period);
        }
    }
    return false;
}

}  // namespace krx
