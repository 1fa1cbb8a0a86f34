#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/FileIo.h"
#include "sim/SimConfig.h"
#include "sim/SimCpldRows.h"
#include "sim/SimWordArray.h"

// The simulated board's memories, and the CPLD rows a play changed, on disk.
//
// Layout, all numbers little-endian:
//   offset  0  8 bytes  magic "TVSIMIMG"
//           8  u32      format version, 1
//          12  u8       FLASH chip: 0 top boot, 1 bottom boot, 2 absent
//          13  u8       SRAM: 0 single, 1 double
//          14  u16      0
//          16  u32      SRAM words S (524288 single, 1048576 double)
//          20  u32      FLASH words F (1048576)
//          24  S x u16  SRAM cells from address 0
//              F x u16  FLASH cells from address 0
// then, only when a CPLD row differs from what the firmware left there (see
// SimCpldRows), the rows that do:
//              8 bytes  magic "CPLDROWS"
//              u32      row count R, 1..512
//              R x      u16 row address (rising, below 512), u16 0, and 64
//                       bytes: the row's bit k in bit k mod 8 of byte k div 8,
//                       bits 498 and up 0
// so an image of an unchanged CPLD is the memories alone, and a program that
// knows no rows refuses an image that has some rather than losing them.
// Anything else (short, long, other magic or version, sizes that do not fit
// the flags, rows out of order or with bits beyond the data) is rejected as a
// whole.
//
// An image's cells are views: of the caller's words to encode, of the file's
// own bytes when loaded (kept by `storage`, which drops them when the last
// copy of the image ends).
struct SimImage {
    FlashBoot flash = FlashBoot::Top;
    bool doubleSram = true;
    std::span<const std::uint16_t> sram;
    std::span<const std::uint16_t> flashCells;
    std::shared_ptr<const void> storage;
    SimCpldRows::Changed cpldRows;
};

// False with a reason in error when the file cannot be read (only a regular
// file is) or is not a valid image; image is then untouched. The file is
// mapped, not copied: load only an image this program holds locked, and let
// the image end once its cells are taken.
bool loadSimImage(const std::string& path, SimImage& image, std::string& error);
// The file's bytes for image.
std::string encodeSimImage(const SimImage& image);
// The file's bytes for a board's memories and CPLD rows.
std::string encodeSimImage(FlashBoot flash, bool doubleSram, const SimWordArray& sram,
                           const SimWordArray& flashCells, const SimCpldRows& cpldRows);
// The file at path holds exactly bytes (false when it cannot be read).
bool simImageFileHolds(const std::string& path, const std::string& bytes);
// Writes bytes (an encoded image) through the safe-write helper with the given
// calls: a synced temporary file beside path, renamed over path, so a crash
// never leaves a half-written image behind; error is empty on success.
bool saveSimImage(const std::string& path, const std::string& bytes, const FileWriteCalls& calls,
                  std::string& error);
