#pragma once

#include <QString>

#include <string>

#include "ElidedLabel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small controls every window makes, made one way: the object name is the
// control's name (tests and the keyboard order find controls by it), and the
// hint, when given, is its tool tip.

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const char* hint = nullptr);
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption,
                     const char* hint = nullptr);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* hint = nullptr);
// Sets a field's text as the program does: no change event, and the cursor
// stays where it is when the text is already there.
void SetFieldText(QLineEdit* field, const std::string& text);

// A label whose text the window sets later.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* hint = nullptr);

// A sunken panel of a fixed width showing one short text centred; a longer
// one (a file name) is shortened in the middle.
enum class PanelWeight { Normal, Bold };
ElidedLabel* MakePanel(QWidget* parent, const QString& name, int width, PanelWeight weight,
                       const char* hint = nullptr);
