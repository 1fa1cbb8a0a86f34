#include "mod/PosixModFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/FileIo.h"

namespace {

std::string Failure(const char* action, const std::filesystem::path& name, int error) {
    return std::string("Cannot ") + action + " file \"" + name.string() +
           "\": " + std::generic_category().message(error);
}

int OpenFlags(PosixModFile::Mode mode) {
    switch (mode) {
        case PosixModFile::Mode::ReadOnly:
            return O_RDONLY;
        case PosixModFile::Mode::Create:
            return O_RDWR | O_CREAT | O_TRUNC;
        case PosixModFile::Mode::ReadWrite:
            break;
    }
    return O_RDWR;
}

}  // namespace

std::unique_ptr<PosixModFile> PosixModFile::Open(const std::filesystem::path& name, Mode mode,
                                                 std::string& error) {
    const int fd = ::open(name.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = Failure(mode == Mode::Create ? "create" : "open", name, errno);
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
    const int fd = ::open(name_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // The new content is whole on disk, but this handle still reaches the
        // old one: writing through it now would lose data.
        ::close(fd_);
        fd_ = -1;
        return failure("reopen", errno);
    }
    ::close(fd_);
    fd_ = fd;
    return {};
}
