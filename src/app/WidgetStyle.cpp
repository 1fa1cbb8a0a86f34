#include "WidgetStyle.h"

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

QString WithAccelerator(const QString& caption, QChar key) {
    const qsizetype at = caption.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return caption;
    QString marked = caption;
    marked.insert(at, '&');
    return marked;
}
