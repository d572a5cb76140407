#pragma once
// The record one undo step of a format change keeps, apart from the display
// codes' operations so that the output state can hold the undo list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/number_format.h"

namespace voq {

struct TProgramUnitRecord;

// One entry of the Solution window's format undo list (50 bytes in the
// original memory layout: a 4-byte unit pointer, index, routine and code as
// int32, the 3-byte format and a 31-byte units string). Kept in memory only.
inline constexpr size_t kUndoFormatRecordSize = 50;
struct UndoFormatRecord {
  TProgramUnitRecord* Unit = nullptr;  // none for a local variable
  int32_t Index = 0;    // variable index, or a local's position in its list (0 first)
  int32_t Routine = 0;  // routine number of a local, 0 for a program variable
  int32_t Code = 0;     // display code, absolute value
  TDisplayFormat Format;
  std::string Units;    // at most 30 characters
  // Member by member: the format's record has no comparison of its own.
  bool operator==(const UndoFormatRecord& o) const {
    return Unit == o.Unit && Index == o.Index && Routine == o.Routine && Code == o.Code &&
           Format.Style == o.Format.Style && Format.Digits == o.Format.Digits && Units == o.Units;
  }
};

}  // namespace voq
