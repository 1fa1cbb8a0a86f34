#pragma once

#include <functional>
#include <optional>
#include <string>

#include "handler/ContentsList.h"
#include "model/MemoryMap.h"
#include "work/WorkResult.h"

class DeviceBusy;
class ReadAhead;
class UiPort;
struct DeviceLink;

// The "ListTarv" button: reads the head of every FLASH page 0..255 and every
// SRAM page 0..63 and lists each page that holds an HP-41 ROM with its XROM
// number, name, revision, function count and location tag.
//
// Traffic: one 16-word block read per page; a ROM page costs two more, its
// four revision words and up to 20 words of its first function's name.
// A read that does not arrive ends the scan there with one warning (the rows
// before it stay listed); a stop request ends it after the current page.
// With fast transfers the heads come in exchanges of 1, 2, 4 ... up to 64
// pages, each followed by one for the revisions and names of those among them
// that hold ROMs; the rows, texts and status are the same.
class ContentsListing {
  public:
    static constexpr int kFlashPages = 256;
    static constexpr int kSramPages = 64;

    ContentsListing(DeviceLink& link, DeviceBusy& busy);

    // Refills `list` in scan order (FLASH, then SRAM), with the pages of
    // random contents noted beside the rows. Refused while other
    // device work runs; the list is then left as it was.
    WorkResult ListContents(UiPort& ui, ContentsList& list);

  private:
    // The row of a page from its head, or none when the head is empty or not
    // an HP-41 ROM's. Sets `silentAt` when a read of the row did not arrive.
    std::optional<ContentsRow> rowFor(MemoryType memory, int page, PageHead head,
                                      std::optional<std::uint32_t>& silentAt);
    std::string readName(MemoryType memory, std::uint32_t base, std::uint16_t hi, std::uint16_t lo,
                         std::optional<std::uint32_t>& silentAt);
    // Reads ahead the heads of pages from first on, as many as the read-ahead
    // takes at a time but none beyond last, then the words the rows of those
    // holding ROMs need.
    void readAhead(ReadAhead& ahead, MemoryType memory, int first, int last);
    // A block read whose failure is noted in silentAt.
    bool read(MemoryType memory, std::uint32_t start, int count,
              std::optional<std::uint32_t>& silentAt);

    DeviceLink& link_;
    DeviceBusy& busy_;
    ReadAhead* ahead_ = nullptr;  // the running listing's
};
