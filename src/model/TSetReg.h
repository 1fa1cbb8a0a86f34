#pragma once

#include <cstdint>
#include <string>

#include "model/MemoryMap.h"

// A settings register word: the low 10 bits say how the HP-41 sees one page
// and bank. Each flag is active when its bit is 0:
//   bit 9       0 = enabled
//   bit 8       0 = FLASH page, 1 = SRAM or I/O page
//   bit 7       (bit 8 set) 0 = SRAM ROM page, 1 = I/O page
//   bit 6       (bit 8 set) SRAM page: 0 = write enabled;
//               I/O page: 0 = the I/O page lies in FLASH, 1 = in SRAM
//   bits 0..7   (bit 8 clear) FLASH ROM number 0..255
//   bits 0..5   (bit 8 set) SRAM ROM number 0..63
// In a FLASH register bits 6 and 7 belong to the ROM number, so changing bit 8
// alone reinterprets them.
using SettingsRegister = std::uint16_t;

inline constexpr SettingsRegister SettingsRegisterMask = 0x3FF;
// Disabled I/O page in SRAM, SRAM ROM 63: also the low 10 bits of erased FLASH.
inline constexpr SettingsRegister DefaultSettingsRegister = 0x3FF;

// The register object each node of the settings register tree carries: one per
// page node (Value stays at the default and never reaches the device) and one
// per bank node.
class TSetReg {
  public:
    SettingsRegister Value = DefaultSettingsRegister;
    std::uint8_t Page = 0;  // HP-41 page 0..15
    std::uint8_t Bank = 0;  // 0..3; 0 for a page node
    std::string Comment;    // the register's comment, or the page description

    bool IsEnabled() const { return !(Value & EnableBit); }
    bool IsFlash() const { return !(Value & FlashBit); }
    // Meaningful only when !IsFlash().
    bool IsSram() const { return !(Value & SramBit); }
    // Meaningful only when !IsFlash(); for an I/O page: it lies in FLASH.
    bool IsWriteEnabled() const { return !(Value & WriteProtectBit); }

    void SetEnabled(bool flag) { SetActiveLow(EnableBit, flag); }
    void SetFlash(bool flag) { SetActiveLow(FlashBit, flag); }
    void SetSram(bool flag) { SetActiveLow(SramBit, flag); }
    void SetWriteEnabled(bool flag) { SetActiveLow(WriteProtectBit, flag); }

    int FlashRomNumber() const { return Value & FlashRomBits; }
    int SramRomNumber() const { return Value & SramRomBits; }
    int RomNumber() const { return IsFlash() ? FlashRomNumber() : SramRomNumber(); }
    std::uint32_t FlashRomAddress() const;
    std::uint32_t SramRomAddress() const;

    void SetFlashRomNumber(int n) { SetField(FlashRomBits, n); }
    void SetSramRomNumber(int n) { SetField(SramRomBits, n); }
    void SetValue(int n) { Value = static_cast<SettingsRegister>(n & SettingsRegisterMask); }

    static constexpr SettingsRegister EnableBit = 0x200;
    static constexpr SettingsRegister FlashBit = 0x100;
    static constexpr SettingsRegister SramBit = 0x080;
    static constexpr SettingsRegister WriteProtectBit = 0x040;
    static constexpr SettingsRegister FlashRomBits = 0x0FF;
    static constexpr SettingsRegister SramRomBits = 0x03F;

  private:
    void SetActiveLow(SettingsRegister bit, bool active) {
        Value = static_cast<SettingsRegister>(active ? Value & ~bit : Value | bit);
    }
    void SetField(SettingsRegister bits, int n) {
        Value = static_cast<SettingsRegister>((Value & ~bits) | (n & bits));
    }
};

// Text forms of a register, as the tree shows them.

// FLASH: "[enabled]" / "[disabled]"; SRAM: "[write enabled]" / "[write
// protected]"; I/O: "[IO-flash]" / "[IO-sram]". Only the FLASH form shows the
// enable bit.
std::string SrStatusText(SettingsRegister reg);
// The location tag of the page it selects: "FL-nnn", or "SR-nnn" for SRAM and
// I/O registers.
// The page a register points at, and its tag ("FL-010", "SR-003").
RomLocation SrLocation(SettingsRegister reg);
std::string SrLocationText(SettingsRegister reg);
std::string SrHexText(SettingsRegister reg);         // "$3FF"
std::string SrBinaryText(SettingsRegister reg);      // "1111111111", bit 9 first
std::string SrRomAddressText(SettingsRegister reg);  // "$3F000"
