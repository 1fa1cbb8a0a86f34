/*
 * Lays out the EEPROM image as bytes, packs it into little-endian words and seals it with a
 * checksum over the words before the last. The image is built once in the constructor; afterwards
 * it is only read.
 */
#include "usbchip/UsbChipEeprom.h"

#include <vector>

namespace {

constexpr std::size_t kStringsStart = 0x18;
constexpr std::size_t kBytes = UsbChipEeprom::kWords * 2;
constexpr std::size_t kChecksumAt = kBytes - 2;

}  // namespace

UsbChipEeprom::UsbChipEeprom(std::uint16_t vendor, std::uint16_t product, std::uint16_t release,
                             std::uint8_t maxPower, const std::string& manufacturer,
                             const std::string& productText, const std::string& serial) {
    std::vector<std::uint8_t> bytes(kBytes, 0);
    const auto put16 = [&](std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put16(0x02, vendor);
    put16(0x04, product);
    put16(0x06, release);
    bytes[0x08] = 0x80;
    bytes[0x09] = maxPower;
    bytes[0x0A] = 0x08;
    put16(0x0C, 0x0200);
    bytes[0x14] = 0x46;
    // The strings are cut where they would reach the checksum.
    std::size_t at = kStringsStart;
    const std::string* texts[] = {&manufacturer, &productText, &serial};
    for (std::size_t i = 0; i < 3; ++i) {
        // Room counts 16-bit units: (126 - 24) / 2 = 51 for the first string, one of them for its
        // header, so at most 50 characters.
        const std::size_t room = (kChecksumAt - at) / 2;
        // A string without room for its header keeps offset and length 0.
        if (room == 0) break;
        const std::size_t chars = std::min(texts[i]->size(), room - 1);
        const auto length = static_cast<std::uint8_t>(2 + 2 * chars);
        // at stays below 126, so bit 7 is free for the flag; the first string gives 0x98.
        bytes[0x0E + 2 * i] = static_cast<std::uint8_t>(0x80 | at);
        bytes[0x0F + 2 * i] = length;
        bytes[at] = length;
        bytes[at + 1] = 0x03;
        for (std::size_t c = 0; c < chars; ++c) {
            put16(at + 2 + 2 * c, static_cast<unsigned char>((*texts[i])[c]));
        }
        at += length;
    }
    for (std::size_t w = 0; w < kWords; ++w) {
        words_[w] = static_cast<std::uint16_t>(bytes[2 * w] | bytes[2 * w + 1] << 8);
    }
    // Must come after the other words are filled in.
    words_[kWords - 1] = Checksum(words_);
}

std::uint16_t UsbChipEeprom::Checksum(const std::array<std::uint16_t, kWords>& words) {
    std::uint16_t checksum = 0xAAAA;
    // Stops before the checksum's own word. A first word of 0 turns AAAA into 5555.
    for (std::size_t w = 0; w + 1 < kWords; ++w) {
        checksum = static_cast<std::uint16_t>(checksum ^ words[w]);
        checksum = static_cast<std::uint16_t>(checksum << 1 | checksum >> 15);
    }
    return checksum;
}
