#include "tables/qt/table_view_state.h"

namespace voq {

TTableViewState TableViewState;

}  // namespace voq
