#pragma once
// The units subsystem's state and its part of the engine reset: the unit
// table, the constants list, the unit-check state and the property
// library's units labels back to their start values.
#include <cstdint>
#include <vector>

#include "units/constants_types.h"
#include "units/unit_check_types.h"
#include "units/unit_table_types.h"

namespace voq {

// What the property library installs into the units check (unit_check.h);
// the units reset empties it and the property library's reset puts it back.
struct TUnitsSeams {
  // The units label of a property kind; nullptr: property calls are not
  // checked.
  PropertyUnitsLabel UnitsLabel = nullptr;
  bool operator==(const TUnitsSeams&) const = default;
};

// The units subsystem's state, in one record with one instance: the engine
// reset puts it back by value (then reads the units and constants files
// again), and a test compares it with a fresh record.
struct TUnitsState {
  // The unit table's doubly linked list in file order (unit_table.h). The
  // records are freed by FreeUnitTable; these only point at them.
  TUnitDefinitionRecord* UnitTableHead = nullptr;
  TUnitDefinitionRecord* UnitTableTail = nullptr;
  // Set only by the retry of ConvertUnitFactor: lookups walk from the tail
  // so that the last definition of a name wins.
  bool UnitSearchFromEnd = false;
  // Where a distributable program keeps its unit block; filled by the
  // start-up recognition before the engine's first reset, so the reset
  // keeps it.
  TDistributableUnitsBlock DistributableUnitsBlock;
  // The built-in constants, in the order equations refer to them
  // (constants.h).
  std::vector<TConstantRecord> ConstantsList;
  // The dimension the Unit Conversion Information dialog chose last, kept
  // while the program runs so that the dialog reopens on it (0 at start-up).
  int32_t LastDimensionIndex = 0;

  TUnitsSeams Seams;

  bool operator==(const TUnitsState&) const = default;
};
extern TUnitsState UnitsState;

// The unit table freed and the whole record back to a fresh one (the
// distributable unit block kept), then the units and constants files read
// again as at start-up.
void ResetUnitsState();

}  // namespace voq
