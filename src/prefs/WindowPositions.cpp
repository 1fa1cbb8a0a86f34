/*
 * Translates window places to and from integers in one INI section. A constant table supplies each
 * window's key prefix, its defaults and whether its size is kept, and reading and writing both go
 * through it, so they agree on the key names. No state is held here: the functions work on the
 * IniFile passed in, and the splitter width has a key of its own outside the table.
 */
#include "prefs/WindowPositions.h"

#include <array>
#include <string>

#include "prefs/IniFile.h"

namespace {

struct WindowKeys {
    AppWindow window;
    const char* name;  // key prefix
    bool hasSize;
    WindowPosition defaults;
};

// A new AppWindow value needs its row here at the same position: the check below covers the rows
// present, not an enumerator without a row. The defaults stand as left, top, width, height, so the
// Lister opens 500 wide and 600 high until its size has been saved.
constexpr std::array kWindows{
    WindowKeys{AppWindow::ROMHandler, "ROMHandler", true, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::Pref, "Pref", false, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::BitBang, "BitBang", false, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::MemEdit, "MemEdit", false, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::JTAG, "JTAG", false, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::Tester, "Tester", false, {-1, -1, -1, -1}},
    WindowKeys{AppWindow::Lister, "Lister", true, {-1, -1, 500, 600}},
    WindowKeys{AppWindow::IOHandler, "IOHandler", true, {-1, -1, -1, -1}},
};

// KeysOf indexes the table by the enum's value.
constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
        if (static_cast<std::size_t>(kWindows[i].window) != i) return false;
    }
    return true;
}
static_assert(TableInEnumOrder());

constexpr char kSplitterKey[] = "ROMHandlerSplitter";
constexpr int kDefaultSplitter = 445;

const WindowKeys& KeysOf(AppWindow window) {
    return kWindows[static_cast<std::size_t>(window)];
}

// The field becomes a std::string first because two char pointers cannot be added; "Lister" and
// "Top" give "ListerTop".
std::string Key(const WindowKeys& keys, const char* field) {
    return keys.name + std::string(field);
}

}  // namespace

bool WindowHasSizeKeys(AppWindow window) {
    return KeysOf(window).hasSize;
}

WindowPosition ReadWindowPosition(const IniFile& ini, AppWindow window) {
    const WindowKeys& keys = KeysOf(window);
    const auto read = [&](const char* field, int defaultValue) {
        return ini.ReadInteger(kSectionWindowsPositions, Key(keys, field), defaultValue);
    };
    WindowPosition position = keys.defaults;
    position.top = read("Top", position.top);
    position.left = read("Left", position.left);
    // Without size keys, width and height keep the table's -1, even if the file holds such keys.
    if (keys.hasSize) {
        position.width = read("Width", position.width);
        position.height = read("Height", position.height);
    }
    return position;
}

void WriteWindowPosition(IniFile& ini, AppWindow window, const WindowPosition& position) {
    const WindowKeys& keys = KeysOf(window);
    const auto write = [&](const char* field, int value) {
        ini.WriteInteger(kSectionWindowsPositions, Key(keys, field), value);
    };
    write("Top", position.top);
    write("Left", position.left);
    if (keys.hasSize) {
        write("Width", position.width);
        write("Height", position.height);
    }
}

int ReadRomHandlerSplitter(const IniFile& ini) {
    return ini.ReadInteger(kSectionWindowsPositions, kSplitterKey, kDefaultSplitter);
}

void WriteRomHandlerSplitter(IniFile& ini, int width) {
    ini.WriteInteger(kSectionWindowsPositions, kSplitterKey, width);
}
