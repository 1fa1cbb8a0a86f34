#pragma once

#include <chrono>

// Monotonic time source for time-outs and waits. A wall-clock jump must not
// fake or hide a time-out, so everything measures against a steady clock.
class Clock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Gives up the processor for ms milliseconds; 0 only yields.
    virtual void sleepMs(int ms) = 0;
};

// The real clock: std::chrono::steady_clock and std::this_thread.
class SteadyClock final : public Clock {
  public:
    TimePoint now() const override;
    void sleepMs(int ms) override;
};
