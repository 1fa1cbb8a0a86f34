#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "mod/ModFile.h"
#include "mod/ModLayout.h"
#include "mod/ModPage.h"
#include "model/MemoryMap.h"

// What the custom bytes of a record the manager wrote from the device say
// about it. Byte 0 is CustomMarker; byte 1 the page type (SramRomPage and the
// others: bit 0 SRAM, bit 1 FLASH, bit 2 ROM page, bit 3 settings register
// page); byte 2 the ROM number, EmptyPageRomNumber for a ROM page saved
// empty, 0 for a settings register page.
//
// Bytes 3 to 19 are the erased map: byte 3 is 'E' when the map is present,
// bytes 4 to 19 hold one bit per block of 32 words (block b in bit b % 8 of
// byte 4 + b / 8) that read FFFFh on the device, every word of it. The format
// keeps 10 bits a word, so without the map an erased word could not be told
// from a word that holds $3FF. Files without the map hold 0 in those bytes.
struct BackupRecord {
    static constexpr std::uint8_t kFlashBit = 0x02;
    static constexpr std::uint8_t kRomBit = 0x04;
    static constexpr std::uint8_t kSrBit = 0x08;
    static constexpr std::uint8_t kErasedMapTag = 'E';
    static constexpr std::size_t kErasedMapTagByte = 3;
    static constexpr std::size_t kErasedMapFirstByte = 4;
    static constexpr int kErasedBlockWords = 32;
    static constexpr int kErasedMapBlocks = 128;  // a whole 4096-word page

    // Null unless byte 0 is the marker.
    static std::optional<BackupRecord> From(const ModCustomHeader& custom);

    std::uint8_t type = 0;
    std::uint8_t romNumber = 0;

    MemoryType memory() const {
        return (type & kFlashBit) != 0 ? MemoryType::Flash : MemoryType::Sram;
    }
    bool isRomPage() const { return (type & kRomBit) != 0; }
    bool isSrPage() const { return (type & kSrBit) != 0; }
    // A ROM page that was empty when it was saved: where it came from is lost.
    bool savedEmpty() const { return isRomPage() && romNumber == EmptyPageRomNumber; }
};

// Marks the erased map into `custom` for the words a record was made from.
void MarkErasedBlocks(std::span<const std::uint16_t> words, ModCustomHeader& custom);

// True when the record's map says word `index` read erased and the record
// agrees: every word of its block in `saved` (the record's words) is $3FF,
// what an erased block packs to. A map that travelled with custom bytes into
// a record made from other words is not trusted. False for files without
// the map.
bool WordSavedErased(const ModCustomHeader& custom, std::span<const std::uint16_t> saved,
                     int index);

// The words a restore writes: the record's words, erased blocks (as
// WordSavedErased tells) as FFFFh.
void ApplyErasedBlocks(const ModCustomHeader& custom, std::span<std::uint16_t> words);

// The first word where the device does not hold what the record can tell:
// the low 10 bits of each word (all the format keeps), and FFFFh where the
// map says erased. Empty when they agree.
std::optional<int> FirstBackupDifference(const ModCustomHeader& custom,
                                         std::span<const std::uint16_t> saved,
                                         std::span<const std::uint16_t> device);
