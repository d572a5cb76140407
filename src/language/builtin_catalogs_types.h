#pragma once
// The built-in function catalogue's interface and the entry it answers with
// (builtin_catalogs.h), apart so that the language's record can hold the
// catalogue that serves it (function_catalog_types.h).
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace voq {

// The facts the compiler needs of one catalogue name.
struct TFunctionCatalogEntry {
  std::string Name;            // spelling as listed
  std::string UpperName;
  int32_t ArgumentCount = 0;   // 0 for names used without arguments, -2 for SUM/PRODUCT
  int32_t HelpContext = 0;
  uint8_t Opcode = 0;
  int32_t SubCode = 0;
  Extended ConstantValue = 0;  // PI only
};

class FunctionCatalog {
 public:
  virtual ~FunctionCatalog() = default;
  // The entry for an upper-case name, or null.
  virtual const TFunctionCatalogEntry* FindBuiltinFunction(const std::string& upperName) const = 0;
};

}  // namespace voq
