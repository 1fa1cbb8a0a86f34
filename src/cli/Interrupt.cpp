/*
 * Records the first stop signal in a flag that running work polls, and lets a second one end the
 * process.
 */
#include "cli/Interrupt.h"

#include <csignal>

namespace {

// The first signal's number; 0 until one came.
volatile std::sig_atomic_t received = 0;

// The second signal may differ from the first: after SIGINT, a SIGTERM resets and raises SIGTERM.
extern "C" void OnInterrupt(int signal) {
    if (received != 0) {
        // The default action, once this handler returns.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received = signal;
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // Restartable system calls resume after the first signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() {
    return received != 0;
}

int StoppedExitStatus() {
    // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
    return 128 + (received != 0 ? static_cast<int>(received) : SIGINT);
}

void ClearInterrupt() {
    received = 0;
}
