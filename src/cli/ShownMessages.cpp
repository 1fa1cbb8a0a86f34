/*
 * Keeps lower-cased copies of messages; lookups fold their text the same way, which makes the
 * prefix comparison ignore case.
 */
#include "cli/ShownMessages.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void ShownMessages::add(const std::string& text) {
    lowered_.push_back(Lower(text));
}

bool ShownMessages::has(const std::string& text) const {
    const std::string wanted = Lower(text);
    // With "verify failed at page 3" stored, "Verify failed" is found, but not the reverse.
    return std::any_of(lowered_.begin(), lowered_.end(),
                       [&](const std::string& shown) { return shown.starts_with(wanted); });
}
