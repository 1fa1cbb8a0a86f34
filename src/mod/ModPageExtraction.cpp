/*
 * Copies page images from the open MOD file into ROM files, settings register files or the images
 * and register set the caller passes in. Each operation takes page numbers from the list
 * selection, has the editor load a page, and then reads the unpacked words from ModPageWords.
 * Loading replaces the editor's current page, so words must be copied out before the next load.
 * Pages with a name are written beside the MOD file after an overwrite question, and pages without
 * one go through a save dialog.
 */
#include "mod/ModPageExtraction.h"

#include <filesystem>
#include <optional>

#include "mod/ExtractFileName.h"
#include "model/Cp1252.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace fs = std::filesystem;

bool ModPageExtraction::loadFirstSelected() {
    const std::vector<int> pages = editor_.List.SelectedPages();
    return !pages.empty() && editor_.LoadModPage(pages.front());
}

std::string ModPageExtraction::proposedName(const char* extension) const {
    return fs::path(editor_.ModFileName).filename().replace_extension(extension).string();
}

// The stem is joined to the folder as it stands, so callers pass page names through SafeFileStem
// first.
std::string ModPageExtraction::besideModFile(const std::string& stem, const char* suffix) const {
    // Page names are Windows-1252; the file system takes UTF-8 names.
    const fs::path folder = fs::path(editor_.ModFileName).parent_path();
    return (folder / (Cp1252ToUtf8(stem) + suffix)).string();
}

std::vector<std::string> ModPageExtraction::ExtractToRomFile(RomImage& currentRom) {
    std::vector<std::string> written;
    // The page numbers are collected once, so a selection changed while events are processed below
    // does not alter this run.
    for (int page : editor_.List.SelectedPages()) {
        // A page that cannot be loaded ends the run, but the files written so far are still
        // returned. A declined overwrite or a cancelled dialog skips only its own page.
        if (!editor_.LoadModPage(page)) return written;
        std::string target;
        if (!editor_.Page.Name.empty()) {
            const std::string stem = SafeFileStem(editor_.Page.Name);
            target = besideModFile(stem, ".rom");
            std::error_code unknown;  // left to the write, which says why
            if (fs::exists(target, unknown) &&
                !ui_.confirmDestructive("File " + stem + ".rom Exists, Overwrite?", target)) {
                continue;
            }
        } else {
            UiPort::FileDialog dialog;
            dialog.filter = "ROM File|*.rom";
            dialog.fileName = proposedName(".rom");
            dialog.defaultExt = "rom";
            const std::optional<std::string> chosen = ui_.saveFile(dialog);
            if (!chosen) continue;
            target = *chosen;
        }
        // The copy is made before the write, so currentRom holds this page even when saving it
        // fails.
        currentRom = editor_.ModPageWords;
        const FileResult result = WriteRomFile(target, currentRom);
        // A short count means the file is incomplete: it is reported and left out of the result,
        // and the run goes on with the next page.
        if (result.count < RomFileBytes) {
            ui_.warning("Error saving file", result.message);
        } else {
            written.push_back(target);
        }
        ui_.processPendingEvents();
        if (ui_.stopRequested()) return written;
    }
    return written;
}

void ModPageExtraction::ExtractToSrFile(const std::array<std::string, SrSetSize>& comments) {
    if (!loadFirstSelected()) return;
    std::string chosen;
    if (!editor_.Page.Name.empty()) {
        const std::string stem = SafeFileStem(editor_.Page.Name);
        chosen = besideModFile(stem, SrFileMarker);
        std::error_code unknown;  // left to the write, which says why
        if (fs::exists(chosen, unknown) &&
            !ui_.confirmDestructive("File " + stem + ".sr Exists, Overwrite?", chosen)) {
            return;
        }
    } else {
        UiPort::FileDialog dialog;
        dialog.filter = "SR File|*.sr";
        dialog.fileName = proposedName(".sr");
        dialog.defaultExt = "sr";
        const std::optional<std::string> name = ui_.saveFile(dialog);
        if (!name) return;
        chosen = *name;
    }
    const std::string base = SrBaseName(chosen);
    // Set s starts at word 64 * s, so register 5 of set 2 is word 133. All sets get the same
    // comments. A failed write ends the loop, and the files of earlier sets remain.
    for (int s = 0; s < SrSetCount; ++s) {
        std::array<SettingsRegister, SrSetSize> words{};
        for (int i = 0; i < SrSetSize; ++i) {
            words[static_cast<std::size_t>(i)] =
                editor_.ModPageWords[static_cast<std::size_t>(SrSetSize * s + i)];
        }
        const FileResult written = WriteSrFile(SrFileName(base, s), words, comments);
        if (!written.ok()) {
            editor_.ReportError(written.message);
            return;
        }
    }
}

void ModPageExtraction::ExtractToRomHandler(RomImage& currentRom, RomImage& upperRom) {
    const std::vector<int> pages = editor_.List.SelectedPages();
    if (pages.empty() || !editor_.LoadModPage(pages[0])) return;
    currentRom = editor_.ModPageWords;
    // currentRom is already filled here, because this load overwrites ModPageWords. If the second
    // page cannot be loaded, upperRom keeps its old content.
    if (pages.size() >= 2 && editor_.LoadModPage(pages[1])) upperRom = editor_.ModPageWords;
}

void ModPageExtraction::ExtractToRomHandler8K(RomImage& upperRom) {
    if (loadFirstSelected()) upperRom = editor_.ModPageWords;
}

void ModPageExtraction::ExtractSR(int set, SrSet& sr) {
    // The set number is checked before loading, so a bad one leaves the editor's current page
    // unchanged.
    if (set < 0 || set >= SrSetCount || !loadFirstSelected()) return;
    for (int i = 0; i < SrSetSize; ++i) {
        sr.SrValues[static_cast<std::size_t>(i)] =
            editor_.ModPageWords[static_cast<std::size_t>(SrSetSize * set + i)];
    }
}
