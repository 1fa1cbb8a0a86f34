#pragma once

#include <istream>
#include <optional>
#include <string>

#include "model/RomImage.h"
#include "model/SrSet.h"

// "-" as a file name: the data comes from standard input or goes to standard
// output, and --format names its kind (rom, hex or sr).
inline constexpr const char* kStandardStream = "-";

// The name whose extension says what a file operand holds: the operand
// itself, or for "-" one ending in ".FORMAT". Empty when "-" comes without a
// format or a format without "-".
std::optional<std::string> KindName(const std::string& operand, const std::string& format);

// Reads the ROM image of a .rom (all of its bytes) or .hex kind from in.
// Returns the problem for the person, empty on success.
std::string LoadRomStream(std::istream& in, const std::string& kindName, RomImage& image);
// Reads a register set in the .sr form from in; the same contract.
std::string LoadSrStream(std::istream& in, SrSet& set);
