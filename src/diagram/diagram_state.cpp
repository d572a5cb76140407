#include "diagram/diagram_state.h"

#include "diagram/distributable_fit.h"

namespace voq {

TDiagramState DiagramState;

}  // namespace voq
