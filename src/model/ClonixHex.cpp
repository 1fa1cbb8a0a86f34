/*
 * Turns the text of a HEX file into the words of a ROM image. The file variant only reads the text
 * and passes it on. The text variant looks for the marker line, then decodes that line and those
 * after it into a local image, which is copied to the caller's at the end.
 */
#include "model/ClonixHex.h"

#include <algorithm>

#include "model/TextHelpers.h"

namespace {

constexpr const char* Marker = ":10200000";
constexpr std::size_t RecordPrefix = 9;  // ":" + count + address + type
constexpr std::size_t WordsPerLine = 8;

// The next data byte of a record, 0 when the record has no more.
unsigned NextByte(std::string& record) {
    bool ok = false;
    const unsigned char byte = ParseHexByte(record, ok);
    return ok ? byte : 0;
}

}  // namespace

FileResult ImportClonixHex(const std::filesystem::path& name, RomImage& image) {
    std::string text;
    FileResult result;
    result.message = ReadWholeFile(name, MaxTextFileBytes, text);
    if (!result.ok()) return result;
    return ImportClonixHexText(text, image);
}

FileResult ImportClonixHexText(std::string_view text, RomImage& image) {
    FileResult result;
    std::string_view rest = text;
    std::string_view line;
    bool marked = false;
    while (!marked && !rest.empty()) {
        line = TakeLine(rest);
        marked = line.find(Marker) != std::string_view::npos;
    }
    if (!marked) {
        result.message = "Wrong HEX file";
        return result;
    }
    RomImage loaded{};
    for (std::size_t n = 0; n < RomWords / WordsPerLine; ++n) {
        // The marker line is already taken, so record 0 is decoded even when no text follows it.
        if (n > 0 && rest.empty()) break;
        if (n > 0) line = TakeLine(rest);
        std::string record(line.substr(std::min(RecordPrefix, line.size())));
        for (std::size_t j = 0; j < WordsPerLine; ++j) {
            // Read in its own statement because the operands of | have no fixed order: bytes 01
            // and 2C must give 0x012C.
            const unsigned high = NextByte(record);
            loaded[n * WordsPerLine + j] = static_cast<std::uint16_t>(high << 8 | NextByte(record));
        }
    }
    image = loaded;
    result.count = 1;
    return result;
}
