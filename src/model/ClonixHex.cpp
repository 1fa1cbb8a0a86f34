#include "model/ClonixHex.h"

#include <algorithm>
#include <climits>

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
    result.message = ReadFileBytes(name, SIZE_MAX, text);
    if (!result.ok()) return result;
    const std::vector<std::string> lines = SplitLines(text);
    const auto marker = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(Marker) != std::string::npos;
    });
    if (marker == lines.end()) {
        result.message = "Wrong HEX file";
        return result;
    }
    RomImage loaded{};
    const std::size_t available = static_cast<std::size_t>(lines.end() - marker);
    for (std::size_t n = 0; n < std::min(available, RomWords / WordsPerLine); ++n) {
        std::string record = marker[static_cast<std::ptrdiff_t>(n)];
        record.erase(0, RecordPrefix);
        for (std::size_t j = 0; j < WordsPerLine; ++j) {
            const unsigned high = NextByte(record);
            loaded[n * WordsPerLine + j] = static_cast<std::uint16_t>(high << 8 | NextByte(record));
        }
    }
    image = loaded;
    result.count = 1;
    return result;
}
