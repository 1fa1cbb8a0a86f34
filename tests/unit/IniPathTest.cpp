#include <gtest/gtest.h>

#include <filesystem>

#include "IniTempDir.h"
#include "prefs/IniPath.h"

namespace {

IniLocationEnvironment Env(std::string xdg, std::string home, bool programFolderWritable) {
    return {std::move(xdg), std::move(home),
            [=](const std::string&) { return programFolderWritable; }};
}

TEST(IniPath, BesideTheProgramOrInTheUsersConfigFolder) {
    struct Case {
        const char* program;
        IniLocationEnvironment env;
        const char* expected;
    };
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

TEST(IniPath, RealCheckUsesAWritableProgramFolder) {
    IniTempDir dir;
    const std::string program = dir.File("tarvel-manager");
    EXPECT_EQ(DefaultIniPath(program), dir.File("tarvel-manager.INI"));

    // A folder that does not exist cannot take the file.
    const std::string missing = dir.File("missing/tarvel-manager");
    EXPECT_EQ(
        DefaultIniPath(missing, {"", dir.Folder(), CurrentIniLocationEnvironment().folderWritable}),
        dir.File(".config/tarvel-manager/tarvel-manager.INI"));
}

}  // namespace
