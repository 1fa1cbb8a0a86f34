#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel mod-add FILE.mod ROM...`: appends each .rom file as a new last page,
// as the MOD tab's ROM>MOD does (name and ID/Rev from the image's analysis),
// with the fields of a new page. The MOD file's ".bak" copy is refreshed
// first. One line per added page: its "Pos" and name.
int ModAddCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
