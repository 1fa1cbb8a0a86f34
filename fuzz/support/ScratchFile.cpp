/*
 * Puts a block of bytes into a real file and hands back its path. The folder is named after the
 * process id, so fuzz processes running side by side keep apart. All objects in one process share
 * it, so two with the same file name share one file.
 */
#include "ScratchFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

const std::filesystem::path& ScratchFolder() {
    std::filesystem::path& folder = Folder();
    if (!folder.empty()) return folder;
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    folder = base / ("tarvel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Reached once per process. The static path already exists here, so at exit the handler runs
    // before that path is destroyed.
    std::atexit(RemoveFolder);
    return folder;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& fileName)
    : path_((ScratchFolder() / fileName).string()) {}

const std::string& ScratchFile::Write(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    // One write call may take fewer bytes than asked. Empty input skips the loop and leaves an
    // empty file.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path_;
}
