#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "sim/MpsseEngine.h"
#include "sim/SimConfig.h"
#include "sim/SimImageLock.h"
#include "sim/UsbTimeModel.h"

class SimBoard;

// The simulated Tarvel wired to channel A of an emulated chip: the board and
// the MPSSE engine of the simulator, its memories kept in an image file.
class UsbChipTarvel {
  public:
    // image empty: memories only in this object. A file that exists but does
    // not load, or that another program holds, leaves an empty board (see
    // loadError) and is never written.
    UsbChipTarvel(Clock& clock, const std::string& image);
    // Writes the memories back when anything was written since the load.
    ~UsbChipTarvel();
    UsbChipTarvel(const UsbChipTarvel&) = delete;
    UsbChipTarvel& operator=(const UsbChipTarvel&) = delete;

    const std::string& loadError() const { return loadError_; }

    // Entering or leaving the MPSSE: every pin an input, nothing pending.
    void resetEngine() { engine_->reset(); }
    // Interprets bytes as MPSSE commands; the bytes the engine sends back are
    // appended to reply.
    MpsseEngine::Flush feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply);
    // Levels of the low pin byte as the pins read them.
    std::uint8_t lowPins() const;

  private:
    SimImageLock lock_;  // held while the emulated chip is plugged in
    std::string image_;
    std::string loadError_;
    SimConfig config_;
    SimFaults faults_;
    std::unique_ptr<SimBoard> board_;
    std::unique_ptr<MpsseEngine> engine_;
    // The engine reports its timing here; the emulated chip keeps its own
    // time on the clock, so nothing reads it.
    UsbTimeModel time_;
    bool changed_ = false;
};
