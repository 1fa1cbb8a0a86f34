#pragma once

#include <cstdint>
#include <functional>

#include "model/MemoryMap.h"

class DeviceBusy;
class RomHandler;
class SrTree;
class UiPort;
struct DeviceLink;
struct Settings;

// The top bar's Upload, Download and Verify: one object at a time moves
// between the PC and the device, chosen by the handler mode (the ROM image in
// ROM mode, the settings register set in SR mode, the open MOD file in MOD
// mode for uploads). The target memory is SelectedMemory, the target address
// the one the top bar's address field shows.
//
// Pages move in blocks of the link's Blocksize; a page of 4096 words takes
// ceil(4096 / Blocksize) blocks, the last one shorter when the size does not
// divide 4096, so no word is ever left out. The progress bar steps once per
// block, and the window processes pending events between blocks.
//
// The three click handlers take the DeviceBusy hold and do nothing while
// another device workflow runs; everything they call runs under that hold.
class TransferWorkflows {
  public:
    TransferWorkflows(DeviceLink& link, UiPort& ui, DeviceBusy& busy, RomHandler& handler,
                      SrTree& tree, const Settings& settings);

    // SR: asks, stores the tree into the set, writes its 64 words, verifies.
    // ROM: a FLASH target page must be erased; asks, writes the image block by
    // block (a FLASH programming time-out ends the loop with an error box),
    // verifies even after an error, then runs AutoFindAfterUpload. MOD: asks,
    // then ModUpload and AutoFindAfterUpload. FLASH mode writes nothing. The
    // status panel ends on "FLASH NOT EMPTY" or "PROGRAMMING DONE".
    void BtnUploadClick();
    // SR: the 64 words into the set as read (the comments stay), verify when
    // AutoVerify, the tree refreshed. ROM: the page into CurrentRom, verify
    // when AutoVerify, its information report in the text area. Asks first
    // when ConfirmDownload. A block read that times out stops the download and
    // leaves the PC's copy as it was.
    void BtnDownloadClick();
    // VerifyRom in ROM mode, VerifySr in SR mode, nothing otherwise.
    void BtnVerifyClick();

    // Compares the device with CurrentRom block by block and stops after the
    // first block holding a difference, whose last differing address the
    // status panel then shows. A block that cannot be read counts as
    // different from its first word. True when everything matched.
    bool VerifyRom();
    // Compares the device with the set's 64 words, one word at a time, and
    // stops at the first difference. True when everything matched.
    bool VerifySr();

    // The free-page search that follows ROM and MOD uploads (the "Auto" box's
    // behaviour). Runs under the upload's hold, so it must not take the hold
    // itself. Empty: nothing follows.
    std::function<void()> AutoFindAfterUpload;
    // Places the open MOD file's pages on the device, under the upload's
    // hold. Empty: MOD mode uploads nothing and asks nothing.
    std::function<void()> ModUpload;

  private:
    // The address field's hexadecimal digits; 0 when it holds none.
    std::uint32_t targetAddress() const;
    MemoryType memory() const;
    int blockCount() const;
    // Words in block k of a page.
    int blockWords(int k) const;

    void uploadSr();
    // False when the FLASH target page is not erased.
    bool uploadRom();
    void uploadMod();
    void downloadSr();
    void downloadRom();

    void setProgress(int position);
    void resetProgress(int maximum);
    void stepProgress();

    DeviceLink& link_;
    UiPort& ui_;
    DeviceBusy& busy_;
    RomHandler& handler_;
    SrTree& tree_;
    const Settings& settings_;
    int progressPosition_ = 0;
    int progressMaximum_ = 100;
};
