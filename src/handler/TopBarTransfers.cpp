/*
 * Chooses the transfer by handler mode and keeps RomHandler's state in step with the result.
 * Upload sends the ROM image, the registers the tree shows or a MOD file; Download fills the
 * handler's object and then updates its file name, panel and tree or report; Verify updates none
 * of these. The target address is read from the top bar's text for each ROM or register transfer.
 */
#include "handler/TopBarTransfers.h"

#include <filesystem>
#include <string>
#include <vector>

#include "handler/RomHandler.h"
#include "handler/TransferWorkflows.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

constexpr const char* kDownloadedRom = "Downloaded ROM";
constexpr const char* kDownloadedSr = "Downloaded SR";

// The file name part of a handler's file for a question's detail; nothing
// while no file is open.
std::string SourceName(const std::string& fileName) {
    if (fileName == RomHandler::kNoOpenFile) return {};
    // A name without a directory, such as the text in kDownloadedRom, comes back unchanged.
    return std::filesystem::path(fileName).filename().string();
}

}  // namespace

TopBarTransfers::TopBarTransfers(TransferWorkflows& transfers, RomHandler& handler)
    : transfers_(transfers), handler_(handler) {}

std::uint32_t TopBarTransfers::targetAddress() const {
    std::string text = handler_.Top.addressText;
    const int value = ParseHexToken(text);
    // A negative parse result becomes address 0; any other value is cut to AddressMask.
    return value < 0 ? 0 : static_cast<std::uint32_t>(value) & AddressMask;
}

WorkResult TopBarTransfers::Upload(UiPort& ui) {
    const MemoryType memory = handler_.SelectedMemory;
    switch (handler_.Mode) {
        case HandlerMode::SR: {
            // The set the tree shows is written; the PC's set takes it only
            // when the upload went ahead.
            const SrSet kept = handler_.Sr;
            // StoreSrTree can only write into handler_.Sr, so the set is filled from the tree,
            // read and put back; a refused upload thus leaves the PC's values and comments as they
            // were.
            handler_.Tree.StoreSrTree();
            const auto shown = handler_.Sr.SrValues;
            handler_.Sr = kept;
            WorkResult result = transfers_.UploadSr(ui, shown, memory, targetAddress(),
                                                    SourceName(handler_.SrFileName));
            // A failed upload stores the tree too; only a refused one counts as not gone ahead.
            if (result.outcome != WorkResult::Outcome::Refused) handler_.Tree.StoreSrTree();
            return result;
        }
        case HandlerMode::ROM:
            return transfers_.UploadRom(ui, handler_.CurrentRom, memory, targetAddress(),
                                        SourceName(handler_.RomFileName));
        case HandlerMode::MOD:
            if (!ModUpload) break;
            return transfers_.UploadMod(ui, ModUpload, SourceName(handler_.ModFileName));
        case HandlerMode::FLASH:
            break;
    }
    ui.statusText("PROGRAMMING DONE");
    return WorkResult::Refused();
}

WorkResult TopBarTransfers::Download(UiPort& ui) {
    const MemoryType memory = handler_.SelectedMemory;
    if (handler_.Mode == HandlerMode::SR) {
        const auto before = handler_.Sr.SrValues;
        WorkResult result =
            transfers_.DownloadSr(ui, memory, targetAddress(), handler_.Sr.SrValues);
        // A set that arrived is shown even when its verify failed.
        if (result.done() || handler_.Sr.SrValues != before) {
            handler_.SrFileName = kDownloadedSr;
            handler_.FileNamePanel = kDownloadedSr;
            // Refresh must come first: with a node selected, UpdateTreeView stores the nodes into
            // the set and would replace the downloaded words with the old ones.
            handler_.Tree.RefreshSrTree();
            handler_.Tree.UpdateTreeView();
        }
        return result;
    }
    if (handler_.Mode != HandlerMode::ROM) return WorkResult::Refused();
    const RomImage before = handler_.CurrentRom;
    WorkResult result = transfers_.DownloadRom(ui, memory, targetAddress(), handler_.CurrentRom);
    // The comparison alone would miss a download equal to the image already held, hence done(); a
    // failed download that changed the image is named and reported too.
    if (result.done() || handler_.CurrentRom != before) {
        handler_.RomFileName = kDownloadedRom;
        handler_.FileNamePanel = kDownloadedRom;
        ui.clearReport();
        std::vector<std::string> lines;
        RomInfoReport(handler_.CurrentRom, lines);
        for (const std::string& line : lines) ui.reportLine(line);
    }
    return result;
}

WorkResult TopBarTransfers::Verify(UiPort& ui) {
    const MemoryType memory = handler_.SelectedMemory;
    if (handler_.Mode == HandlerMode::ROM) {
        return transfers_.VerifyRom(ui, handler_.CurrentRom, memory, targetAddress());
    }
    if (handler_.Mode == HandlerMode::SR) {
        return transfers_.VerifySr(ui, handler_.Sr.SrValues, memory, targetAddress());
    }
    return WorkResult::Refused();
}
