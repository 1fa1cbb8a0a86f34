#pragma once

#include <functional>

class ContentsList;
class DeviceBusy;
class DeviceProtocol;
class FreeRomSearch;
class RomHandler;
class SrTree;
class UiPort;

// The contents list's popup menu: download or save a listed ROM, wipe listed
// SRAM pages. ("Refresh List" is the listing itself.)
class ListPopup {
  public:
    ListPopup(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy, ContentsList& list,
              RomHandler& handler, FreeRomSearch& autoFind, SrTree& tree);

    // With exactly one row selected: "Auto" off, the row's memory and ROM
    // number selected in the top bar and in the register editor's number
    // field, the "ROM Handler" tab active, then a ROM download.
    void PopDownloadClick();
    // The download, then the ROM file save dialog; nothing without exactly
    // one row selected.
    void PopSaveAsClick();
    // Overwrites the head of every selected SRAM page with FFFFh, which makes
    // it empty and free; FLASH rows are skipped and the list is not refreshed.
    void PopSRAMWipeClick();

    // The top bar's "Download" (the ROM download in ROM mode).
    std::function<void()> BtnDownloadClick;

  private:
    // The download's part; false when it did not run.
    bool downloadSelected();

    DeviceProtocol& protocol_;
    UiPort& ui_;
    DeviceBusy& busy_;
    ContentsList& list_;
    RomHandler& handler_;
    FreeRomSearch& autoFind_;
    SrTree& tree_;
};
