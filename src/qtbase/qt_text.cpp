#include "qtbase/qt_text.h"

#include "platform/qt/qt_platform.h"

namespace voq {

QString ToQt(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace voq
