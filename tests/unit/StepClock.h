#pragma once

#include "device/Clock.h"

// A clock that only moves when the code under test sleeps: every sleep, even
// of 0 ms, advances it by at least 1 ms. Time-outs then run in no real time and
// always take the same number of polling passes.
//
// A test that must not hang sets limitMs: a sleep that takes the clock past
// it throws Overrun (once, and clears the limit), which ends a wait that
// would otherwise never time out.
class StepClock final : public Clock {
  public:
    struct Overrun {};

    TimePoint now() const override { return now_; }
    void sleepMs(int ms) override {
        now_ += std::chrono::milliseconds(ms > 0 ? ms : 1);
        ++sleeps;
        if (limitMs > 0 && elapsedMs() > limitMs) {
            limitMs = 0;  // once: the unwinding may sleep too
            throw Overrun{};
        }
    }
    void advanceMs(int ms) { now_ += std::chrono::milliseconds(ms); }
    long elapsedMs() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint{}).count());
    }

    int sleeps = 0;
    long limitMs = 0;  // > 0: modelled time a test may take

  private:
    TimePoint now_{};
};
