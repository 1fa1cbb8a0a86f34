#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

// Names in a folder that lead to no regular file, each with the reason a
// reader gives for it. Made fresh in the folder by OddFiles().
struct OddFile {
    std::string what;
    std::filesystem::path path;
    std::string reason;
};

// The files end in extension (".rom", ".sr", ...), so that readers choosing
// by extension still reach them.
inline std::vector<OddFile> OddFiles(const std::filesystem::path& folder,
                                     const std::string& extension) {
    namespace fs = std::filesystem;
    const fs::path fifo = folder / ("fifo" + extension);
    ::mkfifo(fifo.c_str(), 0600);
    const fs::path directory = folder / ("folder" + extension);
    fs::create_directory(directory);
    const fs::path loop = folder / ("loop" + extension);
    fs::create_symlink("loop-back" + extension, loop);
    fs::create_symlink("loop" + extension, folder / ("loop-back" + extension));
    return {
        {"FIFO", fifo, "not a regular file"},
        {"folder", directory, "Is a directory"},
        {"loop of links", loop, "Too many levels of symbolic links"},
        {"name too long", folder / (std::string(300, 'n') + extension), "File name too long"},
    };
}
