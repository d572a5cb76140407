#pragma once
// The print job's record and its page states, apart from the engine's
// operations so that the output state can hold them by value.
#include <cstdint>
#include <string>

namespace voq {

class PrintSurface;

struct TPrintStateRecord {
  // The job's surface: the printer's, or the preview's picture. The engine
  // draws through Canvas; DeviceContext names the same surface.
  PrintSurface* DeviceContext = nullptr;
  PrintSurface* Canvas = nullptr;
  // Page height div PrintLineHeight, at least 8 once a job runs; 0 between
  // jobs (geometry not yet taken).
  int32_t LinesPerPage = 0;
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  // Line counter of the page being drawn.
  int32_t CurrentLine = 0;
  std::string JobTitle;
  bool PreviewMode = false;
  int32_t PageNumber = 0;
  int32_t Copies = 0;
  // After the preview's Back: the page to show first (0: every page).
  int32_t PreviewTargetPage = 0;
  bool JobRunning = false;
  bool ZoomOnRestart = false;

  // The surfaces compare by identity.
  bool operator==(const TPrintStateRecord&) const = default;
};

// 0 running or waiting, 1 the preview's Next, 2 Cancel or Done, 99 the
// preview's Back. Print loops go on only while it is below 2.
inline constexpr int32_t kPageStateRunning = 0;
inline constexpr int32_t kPageStateNext = 1;
inline constexpr int32_t kPageStateCancel = 2;
inline constexpr int32_t kPageStateBack = 99;

}  // namespace voq
