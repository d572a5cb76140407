#include "qtbase/qt_text.h"

#include "platform/qt/qt_platform.h"

namespace voq {

QString ToQt(const std::string& bytes) { return FromCp1252(bytes); }

std::string FromQt(const QString& text) { return ToCp1252(text); }

}  // namespace voq
