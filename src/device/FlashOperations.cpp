#include "device/FlashOperations.h"

#include <algorithm>

#include "device/CheckedRead.h"
#include "device/DeviceConnection.h"
#include "device/MpsseOpcodes.h"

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
constexpr std::uint16_t kEraseSetup = 0x80;
constexpr std::uint16_t kSectorErase = 0x30;
constexpr std::uint16_t kChipErase = 0x10;
constexpr std::uint32_t kDeviceIdAddress = 1;

constexpr int kPageWords = static_cast<int>(RomWords);
constexpr int kSrAreaWords = 256;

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
    count = std::clamp(count, 0, DeviceProtocol::kBlockWords);
    if (protocol_.FastTransfers()) {
        ProgramBlockPipelined(start, count);
        return;
    }
    EnterUnlockBypass();
    for (int i = 0; i < count && flashStatus_ == kFlashOk; ++i) {
        ProgramFlashWord(start + static_cast<std::uint32_t>(i), words[static_cast<std::size_t>(i)]);
    }
    ExitUnlockBypass();
}

int FlashOperations::ProgramGroup(std::uint32_t address, const std::uint16_t* words, int count,
                                  bool& lastReady) {
    // A stray byte ahead of the samples would shift them all.
    transport_.PurgeInput();
    transport_.ClearCommandBuffer();
    for (int k = 0; k < count; ++k) {
        protocol_.AppendWriteFrameBits(MemoryType::Flash, 0, kBypassProgram);
        transport_.AppendCommandByte(mpsse::kReadLowByte);
        protocol_.AppendStrobe();
        protocol_.AppendWriteFrame(MemoryType::Flash, address + static_cast<std::uint32_t>(k),
                                   words[k]);
    }
    protocol_.AppendIdleBits(kTypicalWordProgramUs);
    transport_.AppendCommandByte(mpsse::kReadLowByte);
    transport_.SendImmediate();
    transport_.ReadResponse(count + 1);
    const int samples = std::min(transport_.ResponseLength(), count + 1);
    const std::uint8_t* sample = transport_.ResponseBuffer();
    const auto ready = [&](int k) { return (sample[k] & DeviceProtocol::kPinBusy) != 0; };
    int taken = 0;
    while (taken < count && taken + 1 < samples && ready(taken)) ++taken;
    lastReady = taken == count && samples == count + 1 && ready(count);
    return taken;
}

bool FlashOperations::RecoverBypass(std::uint32_t address) {
    WaitUntilReady(flashTimeoutMs_, Pace::Spin);
    if (flashStatus_ != kFlashOk) return false;
    Cycle(address, ErasedWord);
    WaitUntilReady(flashTimeoutMs_, Pace::Spin);
    if (flashStatus_ != kFlashOk) return false;
    ExitUnlockBypass();
    ResetFlash();
    EnterUnlockBypass();
    return true;
}

void FlashOperations::ProgramBlockPipelined(std::uint32_t start, int count) {
    const auto& words = protocol_.BlockBuffer();
    const int perGroup =
        std::min(kMaxGroupWords, protocol_.WordsPerExchange(2 * DeviceProtocol::kWriteFrameBits));
    EnterUnlockBypass();
    int i = 0;
    bool lastReady = true;
    while (i < count && flashStatus_ == kFlashOk) {
        // A word whose data is the program command ends its group: were its
        // first cycle lost, the chip would take the data as that command and
        // program the next cycle sent; the group's samples are seen first.
        int n = 0;
        while (n < perGroup && i + n < count) {
            if (words[static_cast<std::size_t>(i + n++)] == kBypassProgram) break;
        }
        const std::uint32_t address = start + static_cast<std::uint32_t>(i);
        const int taken = ProgramGroup(address, &words[static_cast<std::size_t>(i)], n, lastReady);
        i += taken;
        if (taken == n) continue;
        // The word at i may have been lost: from here on word by word, the
        // wait for the word before it first.
        lastReady = true;
        if (!RecoverBypass(start + static_cast<std::uint32_t>(i))) break;
        for (; i < count && flashStatus_ == kFlashOk; ++i) {
            ProgramFlashWord(start + static_cast<std::uint32_t>(i),
                             words[static_cast<std::size_t>(i)]);
        }
    }
    if (!lastReady && flashStatus_ == kFlashOk) WaitUntilReady(flashTimeoutMs_, Pace::Spin);
    ExitUnlockBypass();
}

void FlashOperations::EraseFlashSector(std::uint32_t address) {
    Erase(address, kSectorErase, sectorTimeoutMs_);
}

void FlashOperations::EraseFlashChip() {
    Erase(kUnlock1, kChipErase, eraseAllTimeoutMs_);
}

void FlashOperations::Erase(std::uint32_t address, std::uint16_t command, int timeoutMs) {
    flashStatus_ = kFlashOk;
    ResetFlash();
    Cycle(kUnlock1, kUnlockData1);
    Cycle(kUnlock2, kUnlockData2);
    Cycle(kUnlock1, kEraseSetup);
    Cycle(kUnlock1, kUnlockData1);
    Cycle(kUnlock2, kUnlockData2);
    Cycle(address, command);
    WaitUntilReady(timeoutMs, Pace::ServiceUi);
}

void FlashOperations::ReportFlashError(const std::string& operation) {
    if (flashStatus_ == kFlashOk) return;
    // A driver error behind the time-out has its own box already.
    if (!transport_.ErrorShown()) {
        transport_.ui().error(operation + (flashStatus_ == kFlashTimedOut ? " - Time Out..."
                                                                          : " - other error  ..."));
    }
    flashStatus_ = kFlashOk;
}

std::optional<std::uint32_t> FlashOperations::EmptyCheckPage(MemoryType memory, int page,
                                                             bool showProgress) {
    UiPort& ui = transport_.ui();
    ChunkLoop loop(protocol_, ui);
    // A chunk size that does not divide the page gets a shorter last chunk:
    // words beyond the page are never judged.
    const int steps = loop.Pieces(kPageWords);
    const std::uint32_t first = static_cast<std::uint32_t>(page) * kPageWords;
    if (showProgress) ui.progress(0, steps);
    const CheckedRead read =
        FindNotErased(protocol_, ui, memory, first, kPageWords, [&](int done, int pieces) {
            if (showProgress) ui.progress(done, pieces);
        });
    // A piece that did not arrive proves nothing: the page counts as not
    // erased from the piece's start, so no upload goes ahead on a dead link.
    std::optional<std::uint32_t> found = read.foundAt ? read.foundAt : read.silentAt;
    // A check cut short proves nothing either.
    if (read.end == ChunkLoop::End::Stopped || read.end == ChunkLoop::End::LinkLost) {
        if (!found) found = first & AddressMask;
    }
    if (showProgress) ui.progress(0, 100);
    return found;
}

std::optional<std::uint32_t> FlashOperations::EmptyCheckSR() {
    protocol_.ReadBlock(MemoryType::Flash, SrAreaAddress, kSrAreaWords);
    if (protocol_.BlockStatus() != DeviceProtocol::kBlockOk)
        return SrAreaAddress;  // nothing read: not proven erased
    const std::optional<int> found = FirstNotErased(
        std::span(protocol_.BlockBuffer()).first(static_cast<std::size_t>(kSrAreaWords)));
    if (!found) return std::nullopt;
    return SrAreaAddress + static_cast<std::uint32_t>(*found);
}

void FlashOperations::WaitUntilReady(int timeoutMs, Pace pace) {
    const auto started = transport_.clock().now();
    const auto deadline = transport_.DeadlineAfter(timeoutMs);
    bool expired = false;
    std::uint8_t pins = 0;
    do {
        transport_.PauseInWait(started, deadline, pace == Pace::Spin);
        if (pace == Pace::Spin) {
            transport_.ServiceUiWhileWaiting();
        } else {
            transport_.ui().processPendingEvents();
        }
        // Time taken before the pin read: ready in the same pass as an
        // expired deadline still counts as a time-out.
        expired = transport_.DeadlinePassed(deadline);
        pins = transport_.ReadLowPins();
        // A device that went away will never show ready: fail now.
        if (transport_.LinkLost()) expired = true;
    } while ((pins & DeviceProtocol::kPinBusy) == 0 && !expired);
    if (expired) {
        flashStatus_ = kFlashTimedOut;
        ResetFlash();
    }
}
