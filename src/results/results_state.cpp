#include "results/results_state.h"

namespace voq {

TResultsState ResultsState;

}  // namespace voq
