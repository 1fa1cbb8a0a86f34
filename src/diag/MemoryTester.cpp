/*
 * Tests SRAM or FLASH by writing a reproducible word sequence and comparing what comes back. Test
 * and TestBoth ask for consent, open the session and hand over to TestSteps, which erases FLASH if
 * it is to be filled, then runs fillPass and checkPass as options.mode demands. The passes share
 * no stored pattern: each builds its own generator from SeedFor and must draw one word per address
 * in the same order. A pass returns false for a lost link and reports a stop through its stopped
 * argument.
 */
#include "diag/MemoryTester.h"

#include <algorithm>
#include <array>

#include "device/ChunkLoop.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "diag/PatternGenerator.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr const char* kConnectionLost = "Tarvel connection lost";
constexpr const char* kErrorsFound = "ERRORS FOUND!";
constexpr const char* kAllOk = "ALL OK!";

// Both passes take their seed from here and must agree on it. Seed 0 yields 0000h, 0808h and so
// on; seed 1 starts at 0808h, so FLASH holds the SRAM sequence one word ahead and the two memories
// differ at the same address.
std::uint32_t SeedFor(MemoryType memory) {
    return memory == MemoryType::Sram ? 0u : 1u;
}

// Page 2 starts at 02000h and page 255 at FF000h, the last 4096 words of the 20-bit space.
std::uint32_t PageAddress(int page) {
    return static_cast<std::uint32_t>(page) * MemoryTester::kPageWords;
}

std::string PageLine(int page, const char* action) {
    return "  ROM Number " + DecStr(page) + " @" + Hex5(PageAddress(page)) + "  " + action;
}

}  // namespace

MemoryTester::MemoryTester(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

int MemoryTester::lastPage(MemoryType memory, bool quick) const {
    // Quick is tested first, so it overrides both the memory and doubleSram. The result is the
    // last page itself, not a count: 127 means 128 pages, up to address 7FFFFh.
    if (quick) return kQuickLastPage;
    if (memory != MemoryType::Sram) return kLastFlashPage;
    return options.doubleSram ? kLastDoubleSramPage : kLastSramPage;
}

std::string MemoryTester::FillLoss(MemoryType memory, bool quick) const {
    const std::string pages =
        quick ? "pages 0 and 1" : "pages 0 to " + DecStr(lastPage(memory, quick));
    if (memory == MemoryType::Sram) {
        return "SRAM " + pages + " are overwritten with a test pattern" +
               (quick ? "." : ", the ROMs and settings registers they hold are lost.");
    }
    return quick ? "The FLASH sector holding page 0 is erased and FLASH " + pages +
                       " are overwritten with a test pattern."
                 : "This erases the whole FLASH chip: every FLASH ROM and the FLASH settings "
                   "registers are lost.";
}

bool MemoryTester::confirmFill(UiPort& ui, std::initializer_list<MemoryType> memories,
                               bool quick) const {
    // A test that does not fill writes nothing, so there is nothing to ask.
    if (options.mode == TestMode::TestOnly) return true;
    std::string detail;
    for (const MemoryType memory : memories) {
        detail += (detail.empty() ? "" : "\n") + FillLoss(memory, quick);
    }
    return ui.confirmDestructive(kFillWarning, detail);
}

WorkResult MemoryTester::Test(UiPort& ui, MemoryType memory, bool quick) {
    // Asked before the session opens, so a refusal leaves the device alone.
    if (!confirmFill(ui, {memory}, quick)) return WorkResult::Refused();
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    return TestSteps(ui, memory, quick);
}

WorkResult MemoryTester::TestBoth(UiPort& ui, bool quick) {
    if (!confirmFill(ui, {MemoryType::Sram, MemoryType::Flash}, quick)) {
        return WorkResult::Refused();
    }
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const WorkResult sram = TestSteps(ui, MemoryType::Sram, quick);
    // Without a link the FLASH half could not run, so the SRAM result stands for both.
    if (link_.transport.LinkLost()) return sram;
    const WorkResult flash = TestSteps(ui, MemoryType::Flash, quick);
    // The worse of the two halves: a failure over a stop over success.
    if (sram.outcome == WorkResult::Outcome::Failed) return sram;
    if (flash.outcome == WorkResult::Outcome::Failed) return flash;
    // With no failure left, a stopped SRAM half wins; otherwise the FLASH result, stopped or done,
    // speaks for both.
    return sram.outcome == WorkResult::Outcome::Stopped ? sram : flash;
}

WorkResult MemoryTester::TestSteps(UiPort& ui, MemoryType memory, bool quick) {
    // The member may be unset, and calling an empty std::function throws.
    if (ClearStop) ClearStop();
    const DeviceAccess access(link_.protocol);
    const bool sram = memory == MemoryType::Sram;
    ui.reportLine(sram ? "Start testing SRAM" : "Start testing FLASH");
    const bool fills = options.mode != TestMode::TestOnly;
    const bool checks = options.mode != TestMode::FillOnly;
    const int last = lastPage(memory, quick);
    // FLASH is erased before it is filled, because programming alone cannot restore erased bits. A
    // check without a fill skips this and keeps the earlier pattern.
    if (!sram && fills && !erase(ui, quick)) return WorkResult::Failed(kConnectionLost);

    bool stopped = false;
    if (fills) {
        if (!fillPass(ui, memory, last, stopped)) return WorkResult::Failed(kConnectionLost);
        if (stopped) ui.reportLine("Test Interrupted");
    }
    if (!checks) {
        ui.progress(0, 100);
        return stopped ? WorkResult::Stopped("Test Interrupted") : WorkResult::Done();
    }
    // Cleared for the check pass, which reads the stop request itself before its first page: a
    // request still standing after an interrupted fill ends it there with nothing compared.
    stopped = false;
    bool faulty = false;
    if (!checkPass(ui, memory, last, stopped, faulty)) return WorkResult::Failed(kConnectionLost);
    ui.progress(0, 100);
    ui.reportLine(stopped ? "Test Interrupted" : "Memory test ready");
    // Faults outrank a stop: a test interrupted after a bad word was found still counts as failed.
    if (faulty) {
        ui.reportLine(kErrorsFound);
        return WorkResult::Failed(kErrorsFound);
    }
    // What a stopped test did not check is not known to be good.
    if (stopped) return WorkResult::Stopped("Test Interrupted");
    ui.reportLine(kAllOk);
    return WorkResult::Done(kAllOk);
}

bool MemoryTester::erase(UiPort& ui, bool quick) {
    ui.reportLine("First Erase FLASH");
    link_.flash.ResetFlash();
    if (quick) {
        link_.flash.EraseFlashSector(0);
    } else {
        link_.flash.EraseFlashChip();
    }
    link_.flash.ResetFlash();
    if (link_.transport.LinkLost()) return false;
    ui.reportLine("FLASH erased, now start test");
    return true;
}

bool MemoryTester::fillPass(UiPort& ui, MemoryType memory, int last, bool& stopped) {
    // The generator runs on across pages and is not seeded again for each one. Pages therefore
    // hold different words, and a page that answers with the contents of another shows up as
    // faulty.
    PatternGenerator pattern(SeedFor(memory));
    std::array<std::uint16_t, kPageWords> page{};
    auto& buffer = link_.protocol.BlockBuffer();
    ChunkLoop loop(link_.protocol, ui);
    for (int p = 0; p <= last && !stopped; ++p) {
        ui.reportLine(PageLine(p, "Writing"));
        // The whole page is generated before any block goes out, so the sequence does not depend
        // on how ChunkLoop cuts the page into blocks.
        std::ranges::generate(page, [&] { return pattern.Next(); });
        // A FLASH time-out does not end the test: the check pass shows it.
        const ChunkLoop::End end =
            loop.Run(PageAddress(p), kPageWords, [&](const ChunkLoop::Chunk& chunk) {
                std::copy_n(page.begin() + chunk.offset, chunk.words, buffer.begin());
                link_.WriteBlock(memory, chunk.address, chunk.words);
                return true;
            });
        if (end == ChunkLoop::End::LinkLost) return false;
        ui.progress(p + 1, last + 1);
        // The request is read again here to catch a stop that came after the page's last block;
        // the for condition then ends the pass.
        stopped = end == ChunkLoop::End::Stopped || ui.stopRequested();
    }
    return true;
}

bool MemoryTester::checkPass(UiPort& ui, MemoryType memory, int last, bool& stopped, bool& faulty) {
    ui.reportLine("Start testing");
    PatternGenerator pattern(SeedFor(memory));
    std::array<std::uint16_t, kPageWords> page{};
    const auto& buffer = link_.protocol.BlockBuffer();
    ChunkLoop loop(link_.protocol, ui);
    for (int p = 0; p <= last && !stopped; ++p) {
        if (ui.stopRequested()) {
            stopped = true;
            break;
        }
        ui.reportLine(PageLine(p, "Testing"));
        // A block that timed out keeps what the buffer held before: its words
        // show up as faults.
        const ChunkLoop::End end =
            loop.Run(PageAddress(p), kPageWords, [&](const ChunkLoop::Chunk& chunk) {
                link_.protocol.ReadBlock(memory, chunk.address, chunk.words);
                // The block buffer is shared and the next ReadBlock reuses it, so the words are
                // moved to their place in the page at once.
                std::copy_n(buffer.begin(), chunk.words, page.begin() + chunk.offset);
                return true;
            });
        if (end == ChunkLoop::End::LinkLost) return false;
        if (end == ChunkLoop::End::Stopped) {
            stopped = true;
            break;
        }
        ui.progress(p + 1, last + 1);
        bool pageFaulty = false;
        for (int i = 0; i < kPageWords; ++i) {
            // Leaving in the middle of a page puts the generator out of step, which does no harm
            // because stopped ends the outer loop too.
            if (ui.stopRequested()) {
                stopped = true;
                break;
            }
            // Drawn before the comparison, for good and bad words alike. Skipping a draw would
            // shift the sequence and make the words after it look faulty.
            const std::uint16_t expected = pattern.Next();
            const std::uint16_t read = page[static_cast<std::size_t>(i)];
            if (read == expected) continue;
            pageFaulty = true;
            if (options.detail) {
                // The address is the page start plus the index: word 16 of page 2 is reported as
                // $02010.
                ui.reportLine("ERROR: $" + Hex5(PageAddress(p) + static_cast<std::uint32_t>(i)) +
                              " $" + Hex4(read) + "  should be $" + Hex4(expected));
                ui.processPendingEvents();
            }
        }
        // Merged after the word loop, so a fault found before a stop in the same page is kept.
        faulty = faulty || pageFaulty;
        if (pageFaulty && !options.detail) ui.reportLine("Error found");
    }
    return true;
}
