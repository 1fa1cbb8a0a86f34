/*
 * Checks the address and cell texts, opens a session, moves 256 words to or from SRAM or FLASH and
 * keeps the last read in words_. Read sets base_ once the session and the connection stand, then
 * readSteps fills words_ and sets hasWords_. Navigate goes through Read with a computed address.
 * Write needs hasWords_ from an earlier read and ends with the same readSteps, so the grid shows
 * what the memory returns rather than what was typed.
 */
#include "diag/MemEditor.h"

#include <algorithm>

#include "device/CheckedRead.h"
#include "device/ChunkLoop.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr const char* kNotConnected = "Tarv NOT CONNECTED?";
constexpr const char* kReadFailed = "Memory read failed";
constexpr const char* kTimeout = "TIMEOUT";
constexpr int kMaxWord = 0xFFFF;

// "$3 in row 00010": a cell as the grid labels it.
std::string CellName(std::uint32_t base, int index) {
    // The column is the index within its row, the row label the address of the row's first cell:
    // with base 00100h, index 35 is column 3 of the row at 100h + 32, giving "$3 in row 00120".
    return std::string("$") + HexDigit(index % MemEditor::kColumns) + " in row " +
           Hex5(base + static_cast<std::uint32_t>(index - index % MemEditor::kColumns));
}

}  // namespace

MemEditor::MemEditor(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

std::optional<std::uint32_t> MemEditor::ParseAddress(const std::string& text) {
    std::string rest = text;
    const int value = ParseHexToken(rest);
    if (value < 0) return std::nullopt;
    return static_cast<std::uint32_t>(value) & kBaseMask;
}

std::string MemEditor::AddressText() const {
    return Hex5(base_);
}

std::optional<std::uint32_t> MemEditor::addressFrom(UiPort& ui, const std::string& text) {
    const auto base = ParseAddress(text);
    if (!base)
        ui.warning("Invalid address", "The address field \"" + text + "\" holds no hex number.");
    return base;
}

bool MemEditor::connected(UiPort& ui) {
    if (link_.manager.CheckConnection()) return true;
    ui.warning(kNotConnected);
    return false;
}

WorkResult MemEditor::Read(UiPort& ui, const std::string& addressText) {
    const auto base = addressFrom(ui, addressText);
    if (!base) return WorkResult::Refused("Invalid address");
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    if (!connected(ui)) return WorkResult::Refused(kNotConnected);
    // Set after the checks above, so a refused read leaves the address and the words of the last
    // read together.
    base_ = *base;
    const DeviceAccess access(link_.protocol);
    return readSteps(ui);
}

WorkResult MemEditor::Navigate(UiPort& ui, MemEditMove move) {
    // The new base is turned into text and parsed again by Read, so a move passes the same checks
    // as a typed address; from 00100h, Up256 reads at 00200h.
    return Read(ui, Hex5(NavigateBase(move, base_)));
}

WorkResult MemEditor::readSteps(UiPort& ui) {
    const CheckedRead read = ReadWords(link_.protocol, ui, memory_, base_, kWords, words_.data());
    const ChunkLoop::End end = read.end;
    const bool timedOut = read.silentAt.has_value();
    // Anything but a completed read drops the grid, since words_ may then mix old and new words.
    hasWords_ = end == ChunkLoop::End::Completed;
    if (hasWords_) return WorkResult::Done();
    if (end == ChunkLoop::End::Stopped) return WorkResult::Stopped();
    // The box is for a time-out that nothing has reported yet; after a lost link or an error
    // already shown it would be a second one.
    if (timedOut && !link_.transport.LinkLost() && !link_.transport.ErrorShown()) {
        ui.error(kReadFailed, "The Tarvel did not answer reading " + MemoryTypeName(memory_) +
                                  " at $" + Hex5(base_) + ".");
    }
    return WorkResult::Failed(kReadFailed);
}

WorkResult MemEditor::Write(UiPort& ui, const std::string& addressText, const CellTexts& cells) {
    if (!hasWords_) {
        ui.warning("Read before writing", "The grid holds no words read from the Tarvel.");
        return WorkResult::Refused("Read before writing");
    }
    const auto base = addressFrom(ui, addressText);
    if (!base) return WorkResult::Refused("Invalid address");
    // The cells are converted before the session opens, so one bad cell refuses the whole write.
    // The range test must come before the cast: 10000h would be cut to 0000h.
    Words words{};
    for (int i = 0; i < kWords; ++i) {
        std::string rest = cells[static_cast<std::size_t>(i)];
        const int value = ParseHexToken(rest);
        if (value < 0 || value > kMaxWord) {
            const std::string why = value < 0 ? " holds no hex number." : " is above FFFF.";
            ui.warning("Invalid cell", "Cell " + CellName(*base, i) + " (\"" +
                                           cells[static_cast<std::size_t>(i)] + "\")" + why);
            return WorkResult::Refused("Invalid cell");
        }
        words[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(value);
    }
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    if (!connected(ui)) return WorkResult::Refused(kNotConnected);
    base_ = *base;
    bool flashTimedOut = false;
    WorkResult result = WorkResult::Done();
    {
        const DeviceAccess access(link_.protocol);
        auto& buffer = link_.protocol.BlockBuffer();
        ChunkLoop loop(link_.protocol, ui);
        const ChunkLoop::End end = loop.Run(base_, kWords, [&](const ChunkLoop::Chunk& chunk) {
            std::copy_n(words.begin() + chunk.offset, chunk.words, buffer.begin());
            link_.WriteBlock(memory_, chunk.address, chunk.words);
            // Returning false ends the loop at the block that timed out; flashTimedOut then tells
            // that end from a completed run.
            flashTimedOut = link_.flash.FlashStatus() != FlashOperations::kFlashOk;
            return !flashTimedOut;
        });
        if (end == ChunkLoop::End::LinkLost) return WorkResult::Failed("Tarvel connection lost");
        if (end == ChunkLoop::End::Stopped) return WorkResult::Stopped();
        if (!flashTimedOut) result = readSteps(ui);
    }
    // Handled after the inner block, so the access bracket has closed before the status is cleared
    // and the warning opens.
    if (flashTimedOut) {
        link_.flash.ClearFlashStatus();
        ui.warning(kTimeout);
        return WorkResult::Failed(kTimeout);
    }
    return result;
}
