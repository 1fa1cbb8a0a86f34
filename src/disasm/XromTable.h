#pragma once

#include <string>
#include <vector>

#include "model/RomImage.h"

// The XROM.TXT lines of one ROM image, from its FAT: a module line naming
// the ROM by its first function, then one function line per FAT entry whose
// name lies in the page:
//   XROM 05 : DEMO
//   XROM 05,00 DEMO
// Entries pointing into another page, and names without their end mark, are
// left out. A ROM whose XROM number is above 31 (user code cannot call it) or
// whose function count is not 1..65 gives no lines.
std::vector<std::string> XromTableLines(const RomImage& image);
