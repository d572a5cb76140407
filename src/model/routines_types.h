#pragma once
// The routine table's size and the records of a routine and its locals,
// apart from the routine store's operations (routines.h) so that the data
// model's record can hold the table and the kept formats.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "model/equation_parts.h"
#include "model/program_unit_records.h"

namespace voq {

inline constexpr int32_t kMaxRoutines = 300;

// One parameter, result or local of a routine; the same record keeps the
// display format of a local while its routine is disposed (LocalFormatList).
struct TLocalVariableRecord {
  std::string Name;          // as first typed, at most 30 characters
  // The look-up key; in LocalFormatList the routine's upper-case name.
  std::string UpperName;
  Extended Value = 0;        // during a call the current value; else a compile-time constant
  std::array<Extended, 2> SpareReals{};
  std::string Units;
  uint8_t Style = 3;
  int16_t Digits = 4;
  int16_t DisplayCode = 1;
  // 0 the result, 1..n the parameters in order, then the position in the
  // chain; negative: the main-program variable -LocalNumber ($COMMON).
  int32_t LocalNumber = 0;
  // -1 when a body statement gave the local a constant at compile time.
  int32_t ConstantFlag = 0;
  int32_t Routine = 0;       // FunctionTable slot
  int32_t SpareLong = 0;
  uint8_t IsString = 0;      // name ends in "$" or holds "$["
  uint8_t DefaultUnits = 1;  // 0 once units were given
  uint8_t FormatGiven = 0;   // a display format was set: kept when the routine goes
  std::array<uint8_t, 3> SpareBytes{};
  TScreenRect Box;
  TLocalVariableRecord* Next = nullptr;
};

// One FUNCTION or PROCEDURE. The record owns its statements (FirstStatement
// and the branch targets hanging off them), both local chains, its tables
// and Parameters; DisposeFunctionEntry frees them, so it is never copied.
struct TRoutineRecord {
  TRoutineRecord() = default;
  TRoutineRecord(const TRoutineRecord&) = delete;
  TRoutineRecord& operator=(const TRoutineRecord&) = delete;

  std::string Name;          // as typed in the header, at most 30
  std::string HeaderText;    // the whole header; unchanged, the record is kept at the next read
  TEquationRecord* FirstStatement = nullptr;
  TLocalVariableRecord* Locals = nullptr;  // the first is the result
  int32_t InputCount = 0;    // parameter locals (inputs only), ranges expanded
  int32_t OutputCount = 0;   // PROCEDURE outputs, ranges expanded; 0 for a FUNCTION
  int32_t InputGroups = 0;   // parameters as written
  int32_t OutputGroups = 0;
  uint8_t ResultUsed = 0;    // the routine's own name was met in its body
  int32_t HeaderStart = 0;   // the header's position in the equation text
  int32_t HeaderEnd = 0;
  TLocalVariableRecord* SavedCallLocals = nullptr;  // copies made after the last call
  uint8_t LastCallReused = 0;
  uint8_t IsLibrary = 0;
  uint8_t SpareByte = 0;
  std::array<std::string, 2> LibraryTexts;  // the library loader's descriptions
  std::array<int32_t, 2> LibraryLongs{};
  std::string UpperName;
  int32_t ColonPosition = 0; // PROCEDURE: the header's colon, for the calling form
  int32_t LocalCount = 0;    // from END
  int32_t HashSize = 0;      // M = 4 * LocalCount, from END
  std::vector<TLocalVariableRecord*> LocalsByNumber;  // [0..LocalCount-1]
  std::vector<TLocalVariableRecord*> LocalHash;       // [0..M]; [0] is never read
  uint8_t Defined = 0;       // the header was read in this read
  std::array<uint8_t, 2> Selected{};
  TScreenRect HeaderBox;
  uint8_t NeverReuse = 0;    // the body uses TABLERUN#: a call is never skipped
  uint8_t HasCommonLocals = 0;
  uint8_t UsesCommon = 0;
  uint8_t IsPrivate = 0;
  uint8_t Called = 0;        // a call was compiled in this read
  TArgumentListRecord* Parameters = nullptr;  // Kind -1
  int32_t CallCounter = 0;
};

}  // namespace voq
