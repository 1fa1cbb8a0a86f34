#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class Workbench;

// Opens the device for one diagnostics command and hands the connected
// workbench to `work`: the Tarvel on USB, or with a leading
// "--simulate=IMAGE" argument (taken off args) the simulated Tarvel kept in
// IMAGE; "--serial=SN", "--trace=FILE" and "-v" may follow it, as before the
// other device commands. Returns work's exit status, or ExitFailure when no
// Tarvel can be used.
int RunWithDiagDevice(const std::string& command, std::vector<std::string> args, std::ostream& out,
                      std::ostream& err,
                      const std::function<int(Workbench&, const std::vector<std::string>&)>& work);

#include <cstdint>
#include <optional>

#include "model/MemoryMap.h"

// A whole argument of hex digits (an optional "$" first) no larger than max.
std::optional<std::uint32_t> ParseHexArgument(const std::string& text, std::uint32_t max);
