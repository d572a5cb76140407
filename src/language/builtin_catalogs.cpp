#include "language/builtin_catalogs.h"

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
  const FunctionCatalog* catalog = BuiltinFunctionsSeam;
  return catalog != nullptr ? *catalog : kEmptyFunctions;
}
void SetBuiltinFunctions(const FunctionCatalog* catalog) { BuiltinFunctionsSeam = catalog; }

const ConstantsCatalog& BuiltinConstants() {
  const ConstantsCatalog* catalog = BuiltinConstantsSeam;
  return catalog != nullptr ? *catalog : kEmptyConstants;
}
void SetBuiltinConstants(const ConstantsCatalog* catalog) { BuiltinConstantsSeam = catalog; }

}  // namespace voq
