#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The text without leading and trailing blanks and tabs.
std::string TrimBlanks(std::string_view text);

// Appends the parts in order. Listing lines are built by appending rather than
// by chains of "literal" + text, which some optimised builds warn about.
void Append(std::string& text, std::initializer_list<std::string_view> parts);
