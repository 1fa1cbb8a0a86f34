#pragma once

#include "device/Clock.h"

// The emulated chip's time: it moves only when told to, so a wait for the
// device takes no real time, and a test or the bench can ask how long a run
// would have taken on the real chip. Sleeping advances it.
class VirtualClock final : public Clock {
  public:
    TimePoint now() const override { return now_; }
    void sleepMs(int ms) override;
    void advanceTo(TimePoint t) {
        if (t > now_) now_ = t;
    }
    void set(TimePoint t) { now_ = t; }
    double seconds() const { return std::chrono::duration<double>(now_ - TimePoint{}).count(); }

  private:
    TimePoint now_{};
};
