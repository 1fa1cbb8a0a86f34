#pragma once

#include <functional>

#include "model/MemoryMap.h"
#include "work/WorkResult.h"

class AutoFind;
class ContentsList;
class DeviceBusy;
class RomHandler;
class SramWipe;
class UiPort;

// The contents list's popup menu: download or save a listed ROM, wipe listed
// SRAM pages. ("Refresh List" is the listing itself.)
class ListPopup {
  public:
    ListPopup(DeviceBusy& busy, SramWipe& wipe, ContentsList& list, RomHandler& handler,
              AutoFind& autoFind);

    // With exactly one row selected: "Auto" off, the row's memory and ROM
    // number selected in the top bar and in the register editor's number
    // field, the "ROM Handler" tab active, then a ROM download.
    WorkResult DownloadSelected(UiPort& ui);
    // The download, then the ROM file save dialog; nothing without exactly
    // one row selected.
    WorkResult SaveSelected(UiPort& ui);
    // Whether choosing a page also assigns it to the register selected in
    // the register editor (a listing row does; the device map does not).
    enum class Assign { ToSelectedRegister, Nothing };
    // "Auto" off, then the page at `location` chosen in the top bar (and,
    // with ToSelectedRegister, in the register editor's number field), the
    // "ROM Handler" tab active.
    void ChooseTarget(UiPort& ui, RomLocation location, Assign assign = Assign::ToSelectedRegister);
    // Wipes the selected SRAM pages (SramWipe); FLASH rows are skipped. A
    // wipe that wrote marks the list stale: its rows are dropped until the
    // next listing.
    WorkResult WipeSelected(UiPort& ui);

    // The top bar's "Download" (the ROM download in ROM mode).
    std::function<WorkResult(UiPort&)> Download;
    // Runs after the target is set and before the download starts, so the
    // window can show the page it is about to read.
    std::function<void()> TargetChosen;

  private:
    // The download's part; nothing when it did not run.
    WorkResult downloadSelected(UiPort& ui);

    DeviceBusy& busy_;
    SramWipe& wipe_;
    ContentsList& list_;
    RomHandler& handler_;
    AutoFind& autoFind_;
};
