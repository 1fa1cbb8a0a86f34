#pragma once

#include <optional>

#include <QRect>

class QWidget;
struct WindowPosition;

// Puts a window where its stored place says: left and top are the corner of
// the window's contents (the frame around them is the window system's, so the
// same numbers give the same place on every start), width and height its
// contents' size (-1: as it is). The place is first made to fit the screen
// that holds its corner: never larger than the screen's free area nor smaller
// than the window's minimum, and moved so that the whole window, title bar
// included, is on that screen. A window with no stored place (left and top
// -1) is centred on the main window each time it is shown until the person
// moves it, or on its screen while no main window is shown.
void PlaceWindow(QWidget& window, const WindowPosition& position);

// The place to store for a window when it goes: its contents' corner and,
// when `withSize`, its size. Empty for a window that was never shown, whose
// stored place is then left as it was.
std::optional<WindowPosition> PlaceToStore(const QWidget& window, bool withSize);

// A shown window whose frame reaches past its screen's edge is moved, and if
// need be shrunk, back inside; the frame is known only once it is shown.
void KeepFrameOnScreen(QWidget& window);

// `wanted` (a window's contents) made to fit the free area of the screen that
// holds its corner (or the primary screen), keeping at least `minimum`.
QRect FitToScreen(const QRect& wanted, const QSize& minimum);
