#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "device/ReadAhead.h"
#include "model/MemoryMap.h"
#include "port/PageStepUi.h"

struct CheckedRead;
struct DeviceLink;

// Whole runs of words between the PC and the device for the MOD upload, the
// backup and the restore, in Blocksize pieces. The caller holds the device
// session and the access bracket. A run is never cut short by a stop request:
// the callers read it between pages. A read that did not arrive whole is
// never handed out as data.
class DevicePageIo {
  public:
    enum class Status {
        Ok,
        Failed,    // a block read without answer, a FLASH programming time-out, or
                   // (WriteChecked) a word that reads back different
        LinkLost,  // the device went away (reported once by the transport)
    };
    struct Result {
        Status status = Status::Ok;
        std::uint32_t address = 0;  // Failed: first word of the piece that failed

        bool ok() const { return status == Status::Ok; }
    };
    // Told after each piece: pieces done, pieces in all.
    using Progress = std::function<void(int done, int pieces)>;

    DevicePageIo(DeviceLink& link, UiPort& ui);

    // `count` words from `start` into words[0..count-1]; on failure `words`
    // holds nothing the caller may use.
    Result Read(MemoryType memory, std::uint32_t start, int count, std::uint16_t* words,
                const Progress& progress = {});
    // words[0..count-1] to `start` on: SRAM written, FLASH programmed.
    // The 16 head words of ROM page `page` into head[0..15], as Read would
    // give them. A scan asks its pages in rising order up to lastPage; with
    // fast transfers the heads are read ahead, 1, 2, 4 ... up to 64 pages at
    // once, so the device must not change under the scan.
    Result ReadHead(MemoryType memory, int page, int lastPage, std::uint16_t* head);
    Result Write(MemoryType memory, std::uint32_t start, int count, const std::uint16_t* words);
    // Write, then the run read back: an SRAM write brings no answer, so only
    // the words read back show that they arrived. Failed names the first word
    // that differs, or the piece that could not be read.
    Result WriteChecked(MemoryType memory, std::uint32_t start, int count,
                        const std::uint16_t* words);
    // The first word of the run that does not read FFFFh, in `notErased`
    // (empty when the whole run is erased). Only meaningful when Ok.
    Result FindNotErased(MemoryType memory, std::uint32_t start, int count,
                         std::optional<std::uint32_t>& notErased, const Progress& progress = {});

  private:
    Result resultOf(const CheckedRead& read, std::uint32_t start) const;

    DeviceLink& link_;
    PageStepUi ui_;
    ReadAhead ahead_;
};
