#pragma once

class QWidget;
struct WindowPosition;

// Moves a window to its stored top left corner. A window with no stored
// place (left and top -1) is centred on the main window each time it is
// shown until the person moves it, or on its screen while no main window is
// shown.
void PlaceWindow(QWidget& window, const WindowPosition& position);
