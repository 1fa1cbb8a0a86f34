#pragma once

#include <filesystem>
#include <string>

#include "model/RomImage.h"

// Loads the ROM image a file named on the command line holds: a whole .rom
// file or a .hex file (by extension, any case). Returns the problem for the
// person, empty on success.
std::string LoadRomArgument(const std::filesystem::path& name, RomImage& image);
