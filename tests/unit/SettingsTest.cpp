/*
 * Checks how settings and window positions travel between structs and an INI file. LoadSettings
 * and ReadWindowPosition supply a default for a missing key, and LoadSettings also does so for a
 * number out of range. The save functions change the IniFile object, whose Text() shows the result
 * at once; Save() must follow before a new IniFile on the same path can see it. Several tests
 * compare the exact text, so key order and spelling are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include "IniTempDir.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"
#include "prefs/WindowPositions.h"

namespace {

// The file name is fixed, so calls with the same folder all use one file.
IniFile IniWith(const IniTempDir& dir, const std::string& content) {
    return IniFile(dir.Write("prog.INI", content));
}

TEST(Settings, MissingFileGivesEveryDefault) {
    IniTempDir dir;
    const Settings s = LoadSettings(IniFile(dir.File("none.INI")));

    EXPECT_TRUE(s.Comments);
    EXPECT_TRUE(s.AutoLabel);
    EXPECT_FALSE(s.MainFrame);
    EXPECT_TRUE(s.XROM);
    EXPECT_TRUE(s.SkipNOPs);
    EXPECT_EQ(s.Mnemonics, 0);
    EXPECT_EQ(s.CommSpeed, 16);
    EXPECT_EQ(s.JTAGSpeed, 20);
    EXPECT_EQ(s.USBTimeOut, 1000);
    EXPECT_EQ(s.FLASHTimeout, 1000);
    EXPECT_EQ(s.SectorTimeout, 5000);
    EXPECT_EQ(s.EraseAllTimeout, 60000);
    EXPECT_EQ(s.Blocksize, 256);
    EXPECT_TRUE(s.FastTransfers);
    EXPECT_TRUE(s.AutoVerify);
    EXPECT_TRUE(s.ConfirmDownload);
    EXPECT_TRUE(s.AutoFindROM);
    EXPECT_TRUE(s.MemoryTypeSRAM);
    // Also covers the fields not listed above, such as TarvelSerial and TrafficLog.
    EXPECT_EQ(s, Settings{});
}

// Each case loads a file with a single key and looks at one field through a member pointer. An
// out-of-range number is replaced by the default, not moved to the nearest limit: Blocksize=4096
// gives 256, not 1024. Hexadecimal is accepted as $FFFE or 0x100.
TEST(Settings, NumbersOutsideTheirRangeReadAsTheDefault) {
    struct Case {
        const char* line;  // in [Communication] or [Disassembler], see below
        int Settings::*field;
        int expected;
    };
    const Case cases[] = {
        {"CommSpeed=65535", &Settings::CommSpeed, 16},
        {"CommSpeed=65534", &Settings::CommSpeed, 65534},
        {"CommSpeed=65400", &Settings::CommSpeed, 65400},
        {"CommSpeed=0", &Settings::CommSpeed, 0},
        {"CommSpeed=-1", &Settings::CommSpeed, 16},
        {"CommSpeed=fast", &Settings::CommSpeed, 16},
        {"JTAGSpeed=65535", &Settings::JTAGSpeed, 20},
        {"JTAGSpeed=$FFFE", &Settings::JTAGSpeed, 65534},
        {"Blocksize=100", &Settings::Blocksize, 100},
        {"Blocksize=1024", &Settings::Blocksize, 1024},
        {"Blocksize=0", &Settings::Blocksize, 256},
        {"Blocksize=4096", &Settings::Blocksize, 256},
        // A time-out below 1 ms would end every wait at once.
        {"USBTimeOut=0", &Settings::USBTimeOut, 1000},
        {"USBTimeOut=1", &Settings::USBTimeOut, 1},
        {"FLASHTimeout=-1", &Settings::FLASHTimeout, 1000},
        {"SectorTimeout=0", &Settings::SectorTimeout, 5000},
        {"EraseAllTimeout=-60000", &Settings::EraseAllTimeout, 60000},
        {"EraseAllTimeout=0x100", &Settings::EraseAllTimeout, 256},
        {"Mnemonics=3", &Settings::Mnemonics, 3},
        {"Mnemonics=4", &Settings::Mnemonics, 0},
        {"Mnemonics=-1", &Settings::Mnemonics, 0},
    };
    IniTempDir dir;
    for (const Case& c : cases) {
        const std::string line = c.line;
        // The key must stand in its own section to be found, so the section is chosen from the
        // start of the line.
        const bool disassembler = line.starts_with("Mnemonics");
        const IniFile ini =
            IniWith(dir, (disassembler ? "[Disassembler]\n" : "[Communication]\n") + line + "\n");
        EXPECT_EQ(LoadSettings(ini).*c.field, c.expected) << c.line;
    }
}

// Every field must differ from its default, otherwise a setting lost while saving or loading would
// go unnoticed. The four time-outs also differ from each other, so that swapped keys show up. The
// two speeds take the ends of their valid range, 0 and 65534. A field added to Settings needs a
// line here too.
Settings EveryValueChanged() {
    Settings s;
    s.Comments = false;
    s.AutoLabel = false;
    s.MainFrame = true;
    s.XROM = false;
    s.SkipNOPs = false;
    s.Mnemonics = 2;
    s.CommSpeed = 0;
    s.JTAGSpeed = 65534;
    s.USBTimeOut = 1;
    s.FLASHTimeout = 2;
    s.SectorTimeout = 3;
    s.EraseAllTimeout = 4;
    s.Blocksize = 64;
    s.FastTransfers = false;
    s.TarvelSerial = "TV000002A";
    s.TrafficLog = true;
    s.AutoVerify = false;
    s.ConfirmDownload = false;
    s.AutoFindROM = false;
    s.MemoryTypeSRAM = false;
    return s;
}

TEST(Settings, EverySettingSurvivesSaveAndLoad) {
    IniTempDir dir;
    const std::string path = dir.File("prog.INI");
    const Settings changed = EveryValueChanged();
    // Catches only a complete match with the defaults; a single field left unchanged would still
    // pass.
    ASSERT_NE(changed, Settings{});

    IniFile ini(path);
    SaveSettings(changed, ini);
    ASSERT_TRUE(ini.Save().ok);
    EXPECT_EQ(LoadSettings(IniFile(path)), changed);

    // The object still holds the changed values, so each one has to be overwritten for the
    // defaults to come back.
    SaveSettings(Settings{}, ini);  // back again, updating in place
    ASSERT_TRUE(ini.Save().ok);
    EXPECT_EQ(LoadSettings(IniFile(path)), Settings{});
}

TEST(Settings, WritesTheKeysInTableOrderWithTheirSpellings) {
    IniTempDir dir;
    IniFile ini(dir.File("prog.INI"));
    SaveSettings(Settings{}, ini);
    // Defaults are written out too, even the empty TarvelSerial, and booleans appear as 1 or 0.
    // The key is SkipNOPS although the field is SkipNOPs.
    EXPECT_EQ(ini.Text(),
              "[Disassembler]\nComments=1\nAutoLabel=1\nMainFrame=0\nXROM=1\nSkipNOPS=1\n"
              "Mnemonics=0\n"
              "[Communication]\nCommSpeed=16\nJTAGSpeed=20\nUSBTimeOut=1000\nFLASHTimeout=1000\n"
              "SectorTimeout=5000\nEraseAllTimeout=60000\nBlocksize=256\nFastTransfers=1\n"
              "TarvelSerial=\nTrafficLog=0\n"
              "[UserInterface]\nAutoVerify=1\nConfirmDownload=1\nAutoFindROM=1\n"
              "MemoryTypeSRAM=1\n");
}

TEST(Settings, SkipNOPsIsReadUnderEitherSpelling) {
    IniTempDir dir;
    // The default is true, so false proves that the key was recognized.
    for (const char* key : {"SkipNOPS", "SkipNOPs", "skipnops"}) {
        const IniFile ini = IniWith(dir, std::string("[Disassembler]\n") + key + "=0\n");
        EXPECT_FALSE(LoadSettings(ini).SkipNOPs) << key;
    }
}

TEST(Settings, SaveSettingWritesOnlyTheNamedKey) {
    IniTempDir dir;
    // The file says 0 while the struct holds the default, true. If the 0 survives, the other
    // settings were not written along.
    IniFile ini = IniWith(dir, "[UserInterface]\nAutoVerify=0\n");
    Settings s;
    s.AutoFindROM = false;
    s.MemoryTypeSRAM = false;

    EXPECT_TRUE(SaveSetting(s, ini, "AutoFindROM"));
    // Names match regardless of case, but the key is written in its usual spelling,
    // MemoryTypeSRAM. An unknown name returns false and adds nothing to the text.
    EXPECT_TRUE(SaveSetting(s, ini, "memorytypesram"));
    EXPECT_FALSE(SaveSetting(s, ini, "NoSuchKey"));
    EXPECT_EQ(ini.Text(), "[UserInterface]\nAutoVerify=0\nAutoFindROM=0\nMemoryTypeSRAM=0\n");
}

TEST(Settings, DivisorOrDefaultKeepsOnly0To65534) {
    EXPECT_EQ(DivisorOrDefault(0, 16), 0);
    EXPECT_EQ(DivisorOrDefault(65534, 16), 65534);
    EXPECT_EQ(DivisorOrDefault(65535, 16), 16);
    EXPECT_EQ(DivisorOrDefault(-1, 20), 20);
}

TEST(SettingsWindowPositions, MissingKeysGiveEachWindowsDefaults) {
    IniTempDir dir;
    const IniFile ini(dir.File("none.INI"));
    // The members are left, top, width and height, and -1 stands for a value without a stored or
    // default number. Of the windows checked here only Lister has a default size.
    EXPECT_EQ(ReadWindowPosition(ini, AppWindow::ROMHandler), (WindowPosition{-1, -1, -1, -1}));
    EXPECT_EQ(ReadWindowPosition(ini, AppWindow::Lister), (WindowPosition{-1, -1, 500, 600}));
    EXPECT_EQ(ReadWindowPosition(ini, AppWindow::Pref), (WindowPosition{-1, -1, -1, -1}));
    EXPECT_EQ(ReadRomHandlerSplitter(ini), 445);
}

TEST(SettingsWindowPositions, WritesEachWindowsKeysAndReadsThemBack) {
    struct Case {
        AppWindow window;
        const char* keys;  // as written for position {10, 20, 300, 400}
    };
    const Case cases[] = {
        {AppWindow::ROMHandler,
         "ROMHandlerTop=20\nROMHandlerLeft=10\nROMHandlerWidth=300\nROMHandlerHeight=400\n"},
        {AppWindow::Pref, "PrefTop=20\nPrefLeft=10\n"},
        {AppWindow::BitBang, "BitBangTop=20\nBitBangLeft=10\n"},
        {AppWindow::MemEdit, "MemEditTop=20\nMemEditLeft=10\n"},
        {AppWindow::JTAG, "JTAGTop=20\nJTAGLeft=10\n"},
        {AppWindow::Tester, "TesterTop=20\nTesterLeft=10\n"},
        {AppWindow::Lister, "ListerTop=20\nListerLeft=10\nListerWidth=300\nListerHeight=400\n"},
        {AppWindow::IOHandler,
         "IOHandlerTop=20\nIOHandlerLeft=10\nIOHandlerWidth=300\nIOHandlerHeight=400\n"},
    };
    IniTempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("pos.INI");
        // Removes the previous window's file, because the comparison below expects this window's
        // keys alone.
        std::filesystem::remove(path);
        IniFile ini(path);
        const WindowPosition position{10, 20, 300, 400};
        WriteWindowPosition(ini, c.window, position);
        ASSERT_TRUE(ini.Save().ok);
        EXPECT_EQ(IniTempDir::Read(path), std::string("[WindowsPositions]\n") + c.keys);

        // A window without size keys loses its width and height on saving, so 300 and 400 come
        // back as -1.
        const WindowPosition expected =
            WindowHasSizeKeys(c.window) ? position : WindowPosition{10, 20, -1, -1};
        EXPECT_EQ(ReadWindowPosition(IniFile(path), c.window), expected) << c.keys;
    }
}

TEST(SettingsWindowPositions, SplitterWidthRoundTrips) {
    IniTempDir dir;
    IniFile ini(dir.File("pos.INI"));
    WriteRomHandlerSplitter(ini, 512);
    // Reads the object's text directly, so no Save() is needed here.
    EXPECT_EQ(ini.Text(), "[WindowsPositions]\nROMHandlerSplitter=512\n");
    EXPECT_EQ(ReadRomHandlerSplitter(ini), 512);
}

}  // namespace
