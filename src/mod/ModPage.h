#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mod/ModImagePacking.h"
#include "mod/ModLayout.h"

// One page record of a MOD1 file. The image stays packed; UnpackImage gives
// its words.
struct ModPage {
    std::string Name;       // 20, ROM image name
    std::string IdRev;      // 9, ROM ID and revision
    std::uint8_t Page = 0;  // placement code
    std::uint8_t PageGroup = 0;
    std::uint8_t Bank = 0;
    std::uint8_t BankGroup = 0;
    std::uint8_t Ram = 0;
    std::uint8_t WriteProtect = 0;
    std::uint8_t Fat = 0;
    PackedImage Image{};
    ModCustomHeader CustomHeader{};

    bool operator==(const ModPage&) const = default;
};

inline constexpr std::size_t ModPageNameWidth = 20;
inline constexpr std::size_t ModPageIdRevWidth = 9;

// Page types in custom byte 1 of a record the manager wrote from the device.
// Bits: 0 SRAM, 1 FLASH, 2 ROM page, 3 settings register page.
inline constexpr std::uint8_t SramRomPage = 5;
inline constexpr std::uint8_t FlashRomPage = 6;
inline constexpr std::uint8_t SramSrPage = 9;
inline constexpr std::uint8_t FlashSrPage = 10;
// Custom byte 2 of a ROM page that was empty when it was saved.
inline constexpr std::uint8_t EmptyPageRomNumber = 255;

// Empty texts, page code 0, groups and bank 0, RAM and write protect off,
// FAT on, image and custom bytes 0.
ModPage NewModPage();

// The 5188 record bytes in file order; and back. `bytes` must hold at least
// ModPageBytes bytes.
std::string EncodeModPage(const ModPage& page);
ModPage DecodeModPage(std::string_view bytes);
