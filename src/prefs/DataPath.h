#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the program's data files (label files and the like) are looked for.
struct DataPathEnvironment {
    std::string programFolder;  // the folder of the running program file
    std::string xdgDataHome;    // $XDG_DATA_HOME; ignored unless absolute
    std::string home;           // $HOME
    std::string xdgDataDirs;    // $XDG_DATA_DIRS, folders separated by ':'
};

// This process's environment; programPath is the program file's path.
DataPathEnvironment CurrentDataPathEnvironment(const std::string& programPath);
// The running program's own file (from /proc/self/exe); empty when unknown.
std::string CurrentProgramPath();

// The folders searched, in order: the program's folder (a copy unpacked
// anywhere finds the files shipped beside it), $XDG_DATA_HOME/tarvel-manager
// (default ~/.local/share/tarvel-manager), then tarvel-manager in each
// folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). Relative
// folders in the variables are ignored, as are empty folder names.
std::vector<std::filesystem::path> DataFolders(const DataPathEnvironment& env);

// The first regular file of that name in the folders, or nothing.
std::optional<std::filesystem::path> FindDataFile(std::string_view name,
                                                  const DataPathEnvironment& env);
