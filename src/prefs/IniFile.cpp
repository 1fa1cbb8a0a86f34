/*
 * Splits a profile file into lines and edits single keys in that list, so lines nobody wrote to go
 * back out with their own text. Reads answer from content_. A written key passes through Apply
 * twice: at once on content_, so later reads see it, and again in Save on a fresh read of the
 * file. pending_ carries the entries to that second pass and is emptied by Reload or a successful
 * Save. Failures of Save and CheckSave go through Failed, which compares them with lastFailure_ to
 * spot a repeat.
 */
#include "prefs/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/FileIo.h"
#include "prefs/IntegerText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Both views point into the line that was split, so they must not be used after that line's text
// changes or goes away.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name of a "[Section]" line.
std::optional<std::string_view> SectionName(std::string_view text) {
    text = Trim(text);
    if (!text.starts_with('[')) return std::nullopt;
    text.remove_prefix(1);
    // Without a closing bracket find gives npos and substr takes the rest, so "[Abc" still names
    // the section Abc. Text after the bracket is ignored.
    return Trim(text.substr(0, text.find(']')));
}

// Key and value of a "Key=Value" line; comments (";") are none.
std::optional<KeyLine> SplitKeyLine(std::string_view text) {
    text = Trim(text);
    if (text.starts_with(';') || text.starts_with('[')) return std::nullopt;
    const std::size_t equals = text.find('=');
    // Only the first '=' splits, so "a=b=c" has the key a and the value "b=c". A line with nothing
    // before the '=' is no key line.
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return KeyLine{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::string WriteFailure(const std::string& path, const std::string& reason) {
    return "Cannot write the settings file \"" + path + "\": " + reason;
}

}  // namespace

bool IniNamesMatch(std::string_view a, std::string_view b) {
    // Names of different length are unequal, and bytes outside A to Z are compared as they are.
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    Reload();
}

void IniFile::Reload() {
    pending_.clear();
    // An unreadable file leaves an empty profile here, so reads fall back to their defaults while
    // readProblem_ holds the reason.
    content_ = ReadContent(path_, readProblem_).value_or(Content{});
}

std::optional<IniFile::Content> IniFile::ReadContent(const std::string& path,
                                                     std::string& problem) {
    problem.clear();
    // A missing file must give empty content rather than nothing, since Save takes nothing as a
    // refusal to write.
    if (FileIsMissing(path)) return Content{};
    std::string bytes;
    problem = ReadWholeFile(path, MaxTextFileBytes, bytes);
    if (!problem.empty()) return std::nullopt;

    Content content;
    std::string_view rest = bytes;
    content.bom = rest.starts_with(kUtf8Bom);
    // Left in place, the mark would stand before the '[' of a first header line and hide that
    // section. Render puts it back.
    if (content.bom) rest.remove_prefix(kUtf8Bom.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // The last line has no break; its empty eol lets Render write it back the same way.
            content.lines.push_back({std::string(rest), ""});
            break;
        }
        std::string_view text = rest.substr(0, end);
        const bool crlf = text.ends_with('\r');
        if (crlf) text.remove_suffix(1);
        // The break is kept per line, so a file with mixed line endings keeps its mixture.
        content.lines.push_back({std::string(text), crlf ? "\r\n" : "\n"});
        rest.remove_prefix(end + 1);
    }
    // The first line's break is taken for inserted lines; a file without any break keeps the
    // default "\n".
    if (!content.lines.empty() && !content.lines.front().eol.empty()) {
        content.newLine = content.lines.front().eol;
    }
    return content;
}

std::size_t IniFile::FindSection(const Content& content, std::string_view section) {
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const auto name = SectionName(content.lines[i].text);
        if (name && IniNamesMatch(*name, section)) return i;
    }
    return std::string::npos;
}

std::size_t IniFile::FindKey(const Content& content, std::size_t header, std::string_view key) {
    const std::vector<Line>& lines = content.lines;
    // The search ends at the next header, so a key of the same name in a later section is not
    // taken for this one.
    for (std::size_t i = header + 1; i < lines.size() && !SectionName(lines[i].text); ++i) {
        const auto line = SplitKeyLine(lines[i].text);
        if (line && IniNamesMatch(line->key, key)) return i;
    }
    return std::string::npos;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const std::size_t header = FindSection(content_, section);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t at = FindKey(content_, header, key);
    if (at == std::string::npos) return std::nullopt;
    // FindKey returned this line because it splits into key and value, so the optional holds a
    // value here.
    return std::string(SplitKeyLine(content_.lines[at].text)->value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    // The default stands in only for a missing key; "Key=" gives an empty string.
    return ReadString(section, key).value_or(std::string(defaultValue));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const auto text = ReadString(section, key);
    if (!text) return defaultValue;
    return ParseIntegerText(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Text that is no integer, such as "yes", gives the default, while "2" gives true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::InsertLine(Content& content, std::size_t at, std::string text) {
    std::vector<Line>& lines = content.lines;
    // Appending after a last line without a break would join the two lines. With "[A]\r\nx=1",
    // adding y=2 first gives x=1 the file's "\r\n".
    if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = content.newLine;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 Line{std::move(text), content.newLine});
}

// Changes the line list in one of three ways: a new section with its key at the end, a replaced
// line, or a line inserted into an existing section. Applying the same entry again just rewrites
// the same line, which lets WriteString and Save both run it.
void IniFile::Apply(Content& content, const Entry& entry) {
    std::string line = entry.key + "=" + entry.value;
    const std::size_t header = FindSection(content, entry.section);
    if (header == std::string::npos) {
        InsertLine(content, content.lines.size(), "[" + entry.section + "]");
        InsertLine(content, content.lines.size(), std::move(line));
        return;
    }
    if (const std::size_t at = FindKey(content, header, entry.key); at != std::string::npos) {
        content.lines[at].text = std::move(line);
        return;
    }
    // After the section's last key, so comments and blank lines that lead
    // into the next section stay in front of it.
    std::size_t after = header;
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, after becomes
    // 1 and the new line goes in at 2. A section without keys gets it right below its header.
    for (std::size_t i = header + 1;
         i < content.lines.size() && !SectionName(content.lines[i].text); ++i) {
        if (SplitKeyLine(content.lines[i].text)) after = i;
    }
    InsertLine(content, after + 1, std::move(line));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Entry entry{std::string(section), std::string(key), {}};
    // A break inside the value would become a separate line when the file is next read, perhaps
    // even a header.
    std::ranges::copy_if(value, std::back_inserter(entry.value),
                         [](char c) { return c != '\r' && c != '\n'; });
    Apply(content_, entry);
    // Queued after Apply has used it, since the move empties entry. A key written twice is queued
    // twice, and the later value wins in Save.
    pending_.push_back(std::move(entry));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Render(const Content& content) {
    std::string text = content.bom ? std::string(kUtf8Bom) : std::string();
    for (const Line& line : content.lines) text += line.text + line.eol;
    return text;
}

std::string IniFile::Text() const {
    return Render(content_);
}

IniSaveResult IniFile::Failed(std::string message) {
    IniSaveResult result{false, std::move(message), false};
    // Compared before lastFailure_ is overwritten. Only the directly preceding failure counts:
    // messages A, B, A give no repeat.
    result.repeated = result.message == lastFailure_;
    lastFailure_ = result.message;
    return result;
}

IniSaveResult IniFile::Save() {
    std::string problem;
    // Read afresh rather than taken from content_, so keys another object saved in the meantime
    // survive.
    auto current = ReadContent(path_, problem);
    if (!current) {
        return Failed(WriteFailure(path_, "the existing file could not be read, so it is kept"));
    }
    // Replayed in the order written, onto the file's present lines.
    for (const Entry& entry : pending_) Apply(*current, entry);

    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return Failed(WriteFailure(path_, ec.message()));
    }
    // Synced before it replaces the old file, which keeps its permissions and
    // any symbolic link pointing at it.
    std::string failure = ReplaceFileContent(target, Render(*current));
    if (!failure.empty()) return Failed(std::move(failure));
    // Only after the replacement succeeded do content_ and pending_ change; the early returns
    // above leave the keys queued for the next Save.
    content_ = std::move(*current);
    pending_.clear();
    lastFailure_.clear();
    return {};
}

IniSaveResult IniFile::CheckSave() {
    std::string problem;
    if (!ReadContent(path_, problem)) {
        return Failed(WriteFailure(path_, "the existing file could not be read, so it is kept"));
    }
    // Save makes the missing folders: the nearest one there must take them.
    const fs::path parent = fs::path(path_).parent_path();
    fs::path folder = parent;
    // Climbs to the nearest folder that exists. For "/a/b/x.INI" with only "/a" present it stops
    // at "/a"; the root has no relative path and ends the climb, as does an empty path.
    while (!folder.empty() && folder.has_relative_path() && FileIsMissing(folder)) {
        folder = folder.parent_path();
    }
    if (folder != parent || FileIsMissing(parent)) {
        // A relative path whose folders are all missing climbs to an empty path, which stands for
        // the current folder.
        if (folder.empty()) folder = ".";
        struct stat info {};
        int error = ::stat(folder.c_str(), &info) != 0 ? errno : 0;
        if (error == 0 && !S_ISDIR(info.st_mode)) error = ENOTDIR;
        // Creating an entry needs write and search permission on the folder. AT_EACCESS tests the
        // effective user, the one file operations run as.
        if (error == 0 && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
            error = errno;
        }
        if (error != 0) return Failed(WriteFailure(path_, std::generic_category().message(error)));
    } else if (std::string refused = WriteRefusal(path_); !refused.empty()) {
        return Failed(std::move(refused));
    }
    // A passed check also ends a run of repeats, so the same failure later counts as new.
    lastFailure_.clear();
    return {};
}
