#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/MpsseEngine.h"
#include "sim/SimConfig.h"
#include "sim/SimFlashTimes.h"
#include "sim/SimImageLock.h"
#include "usbchip/VirtualClock.h"

class SimBoard;

// The simulated Tarvel wired to channel A of an emulated chip: the board and
// the MPSSE engine of the simulator. With an image file its memories live in
// that file, which one program at a time may hold: the program that claims
// channel A takes the file (and what it holds), and gives it back, saved,
// when it releases the channel or ends. Without one they live in this object.
class UsbChipTarvel {
  public:
    // flashTimes: null for the simulator's short FLASH times.
    UsbChipTarvel(const std::string& image, const SimFlashTimes* flashTimes);
    ~UsbChipTarvel();
    UsbChipTarvel(const UsbChipTarvel&) = delete;
    UsbChipTarvel& operator=(const UsbChipTarvel&) = delete;

    enum class Take { Taken, InUse, Unreadable };
    // Whether a program could take the image now, without taking it: a file
    // that exists but is no image is Unreadable, with the reason.
    Take probe(std::string& reason) const;
    // Takes the image for this program (Taken also without an image file).
    Take take(std::string& reason);
    // Saves what was written since the take and lets the file go.
    void give();

    // Entering or leaving the MPSSE: every pin an input, nothing pending.
    void resetEngine() { engine_->reset(); }
    // Runs one whole MPSSE command at time `at`, appending what the engine
    // sends back to reply; returns how long it shifted, in master clock
    // periods. sendImmediate: the command was 0x87.
    std::uint64_t run(std::span<const std::uint8_t> command, Clock::TimePoint at,
                      std::vector<std::uint8_t>& reply, bool& sendImmediate);
    // An MPSSE wait on an I/O line (0x88/0x89) holds the engine.
    bool stalled() const;
    // Levels of the low pin byte as the pins read them.
    std::uint8_t lowPins() const;

  private:
    void makeBoard();
    std::uint64_t cellChanges() const;

    std::string image_;
    const SimFlashTimes* flashTimes_;
    std::unique_ptr<SimImageLock> lock_;  // held while a program has the image
    std::uint64_t takenChanges_ = 0;
    VirtualClock clock_;  // stands at the start of the command the board runs
    SimConfig config_;
    SimFaults faults_;
    std::unique_ptr<SimBoard> board_;
    std::unique_ptr<MpsseEngine> engine_;
};
