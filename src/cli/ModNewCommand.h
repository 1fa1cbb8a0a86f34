#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel mod-new [--yes] FILE.mod`: writes the header of a new MOD file with
// no pages (729 bytes). An existing file is replaced only with --yes.
int ModNewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
