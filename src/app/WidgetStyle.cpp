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
