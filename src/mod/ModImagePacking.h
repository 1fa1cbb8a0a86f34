#pragma once

#include <array>
#include <cstdint>

#include "mod/ModLayout.h"
#include "model/RomImage.h"

// A page image as a MOD record stores it. Four words w0..w3 become five bytes:
//   b0 = w0 bits 0-7
//   b1 = w0 bits 8-9 in bits 0-1, w1 bits 0-5 in bits 2-7
//   b2 = w1 bits 6-9 in bits 0-3, w2 bits 0-3 in bits 4-7
//   b3 = w2 bits 4-9 in bits 0-5, w3 bits 0-1 in bits 6-7
//   b4 = w3 bits 2-9
using PackedImage = std::array<std::uint8_t, PackedImageBytes>;

// Only the low 10 bits of each word are stored.
PackedImage PackImage(const RomImage& words);
// The exact inverse; every word is at most 0x3FF.
RomImage UnpackImage(const PackedImage& bytes);

// Word 0 of a packed image (the XROM number), from its first two bytes.
std::uint16_t PackedWord0(const PackedImage& bytes);
