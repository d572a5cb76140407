#include "diagram/qt/diagram_view_state.h"

namespace voq {

TDiagramViewState DiagramViewState;

}  // namespace voq
