#pragma once

#include <string>
#include <string_view>

// The text without leading and trailing blanks and tabs.
std::string TrimBlanks(std::string_view text);
