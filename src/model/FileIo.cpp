#include "model/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/MappedFile.h"

namespace fs = std::filesystem;

namespace {

// Links followed from a name to the file a write replaces, as many as the
// kernel follows in one path lookup.
constexpr int MaxLinkDepth = 40;

// Owns one open file descriptor, closed through calls when given.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(const FileWriteCalls& calls) : calls_(&calls) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd) {
        Close();
        fd_ = fd;
    }
    // Closes now; 0 or the error number.
    int Close() {
        if (fd_ < 0) return 0;
        const int result = calls_ ? calls_->close(fd_) : ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    const FileWriteCalls* calls_ = nullptr;
    int fd_ = -1;
};

std::string Reason(int error) {
    return std::generic_category().message(error);
}

std::string Failure(const char* action, const fs::path& name, const std::string& reason) {
    return std::string("Cannot ") + action + " file \"" + name.string() + "\": " + reason;
}

// Why a file of this type is neither read nor replaced; empty for a regular file.
std::string NotRegular(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return Reason(EISDIR);
    return "not a regular file";
}

// Opens a regular file for reading; size is its length at the open.
std::string OpenForReading(const fs::path& name, Descriptor& file, std::size_t& size) {
    // Non-blocking so that opening a FIFO cannot wait for a writer; only a
    // regular file gets past the check below, and for it the flag changes nothing.
    file.reset(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return Failure("open", name, Reason(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Failure("open", name, Reason(errno));
    if (const std::string reason = NotRegular(info.st_mode); !reason.empty()) {
        return Failure("open", name, reason);
    }
    size = static_cast<std::size_t>(info.st_size);
    return {};
}

std::string TooLarge(const fs::path& name, std::size_t maxBytes) {
    return Failure("read", name,
                   "the file is larger than " + std::to_string(maxBytes) + " bytes, too large");
}

// Appends up to limit bytes in all; 0 or the error number.
int ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
    char chunk[65536];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return 0;
}

// The file a write really replaces: the end of a chain of symbolic links,
// which need not exist yet. 0 or the error number (ELOOP for a loop).
int FollowLinks(const fs::path& name, fs::path& target) {
    target = name;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) return 0;
        const fs::path next = fs::read_symlink(target, error);
        if (error) return error.value();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

fs::path FolderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Whether the target may be replaced; empty when it may. exists and mode
// describe what is there now. A folder that exists must take a new file; a
// missing one is left for the temporary file to report.
std::string CheckTarget(const fs::path& target, bool& exists, mode_t& mode) {
    struct stat info {};
    exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return Reason(errno);
    if (exists) {
        mode = info.st_mode;
        if (std::string reason = NotRegular(mode); !reason.empty()) return reason;
        // A file without any write permission is read-only by intent, also
        // for a user whom permissions do not bind.
        if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Reason(EACCES);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Reason(errno);
    }
    const fs::path folder = FolderOf(target);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return Reason(errno);
    }
    return {};
}

// The target a write of name replaces, or the message refusing it.
std::string CheckWrite(const fs::path& name, fs::path& target, bool& exists, mode_t& mode) {
    if (const int error = FollowLinks(name, target)) return Failure("write", name, Reason(error));
    std::string refused = CheckTarget(target, exists, mode);
    if (refused.empty()) return {};
    // Through a link the message also names the file the link leads to.
    if (target == name) return Failure("write", name, refused);
    return Failure("write", name, refused + " (it links to \"" + target.string() + "\")");
}

// --- The temporary file against signals ------------------------------------

// Signals whose default action ends the program while a save may be running.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file of the save in progress (null when none) and the
// handlers that were in place before the save; read by the signal handler,
// which uses only async-signal-safe calls.
std::atomic<const char*> pendingTemporary{nullptr};
struct sigaction previousActions[NSIG];
static_assert(std::atomic<const char*>::is_always_lock_free);

void RemovePendingTemporary() {
    if (const char* temporary = pendingTemporary.exchange(nullptr)) ::unlink(temporary);
}

bool EndsTheProgram(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Hands the signal on to what was there before the save. When that ends the
// program (the default action, or a handler that restores it to raise the
// signal again), the temporary file goes first; otherwise the save goes on.
extern "C" void OnSignalDuringSave(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = previousActions[signal];
    if (EndsTheProgram(previous)) {
        RemovePendingTemporary();
        ::signal(signal, SIG_DFL);
        ::raise(signal);  // blocked until this handler returns, then it ends the program
        return;
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    }
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) == 0 && EndsTheProgram(now)) RemovePendingTemporary();
}

// Keeps the ending signals off while the temporary file is created or
// renamed, so that it is never there without being known to the handler.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : EndingSignals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// While it lives, a signal that ends the program removes the temporary file
// of the save first. One save at a time: the program's saves all run on one
// thread.
class TemporaryGuard {
  public:
    TemporaryGuard() {
        struct sigaction action {};
        action.sa_sigaction = OnSignalDuringSave;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signal : EndingSignals) {
            ::sigaction(signal, &action, &previousActions[signal]);
        }
    }
    ~TemporaryGuard() {
        pendingTemporary.store(nullptr);
        for (const int signal : EndingSignals) {
            ::sigaction(signal, &previousActions[signal], nullptr);
        }
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

    // The file to remove from now on; null once it is renamed or removed.
    void track(const fs::path* temporary) {
        pendingTemporary.store(temporary ? temporary->c_str() : nullptr);
    }
};

// Creates a new file ".tarvel-" plus six random letters or digits in folder.
// The name's length is fixed, so a target of any legal length can be saved.
int CreateTemporary(const FileWriteCalls& calls, const fs::path& folder, fs::path& temporary,
                    Descriptor& file) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = ".tarvel-";
        for (int i = 0; i < 6; ++i) leaf += Letters[random() % (sizeof Letters - 1)];
        temporary = folder / leaf;
        file.reset(calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Writes and syncs the content; 0 or the error number.
int WriteAll(const FileWriteCalls& calls, int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const long put = calls.write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        done += static_cast<std::size_t>(put);
    }
    return calls.fsync(fd) == 0 ? 0 : errno;
}

// Makes a rename in the folder durable; 0 or the error number. A file system
// that cannot sync folders (EINVAL) has nothing more to do.
int SyncFolder(const FileWriteCalls& calls, const fs::path& folder) {
    Descriptor dir(calls);
    dir.reset(calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.get() < 0) return errno;
    if (calls.fsync(dir.get()) != 0 && errno != EINVAL) return errno;
    return dir.Close();
}

}  // namespace

std::string ReadFileBytes(const fs::path& name, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    Descriptor file;
    std::size_t size = 0;
    if (std::string failure = OpenForReading(name, file, size); !failure.empty()) return failure;
    if (const int error = ReadUpTo(file.get(), maxBytes, bytes)) {
        return Failure("read", name, Reason(error));
    }
    return {};
}

std::string ReadWholeFile(const fs::path& name, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    Descriptor file;
    std::size_t size = 0;
    if (std::string failure = OpenForReading(name, file, size); !failure.empty()) return failure;
    // A file too large already is not read at all.
    if (size > maxBytes) return TooLarge(name, maxBytes);
    // Room for the whole file and one byte more, so a large file is not
    // copied as the string grows.
    bytes.reserve(size + 1);
    // One byte more than allowed tells a file that grew too long meanwhile
    // (SIZE_MAX, which cannot grow, stays as it is).
    if (const int error = ReadUpTo(file.get(), std::max(maxBytes, maxBytes + 1), bytes)) {
        return Failure("read", name, Reason(error));
    }
    if (bytes.size() <= maxBytes) return {};
    bytes.clear();
    bytes.shrink_to_fit();
    return TooLarge(name, maxBytes);
}

std::string MapWholeFile(const fs::path& name, std::size_t maxBytes,
                         std::unique_ptr<MappedFile>& mapped) {
    Descriptor file;
    std::size_t size = 0;
    if (std::string failure = OpenForReading(name, file, size); !failure.empty()) return failure;
    if (size > maxBytes) return TooLarge(name, maxBytes);
    if (size == 0) {
        mapped = std::make_unique<MappedFile>();
        return {};
    }
    // Populated at once: one call reads the pages in instead of a fault each.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
    if (address == MAP_FAILED) return Failure("read", name, Reason(errno));
    mapped = std::make_unique<MappedFile>(address, size);
    return {};
}

bool FileIsMissing(const fs::path& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) != 0 && errno == ENOENT;
}

const FileWriteCalls& SystemFileWriteCalls() {
    static const FileWriteCalls calls{
        [](const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); },
        [](int fd, const char* data, std::size_t count) -> long {
            return ::write(fd, data, count);
        },
        [](int fd, unsigned mode) { return ::fchmod(fd, mode); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* path) { return ::unlink(path); },
    };
    return calls;
}

std::string WriteRefusal(const fs::path& name) {
    fs::path target;
    bool exists = false;
    mode_t mode = 0;
    return CheckWrite(name, target, exists, mode);
}

std::string ReplaceFileContent(const fs::path& name, const std::string& content) {
    return ReplaceFileContent(name, content, SystemFileWriteCalls());
}

std::string ReplaceFileContent(const fs::path& name, const std::string& content,
                               const FileWriteCalls& calls) {
    fs::path target;
    bool exists = false;
    mode_t mode = 0;
    if (std::string refused = CheckWrite(name, target, exists, mode); !refused.empty()) {
        return refused;
    }
    // Through a link the message also names the file the link leads to.
    const auto failure = [&](const std::string& reason) {
        if (target == name) return Failure("write", name, reason);
        return Failure("write", name, reason + " (it links to \"" + target.string() + "\")");
    };

    const fs::path folder = FolderOf(target);
    fs::path temporary;
    Descriptor file(calls);
    TemporaryGuard guard;
    {
        const SignalsHeld held;
        if (const int error = CreateTemporary(calls, folder, temporary, file)) {
            return failure(Reason(error));
        }
        guard.track(&temporary);
    }
    int error = exists && calls.fchmod(file.get(), mode & 07777) != 0 ? errno : 0;
    if (error == 0) error = WriteAll(calls, file.get(), content);
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    {
        const SignalsHeld held;
        if (error == 0 && calls.rename(temporary.c_str(), target.c_str()) != 0) error = errno;
        if (error != 0) calls.unlink(temporary.c_str());
        guard.track(nullptr);
    }
    if (error != 0) return failure(Reason(error));
    if (const int syncError = SyncFolder(calls, folder)) return failure(Reason(syncError));
    return {};
}

std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view rest = text; !rest.empty();) lines.emplace_back(TakeLine(rest));
    return lines;
}
