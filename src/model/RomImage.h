#pragma once

#include <array>
#include <cstdint>

// Words in one ROM page.
inline constexpr std::uint32_t RomWords = 4096;

// One ROM page held in the PC: index = page offset, each word an unsigned
// 16-bit value of which the low 10 bits are an HP-41 word. The value is the
// word itself; file byte order is handled by the file readers and writers.
// A value-initialised image (RomImage{}) holds 4096 zero words.
using RomImage = std::array<std::uint16_t, RomWords>;
