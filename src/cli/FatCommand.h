#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel fat FILE.rom`: the "List FAT" lines of the ROM (an empty line, the
// heading, one line per FAT entry).
int FatCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
