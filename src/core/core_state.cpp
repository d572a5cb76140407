#include "core/core_state.h"

namespace voq {

TCoreState CoreState;

}  // namespace voq
