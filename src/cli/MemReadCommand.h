#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class UiPort;
class DeviceDesk;

// tarvel mem-read MEM ADDR [COUNT]: COUNT words (hex, default 100h) of SRAM
// or FLASH from ADDR on, one line per 16 words: the Hex5 address of the line,
// then the words as Hex4.
int MemReadCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);
int RunMemRead(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);
