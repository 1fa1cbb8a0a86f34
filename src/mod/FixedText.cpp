/*
 * Converts between zero-padded record fields and strings, dropping the zeros on reading and
 * restoring the width on writing.
 */
#include "mod/FixedText.h"

#include <algorithm>

std::string ReadFixedText(std::string_view field) {
    std::string text;
    std::copy_if(field.begin(), field.end(), std::back_inserter(text),
                 [](char c) { return c != '\0'; });
    return text;
}

void WriteFixedText(std::string& out, std::size_t width, std::string_view text) {
    const std::size_t used = std::min(width, text.size());
    out.append(text.substr(0, used));
    // Width 8 with "ABC" appends five zeros; a text of 8 or more appends none.
    out.append(width - used, '\0');
}
