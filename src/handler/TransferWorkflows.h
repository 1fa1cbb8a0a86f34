#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/MemoryMap.h"
#include "model/RomImage.h"
#include "model/TSetReg.h"
#include "work/WorkResult.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;
struct Settings;

// Moving one ROM image or one settings register set between the PC and the
// device: upload, download and verify, each with explicit arguments and a
// result. Every public call takes the device lock for its run and reports to
// the UI port it is given; it is refused while other device work runs.
//
// Pages move in blocks of the link's Blocksize; a page of 4096 words takes
// ceil(4096 / Blocksize) blocks, the last one shorter when the size does not
// divide 4096, so no word is ever left out. The progress bar steps once per
// block, and pending events are processed between blocks, where a stop
// request ends the run ("STOPPED"; blocks already written stay written).
//
// Closing status texts: "PROGRAMMING DONE", "DOWNLOADING DONE", "VERIFY DONE"
// on success; a verify difference leaves "VERIFY ERROR at $xxxxx" standing;
// a failed programming run ends on "PROGRAMMING FAILED", a failed download on
// "DOWNLOAD FAILED".
class TransferWorkflows {
  public:
    using SrWords = std::array<SettingsRegister, SrSetWords>;

    TransferWorkflows(DeviceLink& link, DeviceBusy& busy, const Settings& settings);

    // Asks "Program Current ROM?" (after checking that a FLASH target page is
    // erased: "FLASH is not empty" refuses), writes the image block by block
    // (a FLASH programming time-out ends the loop with an error box), verifies
    // even after an error, then runs AfterRomUpload. `address` is the page's
    // first word. `source` names the image's file in the question's detail
    // (none when empty); the detail names the target page and address.
    WorkResult UploadRom(UiPort& ui, const RomImage& image, MemoryType memory,
                         std::uint32_t address, const std::string& source = {});
    // Asks "Program Current SR?", writes the 64 words, verifies them.
    WorkResult UploadSr(UiPort& ui, const SrWords& values, MemoryType memory, std::uint32_t address,
                        const std::string& source = {});
    // Asks "Download ROM?" when ConfirmDownload, reads the page into `image`
    // (left as it was unless every block arrived), verifies it when
    // AutoVerify.
    WorkResult DownloadRom(UiPort& ui, MemoryType memory, std::uint32_t address, RomImage& image);
    // The same for the 64 words of a register set.
    WorkResult DownloadSr(UiPort& ui, MemoryType memory, std::uint32_t address, SrWords& values);
    // Compares the device with the image block by block and stops after the
    // first block holding a difference; the status panel then shows its last
    // differing address, the warning's detail the first. A block that cannot
    // be read counts as different from its first word.
    WorkResult VerifyRom(UiPort& ui, const RomImage& image, MemoryType memory,
                         std::uint32_t address);
    // Compares the 64 words one read at a time (with fast transfers read as
    // one block) and stops at the first
    // difference; a word that does not arrive is a difference.
    WorkResult VerifySr(UiPort& ui, const SrWords& values, MemoryType memory,
                        std::uint32_t address);

    // Asks "Auto Program Tarvel?", then runs `place` (the open MOD file's
    // placement) and AfterRomUpload under one session.
    // `source` names the MOD file in the question's detail.
    WorkResult UploadMod(UiPort& ui, const std::function<WorkResult(UiPort&)>& place,
                         const std::string& source = {});

    // Runs inside a ROM upload's session after its verify (the "Auto" box's
    // free-page search). Empty: nothing follows.
    std::function<void(UiPort&)> AfterRomUpload;

    // The steps of the calls above, for workflows that already hold a session.
    WorkResult uploadRomSteps(UiPort& ui, const RomImage& image, MemoryType memory,
                              std::uint32_t address, const std::string& source = {});
    // A difference is shown as a warning whose detail names its address,
    // then `afterUpload` (see UploadVerifyHint) when that is not empty.
    WorkResult verifyRomSteps(UiPort& ui, const RomImage& image, MemoryType memory,
                              std::uint32_t address, const std::string& afterUpload = {});
    WorkResult verifySrSteps(UiPort& ui, const SrWords& values, MemoryType memory,
                             std::uint32_t address, const std::string& afterUpload = {});
    // What a verify right after an upload to memory adds to a difference:
    // with fast transfers into FLASH, that the words were programmed the fast
    // way and how to program them word by word.
    std::string UploadVerifyHint(MemoryType memory) const;

  private:
    WorkResult uploadSrSteps(UiPort& ui, const SrWords& values, MemoryType memory,
                             std::uint32_t address, const std::string& source);
    WorkResult downloadRomSteps(UiPort& ui, MemoryType memory, std::uint32_t address,
                                RomImage& image);
    WorkResult downloadSrSteps(UiPort& ui, MemoryType memory, std::uint32_t address,
                               SrWords& values);
    // Ends a run cut short by a stop or a lost link: the closing status, and
    // for a stop a report line naming what was done.
    WorkResult cutShort(UiPort& ui, bool stopped, const std::string& doneSoFar);
    // A verify whose read got no reply at `address`: one message naming the
    // device, never a verify error.
    WorkResult verifyNoAnswer(UiPort& ui, std::uint32_t address);

    DeviceLink& link_;
    DeviceBusy& busy_;
    const Settings& settings_;
};
