#pragma once

#include <string>

#include "model/RomImage.h"

class SimulatedTarvel;

// The simulated Tarvel that `--simulate` without a file name runs on: its
// image lives in the user's data folder, and when it is created there for the
// first time it holds the demo ROM, so a newcomer's first listing, download,
// verify and disassembly show something.

// $XDG_DATA_HOME/tarvel-manager/simulated-tarvel.img (default
// ~/.local/share/...); empty when neither variable gives an absolute folder.
std::string DefaultSimImagePath();

// FLASH page and SRAM page that receive the demo ROM in a new default image.
inline constexpr int kDemoFlashPage = 10;
inline constexpr int kDemoSramPage = 3;

// Writes the image into FLASH page 10 and SRAM page 3 of the simulator.
void PlaceDemoRom(SimulatedTarvel& device, const RomImage& demo);
