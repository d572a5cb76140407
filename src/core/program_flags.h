#pragma once
// Program-wide mode flags and the few shell settings the engine reads. They
// are set by the application shell, the library loader, the macro player and
// the distributable-program start-up; the engine only tests them.
#include <cstdint>
#include <string>

namespace voq {

// Window numbers of the child windows (the form's tag).
enum WindowNumber : int {
  kNoWindow = 0,
  kEquationsWindow = 1,
  kSolutionWindow = 2,
  kResidualsWindow = 3,
  kParametricTableWindow = 4,
  kFormattedEquationsWindow = 5,
  kLookupTableWindow = 6,
  kDiagramWindow = 7,
  kArraysTableWindow = 8,
  kPlotWindow = 9,
  kIntegralTableWindow = 10,
  kDebugWindow = 11,
};

// Sets ProgramDirectory to folder without its trailing separators. A front
// end calls it before the engine starts, which reads its files there.
void SetProgramDirectory(const std::string& folder);


}  // namespace voq
