#pragma once
// The catalogue of built-in function names: for each name the opcode and
// sub-code the compiler emits, the argument count it checks, the example and
// help topic of the function information dialog and the class the report
// typesetter uses. Built once at start-up, alphabetical by upper-case name,
// with a first-letter index that limits each lookup to one letter's run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/extended.h"
#include "language/builtin_catalogs.h"
#include "language/function_catalog_types.h"

namespace voq {

inline constexpr size_t kCatalogNameLength = 15;
inline constexpr size_t kCatalogExampleLength = 65;

// PI compiles to this constant, 3.14159265359 (12 significant digits), not to
// the full-precision value of pi.
inline constexpr long double CatalogPiValue = MakeExtended(0x4000, 0xC90FDAA221774EE4ULL);

// The catalogue's sizes, its record (TFunctionCatalogRecord) and the adapter
// the compiler reads it through (BuiltinFunctionCatalog):
// function_catalog_types.h.

// One row of the compiled-in data the catalogue is built from.
struct TBuiltinFunctionRow {
  const char* Name;
  int32_t ArgumentCount;
  uint8_t Opcode;
  int32_t SubCode;
  int32_t HelpContext;
  int32_t TypesetClass;
  const char* Example;
};
extern const std::array<TBuiltinFunctionRow, kBuiltinFunctionCount> BuiltinFunctionRows;
extern const std::array<const char*, kUnitSystemKeywordCount> UnitSystemKeywordTexts;

// Allocates and fills the 85 records, the letter index and the unit-system
// keywords. Building again replaces the previous records.
void BuildFunctionCatalog();
// Frees the 85 records (the main window's destruction).
void ReleaseFunctionCatalog();

// Row (1..85) of a built-in name, compared without regard to case within the
// run of its first letter; 0 when not found or not built.
int32_t FindBuiltinFunctionRow(const std::string& name);
// The record of a built-in name, or null.
const TFunctionCatalogRecord* FindBuiltinFunctionRecord(const std::string& name);

// Start-up: builds the catalogue and installs it for the compiler
// (SetBuiltinFunctions) through one adapter, which the language state's
// catalogues own until the next reset.
void InstallBuiltinFunctionCatalog();

}  // namespace voq
