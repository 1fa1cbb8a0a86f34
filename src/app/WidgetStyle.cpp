/*
 * Helpers for fonts, palettes and captions. The palette ones change a few roles in a copy and set
 * it back, so the other colours stay.
 */
#include "WidgetStyle.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

QFont BoldFont(QFont font) {
    font.setBold(true);
    return font;
}

void KeepTextReadableWhenDisabled(QWidget* field) {
    QPalette readable = field->palette();
    readable.setColor(QPalette::Disabled, QPalette::Text,
                      readable.color(QPalette::Active, QPalette::Text));
    field->setPalette(readable);
}

void SetSignalColour(QWidget* widget, Signal signal) {
    QPalette palette = widget->palette();
    // Lightness runs from 0 to 255: a window at 240 gets text at 60, one at 40 gets text at 170.
    const bool darkWindow = palette.color(QPalette::Window).lightness() < 128;
    const int hue = signal == Signal::Warning ? 0 : 120;
    const QColor colour = QColor::fromHsl(hue, 255, darkWindow ? 170 : 60);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QString WithAccelerator(const QString& caption, QChar key) {
    // For "Save" and 'v' the index is 2, giving "Sa&ve".
    const qsizetype at = caption.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return caption;
    QString marked = caption;
    marked.insert(at, '&');
    return marked;
}
