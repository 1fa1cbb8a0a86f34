#include "device/FlashOperations.h"

#include "device/DeviceConnection.h"

namespace {

// Command cycle addresses and data of the chip's command set.
constexpr std::uint32_t kUnlock1 = 0x555;
constexpr std::uint32_t kUnlock2 = 0x2AA;
constexpr std::uint16_t kUnlockData1 = 0xAA;
constexpr std::uint16_t kUnlockData2 = 0x55;
constexpr std::uint16_t kResetCommand = 0xF0;
constexpr std::uint16_t kAutoSelect = 0x90;
constexpr std::uint16_t kUnlockBypass = 0x20;
constexpr std::uint16_t kBypassProgram = 0xA0;
constexpr std::uint16_t kBypassExit1 = 0x90;
constexpr std::uint16_t kBypassExit2 = 0x00;
constexpr std::uint32_t kDeviceIdAddress = 1;

}  // namespace

FlashOperations::FlashOperations(DeviceProtocol& protocol)
    : protocol_(protocol), transport_(protocol.transport()) {}

void FlashOperations::Cycle(std::uint32_t address, std::uint16_t data) {
    protocol_.WriteWord(MemoryType::Flash, address, data);
}

void FlashOperations::ResetFlash() {
    Cycle(0, kResetCommand);
}

std::uint16_t FlashOperations::ReadFlashId() {
    Cycle(kUnlock1, kUnlockData1);
    Cycle(kUnlock2, kUnlockData2);
    Cycle(kUnlock1, kAutoSelect);
    const std::uint16_t id = protocol_.ReadWord(MemoryType::Flash, kDeviceIdAddress);
    ResetFlash();
    return id;
}

FlashTypeReport FlashOperations::ReadFlashType(std::uint8_t& flashType) {
    protocol_.BeginDeviceAccess();
    flashType = DeviceConnection::kFlashUnknown;
    const std::uint16_t id = ReadFlashId();
    flashType = FlashTypeOfId(id);
    protocol_.EndDeviceAccess();
    return MakeFlashTypeReport(id);
}

void FlashOperations::EnterUnlockBypass() {
    Cycle(kUnlock1, kUnlockData1);
    Cycle(kUnlock2, kUnlockData2);
    Cycle(kUnlock1, kUnlockBypass);
}

void FlashOperations::ExitUnlockBypass() {
    Cycle(0, kBypassExit1);
    Cycle(0, kBypassExit2);
}

void FlashOperations::ProgramFlashWord(std::uint32_t address, std::uint16_t data) {
    transport_.ClearCommandBuffer();
    protocol_.AppendWriteFrame(MemoryType::Flash, 0, kBypassProgram);
    protocol_.AppendWriteFrame(MemoryType::Flash, address, data);
    transport_.SendImmediate();
    WaitUntilReady(flashTimeoutMs_, Pace::Spin);
}

void FlashOperations::ProgramBlock(std::uint32_t start, int count) {
    const auto& words = protocol_.BlockBuffer();
    EnterUnlockBypass();
    for (int i = 0; i < count && flashStatus_ == kFlashOk; ++i) {
        ProgramFlashWord(start + static_cast<std::uint32_t>(i), words[static_cast<std::size_t>(i)]);
    }
    ExitUnlockBypass();
}

void FlashOperations::WaitUntilReady(int timeoutMs, Pace pace) {
    const auto deadline = transport_.DeadlineAfter(timeoutMs);
    bool expired = false;
    std::uint8_t pins = 0;
    do {
        if (pace == Pace::Spin) {
            transport_.clock().sleepMs(0);
        } else {
            transport_.clock().sleepMs(1);
            transport_.ui().processPendingEvents();
        }
        // Time taken before the pin read: ready in the same pass as an
        // expired deadline still counts as a time-out.
        expired = transport_.DeadlinePassed(deadline);
        pins = transport_.ReadLowPins();
    } while ((pins & DeviceProtocol::kPinBusy) == 0 && !expired);
    if (expired) {
        flashStatus_ = kFlashTimedOut;
        ResetFlash();
    }
}
