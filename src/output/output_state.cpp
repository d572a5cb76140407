#include "output/output_state.h"

namespace voq {

TOutputState OutputState;

}  // namespace voq
