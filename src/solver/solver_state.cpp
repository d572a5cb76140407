#include "solver/solver_state.h"

namespace voq {

TSolverState SolverState;

}  // namespace voq
