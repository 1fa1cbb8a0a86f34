/*
 * Prepares a device for delivery: loads the ROM and register files, asks for consent, runs the
 * quick memory tests, erases FLASH and writes the files to memory. Run keeps this order so that a
 * missing file, a refusal or a failed test ends the work before the chip erase. The files pass
 * through LoadedFiles, filled by LoadAll and then copied block by block into the link's shared
 * buffer. With sramOnly set, the FLASH test, erase and writes are left out.
 */
#include "diag/ShippingConfig.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "diag/MemoryTester.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr const char* kTarvelRom = "Tarvel ROM.rom";
constexpr int kSrSets = 4;
constexpr std::uint32_t kSrSetBase = 0xFFF00;
// Sets 0 to 3 start at FFF00h, FFF40h, FFF80h and FFFC0h, so the last one's slot ends at FFFFFh,
// the top of the 20-bit space. A set longer than 40h words would run into the next.
constexpr std::uint32_t kSrSetStride = 0x40;

// The ROM images loaded into SRAM pages 1 to 3, in that order.
constexpr std::array<const char*, 3> kSramRoms{"CCDL-1B.rom", "CCDU-2B.rom", "David-2C.rom"};

// Holds the contents of the files until the device is ready for them. With sramOnly, flashSets
// stays zeroed and is not written.
struct LoadedFiles {
    RomImage tarvelRom{};
    std::array<RomImage, kSramRoms.size()> sramRoms{};
    std::array<SrSet, kSrSets> flashSets{}, sramSets{};
};

// The error the person sees for one file, or nothing when it loaded.
std::optional<std::string> LoadRom(const std::filesystem::path& name, RomImage& image) {
    const FileResult read = ReadRomFile(name, image);
    if (!read.ok()) return read.message;
    // A short file can still read without an error, so the count is tested separately; otherwise
    // the unread rest of the image would be written as if it were ROM contents.
    if (read.count < RomFileBytes) {
        return "The ROM file \"" + name.string() + "\" holds " + DecStr(read.count) +
               " bytes instead of " + DecStr(RomFileBytes) + ".";
    }
    return std::nullopt;
}

std::optional<std::string> LoadSr(const std::filesystem::path& name, SrSet& set) {
    const FileResult read = ReadSrFile(name, set);
    if (!read.ok()) return read.message;
    return std::nullopt;
}

std::optional<std::string> LoadAll(const std::filesystem::path& folder, bool sramOnly,
                                   LoadedFiles& files) {
    // An optional that holds a message counts as true, so the first file that fails ends the
    // loading and names the error.
    if (auto error = LoadRom(folder / kTarvelRom, files.tarvelRom)) return error;
    for (std::size_t i = 0; i < kSramRoms.size(); ++i) {
        if (auto error = LoadRom(folder / kSramRoms[i], files.sramRoms[i])) return error;
    }
    for (int k = 0; k < kSrSets; ++k) {
        const auto index = static_cast<std::size_t>(k);
        // An SRAM-only run does not need the FLASH register files to exist.
        if (!sramOnly) {
            if (auto error = LoadSr(folder / ShippingFlashSrName(k), files.flashSets[index])) {
                return error;
            }
        }
        if (auto error = LoadSr(folder / ShippingSramSrName(k), files.sramSets[index])) {
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ShippingFlashSrName(int k) {
    // Used for loading and for the report lines, so it must match the name on disk exactly: k = 2
    // gives "test version SR2 Flash.sr".
    return "test version SR" + DecStr(k) + " Flash.sr";
}

std::string ShippingSramSrName(int k) {
    return "test version SR" + DecStr(k) + " SRAM.sr";
}

ShippingConfig::ShippingConfig(DeviceLink& link, DeviceBusy& busy, MemoryTester& tester)
    : link_(link), busy_(busy), tester_(tester) {}

WorkResult ShippingConfig::Run(UiPort& ui, const std::filesystem::path& folder, bool sramOnly) {
    LoadedFiles files;
    // Loaded before the question and the session, so a missing or short file costs nothing on the
    // device.
    if (const auto error = LoadAll(folder, sramOnly, files)) {
        ui.error("Shipping configuration not started", *error);
        return WorkResult::Failed(*error);
    }
    const std::string loss =
        sramOnly ? "SRAM pages 0 to 3 and the SRAM settings registers are overwritten."
                 : "This erases the whole FLASH chip: every FLASH ROM and the FLASH settings "
                   "registers are lost. SRAM pages 0 to 3 and the SRAM settings registers are "
                   "overwritten.";
    if (!ui.confirmDestructive("Create the shipping configuration?", loss)) {
        return WorkResult::Refused();
    }
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.reportLine("Create Shipping Configuration for Tarvel");

    const auto lost = [&] { return link_.transport.LinkLost(); };
    const auto failed = [] { return WorkResult::Failed("Tarvel connection lost"); };
    // A device whose memory fails its test, or a test the person stopped, is
    // not configured for delivery: nothing is erased or loaded after it.
    for (const MemoryType memory : {MemoryType::Sram, MemoryType::Flash}) {
        if (memory == MemoryType::Flash && sramOnly) break;
        // TestSteps is used because the session is already held and consent given; Test would ask
        // and open a session again. The tester's current options apply, so their mode decides
        // whether this test fills.
        WorkResult test = tester_.TestSteps(ui, memory, true);
        // Looked at before the outcome, so a lost link is reported as such and not as failed
        // memory.
        if (lost()) return failed();
        if (test.done()) continue;
        const std::string what = "Shipping configuration not finished: the quick " +
                                 MemoryTypeName(memory) + " test ended with \"" + test.text + "\"";
        ui.reportLine(what);
        // The person ended the test, so the report line is enough and no error box follows.
        if (test.outcome == WorkResult::Outcome::Stopped) return WorkResult::Stopped(what);
        ui.error("Shipping configuration FAILED", what);
        return WorkResult::Failed(what);
    }
    if (!sramOnly) {
        ui.reportLine("Erase ALL FLASH, please wait 30-60 seconds");
        // A quick test that fills leaves its pattern in FLASH, so the chip is erased after the
        // tests and before the first FLASH write.
        link_.flash.ResetFlash();
        link_.flash.EraseFlashChip();
        link_.flash.ResetFlash();
    }

    auto& buffer = link_.protocol.BlockBuffer();
    bool flashTimedOut = false;
    const auto write = [&](MemoryType memory, std::uint32_t address, const auto& words) {
        // The copy does not check the size: the words must fit the block buffer.
        std::ranges::copy(words, buffer.begin());
        link_.WriteBlock(memory, address, static_cast<int>(words.size()));
        // A time-out sticks, so a later good block cannot hide it. The remaining writes still run
        // and the failure is returned at the end.
        flashTimedOut = flashTimedOut || link_.flash.FlashStatus() != FlashOperations::kFlashOk;
        ui.processPendingEvents();
    };
    ui.reportLine(std::string("Opening file: ") + kTarvelRom);
    if (!sramOnly) {
        ui.reportLine("Writing Tarvel ROM to FLASH");
        write(MemoryType::Flash, 0, files.tarvelRom);
    }
    ui.reportLine("Writing Tarvel ROM to SRAM");
    write(MemoryType::Sram, 0, files.tarvelRom);
    for (std::size_t i = 0; i < kSramRoms.size(); ++i) {
        ui.reportLine(std::string("Opening file: ") + kSramRoms[i]);
        ui.reportLine(std::string("Writing ") + kSramRoms[i] + " to SRAM");
        // Page 0 already holds the Tarvel ROM, so image i goes to page i + 1: the third one, i =
        // 2, starts at 3 * RomWords.
        write(MemoryType::Sram, static_cast<std::uint32_t>(i + 1) * RomWords, files.sramRoms[i]);
    }
    // Pass 0 writes the FLASH sets and pass 1 the SRAM sets; sramOnly starts at 1. The link is
    // tested between the passes, not between the sets.
    for (int pass = sramOnly ? 1 : 0; pass < 2 && !lost(); ++pass) {
        const bool flash = pass == 0;
        for (int k = 0; k < kSrSets; ++k) {
            const auto& set =
                (flash ? files.flashSets : files.sramSets)[static_cast<std::size_t>(k)];
            ui.reportLine("Opening and writing file: " +
                          (flash ? ShippingFlashSrName(k) : ShippingSramSrName(k)));
            write(flash ? MemoryType::Flash : MemoryType::Sram,
                  kSrSetBase + kSrSetStride * static_cast<std::uint32_t>(k), set.SrValues);
        }
    }
    // Tested before "DONE" is reported, since the writes above return no result of their own.
    if (lost()) return failed();
    ui.reportLine("DONE");
    if (flashTimedOut) return WorkResult::Failed("FLASH programming timed out");
    return WorkResult::Done("DONE");
}
