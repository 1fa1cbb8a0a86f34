#include "handler/TransferWorkflows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "device/DeviceLink.h"
#include "handler/DeviceBusy.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "prefs/Settings.h"

namespace {

constexpr const char* kDownloadedRom = "Downloaded ROM";
constexpr const char* kDownloadedSr = "Downloaded SR";
constexpr int kFullProgress = 100;

std::string VerifyErrorText(std::uint32_t address) {
    return "VERIFY ERROR at $" + Hex5(address);
}

}  // namespace

TransferWorkflows::TransferWorkflows(DeviceLink& link, UiPort& ui, DeviceBusy& busy,
                                     RomHandler& handler, SrTree& tree, const Settings& settings)
    : link_(link), ui_(ui), busy_(busy), handler_(handler), tree_(tree), settings_(settings) {}

// --- Helpers ----------------------------------------------------------------

std::uint32_t TransferWorkflows::targetAddress() const {
    std::string text = handler_.Top.addressText;
    const int value = ParseHexToken(text);
    return value < 0 ? 0 : static_cast<std::uint32_t>(value) & AddressMask;
}

MemoryType TransferWorkflows::memory() const {
    return handler_.SelectedMemory;
}

int TransferWorkflows::blockCount() const {
    const int size = link_.protocol.Blocksize();
    return (static_cast<int>(RomWords) + size - 1) / size;
}

int TransferWorkflows::blockWords(int k) const {
    const int size = link_.protocol.Blocksize();
    return std::min(size, static_cast<int>(RomWords) - k * size);
}

void TransferWorkflows::setProgress(int position) {
    progressPosition_ = position;
    ui_.progress(progressPosition_, progressMaximum_);
}

void TransferWorkflows::resetProgress(int maximum) {
    progressMaximum_ = maximum;
    setProgress(0);
}

void TransferWorkflows::stepProgress() {
    setProgress(progressPosition_ + 1);
}

// --- Upload -----------------------------------------------------------------

void TransferWorkflows::BtnUploadClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    bool notEmpty = false;
    setProgress(0);
    switch (handler_.Mode) {
        case HandlerMode::SR:
            uploadSr();
            break;
        case HandlerMode::ROM:
            notEmpty = !uploadRom();
            break;
        case HandlerMode::MOD:
            uploadMod();
            break;
        case HandlerMode::FLASH:
            break;
    }
    resetProgress(kFullProgress);
    ui_.statusText(notEmpty ? "FLASH NOT EMPTY" : "PROGRAMMING DONE");
    link_.protocol.EndDeviceAccess();
}

void TransferWorkflows::uploadSr() {
    if (!ui_.confirm("Program Current SR?")) return;
    tree_.StoreSrTree();
    ui_.statusText("PROGRAMMING SR");
    const std::uint32_t address = targetAddress();
    resetProgress(kFullProgress);
    auto& buffer = link_.protocol.BlockBuffer();
    std::copy(handler_.Sr.SrValues.begin(), handler_.Sr.SrValues.end(), buffer.begin());
    setProgress(kFullProgress);
    link_.protocol.WriteBlock(memory(), address, SrSetSize);
    setProgress(0);
    VerifySr();
}

bool TransferWorkflows::uploadRom() {
    const std::uint32_t address = targetAddress();
    resetProgress(blockCount());
    if (memory() != MemoryType::Sram) {
        ui_.statusText("FLASH EMPTY CHECK");
        const int page = static_cast<int>(address / RomWords);
        if (link_.flash.EmptyCheckPage(MemoryType::Flash, page, true)) {
            ui_.warning("FLASH is not empty");
            return false;
        }
    }
    if (!ui_.confirm("Program Current ROM?")) return true;
    ui_.statusText("PROGRAMMING ROM");
    resetProgress(blockCount());
    auto& buffer = link_.protocol.BlockBuffer();
    const int size = link_.protocol.Blocksize();
    for (int k = 0; k < blockCount(); ++k) {
        const int words = blockWords(k);
        const auto first = handler_.CurrentRom.begin() + k * size;
        std::copy(first, first + words, buffer.begin());
        link_.protocol.WriteBlock(memory(), address + static_cast<std::uint32_t>(k * size), words);
        stepProgress();
        ui_.processPendingEvents();
        if (link_.flash.FlashStatus() != FlashOperations::kFlashOk) {
            ui_.error("FLASH Programming Error");
            break;
        }
    }
    VerifyRom();
    if (AutoFindAfterUpload) AutoFindAfterUpload();
    return true;
}

void TransferWorkflows::uploadMod() {
    if (!ModUpload || !ui_.confirm("Auto Program Tarvel?")) return;
    ModUpload();
    if (AutoFindAfterUpload) AutoFindAfterUpload();
}

// --- Download ---------------------------------------------------------------

void TransferWorkflows::BtnDownloadClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    setProgress(0);
    if (handler_.Mode == HandlerMode::SR) {
        downloadSr();
    } else if (handler_.Mode == HandlerMode::ROM) {
        downloadRom();
    }
    resetProgress(kFullProgress);
    ui_.statusText("DOWNLOADING DONE");
    link_.protocol.EndDeviceAccess();
}

void TransferWorkflows::downloadSr() {
    if (settings_.ConfirmDownload && !ui_.confirm("Download SR?")) return;
    resetProgress(kFullProgress);
    ui_.statusText("DOWNLOADING SR");
    const std::uint32_t address = targetAddress();
    link_.protocol.ReadBlock(memory(), address, SrSetSize);
    if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
        ui_.warning("SR did not download");
        return;
    }
    const auto& buffer = link_.protocol.BlockBuffer();
    std::copy(buffer.begin(), buffer.begin() + SrSetSize, handler_.Sr.SrValues.begin());
    setProgress(kFullProgress);
    if (settings_.AutoVerify) VerifySr();
    handler_.SrFileName = kDownloadedSr;
    tree_.RefreshSrTree();
    tree_.UpdateTreeView();
}

void TransferWorkflows::downloadRom() {
    if (settings_.ConfirmDownload && !ui_.confirm("Download ROM?")) return;
    ui_.statusText("DOWNLOADING ROM");
    const std::uint32_t address = targetAddress();
    resetProgress(blockCount());
    // Read into a copy so a page that cannot be read whole leaves CurrentRom alone.
    RomImage image = handler_.CurrentRom;
    const auto& buffer = link_.protocol.BlockBuffer();
    const int size = link_.protocol.Blocksize();
    for (int k = 0; k < blockCount(); ++k) {
        const int words = blockWords(k);
        link_.protocol.ReadBlock(memory(), address + static_cast<std::uint32_t>(k * size), words);
        if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
            ui_.warning("ROM did not download");
            return;
        }
        std::copy(buffer.begin(), buffer.begin() + words, image.begin() + k * size);
        stepProgress();
        ui_.processPendingEvents();
    }
    handler_.CurrentRom = image;
    if (settings_.AutoVerify) VerifyRom();
    handler_.RomFileName = kDownloadedRom;
    handler_.FileNamePanel = kDownloadedRom;
    ui_.clearReport();
    std::vector<std::string> lines;
    RomInfoReport(handler_.CurrentRom, lines);
    for (const std::string& line : lines) ui_.reportLine(line);
}

// --- Verify -----------------------------------------------------------------

void TransferWorkflows::BtnVerifyClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;
    link_.protocol.BeginDeviceAccess();
    if (handler_.Mode == HandlerMode::ROM) {
        VerifyRom();
    } else if (handler_.Mode == HandlerMode::SR) {
        VerifySr();
    }
    link_.protocol.EndDeviceAccess();
}

bool TransferWorkflows::VerifySr() {
    link_.protocol.BeginDeviceAccess();
    const std::uint32_t address = targetAddress();
    ui_.statusText("VERIFY BUSY");
    resetProgress(SrSetSize);
    bool ok = true;
    for (int i = 0; i < SrSetSize && ok; ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        const std::uint16_t word = link_.protocol.ReadWord(memory(), at);
        stepProgress();
        if (handler_.Sr.SrValues[static_cast<std::size_t>(i)] != word) {
            ui_.statusText(VerifyErrorText(at));
            ok = false;
        }
    }
    if (!ok) ui_.warning("SR did not verify");
    resetProgress(kFullProgress);
    ui_.statusText("VERIFY DONE");
    link_.protocol.EndDeviceAccess();
    return ok;
}

bool TransferWorkflows::VerifyRom() {
    link_.protocol.BeginDeviceAccess();
    const std::uint32_t address = targetAddress();
    bool ok = true;
    ui_.statusText("VERIFY BUSY");
    resetProgress(blockCount());
    const auto& buffer = link_.protocol.BlockBuffer();
    const int size = link_.protocol.Blocksize();
    for (int k = 0; k < blockCount() && ok; ++k) {
        const int words = blockWords(k);
        const std::uint32_t start = address + static_cast<std::uint32_t>(k * size);
        link_.protocol.ReadBlock(memory(), start, words);
        stepProgress();
        ui_.processPendingEvents();
        if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
            // The buffer still holds older words, which might even match.
            ui_.statusText(VerifyErrorText(start));
            ok = false;
            break;
        }
        // The whole block is compared, so the panel ends on its last difference.
        for (int j = 0; j < words; ++j) {
            if (buffer[static_cast<std::size_t>(j)] !=
                handler_.CurrentRom[static_cast<std::size_t>(k * size + j)]) {
                ui_.statusText(VerifyErrorText(start + static_cast<std::uint32_t>(j)));
                ok = false;
            }
        }
    }
    if (!ok) ui_.warning("ROM did not verify");
    resetProgress(kFullProgress);
    ui_.statusText("VERIFY DONE");
    link_.protocol.EndDeviceAccess();
    return ok;
}
