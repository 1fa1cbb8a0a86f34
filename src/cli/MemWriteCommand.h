#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceOptions.h"

class UiPort;
class DeviceDesk;

// tarvel mem-write MEM ADDR WORD...: writes the hex words to SRAM or FLASH
// from ADDR on and reads them back.
int MemWriteCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);
int RunMemWrite(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err);
