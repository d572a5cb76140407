#include "language/builtin_catalogs.h"

#include "language/language_state.h"

namespace voq {
namespace {

class EmptyFunctionCatalog : public FunctionCatalog {
 public:
  const TFunctionCatalogEntry* FindBuiltinFunction(const std::string&) const override {
    return nullptr;
  }
};

class EmptyConstantsCatalog : public ConstantsCatalog {
 public:
  int32_t FindConstant(const std::string&) const override { return -1; }
  std::string ConstantUnits(int32_t) const override { return ""; }
};

const EmptyFunctionCatalog kEmptyFunctions;
const EmptyConstantsCatalog kEmptyConstants;

}  // namespace

const FunctionCatalog& BuiltinFunctions() {
  const FunctionCatalog* catalog = LanguageState.Seams.BuiltinFunctions;
  return catalog != nullptr ? *catalog : kEmptyFunctions;
}
void SetBuiltinFunctions(const FunctionCatalog* catalog) { LanguageState.Seams.BuiltinFunctions = catalog; }

const ConstantsCatalog& BuiltinConstants() {
  const ConstantsCatalog* catalog = LanguageState.Seams.BuiltinConstants;
  return catalog != nullptr ? *catalog : kEmptyConstants;
}
void SetBuiltinConstants(const ConstantsCatalog* catalog) { LanguageState.Seams.BuiltinConstants = catalog; }

}  // namespace voq
