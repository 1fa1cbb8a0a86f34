#pragma once

#include <string>

#include "prefs/DataPath.h"

class IniFile;

// The folder the shipping configuration reads its files from: key
// "ShippingFolder" of section "UserInterface". Missing or empty, it is the
// program's data folder (the first of DataFolders).
std::string ReadShippingFolder(const IniFile& ini, const DataPathEnvironment& env);
// Stores the folder in ini (not yet on disk: the caller saves).
void WriteShippingFolder(IniFile& ini, const std::string& folder);
