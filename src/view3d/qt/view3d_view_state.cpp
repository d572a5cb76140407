#include "view3d/qt/view3d_view_state.h"

namespace voq {

TView3dViewState View3dViewState;

}  // namespace voq
