#pragma once

#include "device/Clock.h"

// A clock that only moves when the code under test sleeps: every sleep, even
// of 0 ms, advances it by at least 1 ms. Time-outs then run in no real time and
// always take the same number of polling passes.
class StepClock final : public Clock {
  public:
    TimePoint now() const override { return now_; }
    void sleepMs(int ms) override {
        now_ += std::chrono::milliseconds(ms > 0 ? ms : 1);
        ++sleeps;
    }
    void advanceMs(int ms) { now_ += std::chrono::milliseconds(ms); }
    long elapsedMs() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint{}).count());
    }

    int sleeps = 0;

  private:
    TimePoint now_{};
};
