/*
 * Collects a search text and direction, and does no searching itself: find() emits
 * findRequested(), and its receiver can mark a miss through setNotFound(). The buttons call find()
 * directly, while Return, Enter and Escape are caught by an event filter on the field.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "WidgetStyle.h"

FindBar::FindBar(QWidget* parent) : QWidget(parent), field_(new QLineEdit(this)) {
    field_->setObjectName("FindField");
    field_->setPlaceholderText("Find");
    field_->setAccessibleName("Find");
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    auto* previous = new QToolButton(this);
    previous->setText("Previous");
    auto* next = new QToolButton(this);
    next->setText("Next");
    auto* close = new QToolButton(this);
    close->setText("Close");
    close->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);

    // textEdited comes from typing only, not from setText(), so a text given to open() does not
    // clear the mark.
    connect(field_, &QLineEdit::textEdited, this, [this] { setNotFound(false); });
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

QString FindBar::text() const {
    return field_->text();
}

void FindBar::open(const QString& text) {
    if (!text.isEmpty()) field_->setText(text);
    show();
    field_->setFocus();
    // Typing then replaces the old text at once.
    field_->selectAll();
}

void FindBar::setNotFound(bool notFound) {
    if (notFound) {
        SetSignalColour(field_, Signal::Warning);
    } else {
        // A default palette drops the warning colour and lets the field inherit its colours again.
        field_->setPalette(QPalette());
    }
}

void FindBar::find(bool backward) {
    // Nothing is emitted for an empty field.
    if (!field_->text().isEmpty()) emit findRequested(field_->text(), backward);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            emit closed();
            // Returning true ends the key's way here; the field and the widgets around the bar do
            // not see it.
            return true;
        }
        // Taken here, so that the view the bar sits in never gets the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
