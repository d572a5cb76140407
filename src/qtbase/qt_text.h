#pragma once
// The Qt text conversions: the engine keeps text as Windows-1252 bytes and
// a QString is made only at a window's edge, so every view converts here.
#include <QString>
#include <string>

namespace voq {

// Windows-1252 bytes to the text a widget shows.
QString ToQt(const std::string& bytes);
// A widget's text back to Windows-1252 bytes; a character the code page
// lacks becomes '?'.
std::string FromQt(const QString& text);

}  // namespace voq
