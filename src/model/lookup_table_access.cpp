#include "model/lookup_table_access.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/model_state.h"

namespace voq {

namespace {
LookupTableAccess defaultAccess;
static_assert(sizeof(LookupTableAccess) == sizeof(void*), "a class without data members: nothing in it can change");
constexpr int32_t kLookupHelp = 8;
}  // namespace

int32_t LookupTableAccess::FindTable(const std::string& name) {
  SetCalcError(kMsgLookupNotFound, name);
  return 0;
}

bool LookupTableAccess::Describe(int32_t /*id*/, TLookupTableInfo& info) {
  info = TLookupTableInfo{};
  SetCalcErrorWithHelp(kMsgNoLookupTable, kLookupHelp);
  return false;
}

Extended LookupTableAccess::Cell(int32_t /*id*/, int32_t /*column*/, int32_t /*row*/, int32_t /*kind*/) {
  SetCalcErrorWithHelp(kMsgNoLookupTable, kLookupHelp);
  return BlankValue;
}

Extended LookupTableAccess::ColumnNumber(const std::string& /*designator*/, int32_t /*id*/) {
  SetCalcErrorWithHelp(kMsgNoLookupTable, kLookupHelp);
  return 0;
}

void SetLookupTableAccess(LookupTableAccess* access) { ModelState.Seams.LookupTables = access; }
LookupTableAccess& LookupTables() {
  LookupTableAccess* installed = ModelState.Seams.LookupTables;
  return installed != nullptr ? *installed : defaultAccess;
}

}  // namespace voq
