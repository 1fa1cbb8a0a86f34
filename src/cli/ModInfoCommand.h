#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel mod-info FILE.mod`: the header as "Name: value" lines (list fields
// with their list texts), PageCount and the custom-header interpretation, then
// one line per page with the four cells of its list row separated by tabs,
// followed by the page view's labels indented by two blanks. Reads only. A
// damaged file: the pages that could be read, then the problem on err and
// ExitFailure.
int ModInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
