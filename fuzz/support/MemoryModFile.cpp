/*
 * Holds the whole file in one string, so reads and writes are plain string operations and every
 * returned text is empty.
 */
#include "MemoryModFile.h"

#include <algorithm>

std::string MemoryModFile::read(std::uint64_t offset, std::size_t count, std::string& bytes) {
    bytes.clear();
    // The check keeps substr from throwing past the end; with 10 bytes held, offset 8 and count 4
    // give 2 bytes.
    if (offset < content_.size()) bytes = content_.substr(static_cast<std::size_t>(offset), count);
    return {};
}

std::string MemoryModFile::write(std::uint64_t offset, std::string_view bytes) {
    const std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
    // Grows first so the copy stays in range; a write inside the content never shortens it.
    if (content_.size() < end) content_.resize(end, '\0');
    std::copy(bytes.begin(), bytes.end(), content_.begin() + static_cast<std::ptrdiff_t>(offset));
    return {};
}

std::string MemoryModFile::size(std::uint64_t& bytes) {
    bytes = content_.size();
    return {};
}

std::string MemoryModFile::truncate(std::uint64_t bytes) {
    content_.resize(static_cast<std::size_t>(bytes), '\0');
    return {};
}

std::string MemoryModFile::replaceContent(const std::string& content) {
    content_ = content;
    return {};
}
