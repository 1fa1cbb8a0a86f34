#include "usbchip/UsbChipTarvel.h"

#include <cstdio>

#include "sim/SimBoard.h"
#include "sim/SimImageFile.h"
#include "sim/SimImageLock.h"

UsbChipTarvel::UsbChipTarvel(Clock& clock, const std::string& image) : image_(image) {
    SimImage loaded;
    const bool fromFile =
        !image_.empty() && TakeSimImage(image_, lock_, loaded, loadError_) == SimImageTake::Loaded;
    if (fromFile) {
        config_.flash = loaded.flash;
        config_.doubleSram = loaded.doubleSram;
    }
    board_ = std::make_unique<SimBoard>(clock, config_, faults_);
    if (fromFile) {
        board_->sram().cells().assign(loaded.sram);
        board_->flash().cells().assign(loaded.flashCells);
        board_->jtag().rows().assign(loaded.cpldRows);
    }
    engine_ = std::make_unique<MpsseEngine>(*board_);
}

UsbChipTarvel::~UsbChipTarvel() {
    if (image_.empty() || !loadError_.empty() || !changed_) return;
    const std::string bytes =
        encodeSimImage(config_.flash, config_.doubleSram, board_->sram().cells(),
                       board_->flash().cells(), board_->jtag().rows());
    std::string error;
    if (!saveSimImage(image_, bytes, lock_.writeCalls(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    lock_.settle(image_);
}

MpsseEngine::Flush UsbChipTarvel::feed(std::span<const std::uint8_t> bytes,
                                       std::vector<std::uint8_t>& reply) {
    changed_ = true;
    time_.reset();
    return engine_->feed(bytes, reply, &time_);
}

std::uint8_t UsbChipTarvel::lowPins() const {
    // Inputs are pulled up unless the board drives them (bits 2, 6 and 7).
    constexpr std::uint8_t kBoardLines = 0xC4;
    const MpsseEngine::PinByte low = engine_->low();
    const auto levels =
        static_cast<std::uint8_t>(~kBoardLines | (board_->outputLines() & kBoardLines));
    return static_cast<std::uint8_t>((low.value & low.direction) | (levels & ~low.direction));
}
