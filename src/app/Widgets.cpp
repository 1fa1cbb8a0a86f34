/*
 * Creates the small controls and fills in their object name, tool tip and look. Each maker hands
 * its parent to the Qt constructor, so a control made with a parent is deleted by it and the
 * caller keeps a plain pointer.
 */
#include "Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "ElidedLabel.h"
#include "QtText.h"
#include "WidgetStyle.h"

namespace {

// Both strings are read as Latin-1, so UTF-8 text beyond ASCII would come out garbled here;
// captions avoid this by arriving as QString.
void Name(QWidget* widget, const char* name, const char* hint) {
    widget->setObjectName(QString::fromLatin1(name));
    if (hint != nullptr) widget->setToolTip(QString::fromLatin1(hint));
}

}  // namespace

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const char* hint) {
    auto* button = new QPushButton(caption, parent);
    Name(button, name, hint);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const char* hint) {
    auto* check = new QCheckBox(caption, parent);
    Name(check, name, hint);
    return check;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* hint) {
    auto* edit = new QLineEdit(parent);
    Name(edit, name, hint);
    return edit;
}

void SetFieldText(QLineEdit* field, const std::string& text) {
    const QString shown = ToQt(text);
    // setText would move the cursor to the end and drop the undo history even for equal text, so
    // an unchanged field is left alone.
    if (field->text() == shown) return;
    // Holds back the field's signals until the function returns, so a textChanged handler does not
    // take this text for typing.
    const QSignalBlocker block(field);
    field->setText(shown);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* hint) {
    auto* label = new QLabel(parent);
    Name(label, name, hint);
    return label;
}

ElidedLabel* MakePanel(QWidget* parent, const QString& name, int width, PanelWeight weight,
                       const char* hint) {
    auto* panel = new ElidedLabel(parent);
    panel->setObjectName(name);
    if (hint != nullptr) panel->setToolTip(QString::fromLatin1(hint));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    // BoldFont gets a copy of the panel's own font, so family and size are kept.
    if (weight == PanelWeight::Bold) panel->setFont(BoldFont(panel->font()));
    panel->setFixedWidth(width);
    return panel;
}
