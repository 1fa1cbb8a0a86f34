/*
 * Keeps a simulated board and the MPSSE engine that drives it, and ties the board's memories to an
 * optional image file. take locks the file, rebuilds the board and loads the memories; run then
 * feeds commands to the engine at a given time; give saves the memories if their change counters
 * moved and drops the lock. The destructor calls give, so a held image is also saved at the end.
 */
#include "usbchip/UsbChipTarvel.h"

#include <cstdio>

#include "sim/SimBoard.h"
#include "sim/SimImageFile.h"

UsbChipTarvel::UsbChipTarvel(const std::string& image, const SimFlashTimes* flashTimes)
    : image_(image), flashTimes_(flashTimes) {
    makeBoard();
}

UsbChipTarvel::~UsbChipTarvel() {
    give();
}

void UsbChipTarvel::makeBoard() {
    if (flashTimes_ != nullptr) {
        config_.programUs = flashTimes_->programUs;
        config_.sectorEraseMs = flashTimes_->sectorEraseMs;
        config_.chipEraseMs = flashTimes_->chipEraseMs;
    }
    board_ = std::make_unique<SimBoard>(clock_, config_, faults_);
    // The engine works on *board_, so a new board needs a new engine with it.
    engine_ = std::make_unique<MpsseEngine>(*board_);
}

std::uint64_t UsbChipTarvel::cellChanges() const {
    return board_->sram().cells().changes() + board_->flash().cells().changes() +
           board_->jtag().rows().changes();
}

// Locks and loads into locals only, so the board and lock_ stay as they are. An image this object
// already holds counts as Taken without touching the file.
UsbChipTarvel::Take UsbChipTarvel::probe(std::string& reason) const {
    if (image_.empty() || lock_) return Take::Taken;
    SimImageLock lock;
    SimImage loaded;
    switch (TakeSimImage(image_, lock, loaded, reason)) {
        case SimImageTake::InUse:
            return Take::InUse;
        case SimImageTake::Invalid:
            return Take::Unreadable;
        default:
            return Take::Taken;
    }
}

UsbChipTarvel::Take UsbChipTarvel::take(std::string& reason) {
    if (image_.empty() || lock_) return Take::Taken;
    auto lock = std::make_unique<SimImageLock>();
    SimImage loaded;
    const SimImageTake taken = TakeSimImage(image_, *lock, loaded, reason);
    if (taken == SimImageTake::InUse) return Take::InUse;
    if (taken == SimImageTake::Invalid) return Take::Unreadable;
    // The file holds the memories: what another program wrote since the last
    // take is what this one finds.
    config_ = SimConfig{};
    if (taken == SimImageTake::Loaded) {
        config_.flash = loaded.flash;
        config_.doubleSram = loaded.doubleSram;
    }
    // Built once config_ is complete and before the cells are filled, because the new board
    // replaces the old one with its memories.
    makeBoard();
    if (taken == SimImageTake::Loaded) {
        board_->sram().cells().assign(loaded.sram);
        board_->flash().cells().assign(loaded.flashCells);
        board_->jtag().rows().assign(loaded.cpldRows);
    }
    // Stored only now, so a failed take leaves lock_ empty and the old board in place.
    lock_ = std::move(lock);
    // Read after the assigns, so that loading does not count as a change. If no file was loaded,
    // the all-ones mark, which the counters do not reach in practice, makes give write the image
    // even when nothing changed.
    takenChanges_ = taken == SimImageTake::Loaded ? cellChanges() : ~std::uint64_t{0};
    return Take::Taken;
}

void UsbChipTarvel::give() {
    if (!lock_) return;
    if (cellChanges() != takenChanges_) {
        const std::string bytes =
            encodeSimImage(config_.flash, config_.doubleSram, board_->sram().cells(),
                           board_->flash().cells(), board_->jtag().rows());
        std::string error;
        if (!saveSimImage(image_, bytes, lock_->writeCalls(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        lock_->settle(image_);
    }
    // Released last, so the file stays locked while it is written.
    lock_.reset();
}

std::uint64_t UsbChipTarvel::run(std::span<const std::uint8_t> command, Clock::TimePoint at,
                                 std::vector<std::uint8_t>& reply, bool& sendImmediate) {
    clock_.set(at);
    const MpsseEngine::Flush flush = engine_->feed(command, reply, nullptr);
    sendImmediate = flush.sendImmediate;
    return flush.masterTicks;
}

bool UsbChipTarvel::stalled() const {
    return engine_->stalled();
}

std::uint8_t UsbChipTarvel::lowPins() const {
    // Inputs are pulled up unless the board drives them (bits 2, 6 and 7).
    constexpr std::uint8_t kBoardLines = 0xC4;
    const MpsseEngine::PinByte low = engine_->low();
    const auto levels =
        static_cast<std::uint8_t>(~kBoardLines | (board_->outputLines() & kBoardLines));
    return static_cast<std::uint8_t>((low.value & low.direction) | (levels & ~low.direction));
}
