#pragma once

#include <string>

#include "port/UiPort.h"

class IniFile;

// The folder each kind of file was last opened from or saved to, kept in the
// INI file's "WindowsPositions" section: LastRomFolder (.rom and .hex),
// LastSrFolder, LastModFolder (.mod and .mdo) and LastXsvfFolder. A file
// dialog starts in the folder of its kind; a file the person picks moves the
// folder of the picked file's kind (the dialog's own kind when the file's
// extension names none).
//
// Prepares a dialog before it is shown: a proposed name without an extension
// is a panel text such as "no open file", not a file, and is dropped; a
// dialog without a start folder of its own starts in the remembered one.
void PrepareFileDialog(const IniFile& ini, UiPort::FileDialog& dialog);
// Remembers the folder of the file the person chose in `dialog`.
void RememberFileFolder(IniFile& ini, const UiPort::FileDialog& dialog, const std::string& chosen);
