#include "device/FlashOperations.h"

#include <algorithm>

#include "device/CheckedRead.h"
#include "device/CommandBuffer.h"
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

int FlashOperations::PaceBytes(double frameUs) const {
    return paceUs_ > frameUs ? protocol_.IdleBytes(paceUs_ - frameUs) : 0;
}

int FlashOperations::WordsPerGroup() const {
    // A word's two cycles with their pin set-ups and strobes, and its sample,
    // take at most this many bytes; the pace's idle bytes come on top.
    constexpr int kWordBytes = 48;
    // The group's bypass cycles, the last word's idle bits, the last sample.
    constexpr int kFrameBytes = 26;
    const int kRestBytes = 5 * kFrameBytes + 3 + protocol_.IdleBytes(kSlowestPaceUs) + 2;
    const double frameUs = 1000.0 * protocol_.ShiftMs(DeviceProtocol::kWriteFrameBits);
    const int idleBytes = PaceBytes(frameUs);
    const int byTime =
        protocol_.WordsPerExchange(2 * DeviceProtocol::kWriteFrameBits + 8 * idleBytes);
    const int byRoom = (CommandBuffer::kCapacity - kRestBytes) / (kWordBytes + idleBytes);
    return std::min({kMaxGroupWords, byTime, byRoom});
}

void FlashOperations::AppendCycle(std::uint32_t address, std::uint16_t data) {
    protocol_.AppendWriteFrame(MemoryType::Flash, address, data);
}

int FlashOperations::ProgramGroup(std::uint32_t address, const std::uint16_t* words, int count,
                                  bool& exited) {
    // A late reply ahead of the samples would shift them all; looking costs
    // no wait.
    transport_.PurgeInput();
    transport_.ClearCommandBuffer();
    AppendCycle(kUnlock1, kUnlockData1);
    AppendCycle(kUnlock2, kUnlockData2);
    AppendCycle(kUnlock1, kUnlockBypass);
    const double frameUs = 1000.0 * protocol_.ShiftMs(DeviceProtocol::kWriteFrameBits);
    for (int k = 0; k < count; ++k) {
        protocol_.AppendWriteFrameBits(MemoryType::Flash, 0, kBypassProgram,
                                       k > 0 ? PaceBytes(frameUs) : 0);
        transport_.AppendCommandByte(mpsse::kReadLowByte);
        protocol_.AppendStrobe();
        AppendCycle(address + static_cast<std::uint32_t>(k), words[k]);
    }
    protocol_.AppendIdleBits(paceUs_);
    transport_.AppendCommandByte(mpsse::kReadLowByte);
    // The exit cycles are taken only when the last word was done at the
    // sample before them. After a word whose data is the program command
    // they might be programmed (see ProgramBlockPipelined): then they follow
    // once the samples are seen.
    const bool exitHere = count > 0 && words[count - 1] != kBypassProgram;
    if (exitHere) {
        AppendCycle(0, kBypassExit1);
        AppendCycle(0, kBypassExit2);
    }
    transport_.SendImmediate();
    transport_.ReadResponse(count + 1);
    const int samples = std::min(transport_.ResponseLength(), count + 1);
    const std::uint8_t* sample = transport_.ResponseBuffer();
    const auto ready = [&](int k) { return (sample[k] & DeviceProtocol::kPinBusy) != 0; };
    int taken = 0;
    while (taken < count && taken + 1 < samples && ready(taken)) ++taken;
    const bool lastReady = taken == count && samples == count + 1 && ready(count);
    exited = exitHere && lastReady;
    return taken;
}

bool FlashOperations::RecoverFromLostCycle(std::uint32_t address) {
    WaitUntilReady(flashTimeoutMs_, Pace::Spin);
    if (flashStatus_ != kFlashOk) return false;
    Cycle(address, ErasedWord);
    WaitUntilReady(flashTimeoutMs_, Pace::Spin);
    if (flashStatus_ != kFlashOk) return false;
    ExitUnlockBypass();
    ResetFlash();
    return true;
}

void FlashOperations::ProgramBlockPipelined(std::uint32_t start, int count) {
    const auto& words = protocol_.BlockBuffer();
    int i = 0;
    while (i < count && flashStatus_ == kFlashOk) {
        // A word whose data is the program command ends its group: were its
        // first cycle lost, the chip would take the data as that command and
        // program the next cycle sent; the group's samples are seen first.
        const int perGroup = WordsPerGroup();
        int n = 0;
        while (n < perGroup && i + n < count) {
            if (words[static_cast<std::size_t>(i + n++)] == kBypassProgram) break;
        }
        const std::uint32_t address = start + static_cast<std::uint32_t>(i);
        bool exited = false;
        const int taken = ProgramGroup(address, &words[static_cast<std::size_t>(i)], n, exited);
        const bool busySeen = taken < n && taken + 1 < transport_.ResponseLength();
        i += taken;
        if (taken == n) {
            if (exited) continue;
            // No exit cycles, or they came while the last word was programming.
            WaitUntilReady(flashTimeoutMs_, Pace::Spin);
            if (flashStatus_ == kFlashOk) ExitUnlockBypass();
            continue;
        }
        // The word at i may have been lost, and the cycles after it taken
        // for something else: back to reading array data, the wait for the
        // word before it first; then that word on its own.
        if (!RecoverFromLostCycle(start + static_cast<std::uint32_t>(i))) break;
        const bool slowest = paceUs_ >= kSlowestPaceUs;
        if (busySeen) {
            const double frameUs = 1000.0 * protocol_.ShiftMs(DeviceProtocol::kWriteFrameBits);
            paceUs_ = std::min(2 * std::max(paceUs_, frameUs), kSlowestPaceUs);
        }
        // A chip slower than its data sheet allows, or samples that did not
        // arrive: the rest of the block word by word.
        const bool plainRest = !busySeen || slowest;
        EnterUnlockBypass();
        for (; i < count && flashStatus_ == kFlashOk; ++i) {
            ProgramFlashWord(start + static_cast<std::uint32_t>(i),
                             words[static_cast<std::size_t>(i)]);
            if (!plainRest) {
                ++i;
                break;
            }
        }
        ExitUnlockBypass();
    }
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
