/*
 * Finds a data file by trying an ordered list of folders: the program's own, the user's data
 * folder, then the system ones. The environment is captured in a struct first, so the search
 * itself depends only on its arguments and the file system.
 */
#include "prefs/DataPath.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kDataFolderName[] = "tarvel-manager";
constexpr char kDefaultDataDirs[] = "/usr/local/share:/usr/share";

std::string Variable(const char* name) {
    // getenv returns null for an unset variable, which must not reach std::string; unset and empty
    // become the same.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

DataPathEnvironment CurrentDataPathEnvironment(const std::string& programPath) {
    const fs::path program(programPath);
    return {program.has_parent_path() ? program.parent_path().string() : std::string(),
            Variable("XDG_DATA_HOME"), Variable("HOME"), Variable("XDG_DATA_DIRS")};
}

std::string CurrentProgramPath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::vector<fs::path> DataFolders(const DataPathEnvironment& env) {
    std::vector<fs::path> folders;
    if (!env.programFolder.empty()) folders.emplace_back(env.programFolder);

    // A relative or empty XDG_DATA_HOME is ignored and HOME used instead.
    if (fs::path(env.xdgDataHome).is_absolute()) {
        folders.push_back(fs::path(env.xdgDataHome) / kDataFolderName);
    } else if (!env.home.empty()) {
        folders.push_back(fs::path(env.home) / ".local" / "share" / kDataFolderName);
    }

    const std::string dirs = env.xdgDataDirs.empty() ? kDefaultDataDirs : env.xdgDataDirs;
    std::size_t begin = 0;
    // "/a:/b" yields "/a", then "/b"; the end of the string acts as a last colon, and begin then
    // passes the size. Empty entries are not absolute and drop out below.
    while (begin <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', begin), dirs.size());
        const fs::path dir = dirs.substr(begin, colon - begin);
        if (dir.is_absolute()) folders.push_back(dir / kDataFolderName);
        begin = colon + 1;
    }
    return folders;
}

std::optional<fs::path> FindDataFile(std::string_view name, const DataPathEnvironment& env) {
    for (const fs::path& folder : DataFolders(env)) {
        std::error_code error;
        const fs::path candidate = folder / name;
        // With the error argument, a folder that cannot be examined counts as a miss instead of
        // throwing.
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}
