#pragma once
// What the compile pass keeps from statement to statement and reports of a
// read, apart from the pass so that the session record can hold them.
#include <cstdint>
#include <string>

namespace voq {

// One included file of this read: "$Include " + the file name, and the line
// of the $INCLUDE statement.
struct TIncludedFile {
  std::string Text;
  int32_t Line = 0;
  bool operator==(const TIncludedFile&) const = default;
};

// Statements handed to the statement compiler by the last read, and how
// many of them were compiled afresh rather than taking over a record of the
// previous compile.
struct TCompileCounts {
  int32_t Statements = 0;
  int32_t Fresh = 0;
  bool operator==(const TCompileCounts&) const = default;
};

// What one read carries from statement to statement; each read starts it
// afresh. A member of the session state.
struct TReadPass {
  bool showCheckResult = false;
  bool makeIntegralTable = false;
  // CalcErrorStart of the last statement that compiled without error (error 222).
  int32_t lastStatementStart = 0;
  // The user declined to locate a missing include file, or it could not be
  // opened: the read ends without an error and without a solve.
  bool stopReading = false;
  // ClearCompiledEquations calls seen when the read began: the solve
  // sequence discards the compiled equations when the user declines the
  // Debug window, and the read must not then call them compiled.
  int32_t clearsAtStart = 0;
  // From the read's start until its statement list is final: a window that
  // draws the compiled statements meanwhile would show only those read so
  // far (the calculation's abort poll lets the screen repaint).
  bool reading = false;
  bool operator==(const TReadPass&) const = default;
};

}  // namespace voq
