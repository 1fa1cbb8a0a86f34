/*
 * Checks that the folder of the last chosen file is remembered per kind of file in an INI file and
 * offered again when a dialog is prepared. RememberFileFolder writes the keys under
 * WindowsPositions and PrepareFileDialog fills in the dialog from them. Each test works on an INI
 * file in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "IniTempDir.h"
#include "prefs/IniFile.h"
#include "prefs/RecentFolders.h"

namespace {

UiPort::FileDialog Dialog(const std::string& ext, const std::string& fileName = {}) {
    UiPort::FileDialog dialog;
    dialog.defaultExt = ext;
    dialog.fileName = fileName;
    return dialog;
}

TEST(RecentFolders, EachKindOfFileRemembersItsOwnFolder) {
    IniTempDir dir;
    IniFile ini(dir.File("t.INI"));
    // chosen file, the dialog's kind, the key that takes the file's folder
    const struct {
        const char* chosen;
        const char* dialogExt;
        const char* key;
    } cases[] = {
        {"/roms/a.rom", "rom", "LastRomFolder"},    {"/clonix/b.HEX", "rom", "LastRomFolder"},
        {"/sets/c.sr", "rom", "LastSrFolder"},      {"/mods/d.mdo", "mod", "LastModFolder"},
        {"/cpld/e.xsvf", "xsvf", "LastXsvfFolder"}, {"/other/f.txt", "sr", "LastSrFolder"},
    };
    // All cases share one INI file, so order matters: /clonix replaces /roms. The .sr file goes by
    // its own extension despite the ROM dialog, while f.txt falls back on the dialog's kind and
    // sets LastSrFolder.
    for (const auto& c : cases) {
        RememberFileFolder(ini, Dialog(c.dialogExt), c.chosen);
        const std::string folder =
            std::string(c.chosen).substr(0, std::string(c.chosen).rfind('/'));
        EXPECT_EQ(ini.ReadString("WindowsPositions", c.key, ""), folder) << c.chosen;
    }
    // The .sr chosen in the all-kinds Open dialog did not move the ROM folder.
    EXPECT_EQ(ini.ReadString("WindowsPositions", "LastRomFolder", ""), "/clonix");

    auto prepared = Dialog("mod");
    PrepareFileDialog(ini, prepared);
    EXPECT_EQ(prepared.initialDir, "/mods");
}

TEST(RecentFolders, PlaceholderNamesAreNotProposedAndOwnFoldersWin) {
    IniTempDir dir;
    IniFile ini(dir.File("t.INI"));
    ini.WriteString("WindowsPositions", "LastRomFolder", "/roms");
    const struct {
        const char* proposed;
        const char* initialDir;
        const char* expectedName;
        const char* expectedDir;
    } cases[] = {
        {"no open file", "", "", "/roms"},       {"Downloaded ROM", "", "", "/roms"},
        {"maths.rom", "", "maths.rom", "/roms"}, {"/work/maths.rom", "", "/work/maths.rom", ""},
        {"", "/chosen", "", "/chosen"},
    };
    // The remembered /roms is used only if neither the proposed name nor initialDir brings a
    // folder: "/work/maths.rom" leaves initialDir empty, and "/chosen" stays as it is.
    for (const auto& c : cases) {
        auto dialog = Dialog("rom", c.proposed);
        dialog.initialDir = c.initialDir;
        PrepareFileDialog(ini, dialog);
        EXPECT_EQ(dialog.fileName, c.expectedName) << c.proposed;
        EXPECT_EQ(dialog.initialDir, c.expectedDir) << c.proposed;
    }
    // A kind with no folder yet starts where the dialog would anyway.
    auto xsvf = Dialog("xsvf");
    PrepareFileDialog(ini, xsvf);
    EXPECT_EQ(xsvf.initialDir, "");
}

}  // namespace
