/*
 * Checks where the settings file goes for a given program path. The first test feeds made-up
 * environments, so it touches no disk; the second uses the real check for a portable copy on a
 * temporary folder. The order of choice is beside a portable program, then an absolute XDG folder,
 * then .config in the home folder, and beside the program when neither folder is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "IniTempDir.h"
#include "prefs/IniPath.h"

namespace {

IniLocationEnvironment Env(std::string xdg, std::string home, bool portable) {
    // The lambda ignores the path it is asked about and answers with its own copy of the flag, so
    // it stays valid after Env returns.
    return {std::move(xdg), std::move(home), [=](const std::string&) { return portable; }};
}

TEST(IniPath, BesideTheProgramOrInTheUsersConfigFolder) {
    struct Case {
        const char* program;
        IniLocationEnvironment env;
        const char* expected;
    };
    // The file name is the program's name with .exe removed and .INI added; under a config folder
    // that name is also used for a subfolder.
    const Case cases[] = {
        {"/opt/tarvel/tarvel-manager", Env("", "/home/u", true), "/opt/tarvel/tarvel-manager.INI"},
        {"/opt/tarvel/tarvel.exe", Env("", "/home/u", true), "/opt/tarvel/tarvel.INI"},
        {"/usr/bin/tarvel-manager", Env("", "/home/u", false),
         "/home/u/.config/tarvel-manager/tarvel-manager.INI"},
        {"/usr/bin/tarvel-manager", Env("/cfg", "/home/u", false),
         "/cfg/tarvel-manager/tarvel-manager.INI"},
        // A relative XDG_CONFIG_HOME is not to be used.
        {"/usr/bin/tarvel-manager", Env("cfg", "/home/u", false),
         "/home/u/.config/tarvel-manager/tarvel-manager.INI"},
        {"/usr/bin/tarvel-manager", Env("", "", false), "/usr/bin/tarvel-manager.INI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultIniPath(c.program, c.env), c.expected) << c.program;
    }
}

TEST(IniPath, OnlyAMarkedCopyKeepsItsSettingsBesideIt) {
    IniTempDir dir;
    const std::string program = dir.File("tarvel-manager");
    // The temporary folder serves as home and XDG is empty, so both possible results lie inside it
    // and the user's real settings stay out of play.
    const IniLocationEnvironment env{"", dir.Folder(),
                                     CurrentIniLocationEnvironment().portableCopy};
    const std::string config = dir.File(".config/tarvel-manager/tarvel-manager.INI");
    // A writable folder alone is no reason: an installed program run as root
    // has one.
    EXPECT_EQ(DefaultIniPath(program, env), config);
    // The unnamed stream closes at the end of this statement, so the marker is on disk before the
    // next lookup.
    std::ofstream(dir.File("tarvel-manager.portable")).put('\n');
    EXPECT_EQ(DefaultIniPath(program, env), dir.File("tarvel-manager.INI"));
    // A marker in a folder that does not exist takes nothing.
    EXPECT_EQ(DefaultIniPath(dir.File("missing/tarvel-manager"), env),
              dir.File(".config/tarvel-manager/tarvel-manager.INI"));
}

}  // namespace
