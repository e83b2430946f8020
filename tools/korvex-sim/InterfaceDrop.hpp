#pragma once

// Sorvane's side of a session: an interface file appears in ~/.Korvex the way Sorvane writes it, and
// the host runs until the add-on has taken it and done everything the file asked for.

#include <QString>

#include <chrono>

namespace krx::sim {
class Host;
}  // namespace krx::sim

namespace krx::sim::tool {

struct DropTiming {
    // The whole step: the file is taken and the commands it caused have run, or the step fails.
    std::chrono::milliseconds deadline{10000};
    // How long the add-on must stay quiet (no command posted or run, no log line) after the file was
    // taken before the batch counts as handled. Longer than the add-on's listener pause (100 ms), so a
    // batch still being parsed and queued is waited for.
    std::chrono::milliseconds settle{500};
};

// Writes `source` into `korvexFolder` under a temporary name, renames it to "korvexplexa.vsq" (one
// step, so the add-on never reads half a file), then runs the host's posted commands until the file
// is gone and the add-on has been quiet for `timing.settle`. `logFile` is the add-on's debug log,
// watched as a sign of work. False with `reason` set when the deadline passed or the file could not
// be written.
bool dropInterfaceFile(Host& host, const QString& source, const QString& korvexFolder, const QString& logFile,
                       const DropTiming& timing, QString* reason);

}  // namespace krx::sim::tool
