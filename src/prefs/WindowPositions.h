#pragma once

#include <string_view>

class IniFile;

inline constexpr std::string_view kSectionWindowsPositions = "WindowsPositions";

// The windows that keep their place in the INI file.
enum class AppWindow {
    ROMHandler,  // main window
    Pref,
    BitBang,
    MemEdit,
    JTAG,
    Tester,
    Lister,
    IOHandler,
};

// A window's place in pixels. -1 is used as it stands: the window goes to
// -1, -1, and a width or height of -1 is raised to the window's minimum size.
struct WindowPosition {
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;

    bool operator==(const WindowPosition&) const = default;
};

// Whether the window keeps its width and height too (main window, lister, I/O
// handler); the others keep only top and left, and their width and height are
// not read (left at -1) nor written.
bool WindowHasSizeKeys(AppWindow window);

// Keys "<name>Top", "<name>Left", "<name>Width", "<name>Height" of section
// "WindowsPositions", with each window's defaults.
WindowPosition ReadWindowPosition(const IniFile& ini, AppWindow window);
void WriteWindowPosition(IniFile& ini, AppWindow window, const WindowPosition& position);

// Width of the settings register tab's right panel: "ROMHandlerSplitter", 445
// when missing.
int ReadRomHandlerSplitter(const IniFile& ini);
void WriteRomHandlerSplitter(IniFile& ini, int width);
