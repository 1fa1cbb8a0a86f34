#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when two section or key names are the same without regard to (ASCII)
// case, the way the profile matches them.
bool IniNamesMatch(std::string_view a, std::string_view b);

// Outcome of writing the INI file; message says what went wrong, ready to be
// shown to the person.
struct IniSaveResult {
    bool ok = true;
    std::string message;
};

// A Windows-style profile file: "[Section]" header lines, each followed by
// "Key=Value" lines. Section and key names match without regard to (ASCII)
// case, so a file written by another tool with other spellings still reads.
//
// The file is read once, when the object is made, and kept line by line:
// writing a key replaces only that key's line and leaves comments, unknown
// keys, blank lines, order and line endings as they were; a new key goes after
// the last key of its section, a new section at the end of the file. Save()
// writes the whole text to a temporary file beside the INI and renames it over
// the INI, so a failed write never leaves a half-written file.
//
// Values are byte strings (Windows-1252). Blanks around names and values are
// not part of them. When a section or key appears twice, the first one counts.
class IniFile {
  public:
    // Reads path; a missing file is an empty profile that the first Save creates.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // Reads the file again, dropping changes that were not saved.
    void Reload();

    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; a missing key or a value that
    // is not an integer gives defaultValue.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // Read as an integer with the default 1 or 0; true when it is not 0.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Line breaks in value are dropped: a value is one line. A key that already
    // exists is rewritten with the spelling given here.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Decimal text.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Writes the profile to path(), creating its folder when missing. Refuses
    // to replace a file that exists but could not be read, since its content
    // would be lost.
    IniSaveResult Save() const;

    // The profile as it would be written.
    std::string Text() const;

  private:
    struct Line {
        std::string text;  // without its line break
        std::string eol;   // "\r\n", "\n" or "" (last line without a break)
    };
    struct KeyLine {
        std::string_view key;
        std::string_view value;
    };

    static std::optional<std::string_view> SectionName(std::string_view text);
    static std::optional<KeyLine> SplitKeyLine(std::string_view text);
    // Index of the section header line, or npos.
    std::size_t FindSection(std::string_view section) const;
    // Index of the key's line inside the section starting at header, or npos.
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    void InsertLine(std::size_t at, std::string text);

    std::string path_;
    std::vector<Line> lines_;
    std::string newLine_ = "\n";  // break for inserted lines: the file's own
    bool bom_ = false;            // a UTF-8 byte order mark led the file; kept on writing
    bool unreadable_ = false;
};
