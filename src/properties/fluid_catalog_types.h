#pragma once
// The fluid catalogue's row record and the catalogue's names in the
// property library's state, apart from the catalogue's operations so that
// the state record can hold the rows.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/extended.h"

namespace voq {

inline constexpr int32_t kBuiltinSubstanceCount = 77;
inline constexpr int32_t kMaxSubstanceRows = 140;

struct TFluidCatalogRecord {
  std::string Name;       // as written, at most 30 characters
  // The key of every look-up, written by the catalogue alone: its name
  // index is built from these.
  std::string UpperName;
  // 1 ideal gas; 2 real fluid with two phases (Martin-Hou, NBS steam, or a
  // refrigerant-number name); 3 moist air; -2 high-accuracy fluid; 0 row 0.
  int32_t Kind = 0;
  // 1-based place of the row among rows 1..SubstanceCount ordered by
  // UpperName; 0 for row 0.
  int32_t SortPosition = 0;
  // Full path of a user fluid file; empty for rows 0..77.
  std::string FileName;
  // The model's data read from a user fluid file on first use (the ideal-gas
  // model keeps its data record here); null until then.
  std::shared_ptr<void> ModelData;
  // > 0 help topic; < 0 minus the 1-based line of FluidDescriptions; 0 none.
  int32_t HelpContext = 0;
  // 0 DFT, 1 NBP, 2 ASH, 3 IIR.
  uint8_t ReferenceState = 0;
  Extended RefEnthalpyOffset = 0;
  Extended RefEntropyOffset = 0;
  // The model data compares by identity.
  bool operator==(const TFluidCatalogRecord&) const = default;
};

// A slot of the catalogue's name index (fluid_catalog.cpp): the hash of an
// upper-case name and the first row that has it.
struct TFluidNameSlot {
  uint32_t Hash = 0;
  int32_t Row = 0;  // 0 for an empty slot
  bool operator==(const TFluidNameSlot&) const = default;
};

}  // namespace voq
