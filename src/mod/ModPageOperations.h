#pragma once

#include <string>
#include <vector>

#include "mod/DevicePageReader.h"
#include "mod/ModEditor.h"
#include "model/RomImage.h"
#include "port/UiPort.h"
#include "work/WorkResult.h"

// The operations that change the set of page records in the editor's open
// file. Insert and delete build the complete new file and then replace the
// old one in one step; the appends write the new record before the header
// that counts it and cut the file back when a write fails. Each re-lists the
// file afterwards.
class ModPageOperations {
  public:
    ModPageOperations(ModEditor& editor, UiPort& ui) : editor_(editor), ui_(ui) {}

    // "DEL MOD": the selected rows' pages, after a confirmation. In a backup
    // the custom page count goes down with NumPages.
    void DeleteModPages();
    // "INS MOD": a blank page before the page of the one selected row.
    void InsertModPage();
    // "ROM>MOD": the ROM handler's image as a new last page, or over the page
    // of the one selected row. Name and ID/Rev come from the image's analysis,
    // the other fields from the page record in memory. The window unchecks
    // "Overwrite Selected" afterwards. False when nothing was written.
    bool RomToMod(const RomImage& currentRom, bool overwrite);
    // "Append to MOD file" of the device contents list: the pages at
    // `locations`, in order, each marked with its origin in custom bytes 0 to
    // 2. Refused without an open file or while other device work runs;
    // failed when a page could not be read or added (the pages before it
    // stay added); stopped between pages on request.
    WorkResult AppendDevicePagesToMod(const std::vector<RomLocation>& locations,
                                      DevicePageReader& device);

  private:
    // The checks shared by every operation that adds a page to a plain file.
    bool mayAddPage();
    // Appends the page record in memory, named from `words`, as the last
    // record and counts it in the header.
    bool appendPage(const RomImage& words);
    // Names the page record in memory after its image's analysis.
    void nameFromImage();

    ModEditor& editor_;
    UiPort& ui_;
};
