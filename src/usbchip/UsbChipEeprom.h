#pragma once

#include <array>
#include <cstdint>
#include <string>

// The chip's configuration EEPROM, a 93C46 of 64 16-bit words, as FTDI's
// FT2232C data sheet and application note AN_121 ("Accessing The EEPROM
// Area Of FTDI Devices") lay it out:
//   byte 00/01  channel A / B interface type and driver (0: UART, D2XX)
//   02..07      vendor, product, release (little-endian words)
//   08          configuration attributes (80h: bus powered)
//   09          maximum current in units of 2 mA
//   0A          chip options (08h: use the serial number string)
//   0C..0D      USB version, 0200h
//   0E/0F 10/11 12/13  byte offset (ORed with 80h) and byte length of the
//               manufacturer, product and serial number string descriptors
//   14          EEPROM type (46h: 93C46)
//   18..        the three string descriptors (length, 03h, UTF-16LE text)
//   7E/7F       checksum: start AAAAh, for each earlier word w:
//               c = rotate-left-1(c XOR w)
// Word addresses wrap at 64, as the 93C46's six address bits do; a read of
// 128 words therefore shows the image twice, which is how readers tell a
// 93C46 from larger parts.
class UsbChipEeprom {
  public:
    static constexpr int kWords = 64;

    UsbChipEeprom(std::uint16_t vendor, std::uint16_t product, std::uint16_t release,
                  std::uint8_t maxPower, const std::string& manufacturer,
                  const std::string& productText, const std::string& serial);

    std::uint16_t word(std::uint16_t address) const { return words_[address % kWords]; }
    static std::uint16_t Checksum(const std::array<std::uint16_t, kWords>& words);

  private:
    std::array<std::uint16_t, kWords> words_{};
};
