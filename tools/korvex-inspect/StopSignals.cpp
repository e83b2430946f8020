#include "tools/korvex-inspect/StopSignals.hpp"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace krx::inspect {
namespace {

// Only what is safe in a signal handler: nothing half written is worth flushing on an interrupt.
extern "C" void exitOnSignal(int signal) {
    ::_exit(128 + signal);
}

}  // namespace

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void blockStopSignals() {
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void endOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = exitOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace krx::inspect
