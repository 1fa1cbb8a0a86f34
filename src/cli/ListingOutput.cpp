/*
 * Writes listing lines in order, decoding each to UTF-8 before TerminalText sees it.
 */
#include "cli/ListingOutput.h"

#include "cli/TerminalText.h"
#include "model/Cp1252.h"

void WriteListing(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << TerminalText(Cp1252ToUtf8(line)) << '\n';
}
