/*
 * Works out the INI file's path from the program's path and the environment, without creating
 * anything. The one-argument DefaultIniPath feeds the process's real environment to the other
 * overload, whose portableCopy callback is asked first and overrides both variables.
 */
#include "prefs/IniPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char kConfigFolderName[] = "tarvel-manager";

// An unset variable reads as an empty string, because a std::string must not be built from a null
// pointer.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

IniLocationEnvironment CurrentIniLocationEnvironment() {
    return {Variable("XDG_CONFIG_HOME"), Variable("HOME"), [](const std::string& programPath) {
                const fs::path marker = fs::path(programPath).replace_extension(".portable");
                const fs::path folder = marker.has_parent_path() ? marker.parent_path() : ".";
                // With the error_code overload a failed lookup counts as no marker instead of
                // throwing.
                std::error_code error;
                return fs::is_regular_file(marker, error) && ::access(folder.c_str(), W_OK) == 0;
            }};
}

std::string DefaultIniPath(const std::string& programPath, const IniLocationEnvironment& env) {
    const fs::path beside = fs::path(programPath).replace_extension(".INI");
    if (env.portableCopy(programPath)) return beside.string();

    fs::path configHome;
    // An empty path is not absolute, so an unset variable falls through to HOME just like a
    // relative one.
    if (fs::path(env.xdgConfigHome).is_absolute()) {
        configHome = env.xdgConfigHome;
    } else if (!env.home.empty()) {
        configHome = fs::path(env.home) / ".config";
    } else {
        return beside.string();
    }
    return (configHome / kConfigFolderName / beside.filename()).string();
}

std::string DefaultIniPath(const std::string& programPath) {
    return DefaultIniPath(programPath, CurrentIniLocationEnvironment());
}
