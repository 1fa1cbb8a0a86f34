/*
 * Prints JSON documents and prepares device texts for them.
 */
#include "cli/JsonOutput.h"

#include "model/Cp1252.h"

void PrintJson(std::ostream& out, const nlohmann::json& document) {
    // Indents by two blanks and leaves non-ASCII characters unescaped.
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::string JsonText(const std::string& cp1252) {
    std::string text = Cp1252ToUtf8(cp1252);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
