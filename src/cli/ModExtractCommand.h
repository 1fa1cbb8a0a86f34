#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel mod-extract [--yes] FILE.mod POS OUT.rom|OUT.sr`: the page whose
// "Pos" is POS into a .rom file, or its words 0..255 as the four settings
// register sets into "<base>_sr0.sr" to "<base>_sr3.sr" named as the MOD tab
// names them. An existing file is replaced only with --yes.
int ModExtractCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
