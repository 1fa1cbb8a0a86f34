#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

// Prints one JSON document of --json on out, indented, with a final newline.
// Texts must be UTF-8; a stray byte is replaced rather than failing the
// command.
void PrintJson(std::ostream& out, const nlohmann::json& document);

// A device text (Windows-1252, trailing blanks of the status bar dropped) as
// a JSON string.
std::string JsonText(const std::string& cp1252);
