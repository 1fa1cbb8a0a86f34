#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/MemoryMap.h"

// The arguments device commands share, read strictly: anything else is a
// usage error.

// A command's arguments with its flags taken out.
struct CommandLine {
    std::vector<std::string> operands;
    bool yes = false;    // --yes, when the command takes it
    bool json = false;   // --json: one JSON document instead of the text
    std::string format;  // --format KIND: what "-" reads or writes
    std::vector<std::string> unknownOptions;
};
// Splits args; "--yes" counts as a flag only when the command takes it,
// "--json" and "--format KIND" always (the parser hands them only to the
// commands that take them).
CommandLine SplitCommandLine(const std::vector<std::string>& args, bool takesYes);

// "sram" or "flash" (any case).
std::optional<MemoryType> ParseMemoryArgument(const std::string& text);
// Decimal digits only, 0..maximum.
std::optional<int> ParseNumberArgument(const std::string& text, int maximum);
// Hexadecimal digits, optionally after "$" or "0x", no larger than maximum:
// how addresses, counts and words of device memory are written.
std::optional<std::uint32_t> ParseHexArgument(const std::string& text, std::uint32_t maximum);
// A word address: ParseHexArgument up to FFFFFh.
std::optional<std::uint32_t> ParseAddressArgument(const std::string& text);

// ".rom", ".sr" and so on, in lower case.
std::string LowerExtension(const std::string& name);
