/*
 * Links file dialogs to remembered folders through kFolderKeys, which maps a file extension to an
 * INI key. One function reads the key before a dialog is shown, the other writes it after a
 * choice; the write changes only the IniFile object until its Save is called.
 */
#include "prefs/RecentFolders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

struct FolderKey {
    std::string_view extension;  // lower case, without the dot
    const char* key;
};

// Extensions that share a key share a folder, so opening a .hex file also moves the start folder
// for .rom files.
constexpr std::array kFolderKeys{
    FolderKey{"rom", "LastRomFolder"}, FolderKey{"hex", "LastRomFolder"},
    FolderKey{"sr", "LastSrFolder"},   FolderKey{"mod", "LastModFolder"},
    FolderKey{"mdo", "LastModFolder"}, FolderKey{"xsvf", "LastXsvfFolder"},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The key for an extension ("rom" or ".ROM"); null when no kind has it.
const char* KeyOf(std::string extension) {
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    extension = Lower(extension);
    for (const FolderKey& entry : kFolderKeys) {
        if (entry.extension == extension) return entry.key;
    }
    return nullptr;
}

}  // namespace

void PrepareFileDialog(const IniFile& ini, UiPort::FileDialog& dialog) {
    // Done before the start folder is looked at, so a panel text is dropped even from a dialog
    // that has its own folder.
    if (!std::filesystem::path(dialog.fileName).has_extension()) dialog.fileName.clear();
    if (!dialog.initialDir.empty()) return;
    // A proposed name with a folder of its own starts the dialog there.
    if (std::filesystem::path(dialog.fileName).has_parent_path()) return;
    if (const char* key = KeyOf(dialog.defaultExt)) {
        dialog.initialDir = ini.ReadString(kSectionWindowsPositions, key, "");
    }
}

void RememberFileFolder(IniFile& ini, const UiPort::FileDialog& dialog, const std::string& chosen) {
    const std::filesystem::path path(chosen);
    const std::string folder = path.parent_path().string();
    // A bare file name has no folder, and storing an empty one would wipe the remembered folder.
    if (folder.empty()) return;
    // "/a/b/x.HEX" stores "/a/b" under LastRomFolder whatever the dialog's kind; only an extension
    // missing from the table falls back to defaultExt.
    const char* key = KeyOf(path.extension().string());
    if (key == nullptr) key = KeyOf(dialog.defaultExt);
    if (key != nullptr) ini.WriteString(kSectionWindowsPositions, key, folder);
}
