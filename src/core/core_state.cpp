#include "core/core_state.h"

namespace voq {

TCoreState CoreState;

// The names the program uses are bound beside the routines that own them.

}  // namespace voq
