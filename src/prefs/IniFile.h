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
    // The same failure as the previous Save or CheckSave gave: the person was
    // told already.
    bool repeated = false;
};

// A Windows-style profile file: "[Section]" header lines, each followed by
// "Key=Value" lines. Section and key names match without regard to (ASCII)
// case, so a file written by another tool with other spellings still reads.
//
// The file is read once, when the object is made, and kept line by line:
// writing a key replaces only that key's line and leaves comments, unknown
// keys, blank lines, order and line endings as they were; a new key goes after
// the last key of its section, a new section at the end of the file.
//
// Save() reads the file again and applies the keys written since the last
// Save, so several objects on one file (one per window) never undo each
// other's keys. It writes the whole text to a temporary file beside the INI
// and renames it over the INI, so a failed write never leaves a half-written
// file.
//
// Values are byte strings (Windows-1252). Blanks around names and values are
// not part of them. When a section or key appears twice, the first one counts.
class IniFile {
  public:
    // Reads path; a missing file is an empty profile that the first Save creates.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // Reads the file again, dropping keys written since the last Save.
    void Reload();
    // Why the file could not be read when it was last read, so that the
    // defaults stand in for it; empty when it was read or is missing.
    const std::string& ReadProblem() const { return readProblem_; }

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

    // Writes the keys written since the last Save into the file at path(),
    // creating the file and its folder when missing, and takes the file's
    // current content as this object's. Refuses to replace a file that exists
    // but cannot be read (no permission, not a regular file, larger than
    // MaxTextFileBytes), since its content would be lost; the keys then stay
    // pending.
    IniSaveResult Save();
    // What Save would answer now without writing anything: a failure when the
    // file or its folder cannot be read or written (a write can still fail
    // later, on a full disk).
    IniSaveResult CheckSave();

    // The profile as this object holds it.
    std::string Text() const;

  private:
    struct Line {
        std::string text;  // without its line break
        std::string eol;   // "\r\n", "\n" or "" (last line without a break)
    };
    struct Content {
        std::vector<Line> lines;
        std::string newLine = "\n";  // break for inserted lines: the file's own
        bool bom = false;            // a UTF-8 byte order mark led the file
    };
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };

    // The file's content; empty when there is no file, nothing when it exists
    // but cannot be read (problem then says why).
    static std::optional<Content> ReadContent(const std::string& path, std::string& problem);
    // A failed result, marked repeated when it is the one given last.
    IniSaveResult Failed(std::string message);
    // Index of the section's header line, or npos.
    static std::size_t FindSection(const Content& content, std::string_view section);
    // Index of the key's line in the section whose header is at header, or npos.
    static std::size_t FindKey(const Content& content, std::size_t header, std::string_view key);
    static void InsertLine(Content& content, std::size_t at, std::string text);
    static void Apply(Content& content, const Entry& entry);
    static std::string Render(const Content& content);

    std::string path_;
    Content content_;
    std::vector<Entry> pending_;  // written since the last Save, in order
    std::string readProblem_;
    std::string lastFailure_;  // of the last Save or CheckSave; empty after a success
};
