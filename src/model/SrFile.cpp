#include "model/SrFile.h"

#include <algorithm>

#include "model/TextHelpers.h"

namespace {

constexpr int MaxRegisterWord = 0xFFFF;
// Separates the value from the comment in a written line.
constexpr const char* CommentSeparator = "  -- ";

bool StartsValueLine(const std::string& line) {
    return !line.empty() && std::string_view("0123456789ABCDEF").find(line[0]) != std::string::npos;
}

// The comment of a value line, given the text left after its value.
std::string CommentOf(const std::string& rest) {
    const std::size_t dashes = rest.find("--");
    if (dashes == std::string::npos || dashes + 3 > rest.size()) return {};
    return rest.substr(dashes + 3, SrCommentLimit);
}

// Fills the set from the value lines of text; the result starts with the
// read's problem.
FileResult ReadSrLines(std::string_view text, const std::string& name, SrSet& set,
                       const std::string& readProblem) {
    FileResult result;
    result.message = readProblem;
    std::string_view rest = text;
    for (std::size_t n = 1; !rest.empty() && result.count < SrSetSize; ++n) {
        std::string line(TakeLine(rest));
        if (!StartsValueLine(line)) continue;
        const int value = ParseHexToken(line);
        if (value < 0) continue;
        if (value > MaxRegisterWord) {
            result.message =
                "Value out of range in line " + std::to_string(n) + " of \"" + name + "\"";
            break;
        }
        set.SrValues[result.count] = static_cast<SettingsRegister>(value);
        set.SrComments[result.count] = CommentOf(line);
        ++result.count;
    }
    // Nothing to put on the device: an empty or foreign file would otherwise
    // leave the set as it was and still count as read.
    if (result.ok() && result.count == 0) {
        result.message = "The settings register file \"" + name + "\" holds no register value";
    }
    return result;
}

}  // namespace

FileResult ReadSrFile(const std::filesystem::path& name, SrSet& set) {
    std::string text;
    const std::string problem = ReadWholeFile(name, MaxTextFileBytes, text);
    // After a read error only complete lines are used, never a cut-off value.
    if (!problem.empty()) {
        const std::size_t lastLineEnd = text.rfind('\n');
        text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd);
    }
    return ReadSrLines(text, name.string(), set, problem);
}

FileResult ReadSrText(std::string_view text, const std::string& name, SrSet& set) {
    return ReadSrLines(text, name, set, "");
}

FileResult WriteSrFile(const std::filesystem::path& name,
                       std::span<const SettingsRegister, SrSetSize> words,
                       std::span<const std::string, SrSetSize> comments) {
    FileResult result;
    result.message = ReplaceFileContent(name, SrFileText(words, comments));
    result.count = result.ok() ? SrSetSize : 0;
    return result;
}

std::string SrFileText(std::span<const SettingsRegister, SrSetSize> words,
                       std::span<const std::string, SrSetSize> comments) {
    std::string text;
    for (int i = 0; i < SrSetSize; ++i) {
        std::string comment = comments[i];
        std::replace(comment.begin(), comment.end(), '\r', ' ');
        std::replace(comment.begin(), comment.end(), '\n', ' ');
        text += Hex3(words[i]) + CommentSeparator + comment + "\r\n";
    }
    return text;
}
