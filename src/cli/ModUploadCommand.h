#pragma once

#include <ostream>
#include <string>
#include <vector>

class DeviceDesk;

// `tarvel mod-upload FILE.mod POS... --option 0|1|2 [sram|flash [PAGE]] [--yes]`:
// places the given pages on the connected Tarvel as the MOD tab's upload does.
// Option 0 fills the free pages of the memory named (SRAM unless "flash"),
// option 1 follows each page's RAM flag, option 2 puts backup pages back where
// they came from. A PAGE number uploads only the first page there, by hand.
// Without --yes the question is answered No.
int ModUploadCommand(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);
