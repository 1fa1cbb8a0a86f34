#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel xrom-table ROM...`: XROM.TXT lines built from the FATs of the ROM
// images (.rom or .hex), so that people can make the file from the modules
// they own: `tarvel xrom-table *.rom > XROM.TXT`. A file that cannot be read
// is reported on err and the others still run.
int XromTableCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
