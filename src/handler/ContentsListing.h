#pragma once

#include <functional>
#include <optional>
#include <string>

#include "handler/ContentsList.h"
#include "model/MemoryMap.h"

class DeviceBusy;
class DeviceProtocol;
class UiPort;

// The "ListTarv" button: reads the head of every FLASH page 0..255 and every
// SRAM page 0..63 and lists each page that holds an HP-41 ROM with its XROM
// number, name, revision, function count and location tag.
//
// Traffic: one 16-word block read per page; a ROM page costs two more, its
// four revision words and up to 20 words of its first function's name.
class ContentsListing {
  public:
    static constexpr int kFlashPages = 256;
    static constexpr int kSramPages = 64;

    ContentsListing(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy, ContentsList& list);

    // Refills the list in scan order (FLASH, then SRAM). Does nothing while
    // another device workflow runs.
    void BtnContentsClick();

    // Runs after a listing so the settings register tree shows the listed ROMs.
    std::function<void()> RefreshSrTree;

  private:
    // The row of a page from its head, or none when the head is empty or not
    // an HP-41 ROM's. A head that could not be read is judged on what the
    // block buffer held.
    std::optional<ContentsRow> rowFor(MemoryType memory, int page, PageHead head);
    std::string readName(MemoryType memory, std::uint32_t base, std::uint16_t hi, std::uint16_t lo);

    DeviceProtocol& protocol_;
    UiPort& ui_;
    DeviceBusy& busy_;
    ContentsList& list_;
};
