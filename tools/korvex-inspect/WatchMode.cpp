#include "tools/korvex-inspect/WatchMode.hpp"

#include "interface-reader/ElementInterface.hpp"
#include "tools/korvex-inspect/ElementJson.hpp"
#include "tools/korvex-inspect/StopSignals.hpp"

#include <csignal>
#include <ctime>
#include <string>

namespace krx::inspect {

namespace {

void printQueued(Elements& elements, std::ostream& out) {
    bool printed = false;
    while (const auto element = elements.getElement()) {
        out << elementToJson(*element) << '\n';
        printed = true;
    }
    if (printed) {
        out.flush();
    }
}

}  // namespace

int watchInterfaceFile(std::ostream& out, std::ostream& err) {
    const sigset_t set = stopSignalSet();
    ElementInterface elementInterface;
    err << "korvex-inspect: watching " << elementInterface.parser()->interfaceFilePath().toStdString()
        << " until interrupted" << std::endl;
    // Called on the watcher thread; this thread writes to err only before the start and after the stop.
    elementInterface.parser()->setRefusalListener(
        [&err](const std::string& line) { err << "korvex-inspect: " << line << std::endl; });
    elementInterface.startSorvaneXmlParserThread();

    // The signals stay blocked; waiting for them with a timeout doubles as the pause between two looks at
    // the queue, so a stop is noticed at once and no handler runs in the middle of anything.
    const timespec period{0, 10 * 1000 * 1000};
    for (;;) {
        printQueued(*elementInterface.elements(), out);
        const int signal = sigtimedwait(&set, nullptr, &period);
        if (signal == SIGINT || signal == SIGTERM) {
            break;
        }
    }
    // A batch being parsed is parsed to its end; what it queued is still printed.
    elementInterface.stopSorvaneXmlParserThread();
    printQueued(*elementInterface.elements(), out);
    err << "korvex-inspect: stopped" << std::endl;
    return 0;
}

}  // namespace krx::inspect
