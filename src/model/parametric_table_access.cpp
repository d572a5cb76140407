/*
 * Hands out the installed access or, when none is set, a shared default whose base-class answers
 * describe an absent window.
 */
#include "model/parametric_table_access.h"

#include "model/model_state.h"

namespace voq {

namespace {
const ParametricTableAccess noTable;
static_assert(sizeof(ParametricTableAccess) == sizeof(void*), "a class without data members: nothing in it can change");
}  // namespace

void SetParametricTableAccess(const ParametricTableAccess* access) { ModelState.Seams.ParametricTable = access; }

const ParametricTableAccess& ParametricTable() {
  const ParametricTableAccess* installed = ModelState.Seams.ParametricTable;
  return installed != nullptr ? *installed : noTable;
}

// The calls are virtual, so an installed table's own answers drive the search; the default has no
// columns and yields 0.
int32_t ParametricTableAccess::ColumnOfVariable(int32_t v) const {
  const int32_t table = CurrentTable();
  for (int32_t c = 1; c <= ColumnCount(); ++c) {
    if (ColumnVariable(table, c) == v) return c;
  }
  return 0;
}

}  // namespace voq
