/*
 * Moves the emulated time forward for positive waits and ignores others.
 */
#include "usbchip/VirtualClock.h"

void VirtualClock::sleepMs(int ms) {
    if (ms > 0) now_ += std::chrono::milliseconds(ms);
}
