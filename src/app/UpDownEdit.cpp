/*
 * Steps a number inside a free text field. The text itself holds the current number: stepping and
 * the arrows' enabled state both read it afresh through position().
 */
#include "UpDownEdit.h"

#include <QLineEdit>

#include <algorithm>

UpDownEdit::UpDownEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(UpDownArrows);
    setCorrectionMode(CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void UpDownEdit::setMaximum(int maximum) {
    maximum_ = maximum;
    update();
}

int UpDownEdit::position() const {
    const QString text = lineEdit()->text();
    int value = 0;
    for (QChar c : text) {
        if (!c.isDigit()) break;
        // Capping at each digit keeps a long entry from overflowing the int: from 1000000 the next
        // digit gives at most 10000009 before the cut.
        value = std::min(value * 10 + c.digitValue(), 1000000);
    }
    return value;
}

void UpDownEdit::stepBy(int steps) {
    // With a maximum of 100, a typed 250 steps down to 100, not 249. The inner max keeps the
    // clamp's bounds in order for a negative maximum.
    const int next = std::clamp(position() + steps, 0, std::max(maximum_, 0));
    lineEdit()->setText(QString::number(next));
}

QValidator::State UpDownEdit::validate(QString& input, int&) const {
    // The key that would bring a minus sign is dropped, so the digits typed
    // after it still form the number meant.
    return input.contains('-') ? QValidator::Invalid : QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const {
    const int n = position();
    StepEnabled enabled = StepNone;
    if (n < maximum_) enabled |= StepUpEnabled;
    if (n > 0) enabled |= StepDownEnabled;
    return enabled;
}
