#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mod/ModLayout.h"

// The header of a MOD1 file. Texts are Windows-1252 bytes of at most their
// field width; the bytes are the header's single-byte fields.
struct ModFile {
    std::string Format;      // 5, "MOD1"
    std::string Title;       // 50
    std::string Version;     // 10
    std::string PartNumber;  // 20
    std::string Author;      // 50
    std::string Copyright;   // 100
    std::string License;     // 200
    std::string Comments;    // 255
    std::uint8_t Category = 0;
    std::uint8_t Hardware = 0;
    std::uint8_t MemModules = 0;
    std::uint8_t XMemModules = 0;
    std::uint8_t Original = 0;
    std::uint8_t AutoUpdate = 0;
    std::uint8_t NumPages = 0;
    ModCustomHeader CustomHeader{};

    bool operator==(const ModFile&) const = default;
};

// The category and hardware codes of a device backup, and the marker byte of
// the custom headers the manager writes.
inline constexpr std::uint8_t BackupCategory = 8;
inline constexpr std::uint8_t BackupHardware = 9;
inline constexpr std::uint8_t CustomMarker = 0xA5;
// NumPages is a byte: a backup of more pages keeps its count in the custom header.
inline constexpr int MaxNumPages = 255;

// Format "MOD1", every text empty, every byte 0.
ModFile NewModHeader();

// The 729 header bytes, field by field in file order; and back. `bytes` must
// hold at least ModHeaderBytes bytes.
std::string EncodeModHeader(const ModFile& header);
ModFile DecodeModHeader(std::string_view bytes);

// Category 8 with the marker in custom byte 0: custom bytes 1 and 2 may hold
// the page count, high byte first.
bool HasBackupMarker(const ModFile& header);
// The count in custom bytes 1 and 2, high byte first.
int CustomPageCount(const ModFile& header);
// True when the page count comes from the custom header: a backup marker and
// custom bytes 1 and 2 not both 0.
bool HasCustomPageCount(const ModFile& header);
// The number of page records to read: the custom count when there is one,
// else NumPages.
int PageCount(const ModFile& header);
// Sets the number of records of a header: the custom count when the header
// carries one (NumPages then min(count, 255)), else NumPages alone.
void SetPageCount(ModFile& header, int count);
