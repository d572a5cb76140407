#include "model/running_options.h"

#include "core/calculation_deadline.h"
#include "model/model_state.h"
#include "model/solve_session.h"

namespace voq {

TSolveOptions RunningSolveOptions() {
  if (const TRunningCommand* command = RunningCommand()) return command->Options;
  return SolveOptionsFrom(ModelState.StopCriteria, kNoDeadline);
}

}  // namespace voq
