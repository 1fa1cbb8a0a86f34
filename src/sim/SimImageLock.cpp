#include "sim/SimImageLock.h"

#include "sim/SimImageFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A holder's save renames a new file over the name between our open and our
// lock at most this often in a row before we see its lock.
constexpr int kAttempts = 10;

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name leads to the open file fd.
bool NameLeadsTo(const std::string& path, int fd) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           SameFile(opened, named);
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

SimImageLock::SimImageLock() : calls_(SystemFileWriteCalls()) {
    calls_.open = [this, real = calls_.open](const char* path, int flags, unsigned mode) {
        const int fd = real(path, flags, mode);
        // Only the save's new file is created; nobody else knows it yet, so
        // the lock is free. A duplicate keeps it when the save closes fd.
        if (fd >= 0 && (flags & O_CREAT) != 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const int saved = errno;
            CloseFd(pending_);
            pending_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            errno = saved;
        }
        return fd;
    };
}

SimImageLock::~SimImageLock() {
    CloseFd(pending_);
    CloseFd(held_);
}

SimImageLock::Outcome SimImageLock::take(const std::string& path) {
    CloseFd(held_);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(path.c_str(), kOpenFlags);
        if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kOpenFlags | O_CREAT, 0666);
        if (fd < 0) return Outcome::Unlocked;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            CloseFd(fd);
            return Outcome::Unlocked;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool taken = errno == EWOULDBLOCK;
            CloseFd(fd);
            return taken ? Outcome::InUse : Outcome::Unlocked;
        }
        if (NameLeadsTo(path, fd)) {
            held_ = fd;
            return Outcome::Locked;
        }
        // The holder's save put a new file in its place: that one is locked.
        CloseFd(fd);
    }
    return Outcome::InUse;
}

void SimImageLock::settle(const std::string& path) {
    if (pending_ >= 0 && NameLeadsTo(path, pending_)) {
        CloseFd(held_);
        held_ = pending_;
        pending_ = -1;
    }
    CloseFd(pending_);
}

SimImageTake TakeSimImage(const std::string& path, SimImageLock& lock, SimImage& image,
                          std::string& error) {
    if (lock.take(path) == SimImageLock::Outcome::InUse) {
        error = "The simulated Tarvel " + path + " is in use by another program";
        return SimImageTake::InUse;
    }
    struct stat info {};
    const bool empty =
        ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
    if (FileIsMissing(path) || empty) return SimImageTake::New;
    return loadSimImage(path, image, error) ? SimImageTake::Loaded : SimImageTake::Invalid;
}
