/*
 * Decodes text one code point at a time and re-encodes it with control characters replaced by
 * visible ones.
 */
#include "cli/TerminalText.h"

#include "model/Utf8.h"

namespace {

constexpr char32_t ControlPictures = 0x2400;
constexpr char32_t DeletePicture = 0x2421;
constexpr char32_t Replacement = 0xFFFD;

char32_t Visible(char32_t cp) {
    // ESC, 0x1B, becomes U+241B.
    if (cp < 0x20) return ControlPictures + cp;
    if (cp == 0x7F) return DeletePicture;
    if (cp >= 0x80 && cp <= 0x9F) return Replacement;
    return cp;
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // The loop relies on DecodeUtf8 moving pos forward on malformed bytes too.
        AppendUtf8(out, DecodeUtf8(utf8, pos, cp) ? Visible(cp) : Replacement);
    }
    return out;
}
