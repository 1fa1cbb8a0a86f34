#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Failure(const char* action, const fs::path& name, int error) {
    return std::string("Cannot ") + action + " file \"" + name.string() +
           "\": " + std::generic_category().message(error);
}

// The file a write really replaces: the end of a chain of symbolic links.
fs::path WriteTarget(const fs::path& name) {
    std::error_code error;
    if (!fs::is_symlink(name, error)) return name;
    const fs::path resolved = fs::weakly_canonical(name, error);
    return error ? name : resolved;
}

// Creates a new, not yet existing file beside `target`.
FileHandle CreateTemporary(const fs::path& target, fs::path& temporary, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        FileHandle file(std::fopen(temporary.c_str(), "wbx"));
        if (file) return file;
        error = errno;
        if (error != EEXIST) break;
    }
    return nullptr;
}

// Writes, flushes and syncs the content; returns 0 or the error number.
int WriteAll(std::FILE* file, const std::string& content) {
    if (std::fwrite(content.data(), 1, content.size(), file) != content.size()) return errno;
    if (std::fflush(file) != 0) return errno;
    if (::fsync(::fileno(file)) != 0) return errno;
    return 0;
}

}  // namespace

std::string ReadFileBytes(const fs::path& name, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    FileHandle file(std::fopen(name.c_str(), "rb"));
    if (!file) return Failure("open", name, errno);
    char chunk[65536];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const std::size_t got = std::fread(chunk, 1, want, file.get());
        bytes.append(chunk, got);
        if (got < want) break;
    }
    if (std::ferror(file.get())) return Failure("read", name, errno);
    return {};
}

std::string ReplaceFileContent(const fs::path& name, const std::string& content) {
    const fs::path target = WriteTarget(name);
    fs::path temporary;
    int error = 0;
    FileHandle file = CreateTemporary(target, temporary, error);
    if (!file) return Failure("write", name, error);

    error = WriteAll(file.get(), content);
    if (std::fclose(file.release()) != 0 && error == 0) error = errno;
    std::error_code fsError;
    if (error == 0) {
        const fs::file_status old = fs::status(target, fsError);
        if (fs::exists(old)) fs::permissions(temporary, old.permissions(), fsError);
        fs::rename(temporary, target, fsError);
        error = fsError.value();
    }
    if (error != 0) {
        fs::remove(temporary, fsError);
        return Failure("write", name, error);
    }
    return {};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r') --length;
        lines.push_back(text.substr(start, length));
        start = end + 1;
    }
    return lines;
}
