#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "mod/ModFileAccess.h"

// A MOD file on disk, opened for reading and writing (or for reading only)
// and kept open until the object goes.
class PosixModFile : public ModFileAccess {
  public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    // Opens the file; Create makes it or empties it. Only a regular file is
    // opened: anything else is refused at once, never waited on. Null with the
    // message set when that fails.
    static std::unique_ptr<PosixModFile> Open(const std::filesystem::path& name, Mode mode,
                                              std::string& error);
    ~PosixModFile() override;
    PosixModFile(const PosixModFile&) = delete;
    PosixModFile& operator=(const PosixModFile&) = delete;

    std::string read(std::uint64_t offset, std::size_t count, std::string& bytes) override;
    std::string write(std::uint64_t offset, std::string_view bytes) override;
    std::string size(std::uint64_t& bytes) override;
    std::string truncate(std::uint64_t bytes) override;
    std::string flush() override;
    // Writes the content beside the file, syncs it and renames it over the
    // file (the shared safe file replacement), then reopens the file.
    std::string replaceContent(const std::string& content) override;
    bool isOpen() const override { return fd_ >= 0; }
    std::string fileName() const override { return name_.string(); }

  private:
    PosixModFile(std::filesystem::path name, int fd) : name_(std::move(name)), fd_(fd) {}
    std::string failure(const char* action, int error) const;

    std::filesystem::path name_;
    int fd_;
};
