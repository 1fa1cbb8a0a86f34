#pragma once

#include <QFont>

class QWidget;

// Small looks the windows share.

QFont BoldFont(QFont font);

// A field that is disabled for input but whose text must stay easy to read
// (addresses shown beside a number): its disabled text keeps the active colour.
void KeepTextReadableWhenDisabled(QWidget* field);
