/*
 * Paints the label's text shortened to its present width, with the whole text as tooltip; both
 * cases turn on isElided(), which compares shownText() with text().
 */
#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {}

QString ElidedLabel::shownText() const {
    // The margin comes off both sides, matching the rectangle paintEvent() draws in.
    return fontMetrics().elidedText(text(), mode_, contentsRect().width() - 2 * margin());
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for a few characters and the ellipsis.
    const QMargins frame = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("MM\u2026")) + frame.left() +
                      frame.right() + 2 * margin();
    // A text shorter than the sample asks for no more than its own width.
    return {std::min(width, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && isElided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel::paintEvent() is bypassed here, so the frame has to be drawn by hand.
    drawFrame(&painter);
    style()->drawItemText(
        &painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
        static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
