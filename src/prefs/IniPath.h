#pragma once

#include <functional>
#include <string>

// What the INI file's location depends on besides the program's path.
struct IniLocationEnvironment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME; ignored unless absolute
    std::string home;           // $HOME
    // Whether the program at this path is a build-tree or portable copy:
    // beside it lies its marker file (the program's name with the extension
    // ".portable") and the program may create and replace files there.
    std::function<bool(const std::string& programPath)> portableCopy;
};

// The environment of this process: its variables and a real writability check.
IniLocationEnvironment CurrentIniLocationEnvironment();

// Where the INI file lives. Its name is the program file's name with the
// extension replaced by ".INI" ("tarvel-manager" gives "tarvel-manager.INI").
// A build-tree or portable copy keeps it beside the program; an installed
// program only in $XDG_CONFIG_HOME/tarvel-manager/, by default
// ~/.config/tarvel-manager/, however writable its folder is. programPath is
// the program file's absolute path. With neither variable set the file stays
// beside the program.
std::string DefaultIniPath(const std::string& programPath, const IniLocationEnvironment& env);
std::string DefaultIniPath(const std::string& programPath);
