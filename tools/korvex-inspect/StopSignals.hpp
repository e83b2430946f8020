#pragma once

#include <csignal>

namespace krx::inspect {

// SIGINT and SIGTERM, the two signals that end the tool.
sigset_t stopSignalSet();

// Blocks both in the calling thread and every thread it starts later. Call it first thing in main,
// before any thread exists: the watch mode then takes them with sigwait, so a stop never lands half-way
// through a batch.
void blockStopSignals();

// For the modes without a waiting thread: both end the process at once, with exit status 128 + the
// signal's number (130, 143), whatever it is doing, and are unblocked again.
void endOnStopSignals();

}  // namespace krx::inspect
