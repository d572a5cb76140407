#include "solver/solver_state.h"

#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"

namespace voq {

TSolverState SolverState;

}  // namespace voq
