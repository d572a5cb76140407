#include "voq_solve/voq_solve_state.h"

namespace voq {

TVoqSolveState VoqSolveState;

}  // namespace voq
