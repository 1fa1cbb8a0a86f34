/*
 * Moves one ROM page or one 64-word register set between PC and device over a shared link. The
 * entry calls take a DeviceSession, return Refused when they cannot get it, open DeviceAccess and
 * hand over to a method that does the steps; UploadMod runs its caller's placement there instead.
 * An upload checks that FLASH cells are erased, asks the user, writes and verifies. A download
 * asks if the settings want it, reads, and verifies if they want that too. Status, progress and
 * messages go to the UiPort, the outcome into the WorkResult.
 */
#include "handler/TransferWorkflows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "device/CheckedRead.h"
#include "device/ChunkLoop.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "device/FlashSectorMap.h"
#include "model/SrSet.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "prefs/Settings.h"
#include "work/DeviceSession.h"
#include "work/NoAnswer.h"

namespace {

// Also the scale for putting the bar back to rest: 0 of 100 shows it empty, whatever block count
// the run used before.
constexpr int kFullProgress = 100;
// This text and the other two DONE texts go both to the status panel and into the WorkResult, so
// one constant keeps the two equal.
constexpr const char* kProgrammingDone = "PROGRAMMING DONE";
constexpr const char* kProgrammingFailed = "PROGRAMMING FAILED";
constexpr const char* kDownloadingDone = "DOWNLOADING DONE";
constexpr const char* kDownloadFailed = "DOWNLOAD FAILED";
constexpr const char* kVerifyDone = "VERIFY DONE";
constexpr const char* kConnectionLost = "Tarvel connection lost";

std::string VerifyErrorText(std::uint32_t address) {
    return "VERIFY ERROR at $" + Hex5(address);
}

std::string AddressDetail(std::uint32_t address) {
    return "Address $" + Hex5(address);
}

// "FL-005 at $05000": the page a ROM transfer reads or writes.
std::string PageTarget(MemoryType memory, std::uint32_t address) {
    // The page number is the address divided by the 4096 words of a page: $05000 is 20480, which
    // gives 5. The division drops a remainder, so an address inside a page yields that page's tag
    // while the text still shows the address itself.
    return RomLocationTag(memory, static_cast<int>(address / RomWords)) + " at $" + Hex5(address);
}

// "maths.rom to FL-005 at $05000": what a ROM upload writes where.
std::string UploadDetail(const std::string& source, MemoryType memory, std::uint32_t address) {
    const std::string target = PageTarget(memory, address);
    return source.empty() ? target : source + " to " + target;
}

// Which page is not erased, where, and the sector that must be erased first.
std::string NotEmptyDetail(std::uint8_t flashType, std::uint32_t address, std::uint32_t at) {
    // The tag comes from the page's address, the data position from the word that was found:
    // address $05000 with at $05012 reads "FL-005 holds data at $05012."
    std::string detail = RomLocationTag(MemoryType::Flash, static_cast<int>(address / RomWords)) +
                         " holds data at $" + Hex5(at) + ". ";
    // Sector layouts differ between FLASH chips, so the lookup needs the type. It goes by the
    // programmed word, not by the page's start, and when no sector is found the advice goes out
    // without a number.
    if (const auto sector = SectorHolding(flashType, at)) {
        return detail + "Erase SECTOR " + Dec2(static_cast<int>(sector->number)) + " ($" +
               Hex5(sector->range.first) + " to $" + Hex5(sector->range.last) +
               ") first; every ROM in that sector is erased with it.";
    }
    return detail + "Erase its sector first.";
}

// "FLASH register set 2 ($FFF80 to $FFFBF)": where a set goes or comes from.
std::string SrSetPlace(MemoryType memory, std::uint32_t address) {
    // The range is inclusive, hence the minus one: $FFF80 plus 63 ends at $FFFBF.
    const std::string where = "$" + Hex5(address) + " to $" + Hex5(address + SrSetWords - 1);
    const std::string kind = memory == MemoryType::Flash ? "FLASH" : "SRAM";
    // The lower bound must be tested first, because the unsigned subtraction would wrap for an
    // address below the area. Only an address on a 64-word boundary gets a set number: with the
    // area at $FFF00, $FFF80 is 128 words in and gives set 2, while $FFF90 leaves a remainder of
    // 16 and is named by its range alone.
    if (address < SrAreaAddress || (address - SrAreaAddress) % SrSetWords != 0) {
        return kind + " registers at " + where;
    }
    return kind + " register set " + std::to_string((address - SrAreaAddress) / SrSetWords) + " (" +
           where + ")";
}

// Why a register set cannot go into FLASH cells that hold data: what would be
// left, and the sector to erase with everything else it holds.
std::string SrNotEmptyDetail(std::uint8_t flashType, std::uint32_t address, std::uint32_t at) {
    std::string detail = SrSetPlace(MemoryType::Flash, address) + " holds data at $" + Hex5(at) +
                         ": programming over it would leave a mix of the old and the new set. ";
    if (const auto sector = SectorHolding(flashType, at)) {
        return detail + "Erase SECTOR " + Dec2(static_cast<int>(sector->number)) + " ($" +
               Hex5(sector->range.first) + " to $" + Hex5(sector->range.last) +
               ") first; the other register sets and every ROM in that sector are erased with "
               "it.";
    }
    return detail + "Erase its sector first.";
}

// The progress bar of one run: a position out of a maximum.
class Progress {
  public:
    // Keeps only a reference to the port, so an instance must not outlive the call that was given
    // it.
    explicit Progress(UiPort& ui) : ui_(ui) {}
    // Reports at once, so a reset both changes the scale and empties the bar on screen.
    void reset(int maximum) {
        maximum_ = maximum;
        set(0);
    }
    void set(int position) {
        position_ = position;
        ui_.progress(position_, maximum_);
    }
    // Nothing clamps the position: the maximum given to reset must be the number of steps to come.
    // A page moved in 5 blocks runs from 0 of 5 to 5 of 5.
    void step() { set(position_ + 1); }

  private:
    UiPort& ui_;
    int position_ = 0;
    int maximum_ = kFullProgress;
};

// A verify difference's detail: where, then what the caller adds.
std::string DifferenceDetail(std::uint32_t address, const std::string& more) {
    const std::string where = "First difference at $" + Hex5(address);
    return more.empty() ? where : where + "\n" + more;
}

}  // namespace

TransferWorkflows::TransferWorkflows(DeviceLink& link, DeviceBusy& busy, const Settings& settings)
    : link_(link), busy_(busy), settings_(settings) {}

// A lost link ends as Failed and a stop as Stopped, so callers can tell them apart. doneSoFar is
// used for a stop only; with a lost link it has no effect, which is why some callers pass it
// empty.
WorkResult TransferWorkflows::cutShort(UiPort& ui, bool stopped, const std::string& doneSoFar) {
    ui.progress(0, kFullProgress);
    if (!stopped) {
        // The transport showed the message; the panel must not go on saying
        // the work is busy.
        ui.statusText("CONNECTION LOST");
        return WorkResult::Failed(kConnectionLost);
    }
    ui.statusText("STOPPED");
    ui.reportLine("Stopped: " + doneSoFar);
    return WorkResult::Stopped();
}

// --- Upload -----------------------------------------------------------------

WorkResult TransferWorkflows::UploadRom(UiPort& ui, const RomImage& image, MemoryType memory,
                                        std::uint32_t address, const std::string& source) {
    // The session must stay a named local: it holds the device until this method returns, through
    // the questions, the verify and AfterRomUpload.
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    // Opened only once the session is held, and, as the later local, closed before the session is
    // given up.
    const DeviceAccess access(link_.protocol);
    ui.progress(0, kFullProgress);
    return uploadRomSteps(ui, image, memory, address, source);
}

WorkResult TransferWorkflows::uploadRomSteps(UiPort& ui, const RomImage& image, MemoryType memory,
                                             std::uint32_t address, const std::string& source) {
    ChunkLoop loop(link_.protocol, ui);
    Progress progress(ui);
    progress.reset(loop.Pieces(RomWords));
    // SRAM can simply be overwritten; FLASH cells must be erased before they are programmed, so
    // only that target is checked.
    if (memory != MemoryType::Sram) {
        ui.statusText("FLASH EMPTY CHECK");
        // The check goes by page number but the write starts at address, so address must be a
        // page's first word. $05800 would have page 5 checked, yet the write would run on into
        // page 6.
        const int page = static_cast<int>(address / RomWords);
        // An address returned here does not yet prove that a word is programmed: the check can
        // also have ended on a lost link, a stop or a block without reply. Those three are ruled
        // out first, and only what is left may be called not empty.
        if (const auto at = link_.flash.EmptyCheckPage(MemoryType::Flash, page, true)) {
            if (link_.transport.LinkLost()) return cutShort(ui, false, {});
            if (ui.stopRequested()) return cutShort(ui, true, "nothing was written");
            // Silence says nothing about the page: no advice to erase a sector.
            if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
                progress.reset(kFullProgress);
                ui.statusText(kProgrammingFailed);
                return NoAnswer(link_, ui, *at, "Nothing was written.");
            }
            ui.warning("FLASH is not empty",
                       NotEmptyDetail(link_.connection.FlashType, address, *at));
            progress.reset(kFullProgress);
            ui.statusText("FLASH NOT EMPTY");
            return WorkResult::Refused("FLASH NOT EMPTY");
        }
    }
    // Asked after the empty check, so the user is not asked about a FLASH page that would be
    // refused anyway. Up to here nothing has been written.
    if (!ui.confirmDestructive("Program Current ROM?", UploadDetail(source, memory, address))) {
        progress.reset(kFullProgress);
        ui.statusText(kProgrammingDone);
        return WorkResult::Refused();
    }
    ui.statusText("PROGRAMMING ROM");
    // Starts the bar again from zero for the writing, with one step per block.
    progress.reset(loop.Pieces(RomWords));
    auto& buffer = link_.protocol.BlockBuffer();
    // Tells a programming fault apart from the other reasons for leaving the loop, since the
    // callback can only answer true or false.
    bool programmingFailed = false;
    // Each pass copies the piece of the image at chunk.offset into the buffer and writes it. With
    // blocks of 1000 words the fifth chunk starts at offset 4000 and holds the last 96 words, so
    // the copy must go by chunk.words and not by the block size.
    const ChunkLoop::End end = loop.Run(address, RomWords, [&](const ChunkLoop::Chunk& chunk) {
        const auto first = image.begin() + chunk.offset;
        std::copy(first, first + chunk.words, buffer.begin());
        // WriteBlock is given no data: it sends what BlockBuffer holds, so the copy has to come
        // first.
        link_.WriteBlock(memory, chunk.address, chunk.words);
        progress.step();
        // The status belongs to the block just written and is read before the next one goes out.
        // If it is not OK, a lost link is ruled out first, so that a dropped connection does not
        // bring up the programming error box.
        if (link_.flash.FlashStatus() == FlashOperations::kFlashOk) return true;
        if (link_.transport.LinkLost()) return false;
        programmingFailed = true;
        ui.error("FLASH Programming Error", "in the block from " + AddressDetail(chunk.address));
        return false;
    });
    // Comes before the programmingFailed test and returns without a verify, as a page written in
    // part could not match the image.
    if (end == ChunkLoop::End::LinkLost || end == ChunkLoop::End::Stopped) {
        return cutShort(ui, end == ChunkLoop::End::Stopped, "the ROM was written in part");
    }
    // The error box named the fault; a verify would only name it again.
    if (programmingFailed) {
        progress.reset(kFullProgress);
        ui.statusText(kProgrammingFailed);
        return WorkResult::Failed("FLASH Programming Error");
    }
    const WorkResult verified =
        verifyRomSteps(ui, image, memory, address, UploadVerifyHint(memory));
    if (!verified.done()) return verified;
    // Only a page that holds the ROM moves the top bar on.
    if (AfterRomUpload) AfterRomUpload(ui);
    progress.reset(kFullProgress);
    ui.statusText(kProgrammingDone);
    return WorkResult::Done(kProgrammingDone);
}

WorkResult TransferWorkflows::UploadMod(UiPort& ui, const std::function<WorkResult(UiPort&)>& place,
                                        const std::string& source) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.progress(0, kFullProgress);
    // Stays Refused when the question is declined, as place is then not called.
    WorkResult result = WorkResult::Refused();
    const std::string detail = source.empty() ? std::string() : "The selected pages of " + source;
    if (ui.confirmDestructive("Auto Program Tarvel?", detail)) {
        result = place(ui);
        // Runs once after the whole placement, not once per page, and only when the placement
        // reports done.
        if (result.done() && AfterRomUpload) AfterRomUpload(ui);
    }
    ui.progress(0, kFullProgress);
    // On other results the status text that place left stays on the panel.
    if (result.done()) ui.statusText(kProgrammingDone);
    return result;
}

WorkResult TransferWorkflows::UploadSr(UiPort& ui, const SrWords& values, MemoryType memory,
                                       std::uint32_t address, const std::string& source) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.progress(0, kFullProgress);
    return uploadSrSteps(ui, values, memory, address, source);
}

// The set moves as a single block, so no ChunkLoop runs and no stop request is looked at; a lost
// link has to be tested by hand after the read and again after the write.
WorkResult TransferWorkflows::uploadSrSteps(UiPort& ui, const SrWords& values, MemoryType memory,
                                            std::uint32_t address, const std::string& source) {
    Progress progress(ui);
    if (memory == MemoryType::Flash) {
        // FLASH cells only clear bits: a set over programmed cells would
        // read back as the AND of both.
        ui.statusText("FLASH EMPTY CHECK");
        link_.protocol.ReadBlock(MemoryType::Flash, address, SrSetSize);
        if (link_.transport.LinkLost()) return cutShort(ui, false, {});
        // The buffer may be looked at only after this test: without a good reply its words say
        // nothing about the FLASH cells.
        if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
            ui.statusText(kProgrammingFailed);
            return NoAnswer(link_, ui, address, "Nothing was written.");
        }
        const auto& words = link_.protocol.BlockBuffer();
        // One programmed word is enough to refuse. A cell holding $0FF0 that is programmed with
        // $00FF would read back $00F0, which is neither the old nor the new value.
        const auto programmed = std::find_if(words.begin(), words.begin() + SrSetSize,
                                             [](std::uint16_t w) { return w != ErasedWord; });
        if (programmed != words.begin() + SrSetSize) {
            // The distance from the buffer's start is the word's offset in the set: index 3 in a
            // set at $FFF80 is $FFF83.
            const auto at = address + static_cast<std::uint32_t>(programmed - words.begin());
            ui.warning("FLASH is not empty",
                       SrNotEmptyDetail(link_.connection.FlashType, address, at));
            ui.statusText("FLASH NOT EMPTY");
            return WorkResult::Refused("FLASH NOT EMPTY");
        }
    }
    const std::string place = SrSetPlace(memory, address);
    const std::string detail = source.empty() ? place : source + " to " + place;
    if (!ui.confirmDestructive("Program Current SR?", detail)) {
        progress.reset(kFullProgress);
        ui.statusText(kProgrammingDone);
        return WorkResult::Refused();
    }
    ui.statusText("PROGRAMMING SR");
    progress.reset(kFullProgress);
    // This is the same buffer the empty check read into, so the values go in only after that check
    // is finished and directly before the write.
    auto& buffer = link_.protocol.BlockBuffer();
    std::copy(values.begin(), values.end(), buffer.begin());
    // A single block has no steps in between: the bar shows full while it is written and goes back
    // to empty afterwards.
    progress.set(kFullProgress);
    link_.WriteBlock(memory, address, SrSetSize);
    progress.set(0);
    if (link_.transport.LinkLost()) return cutShort(ui, false, {});
    // Reads the set back from the device, and the hint is added only if a word differs.
    const WorkResult verified =
        verifySrSteps(ui, values, memory, address, UploadVerifyHint(memory));
    if (!verified.done()) {
        progress.reset(kFullProgress);
        return verified;
    }
    progress.reset(kFullProgress);
    ui.statusText(kProgrammingDone);
    return WorkResult::Done(kProgrammingDone);
}

// --- Download ---------------------------------------------------------------

WorkResult TransferWorkflows::DownloadRom(UiPort& ui, MemoryType memory, std::uint32_t address,
                                          RomImage& image) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.progress(0, kFullProgress);
    WorkResult result = downloadRomSteps(ui, memory, address, image);
    // Empties the bar on every outcome, so downloadRomSteps can return from anywhere without doing
    // it.
    ui.progress(0, kFullProgress);
    return result;
}

WorkResult TransferWorkflows::downloadRomSteps(UiPort& ui, MemoryType memory, std::uint32_t address,
                                               RomImage& image) {
    // With ConfirmDownload off the left side is false and the question is never shown.
    if (settings_.ConfirmDownload && !ui.confirm("Download ROM?", PageTarget(memory, address))) {
        ui.statusText(kDownloadingDone);
        return WorkResult::Refused();
    }
    ui.statusText("DOWNLOADING ROM");
    ChunkLoop loop(link_.protocol, ui);
    Progress progress(ui);
    progress.reset(loop.Pieces(RomWords));
    // Read into a copy so a page that cannot be read whole leaves the image alone.
    RomImage read = image;
    // The empty argument after the destination is the place for a comparison, which a download
    // does not need; verifyRomSteps does the reverse and passes a comparison but no destination.
    const CheckedRead checked = ReadWords(link_.protocol, ui, memory, address, RomWords,
                                          read.data(), {}, [&](int, int) { progress.step(); });
    const ChunkLoop::End end = checked.end;
    const std::optional<std::uint32_t> failedAt = checked.silentAt;
    if (end == ChunkLoop::End::Stopped || end == ChunkLoop::End::LinkLost) {
        ui.statusText(kDownloadFailed);
        return cutShort(ui, end == ChunkLoop::End::Stopped, "nothing was downloaded");
    }
    // Tested before the copy is handed over: one unanswered block leaves the caller's image as it
    // was, even if earlier blocks arrived.
    if (failedAt) {
        ui.statusText(kDownloadFailed);
        return NoAnswer(link_, ui, *failedAt, "Nothing was downloaded.");
    }
    image = read;
    // Reads the page a second time and compares it with the new image. The image is already
    // replaced here, so a failed verify returns its own result but keeps the downloaded words.
    if (settings_.AutoVerify) {
        const WorkResult verified = verifyRomSteps(ui, image, memory, address);
        if (!verified.done()) return verified;
    }
    ui.statusText(kDownloadingDone);
    return WorkResult::Done(kDownloadingDone);
}

WorkResult TransferWorkflows::DownloadSr(UiPort& ui, MemoryType memory, std::uint32_t address,
                                         SrWords& values) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    ui.progress(0, kFullProgress);
    WorkResult result = downloadSrSteps(ui, memory, address, values);
    ui.progress(0, kFullProgress);
    return result;
}

WorkResult TransferWorkflows::downloadSrSteps(UiPort& ui, MemoryType memory, std::uint32_t address,
                                              SrWords& values) {
    if (settings_.ConfirmDownload && !ui.confirm("Download SR?", AddressDetail(address))) {
        ui.statusText(kDownloadingDone);
        return WorkResult::Refused();
    }
    Progress progress(ui);
    progress.reset(kFullProgress);
    ui.statusText("DOWNLOADING SR");
    link_.protocol.ReadBlock(memory, address, SrSetSize);
    // Must come before the copy below, so that values keeps its old content when the block did not
    // arrive.
    if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
        ui.statusText(kDownloadFailed);
        return NoAnswer(link_, ui, address, "Nothing was downloaded.");
    }
    const auto& buffer = link_.protocol.BlockBuffer();
    // Only the first SrSetSize words belong to this read. They are assigned element by element
    // into the existing registers, so values is not rebuilt.
    std::copy(buffer.begin(), buffer.begin() + SrSetSize, values.begin());
    progress.set(kFullProgress);
    // As with a ROM, values already holds the new words when the verify runs, whatever its result.
    if (settings_.AutoVerify) {
        const WorkResult verified = verifySrSteps(ui, values, memory, address);
        if (!verified.done()) return verified;
    }
    ui.statusText(kDownloadingDone);
    return WorkResult::Done(kDownloadingDone);
}

// --- Verify -----------------------------------------------------------------

WorkResult TransferWorkflows::VerifyRom(UiPort& ui, const RomImage& image, MemoryType memory,
                                        std::uint32_t address) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    return verifyRomSteps(ui, image, memory, address);
}

std::string TransferWorkflows::UploadVerifyHint(MemoryType memory) const {
    // SRAM targets and word-by-word programming get an empty hint, which DifferenceDetail leaves
    // out along with its line break.
    if (memory != MemoryType::Flash || !settings_.FastTransfers) return {};
    return "The words were programmed with fast transfers. To program them word by word, "
           "upload again with fast transfers off: --slow on the command line, or \"Fast "
           "transfers\" in the Preferences (FastTransfers).";
}

WorkResult TransferWorkflows::verifyRomSteps(UiPort& ui, const RomImage& image, MemoryType memory,
                                             std::uint32_t address,
                                             const std::string& afterUpload) {
    // The entry calls already hold a DeviceAccess, so this one nests inside theirs. It is needed
    // because the method is public and can also be called by a workflow that holds just a session.
    const DeviceAccess access(link_.protocol);
    Progress progress(ui);
    ui.statusText("VERIFY BUSY");
    // This ChunkLoop is a temporary that only works out the number of blocks; the reading is done
    // by ReadWords.
    progress.reset(ChunkLoop(link_.protocol, ui).Pieces(RomWords));
    // Words that did not arrive (silentAt) are no difference and no match.
    const CheckedRead checked = ReadWords(
        link_.protocol, ui, memory, address, RomWords, nullptr,
        [&](std::span<const std::uint16_t> piece, int offset) -> std::optional<int> {
            // Compares the piece with the same stretch of the image. The result counts from the
            // start of the piece: if word 7 of the piece at offset 1000 differs, it is 7 and not
            // 1007. An iterator at the end means that the whole piece matches.
            const auto [differs, ignored] =
                std::ranges::mismatch(piece, std::span(image).subspan(offset, piece.size()));
            if (differs == piece.end()) return std::nullopt;
            return static_cast<int>(differs - piece.begin());
        },
        [&](int, int) { progress.step(); });
    const ChunkLoop::End end = checked.end;
    const std::optional<std::uint32_t> first = checked.foundAt;
    const std::optional<std::uint32_t> silentAt = checked.silentAt;
    // The reasons for an unfinished run are sorted out first, then silence, then a difference;
    // VERIFY DONE is reached only when none of them applies.
    if (end == ChunkLoop::End::LinkLost) return cutShort(ui, false, {});
    if (end == ChunkLoop::End::Stopped) return cutShort(ui, true, "the verify did not finish");
    progress.reset(kFullProgress);
    if (silentAt) return verifyNoAnswer(ui, *silentAt);
    if (first) {
        const std::string text = VerifyErrorText(*first);
        ui.statusText(text);
        ui.warning("ROM did not verify", DifferenceDetail(*first, afterUpload));
        return WorkResult::Failed(text);
    }
    ui.statusText(kVerifyDone);
    return WorkResult::Done(kVerifyDone);
}

// Keeps silence apart from a difference: the panel shows VERIFY FAILED without an address, and the
// address goes into the message.
WorkResult TransferWorkflows::verifyNoAnswer(UiPort& ui, std::uint32_t address) {
    ui.statusText("VERIFY FAILED");
    return NoAnswer(link_, ui, address,
                    "The verify ended there; the words from there on were "
                    "not compared.");
}

WorkResult TransferWorkflows::VerifySr(UiPort& ui, const SrWords& values, MemoryType memory,
                                       std::uint32_t address) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    return verifySrSteps(ui, values, memory, address);
}

WorkResult TransferWorkflows::verifySrSteps(UiPort& ui, const SrWords& values, MemoryType memory,
                                            std::uint32_t address, const std::string& afterUpload) {
    const DeviceAccess access(link_.protocol);
    Progress progress(ui);
    ui.statusText("VERIFY BUSY");
    progress.reset(SrSetSize);
    std::optional<std::uint32_t> difference;
    // With fast transfers the set comes as one block; the words of it that
    // arrived count as the single reads would.
    std::array<std::uint16_t, SrSetSize> block{};
    const WordRun run{address, SrSetSize};
    // ReadRuns returns how many words arrived, counted from the start of the run. Without fast
    // transfers nothing is read here and the loop fetches each word itself.
    const int arrived = link_.protocol.FastTransfers()
                            ? link_.protocol.ReadRuns(memory, std::span(&run, 1), block.data())
                            : 0;
    // Ends at the first difference, so words behind it are not looked at. If 10 words arrived and
    // word 4 differs, the difference is reported; if those 10 match, the loop goes on to index 10
    // and reports no answer there.
    for (int i = 0; i < SrSetSize && !difference; ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        const auto word = !link_.protocol.FastTransfers()
                              ? link_.protocol.ReadWordChecked(memory, at)
                          : i < arrived ? std::optional(block[static_cast<std::size_t>(i)])
                                        : std::nullopt;
        progress.step();
        // Tested before the missing word, because a lost link also leaves words missing and should
        // end as CONNECTION LOST.
        if (link_.transport.LinkLost()) return cutShort(ui, false, {});
        // A word that did not arrive is no match and no difference either.
        if (!word) {
            progress.reset(kFullProgress);
            return verifyNoAnswer(ui, at);
        }
        // Compared only once the word is known to be there, since reading an empty optional is
        // undefined.
        if (values[static_cast<std::size_t>(i)] != *word) difference = at;
    }
    progress.reset(kFullProgress);
    if (difference) {
        const std::string text = VerifyErrorText(*difference);
        ui.statusText(text);
        ui.warning("SR did not verify", DifferenceDetail(*difference, afterUpload));
        return WorkResult::Failed(text);
    }
    ui.statusText(kVerifyDone);
    return WorkResult::Done(kVerifyDone);
}
