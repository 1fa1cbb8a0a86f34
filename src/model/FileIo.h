#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Outcome of a file operation. `count` is what the operation defines (bytes,
// lines, registers); `message` is empty on success and otherwise a complete
// sentence for the user naming the file and the reason.
struct FileResult {
    int count = 0;
    std::string message;

    bool ok() const { return message.empty(); }
};

// Reads at most `maxBytes` bytes from the start of a file into `bytes`. On a
// failure `bytes` holds what was read before it and the message is set.
std::string ReadFileBytes(const std::filesystem::path& name, std::size_t maxBytes,
                          std::string& bytes);

// Replaces a file's content safely: the new content goes to a temporary file in
// the same folder, is flushed to disk, and only then renamed over the target,
// so an error at any step leaves the old file as it was. The target keeps its
// permissions; a symbolic link is followed, not replaced. Returns the error
// message, empty on success.
std::string ReplaceFileContent(const std::filesystem::path& name, const std::string& content);

// Splits text into lines at LF; a CR ending a line is dropped. A last line
// without a line end counts; nothing follows a final line end.
std::vector<std::string> SplitLines(const std::string& text);
