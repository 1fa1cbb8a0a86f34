#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Outcome of a file operation. `count` is what the operation defines (bytes,
// lines, registers); `message` is empty on success and otherwise a complete
// sentence for the user naming the file and the reason.
struct FileResult {
    int count = 0;
    std::string message;

    bool ok() const { return message.empty(); }
};

// Largest text file (.sr, .hex, INI) read whole. Real ones hold a few
// kilobytes; anything near this size is not such a file.
inline constexpr std::size_t MaxTextFileBytes = 4 * 1024 * 1024;

// Every reader opens its file through these two. Only a regular file is read:
// a folder, a FIFO or a device is refused at once (a FIFO never blocks), and
// every failure is a message of the form `Cannot open file "<name>": <reason>`
// (or "read"); nothing throws.

// Reads at most `maxBytes` bytes from the start of a file into `bytes`. On a
// failure `bytes` holds what was read before it and the message is set.
std::string ReadFileBytes(const std::filesystem::path& name, std::size_t maxBytes,
                          std::string& bytes);

// Reads a whole file of at most `maxBytes` bytes into `bytes`. A longer file
// is refused with a message (unread when it is that long at the open) and
// `bytes` left empty; after a read error `bytes` holds what was read before it.
std::string ReadWholeFile(const std::filesystem::path& name, std::size_t maxBytes,
                          std::string& bytes);

class MappedFile;

// Maps a whole file of at most `maxBytes` bytes read-only into memory, with
// the same checks and messages as ReadWholeFile; `mapped` is set only on
// success. See MappedFile for when a mapping is safe.
std::string MapWholeFile(const std::filesystem::path& name, std::size_t maxBytes,
                         std::unique_ptr<MappedFile>& mapped);

// True when nothing is found at name, following symbolic links (a link whose
// target is missing counts as missing). Any other problem (no permission, a
// name too long, a loop of links) is not "missing": reading then reports it.
bool FileIsMissing(const std::filesystem::path& name);

// Replaces a file's content safely: the new content goes to a temporary file in
// the same folder, is flushed to disk, and only then renamed over the target,
// and the folder is synced, so an error at any step leaves the old file as it
// was. The temporary name does not grow with the target's, so any legal name
// can be saved. The target keeps its permissions; a symbolic link is followed,
// not replaced, and a link to a file not yet there creates that file. A target
// that is not a regular file, or that cannot be written, is refused (a file
// nobody may write counts as read-only even for the superuser). SIGINT,
// SIGTERM or SIGHUP during the save that ends the program (by its default
// action, or by a handler that restores it and raises the signal again)
// removes the temporary file first; a signal the program only takes note of
// lets the save finish. Saves run one at a time (from one thread). Returns the
// error message, empty on success.
std::string ReplaceFileContent(const std::filesystem::path& name, const std::string& content);

// Why ReplaceFileContent would refuse name before writing anything (the same
// message), without writing; empty when it would try. A write can still fail
// later (a full disk, a missing folder).
std::string WriteRefusal(const std::filesystem::path& name);

// The system calls ReplaceFileContent makes once the target is checked, each
// behaving as its POSIX namesake (result and errno), so that a test can fail
// any one step of a save.
struct FileWriteCalls {
    std::function<int(const char* path, int flags, unsigned mode)> open;
    std::function<long(int fd, const char* data, std::size_t count)> write;
    std::function<int(int fd, unsigned mode)> fchmod;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
};

// The real calls; what the overload without a table uses.
const FileWriteCalls& SystemFileWriteCalls();

// ReplaceFileContent through the given calls.
std::string ReplaceFileContent(const std::filesystem::path& name, const std::string& content,
                               const FileWriteCalls& calls);

// Takes the next line off the front of text: up to LF, a CR ending it dropped.
// A last line without a line end counts; nothing follows a final line end, so
// the caller stops once text is empty.
std::string_view TakeLine(std::string_view& text);

// Splits text into lines the way TakeLine takes them.
std::vector<std::string> SplitLines(const std::string& text);
