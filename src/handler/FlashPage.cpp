/*
 * Runs the erase, blank-check and type-read actions on the FLASH chip and keeps the lines,
 * selection and labels that show them. An action takes a device session first and gives up without
 * one; erases, checks and resets then also open a DeviceAccess for their duration. ShowFlashType
 * fills Lines and sectors_ together, and the selection and Check All match the two by index. Both
 * check actions read through checkSector and sort out a lost link, a silent device and a stop
 * request before they judge the contents.
 */
#include "handler/FlashPage.h"

#include <algorithm>
#include <vector>

#include "device/CheckedRead.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"
#include "work/NoAnswer.h"

namespace {

// A line is padded to this width plus one blank before its result.
constexpr int kPadWidth = static_cast<int>(FlashPage::kResultColumn) - 1;
// The status panel after a check whose read got no reply.
constexpr const char* kNoAnswerStatus = "CHECK FAILED";

}  // namespace

FlashPage::FlashPage(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

// Null for -1 and also for an index past the end, which a change of chip can leave behind because
// ShowFlashType does not touch ItemIndex.
const std::string* FlashPage::selectedLine() const {
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(Lines.size())) return nullptr;
    return &Lines[static_cast<std::size_t>(ItemIndex)];
}

std::optional<SectorRange> FlashPage::selectedSector() const {
    // The index must have both a sector and a line, since an unknown chip shows a line while its
    // sector map is empty.
    if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= sectors_.size() ||
        !selectedLine()) {
        return std::nullopt;
    }
    const FlashSector& sector = sectors_[static_cast<std::size_t>(ItemIndex)];
    return SectorRange{sector.start, sector.last()};
}

FlashPage::SectorCheck FlashPage::checkSector(UiPort& ui, const SectorRange& range) {
    DeviceProtocol& protocol = link_.protocol;
    // Both ends are inclusive: $10000 to $17FFF has a span of 7FFFh and 8000h words.
    const std::uint32_t span = range.last - range.first;
    const int words = static_cast<int>(span + 1);
    SectorCheck found;
    const CheckedRead read =
        FindNotErased(protocol, ui, MemoryType::Flash, range.first, words, [&](int done, int) {
            // Percent of the sector's span read so far, as the bar always showed.
            const std::uint32_t at = std::min<std::uint32_t>(
                static_cast<std::uint32_t>(done - 1) * protocol.Blocksize(), span);
            // The first chunk, done = 1, reports 0 percent. With a span of 7FFFh and a block size
            // of 1000h, done = 5 gives at = 4000h and 50 percent. The ull suffix makes the product
            // 64 bits wide, and a one-word range reports 100 because its span of 0 cannot be a
            // divisor.
            ui.progress(span == 0 ? 100 : static_cast<int>(at * 100ull / span), 100);
        });
    found.silentAt = read.silentAt;
    found.notErasedAt = read.foundAt;
    return found;
}

std::string FlashPage::resultText(const std::optional<std::uint32_t>& notErasedAt) {
    return notErasedAt ? "NOT ERASED @ $" + Hex5(*notErasedAt) : "ERASED";
}

WorkResult FlashPage::EraseSector(UiPort& ui, const SectorRange& range,
                                  const std::string& caption) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    const std::string detail = "Words $" + Hex5(range.first) + " to $" + Hex5(range.last) +
                               " are erased to FFFFh; the ROMs stored there are lost.";
    // Asked with the session already held, so other device work cannot start between the answer
    // and the erase.
    if (!ui.confirmDestructive("Erase " + caption + "?", detail)) return WorkResult::Refused();
    ui.statusText("ERASING SECTOR");
    // The erase is addressed by the first word alone; range.last serves only the question's text.
    link_.flash.EraseFlashSector(range.first);
    return reportErase(ui, "Erase Sector ");
}

WorkResult FlashPage::EraseAll(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    const std::string detail = "Every ROM and settings register set in FLASH is lost.";
    // The second question comes only after a Yes to the first, and a No to either leaves the chip
    // untouched.
    if (!ui.confirmDestructive("Erase All FLASH? This may take 30 seconds!", detail) ||
        !ui.confirmDestructive("DO YOU REALLY WANT TO ERASE ALL FLASH?", detail)) {
        return WorkResult::Refused();
    }
    ui.statusText("ERASING ALL FLASH");
    link_.flash.EraseFlashChip();
    return reportErase(ui, "Erase All ");
}

WorkResult FlashPage::reportErase(UiPort& ui, const std::string& operation) {
    // Judges the status the erase has just left in link_.flash, so it must run directly after the
    // erase and inside the same session.
    if (link_.flash.FlashStatus() == FlashOperations::kFlashOk) {
        ui.statusText("ERASING DONE");
        return WorkResult::Done("ERASING DONE");
    }
    ui.statusText("ERASE ERROR");
    if (link_.transport.LinkLost()) {
        // With the link gone the status is cleared without an error report, and the result names
        // the connection instead of the chip.
        link_.flash.ClearFlashStatus();
        return WorkResult::Failed("Tarvel connection lost");
    }
    link_.flash.ReportFlashError(operation);
    return WorkResult::Failed("ERASE ERROR");
}

WorkResult FlashPage::EraseSelectedSector(UiPort& ui) {
    // The unknown chip's "Error" line names no sector, so nothing is offered
    // for erasing.
    const std::optional<SectorRange> range = selectedSector();
    if (!range) return WorkResult::Refused();
    // A range from selectedSector implies that selectedLine is not null, so the dereference holds.
    return EraseSector(ui, *range, *selectedLine());
}

WorkResult FlashPage::CheckSector(UiPort& ui, const SectorRange& range) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    link_.flash.ResetFlash();
    ui.statusText("CHECKING SECTOR");
    const SectorCheck found = checkSector(ui, range);
    ui.progress(0, 100);
    // These tests must precede the verdict: after a lost link, a silent chunk or a stop, part of
    // the range may be unread, and an empty notErasedAt would not mean erased.
    if (link_.transport.LinkLost()) {
        ui.statusText("CONNECTION LOST");
        return WorkResult::Failed("Tarvel connection lost");
    }
    if (found.silentAt) {
        ui.statusText(kNoAnswerStatus);
        return NoAnswer(link_, ui, *found.silentAt, "The check ended there.");
    }
    if (ui.stopRequested()) {
        ui.statusText("STOPPED");
        return WorkResult::Stopped();
    }
    const std::string text = found.notErasedAt ? resultText(found.notErasedAt) : "SECTOR ERASED";
    ui.statusText(text);
    return found.notErasedAt ? WorkResult::Failed(text) : WorkResult::Done(text);
}

WorkResult FlashPage::CheckSelectedSector(UiPort& ui) {
    const std::optional<SectorRange> range = selectedSector();
    if (!range) {
        // The chip is reset all the same, as the button always did.
        return ResetFlash(ui);
    }
    return CheckSector(ui, *range);
}

WorkResult FlashPage::CheckAll(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.progress(0, 100);
    link_.flash.ResetFlash();
    // A sector the run does not reach shows no result, not the last run's.
    std::vector<std::size_t> sectors;
    // One slot per sector from the start, so Results() can be matched to Sectors() by index even
    // when the run ends early.
    results_.assign(sectors_.size(), std::nullopt);
    for (std::size_t i = 0; i < sectors_.size() && i < Lines.size(); ++i) {
        // Cutting at 49 characters removes an earlier result, so repeated runs do not append to
        // each other.
        Lines[i] = PadRight(Lines[i], kPadWidth).substr(0, kResultColumn);
        sectors.push_back(i);
    }
    if (sectors.empty()) {
        // An unknown chip has no sector map: nothing was checked.
        const std::string text = "No sector to check: " + TypeLabel;
        ui.statusText("CHECK FAILED");
        ui.warning(text);
        return WorkResult::Failed(text);
    }
    ui.statusText("CHECKING SECTOR");
    WorkResult result = WorkResult::Done("ALL ERASED");
    for (const std::size_t i : sectors) {
        const SectorRange range{sectors_[i].start, sectors_[i].last()};
        // The selection moves along with the check and stays on the last sector tried.
        ItemIndex = static_cast<int>(i);
        // The line without a result. Each way out of this turn rewrites the line from it, so
        // "CHECKING" does not stay behind.
        const std::string head = Lines[i];
        Lines[i] = head + "CHECKING";
        const SectorCheck found = checkSector(ui, range);
        ui.progress(0, 100);
        if (link_.transport.LinkLost()) {
            Lines[i] = head;
            ui.statusText("CONNECTION LOST");
            return WorkResult::Failed("Tarvel connection lost");
        }
        if (found.silentAt) {
            Lines[i] = head + "NO ANSWER";
            results_[i] = SectorResult{SectorResult::State::NoAnswer, *found.silentAt};
            ui.statusText(kNoAnswerStatus);
            return NoAnswer(link_, ui, *found.silentAt,
                            "The check ended there; the sectors after it were not checked.");
        }
        if (ui.stopRequested()) {
            // The interrupted sector has no result.
            Lines[i] = head;
            ui.statusText("STOPPED");
            return WorkResult::Stopped();
        }
        Lines[i] = head + resultText(found.notErasedAt);
        results_[i] = found.notErasedAt
                          ? SectorResult{SectorResult::State::NotErased, *found.notErasedAt}
                          : SectorResult{SectorResult::State::Erased, range.first};
        // A sector holding data does not end the run. Later erased sectors leave result alone, so
        // one such sector is enough for Failed at the end.
        if (found.notErasedAt) result = WorkResult::Failed("NOT ERASED");
    }
    ui.statusText(result.text);
    return result;
}

WorkResult FlashPage::ResetFlash(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    link_.flash.ResetFlash();
    return WorkResult::Done();
}

WorkResult FlashPage::ReadTypes(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    // When this fails, the lines and labels keep what they showed before.
    if (!link_.manager.CheckConnection()) {
        ui.warning("Tarv NOT CONNECTED");
        return WorkResult::Failed("Tarv NOT CONNECTED");
    }
    ReadFlashType();
    ReadSRAMType();
    // The page has been refreshed by now whatever the outcome; the tests from here on only choose
    // the result.
    if (link_.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
    // An ID that names no known chip (0000h from a silent device) is no type.
    if (link_.connection.FlashType == DeviceConnection::kFlashUnknown) {
        return WorkResult::Failed(TypeLabel);
    }
    // So is a size probe that got no answer.
    if (link_.connection.SramSize == DeviceConnection::kSramUnknown) {
        return WorkResult::Failed(SramLabel);
    }
    return WorkResult::Done();
}

void FlashPage::PageActivated(UiPort& ui) {
    // Without a connection, or while other work holds the lock, the page keeps its present
    // contents and reports nothing.
    if (!link_.connection.Connected) return;
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return;
    ReadFlashType();
    ReadSRAMType();
}

void FlashPage::ReadFlashType() {
    ShowFlashType(link_.flash.ReadFlashType(link_.connection.FlashType));
}

void FlashPage::ReadSRAMType() {
    SramLabel = link_.manager.ReadSRAMType();
}

void FlashPage::ShowFlashType(const FlashTypeReport& report) {
    // Lines, map and findings change together, because index i must mean the same sector in all
    // three. Findings from the chip shown before would not fit the new map, so Results() is empty
    // until the next Check All.
    FillSectorList(Lines, report.flashType);
    sectors_ = FlashSectors(report.flashType);
    results_.clear();
    TypeLabel = report.label;
}
