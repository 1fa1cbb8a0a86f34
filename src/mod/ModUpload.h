#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mod/ModEditor.h"
#include "model/MemoryMap.h"
#include "work/WorkResult.h"

struct DeviceLink;
class UiPort;

// Where the MOD tab's upload puts each selected page, as the person set it.
struct ModUploadOptions {
    // "MOD Upload options": 0 "Manual/Auto from button bar", 1 "Auto from MOD
    // contents", 2 "Auto from MOD backup".
    int option = 0;
    bool autoPlace = true;                 // the button bar's "Auto"
    MemoryType memory = MemoryType::Sram;  // the button bar's memory
    std::uint32_t address = 0;             // the button bar's address (manual)
};

// Places pages of the editor's open MOD file on the device. Runs inside a
// device session (the upload's); brackets its own device access.
class ModUpload {
  public:
    static constexpr int kNone = -1;

    ModUpload(ModEditor& editor, DeviceLink& link, UiPort& ui)
        : editor_(editor), link_(link), ui_(ui) {}

    // The first ROM number from `cursor` up to the memory's last whose page
    // head is free; kNone when there is none. A head that cannot be read ends
    // the search there (kNone, and the run fails naming the address).
    int FindFreePage(MemoryType memory, int cursor);

    // Uploads the pages (1-based record numbers, in this order). Settings
    // register pages and pages saved empty by a backup are never written, nor
    // is any page past the memory's last ROM page (where the settings
    // registers live); each is reported. Every page written is read back; a
    // page that reads back wrong is reported and the run goes on. The run ends
    // Failed when any page asked for was not written.
    WorkResult UploadModPages(const std::vector<int>& pages, const ModUploadOptions& options);

  private:
    // The next free and wholly erased FLASH page from the cursor on.
    int findErasedFlash(int cursor);

    ModEditor& editor_;
    DeviceLink& link_;
    UiPort& ui_;
    bool linkLost_ = false;
    std::optional<std::uint32_t> silentAt_;  // the first word of this run that got no answer
};
