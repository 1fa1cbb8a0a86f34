#pragma once

#include <functional>
#include <string>

// What the INI file's location depends on besides the program's path.
struct IniLocationEnvironment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME; ignored unless absolute
    std::string home;           // $HOME
    // Whether the program may create and replace files in a folder.
    std::function<bool(const std::string& folder)> folderWritable;
};

// The environment of this process: its variables and a real writability check.
IniLocationEnvironment CurrentIniLocationEnvironment();

// Where the INI file lives. Its name is the program file's name with the
// extension replaced by ".INI" ("tarvel-manager" gives "tarvel-manager.INI").
// It lies beside the program when that folder is writable (a copy unpacked
// into a folder of its own keeps its settings with it); otherwise in
// $XDG_CONFIG_HOME/tarvel-manager/, by default ~/.config/tarvel-manager/ (an
// installed program in /usr/bin). programPath is the program file's absolute
// path. With neither variable set the file stays beside the program.
std::string DefaultIniPath(const std::string& programPath, const IniLocationEnvironment& env);
std::string DefaultIniPath(const std::string& programPath);
