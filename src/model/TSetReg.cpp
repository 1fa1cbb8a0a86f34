/*
 * Turns a register word into the ROM address, location and text forms the tree shows. The free
 * functions wrap the bare word in a temporary TSetReg, so the bit tests and number fields stay
 * defined in that class alone.
 */
#include "model/TSetReg.h"

#include "model/MemoryMap.h"
#include "model/TextHelpers.h"

std::uint32_t TSetReg::FlashRomAddress() const {
    return RomAddress(FlashRomNumber());
}

std::uint32_t TSetReg::SramRomAddress() const {
    return RomAddress(SramRomNumber());
}

namespace {

TSetReg Register(SettingsRegister value) {
    TSetReg reg;
    reg.Value = value;
    return reg;
}

}  // namespace

std::string SrStatusText(SettingsRegister value) {
    const TSetReg reg = Register(value);
    // FLASH must be tested first: there bits 6 and 7 are part of the ROM number, not flags. $00A
    // gives "[enabled]", and $3FF falls through to "[IO-sram]".
    if (reg.IsFlash()) return reg.IsEnabled() ? "[enabled]" : "[disabled]";
    if (reg.IsSram()) return reg.IsWriteEnabled() ? "[write enabled]" : "[write protected]";
    return reg.IsWriteEnabled() ? "[IO-flash]" : "[IO-sram]";
}

RomLocation SrLocation(SettingsRegister value) {
    const TSetReg reg = Register(value);
    // I/O registers take the SRAM branch too.
    return reg.IsFlash() ? RomLocation{MemoryType::Flash, reg.FlashRomNumber()}
                         : RomLocation{MemoryType::Sram, reg.SramRomNumber()};
}

std::string SrLocationText(SettingsRegister value) {
    const RomLocation location = SrLocation(value);
    return RomLocationTag(location.memory, location.number);
}

std::string SrHexText(SettingsRegister value) {
    std::string text = "$";
    text += Hex3(value);
    return text;
}

std::string SrBinaryText(SettingsRegister value) {
    return Bin10(value);
}

std::string SrRomAddressText(SettingsRegister value) {
    const TSetReg reg = Register(value);
    return AddressText(reg.IsFlash() ? reg.FlashRomAddress() : reg.SramRomAddress());
}
