#include "plots/plots_state.h"

namespace voq {

TPlotsState PlotsState;

}  // namespace voq
