#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file holding the current fuzz input, for readers that only take a path.
// It lives in a folder of its own in memory-backed storage (/dev/shm when
// there is one), made on first use and removed when the process ends.
class ScratchFile {
  public:
    // `fileName` is the name without folder, e.g. "input.rom".
    explicit ScratchFile(const std::string& fileName);

    // Replaces the file's content with the bytes; returns the file's path.
    const std::string& Write(const std::uint8_t* data, std::size_t size);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
