#include "qtbase/qtbase_state.h"

namespace voq {

TQtBaseState QtBaseState;

}  // namespace voq
