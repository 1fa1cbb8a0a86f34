/*
 * Implements the clock with the standard steady clock and thread sleep; a zero or negative wait
 * only yields.
 */
#include "device/Clock.h"

#include <thread>

Clock::TimePoint SteadyClock::now() const {
    return std::chrono::steady_clock::now();
}

void SteadyClock::sleepMs(int ms) {
    if (ms <= 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}
