#pragma once

#include <ostream>

namespace krx::inspect {

// Runs the add-on's watcher on the interface file in ~/.Korvex, consuming each file exactly as the add-on
// does, and prints every element as it arrives, and one line on the error stream for each file refused
// and where it was kept, until SIGINT or SIGTERM (blocked before, see StopSignals.hpp). Returns the exit
// status, 0.
int watchInterfaceFile(std::ostream& out, std::ostream& err);

}  // namespace krx::inspect
