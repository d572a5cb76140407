#pragma once
// The Debug window's own state, apart from the listing so that the output
// state can hold it by value.
#include <cstdint>
#include <unordered_map>

namespace voq {

struct TEquationRecord;
struct TProgramUnitRecord;
struct TVariableRecord;

struct TDebugMarks {
  int16_t OnceLine = 0;
  int16_t CandidateLine = 0;
  int16_t CandidateBlock = 0;
  bool operator==(const TDebugMarks&) const = default;
};

struct TDebugState {
  int32_t Mode = 0;
  TProgramUnitRecord* Unit = nullptr;
  int32_t ActivatedTicks = 0;
  std::unordered_map<const TVariableRecord*, TDebugMarks> Marks;
  std::unordered_map<const TEquationRecord*, int16_t> ListedRow;
  bool operator==(const TDebugState&) const = default;
};

}  // namespace voq
