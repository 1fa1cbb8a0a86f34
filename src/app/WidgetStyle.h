#pragma once

#include <QFont>
#include <QString>

class QWidget;

// Small looks the windows share.

QFont BoldFont(QFont font);

// A field that is disabled for input but whose text must stay easy to read
// (addresses shown beside a number): its disabled text keeps the active colour.
void KeepTextReadableWhenDisabled(QWidget* field);

// Texts that carry a state by their colour.
enum class Signal { Warning, Good };

// Gives the widget's text the signal's hue (red, green) in a shade taken
// from its palette: dark on a light window, light on a dark one, so the text
// stays readable in any theme.
void SetSignalColour(QWidget* widget, Signal signal);

// The caption with its Alt+key accelerator: '&' before the first `key` in it,
// either case; unchanged when the caption holds no such letter.
QString WithAccelerator(const QString& caption, QChar key);
