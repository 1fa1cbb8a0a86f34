/*
 * Passes a window's position between the INI data and the placement code, with a size only when
 * the name has size keys.
 */
#include "StoredPlace.h"

#include "WindowPlacement.h"

void RestorePlace(QWidget& window, const IniFile& ini, AppWindow name) {
    PlaceWindow(window, ReadWindowPosition(ini, name));
}

void StorePlace(const QWidget& window, IniFile& ini, AppWindow name) {
    if (const auto place = PlaceToStore(window, WindowHasSizeKeys(name))) {
        WriteWindowPosition(ini, name, *place);
    }
}
