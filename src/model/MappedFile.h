#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A whole regular file mapped read-only into memory (see MapWholeFile): a
// file of megabytes is looked at without copying it into fresh memory. The
// bytes stay valid while this object lives. A file another program shortens
// meanwhile ends this one (SIGBUS), so map only files this program holds
// locked, and only for as long as it takes to read them.
class MappedFile {
  public:
    MappedFile() = default;
    // Takes over a mapping of size bytes at address (nothing for size 0).
    MappedFile(const void* address, std::size_t size) : address_(address), size_(size) {}
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const {
        return {static_cast<const std::uint8_t*>(address_), size_};
    }

  private:
    const void* address_ = nullptr;
    std::size_t size_ = 0;
};
