#pragma once
// What the language core needs of other subsystems, behind small interfaces:
// the built-in function catalogue, the built-in constants of the units
// subsystem. Each has a settable instance; until one is installed the
// default answers "nothing known" (no function, no constant). The modules of
// the language read them here; only the language's install routine
// (language_services.h) sets them.
#include <cstdint>
#include <string>

#include "language/builtin_catalogs_types.h"

namespace voq {

// The built-in function catalogue (FunctionCatalog, builtin_catalogs_types.h).
const FunctionCatalog& BuiltinFunctions();
// Installs a catalogue (not owned); nullptr restores the empty default.
void SetBuiltinFunctions(const FunctionCatalog* catalog);

class ConstantsCatalog {
 public:
  virtual ~ConstantsCatalog() = default;
  // 0-based position of the built-in constant with this upper-case name
  // (ending in "#"), or -1.
  virtual int32_t FindConstant(const std::string& upperName) const = 0;
  // Units text of constant j in the document's current unit system.
  virtual std::string ConstantUnits(int32_t j) const = 0;
};
const ConstantsCatalog& BuiltinConstants();
void SetBuiltinConstants(const ConstantsCatalog* catalog);

}  // namespace voq
