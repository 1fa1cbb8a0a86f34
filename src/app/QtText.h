#pragma once

#include <QString>

#include <string>

// The core's texts are Windows-1252 byte strings; widgets hold Unicode. Every
// core text shown in a widget, and every typed text handed to the core, passes
// through these two.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

// File names stay in the file system's own encoding, since the core opens the
// files with them.
std::string FileNameFromQt(const QString& name);
QString FileNameToQt(const std::string& name);
