#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The open MOD file: positioned reads and writes on one file that stays open
// between operations. Every call returns an error message for the user naming
// the file, empty on success. Tests put a failing implementation in its place.
class ModFileAccess {
  public:
    virtual ~ModFileAccess() = default;

    // Up to `count` bytes from `offset`; fewer only at the end of the file.
    virtual std::string read(std::uint64_t offset, std::size_t count, std::string& bytes) = 0;
    virtual std::string write(std::uint64_t offset, std::string_view bytes) = 0;
    virtual std::string size(std::uint64_t& bytes) = 0;
    virtual std::string truncate(std::uint64_t bytes) = 0;
    // Puts what was written on the disk.
    virtual std::string flush() = 0;
    // Replaces the whole content in one step. On failure either the old
    // content is whole and the file stays open, or the new content is whole
    // but the file could not be reached again and isOpen() is false. After
    // success reads and writes act on the new content.
    virtual std::string replaceContent(const std::string& content) = 0;
    virtual bool isOpen() const = 0;
    // The file's name as messages show it.
    virtual std::string fileName() const = 0;
};
