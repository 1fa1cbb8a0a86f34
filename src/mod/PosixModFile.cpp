/*
 * Gives positioned reads and writes on one regular file through a POSIX descriptor that the object
 * owns. Open gets the descriptor from OpenRegular and hands it to the private constructor, and the
 * destructor closes it. The operations take their offset from the caller and never use the
 * descriptor's file position, so their order does not matter to it. Each reports by its returned
 * string, which is empty on success and otherwise a message built by Failure. Replacing the
 * content swaps the descriptor, because the name then leads to a different file.
 */
#include "mod/PosixModFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/FileIo.h"

namespace {

std::string Failure(const char* action, const std::filesystem::path& name,
                    const std::string& reason) {
    return std::string("Cannot ") + action + " file \"" + name.string() + "\": " + reason;
}

std::string Failure(const char* action, const std::filesystem::path& name, int error) {
    return Failure(action, name, std::generic_category().message(error));
}

int OpenFlags(PosixModFile::Mode mode) {
    switch (mode) {
        case PosixModFile::Mode::ReadOnly:
            return O_RDONLY;
        case PosixModFile::Mode::Create:
            return O_RDWR | O_CREAT;  // emptied once it proved a regular file
        case PosixModFile::Mode::ReadWrite:
            break;
    }
    return O_RDWR;
}

// Opens name without waiting: only a regular file is kept, so a FIFO or a
// device never blocks the open or a read. The descriptor, or -1 with the
// reason set.
int OpenRegular(const std::filesystem::path& name, int flags, std::string& reason) {
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started later. The mode 0666 counts only when O_CREAT
    // makes the file, and the umask narrows it.
    const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::generic_category().message(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = std::generic_category().message(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = std::generic_category().message(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        reason = std::generic_category().message(errno);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

std::unique_ptr<PosixModFile> PosixModFile::Open(const std::filesystem::path& name, Mode mode,
                                                 std::string& error) {
    const char* action = mode == Mode::Create ? "create" : "open";
    std::string reason;
    const int fd = OpenRegular(name, OpenFlags(mode), reason);
    if (fd < 0) {
        error = Failure(action, name, reason);
        return nullptr;
    }
    if (mode == Mode::Create && ::ftruncate(fd, 0) != 0) {
        error = Failure(action, name, errno);
        ::close(fd);
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<PosixModFile>(new PosixModFile(name, fd));
}

PosixModFile::~PosixModFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PosixModFile::failure(const char* action, int error) const {
    return Failure(action, name_, error);
}

std::string PosixModFile::read(std::uint64_t offset, std::size_t count, std::string& bytes) {
    // Sized first so that pread can fill the string in place; both ways out cut it back to the
    // bytes really read.
    bytes.assign(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            bytes.resize(done);
            return failure("read", errno);
        }
        // End of file is no error: asking for 100 bytes at offset 50 of a 120-byte file leaves 70
        // in bytes and returns an empty message, so callers must check the length.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return {};
}

std::string PosixModFile::write(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno, so it is reported as EIO; going round again
        // could loop forever.
        if (put <= 0) return failure("write", put < 0 ? errno : EIO);
        done += static_cast<std::size_t>(put);
    }
    return {};
}

std::string PosixModFile::size(std::uint64_t& bytes) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return failure("read", errno);
    bytes = static_cast<std::uint64_t>(info.st_size);
    return {};
}

std::string PosixModFile::truncate(std::uint64_t bytes) {
    if (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) return failure("write", errno);
    return {};
}

std::string PosixModFile::flush() {
    if (::fsync(fd_) != 0) return failure("write", errno);
    return {};
}

std::string PosixModFile::replaceContent(const std::string& content) {
    std::string error = ReplaceFileContent(name_, content);
    if (!error.empty()) return error;
    std::string reason;
    // The rename put a new file under the name while fd_ still refers to the former one, so the
    // name has to be opened again.
    const int fd = OpenRegular(name_, O_RDWR, reason);
    if (fd < 0) {
        // The new content is whole on disk, but this handle still reaches the
        // old one: writing through it now would lose data.
        ::close(fd_);
        // From here isOpen() is false and the destructor has nothing to close.
        fd_ = -1;
        return Failure("reopen", name_, reason);
    }
    ::close(fd_);
    fd_ = fd;
    return {};
}
