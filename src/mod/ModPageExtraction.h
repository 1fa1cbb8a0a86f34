#pragma once

#include <array>
#include <string>
#include <vector>

#include "mod/ModEditor.h"
#include "model/RomImage.h"
#include "model/SrSet.h"
#include "port/UiPort.h"

// Moving page images out of the editor's open MOD file: into .rom and .sr
// files beside it, or into the ROM and SR handlers. Each acts on the selected
// rows of the list, top to bottom; with no row selected nothing happens. A
// page's name becomes a file name only through SafeFileStem.
class ModPageExtraction {
  public:
    ModPageExtraction(ModEditor& editor, UiPort& ui) : editor_(editor), ui_(ui) {}

    // "Save>ROM": each selected page into "<folder>/<Name>.rom" (an existing
    // file only after Yes), or through a save dialog when the page has no
    // name. CurrentRom holds the last extracted page afterwards. The files
    // written, in order, for the window to say where they went.
    std::vector<std::string> ExtractToRomFile(RomImage& currentRom);
    // "Extract to SR file": the first selected page's words 0..255 as the four
    // sets SR0..SR3 in "<base>_sr0.sr" to "<base>_sr3.sr", with the SR
    // handler's comments.
    void ExtractToSrFile(const std::array<std::string, SrSetSize>& comments);
    // "1st 4K": the first selected page into CurrentRom and, when two or more
    // rows are selected, the next one into UpperRom.
    void ExtractToRomHandler(RomImage& currentRom, RomImage& upperRom);
    // "2nd 4K": the first selected page into UpperRom.
    void ExtractToRomHandler8K(RomImage& upperRom);
    // "SR0".."SR3": register i of the set takes word 64 * set + i of the first
    // selected page; the comments stay. The window refreshes the SR tree.
    void ExtractSR(int set, SrSet& sr);

  private:
    // Loads the first selected page; false when there is none or it failed.
    bool loadFirstSelected();
    // The proposed name for a save dialog: the MOD file's name part with the
    // given extension.
    std::string proposedName(const char* extension) const;
    // The file "<folder of the MOD file>/<stem><suffix>".
    std::string besideModFile(const std::string& stem, const char* suffix) const;

    ModEditor& editor_;
    UiPort& ui_;
};
