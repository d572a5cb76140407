#include "platform/qt/qt_platform_state.h"

namespace voq {

TQtPlatformState QtPlatformState;

}  // namespace voq
