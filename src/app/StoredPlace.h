#pragma once

#include "prefs/WindowPositions.h"

class IniFile;
class QWidget;

// A window's place kept in the INI file under its name (section
// "WindowsPositions"); size too for the windows that keep it.

// Puts the window at its stored place (see PlaceWindow); called once the
// window's layout is built, since the place is fitted to its minimum size.
void RestorePlace(QWidget& window, const IniFile& ini, AppWindow name);
// Writes the window's place, unless it was never shown; the caller saves the
// file.
void StorePlace(const QWidget& window, IniFile& ini, AppWindow name);
