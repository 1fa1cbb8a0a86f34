#pragma once

#include <ostream>
#include <string>
#include <vector>

struct DataPathEnvironment;

// `tarvel disasm FILE.rom [--upper FILE2.rom] [--base 0-F] [--mnemonics
// jda|hp|zencode|skd41] [--no-fat] [--no-comments] [--no-labels]
// [--no-skip-nops] [--mainframe-labels] [--no-label-files]`: the Lister's
// text of the ROM, one listing line per output line. Options not given take
// the preferences' defaults (never the user's settings file) and base page
// A, so the output depends only on the command line and the label files.
// --upper lists FILE2.rom as the upper page of an 8K ROM.
int DisasmCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with the label files looked up in env's folders.
int RunDisasm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const DataPathEnvironment& env);
