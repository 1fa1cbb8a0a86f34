/*
 * Keeps the shipping folder as one string in the ini; reading and writing share section and key,
 * so a stored folder is found again.
 */
#include "diag/ShippingFolder.h"

#include "prefs/IniFile.h"
#include "prefs/Settings.h"

namespace {

constexpr std::string_view kKey = "ShippingFolder";

}  // namespace

std::string ReadShippingFolder(const IniFile& ini, const DataPathEnvironment& env) {
    std::string folder = ini.ReadString(kSectionUserInterface, kKey).value_or(std::string());
    if (!folder.empty()) return folder;
    // An empty list gives an empty string.
    const auto folders = DataFolders(env);
    return folders.empty() ? std::string() : folders.front().string();
}

void WriteShippingFolder(IniFile& ini, const std::string& folder) {
    ini.WriteString(kSectionUserInterface, kKey, folder);
}
