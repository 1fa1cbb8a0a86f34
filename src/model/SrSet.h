#pragma once

#include <array>
#include <string>

#include "model/MemoryMap.h"
#include "model/TSetReg.h"

inline constexpr int HpPageCount = 16;
inline constexpr int BanksPerPage = 4;
inline constexpr int SrSetSize = HpPageCount * BanksPerPage;
static_assert(SrSetSize == SrSetWords);

// Index of the register of HP-41 page p (0..15), bank b (0..3) in a set, and of
// its word from the start of the set on the device.
constexpr int SrIndex(int page, int bank) {
    return page * BanksPerPage + bank;
}

// One settings register set as held in memory. Comments live only in .sr files
// and the tree, never on the device. A new set is in its reset state.
struct SrSet {
    std::array<SettingsRegister, SrSetSize> SrValues;
    std::array<std::string, SrSetSize> SrComments;

    SrSet() { SrValues.fill(DefaultSettingsRegister); }
};

// Every register back to the default, every comment empty.
void ResetSrSet(SrSet& set);

// The fixed description of each HP-41 page, shown in the tree's page nodes.
extern const std::array<const char*, HpPageCount> PageDescriptions;
