#include "prefs/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "prefs/IntegerText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string WriteFailure(const std::string& path, const std::string& reason) {
    return "Cannot write the settings file \"" + path + "\": " + reason;
}

}  // namespace

bool IniNamesMatch(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    Reload();
}

void IniFile::Reload() {
    lines_.clear();
    newLine_ = "\n";
    bom_ = false;
    unreadable_ = false;

    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    if (!fs::is_regular_file(path_, ec) || !in) {
        unreadable_ = true;
        return;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        unreadable_ = true;
        return;
    }

    std::string_view rest = content;
    if (rest.starts_with(kUtf8Bom)) rest.remove_prefix(kUtf8Bom.size());
    bom_ = content.size() != rest.size();
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            lines_.push_back({std::string(rest), ""});
            break;
        }
        std::string_view text = rest.substr(0, end);
        const bool crlf = text.ends_with('\r');
        if (crlf) text.remove_suffix(1);
        lines_.push_back({std::string(text), crlf ? "\r\n" : "\n"});
        rest.remove_prefix(end + 1);
    }
    if (!lines_.empty() && !lines_.front().eol.empty()) newLine_ = lines_.front().eol;
}

std::optional<std::string_view> IniFile::SectionName(std::string_view text) {
    text = Trim(text);
    if (!text.starts_with('[')) return std::nullopt;
    text.remove_prefix(1);
    return Trim(text.substr(0, text.find(']')));
}

std::optional<IniFile::KeyLine> IniFile::SplitKeyLine(std::string_view text) {
    text = Trim(text);
    if (text.starts_with(';') || text.starts_with('[')) return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return KeyLine{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::size_t IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (name && IniNamesMatch(*name, section)) return i;
    }
    return std::string::npos;
}

std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
    for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i].text); ++i) {
        const auto line = SplitKeyLine(lines_[i].text);
        if (line && IniNamesMatch(line->key, key)) return i;
    }
    return std::string::npos;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t at = FindKey(header, key);
    if (at == std::string::npos) return std::nullopt;
    return std::string(SplitKeyLine(lines_[at].text)->value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return ReadString(section, key).value_or(std::string(defaultValue));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const auto text = ReadString(section, key);
    if (!text) return defaultValue;
    return ParseIntegerText(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::InsertLine(std::size_t at, std::string text) {
    if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = newLine_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{std::move(text), newLine_});
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=";
    std::ranges::copy_if(value, std::back_inserter(line),
                         [](char c) { return c != '\r' && c != '\n'; });

    const std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), std::move(line));
        return;
    }
    if (const std::size_t at = FindKey(header, key); at != std::string::npos) {
        lines_[at].text = std::move(line);
        return;
    }
    // After the section's last key, so comments and blank lines that lead
    // into the next section stay in front of it.
    std::size_t after = header;
    for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i].text); ++i) {
        if (SplitKeyLine(lines_[i].text)) after = i;
    }
    InsertLine(after + 1, std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
    std::string text = bom_ ? std::string(kUtf8Bom) : std::string();
    for (const Line& line : lines_) text += line.text + line.eol;
    return text;
}

IniSaveResult IniFile::Save() const {
    if (unreadable_) {
        return {false, WriteFailure(path_, "the existing file could not be read, so it is kept")};
    }
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return {false, WriteFailure(path_, ec.message())};
    }

    const std::string temp = path_ + ".tmp";
    const std::string text = Text();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            const std::string reason = std::strerror(errno);
            fs::remove(temp, ec);
            return {false, WriteFailure(path_, reason)};
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temp, ec);
        return {false, WriteFailure(path_, reason)};
    }
    return {};
}
