#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel mod-delete FILE.mod POS...`: deletes the pages whose "Pos" is given,
// through the same one-step rewrite as the MOD tab (in a backup the custom
// page count follows). The MOD file's ".bak" copy is refreshed first. Every
// position must name a page, else nothing is deleted.
int ModDeleteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
