/*
 * Packs the ten-bit words of a page image into bytes and unpacks them again, one group of four
 * words and five bytes at a time. Groups do not depend on each other: group g covers words 4g to
 * 4g+3 and bytes 5g to 5g+4.
 */
#include "mod/ModImagePacking.h"

PackedImage PackImage(const RomImage& words) {
    PackedImage bytes{};
    for (std::size_t g = 0; g < RomWords / 4; ++g) {
        // The masks keep stray high bits of one word out of its neighbour's bits. For w0 = 0x123
        // and w1 = 0x2AB, b0 is 0x23, b1 is 0xAD and the low half of b2 is 0xA.
        const unsigned w0 = words[4 * g] & 0x3FF;
        const unsigned w1 = words[4 * g + 1] & 0x3FF;
        const unsigned w2 = words[4 * g + 2] & 0x3FF;
        const unsigned w3 = words[4 * g + 3] & 0x3FF;
        std::uint8_t* b = &bytes[5 * g];
        b[0] = static_cast<std::uint8_t>(w0 & 0xFF);
        b[1] = static_cast<std::uint8_t>((w0 >> 8) | ((w1 & 0x3F) << 2));
        b[2] = static_cast<std::uint8_t>((w1 >> 6) | ((w2 & 0x0F) << 4));
        b[3] = static_cast<std::uint8_t>((w2 >> 4) | ((w3 & 0x03) << 6));
        b[4] = static_cast<std::uint8_t>(w3 >> 2);
    }
    return bytes;
}

RomImage UnpackImage(const PackedImage& bytes) {
    RomImage words{};
    for (std::size_t g = 0; g < RomWords / 4; ++g) {
        const std::uint8_t* b = &bytes[5 * g];
        words[4 * g] = static_cast<std::uint16_t>((b[1] & 0x03) << 8 | b[0]);
        words[4 * g + 1] = static_cast<std::uint16_t>((b[2] & 0x0F) << 6 | (b[1] & 0xFC) >> 2);
        words[4 * g + 2] = static_cast<std::uint16_t>((b[3] & 0x3F) << 4 | (b[2] & 0xF0) >> 4);
        words[4 * g + 3] = static_cast<std::uint16_t>(b[4] << 2 | (b[3] & 0xC0) >> 6);
    }
    return words;
}

std::uint16_t PackedWord0(const PackedImage& bytes) {
    return static_cast<std::uint16_t>((bytes[1] & 0x03) << 8 | bytes[0]);
}
