#pragma once
// The catalogue's sizes, its record and the adapter that serves it to the
// compiler (function_catalog.h), apart so that the language's record can hold
// the built catalogue.
#include <array>
#include <cstdint>
#include <string>

#include "core/extended.h"
#include "language/builtin_catalogs_types.h"

namespace voq {

inline constexpr int32_t kBuiltinFunctionCount = 85;
inline constexpr int32_t kUnitSystemKeywordCount = 17;

// One catalogue name. The same record serves the property-name table.
struct TFunctionCatalogRecord {
  std::string Name;           // as listed: upper case, except "Duplicate"
  std::string UpperName;      // the key of every lookup
  int32_t ArgumentCount = 0;  // 0 without an argument list, -2 for SUM and PRODUCT
  int32_t HelpContext = 0;
  uint8_t Opcode = 0;         // 0 and 32: compiled by special rules
  int32_t SubCode = 0;        // > 0: passed as an extra first argument
  std::string Example;
  Extended ConstantValue = 0; // PI only; never read for other names
  int32_t TypesetClass = 0;   // 0 special, 1/3 operator forms, 2 named function, 4 subscripted
};

// Serves the compiler's catalogue interface from the built table.
class BuiltinFunctionCatalog : public FunctionCatalog {
 public:
  // Takes the facts of the table as built now (BuildFunctionCatalog first).
  BuiltinFunctionCatalog();
  const TFunctionCatalogEntry* FindBuiltinFunction(const std::string& upperName) const override;

 private:
  std::array<TFunctionCatalogEntry, kBuiltinFunctionCount + 1> entries_;
  std::array<uint8_t, 28> letterIndex_{};
};

}  // namespace voq
