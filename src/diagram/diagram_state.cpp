#include "diagram/diagram_state.h"

namespace voq {

TDiagramState DiagramState;

}  // namespace voq
