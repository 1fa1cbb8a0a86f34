#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel rom-header FILE.rom`: the "ROM Header" lines of the ROM (an empty
// line, the file-name line and the ROM information report).
int RomHeaderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
