#pragma once

#include <string>

#include "mod/ModFileAccess.h"

// A MOD file held in memory; nothing ever fails. A write past the end fills
// the gap with zero bytes, as a real file reads.
class MemoryModFile final : public ModFileAccess {
  public:
    explicit MemoryModFile(std::string content) : content_(std::move(content)) {}

    std::string read(std::uint64_t offset, std::size_t count, std::string& bytes) override;
    std::string write(std::uint64_t offset, std::string_view bytes) override;
    std::string size(std::uint64_t& bytes) override;
    std::string truncate(std::uint64_t bytes) override;
    std::string flush() override { return {}; }
    std::string replaceContent(const std::string& content) override;
    bool isOpen() const override { return true; }
    std::string fileName() const override { return "memory.mod"; }

    const std::string& content() const { return content_; }

  private:
    std::string content_;
};
