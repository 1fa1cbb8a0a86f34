/*
 * Converts text between the core's byte strings and Qt strings: displayed text passes through
 * UTF-8, file names through QFile's own encoding functions.
 */
#include "QtText.h"

#include <QFile>

#include "model/Cp1252.h"

QString ToQt(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

std::string FileNameFromQt(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString FileNameToQt(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}
