/*
 * Turns one or two ROM pages into a listing, header lines or a FAT table. A listing loads the
 * pages into a fresh DisasmRun, tags the header and then walks the pages twice: the first pass
 * gathers labels and word types, the second writes lines that can use labels set by code further
 * down. The FAT table needs a single sweep over the entries and collects its own lines instead of
 * the run's lister. Each run is local to one call, so no labels or types carry over to the next.
 */
#include "disasm/Disassembler.h"

#include <memory>

#include "disasm/DisasmRun.h"
#include "disasm/LabelFiles.h"
#include "disasm/LineDecoder.h"
#include "disasm/RomStructure.h"
#include "model/RomAnalysis.h"
#include "port/UiPort.h"

namespace {

// Words between two repaints (and blinks of the status text).
constexpr int kWordsPerRefresh = 0x200;

std::unique_ptr<DisasmRun> PrepareRun(const RomImage& lower, const RomImage* upper,
                                      const DisasmOptions& options, const LabelFiles* labels) {
    // The run holds 8192 cells of 13 bytes, over 100 KB, so it lives on the heap and not on the
    // stack.
    auto run = std::make_unique<DisasmRun>(options, labels);
    run->memory.LoadPage(0, lower);
    run->memory.LoadPage(1, upper ? *upper : RomImage{});
    return run;
}

// One pass over the run's pages; false when the person asked to stop.
bool RunPass(DisasmRun& run, UiPort& ui) {
    int address = run.start;
    for (;;) {
        if ((address & (kWordsPerRefresh - 1)) == 0) {
            // Shown at A000, blank at A200, shown again at A400.
            ui.statusText((address & kWordsPerRefresh) == 0 ? "DISASSEMBLING" : "");
            ui.processPendingEvents();
            if (ui.stopRequested()) return false;
        }
        run.EnterAddress(address);
        run.blankLinePending = false;
        std::string text = DecodeLine(run, address);
        // Empty text asks for the same address to be decoded again, as when DecodeClass1 has
        // retagged the word as Data. A decoder that returned empty without changing any state
        // would keep this loop running for ever.
        if (text.empty()) continue;
        run.Emit(std::move(text));
        if (run.blankLinePending && run.pass == 2) {
            run.blankLinePending = false;
            const WordType next = run.memory.TypeAt(address + 1);
            if (next != WordType::Name && next != WordType::Interrupt &&
                next != WordType::UserHeader) {
                run.Emit("");
            }
        }
        // Not an equality test, since a multi-word instruction can carry address past the end.
        if (address >= run.end || address == 0xFFFF) return true;
        ++address;
    }
}

// The FAT entries of one page, cut to XROM and function number, address and
// name.
void ListFatOfPage(DisasmRun& run, int page, std::vector<std::string>& lines) {
    const int count = static_cast<int>(run.memory.WordAt(page + FunctionCountWord));
    if (count < 1 || count > 65) return;
    // Entries take two words: three of them start at offsets 2, 4 and 6, and last is 6.
    const int last = page + 2 * count;
    for (int address = page + FatStartWord; address <= last; ++address) {
        run.EnterAddress(address);
        std::string text;
        while (text.empty()) text = DecodeLine(run, address);
        // Each cut works on the text left by the one before, so their order matters; the test
        // keeps erase from throwing on a short line.
        const auto cut = [&text](std::size_t position, std::size_t count) {
            if (position < text.size()) text.erase(position, count);
        };
        cut(0, 5);    // "XROM " of the label
        cut(6, 17);   // the rest of the label column, the address and the words
        cut(25, 10);  // the blanks before a comment
        lines.push_back("  " + text);
    }
}

}  // namespace

std::vector<std::string> DisassembleRom(const RomImage& lower, const RomImage* upper,
                                        const DisasmOptions& options, const LabelFiles& labels,
                                        UiPort& ui) {
    ui.processPendingEvents();
    ui.statusText("DISASSEMBLING");
    const auto run = PrepareRun(lower, upper, options, &labels);
    // Must follow the page load, which sets all types to Code.
    TagRomHeader(*run);
    bool complete = RunPass(*run, ui);
    if (complete) {
        run->pass = 2;
        complete = RunPass(*run, ui);
    }
    ui.statusText(complete ? "DONE" : "");
    // A member is not moved from automatically, and the run ends here anyway.
    return std::move(run->lister);
}

std::vector<std::string> ListFat(const RomImage& lower, const RomImage* upper,
                                 const DisasmOptions& options, UiPort& ui) {
    if (!options.hasFat) return {};
    DisasmOptions fatOptions = options;
    // The XROM numbers come out of the label column, which stays blank while labels are off.
    fatOptions.autoLabel = true;
    // The cut below expects the plain label column.
    if (fatOptions.mnemonics == MnemonicSet::Skd41) fatOptions.mnemonics = MnemonicSet::Jda;
    ui.statusText("DISASSEMBLING");
    const auto run = PrepareRun(lower, upper, fatOptions, nullptr);
    run->pass = 2;
    TagRomHeader(*run);
    std::vector<std::string> lines = {"", "--XROM---ADDR--FUNCTION NAME--------------"};
    ListFatOfPage(*run, run->start, lines);
    if (fatOptions.eightK) ListFatOfPage(*run, run->start + 0x1000, lines);
    ui.statusText("DONE");
    return lines;
}

std::vector<std::string> RomHeaderLines(const std::string& fileName, const RomImage& lower,
                                        const RomImage* upper, bool eightK) {
    std::vector<std::string> lines = {"", "ROM Filename    : " + fileName};
    RomInfoReport(lower, lines);
    if (eightK) {
        RomImage page{};
        if (upper) {
            for (std::size_t i = 0; i < RomWords; ++i) page[i] = (*upper)[i] & 0x3FF;
        }
        lines.push_back("");
        lines.push_back("ROM Filename    : " + fileName);
        RomInfoReport(page, lines);
    }
    return lines;
}

std::vector<std::string> MoveToSecond4K(const RomImage& current, RomImage& upper) {
    upper = current;
    return {"", "ROM moved to upper 4K of 8K block", ""};
}
