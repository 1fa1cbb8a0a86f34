#pragma once

#include <memory>
#include <string>

#include "model/RomImage.h"
#include "sim/SimConfig.h"

class Clock;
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

// The simulator every program runs on for --simulate: when config names the
// default image and that image is not there yet, its folder is made and the
// new image gets the demo ROM (from the data files). Any other image is
// loaded, or starts empty, as the simulator does.
std::unique_ptr<SimulatedTarvel> OpenSimulatedTarvel(Clock& clock, const SimConfig& config);
