#pragma once
// The information record of a distributable program, the type alone, with
// the running program's copy of it: the defaults reader takes the defaults
// block from the running program file by it, and the builder of
// distributable programs (distributable_file.h) writes that block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace voq {

// A running program file whose last four bytes hold this value carries the
// defaults block itself (a distributable program).
inline constexpr int32_t kDistributableTrailer = 123456789;

inline constexpr size_t kDistributableInfoSize = 6729;
// The older ".MDI" record (versions 1 and 2).
inline constexpr size_t kOldDistributableInfoSize = 3342;
// The record and the trailer: the record starts this far before the end.
inline constexpr size_t kDistributableTailSize = kDistributableInfoSize + 4;
inline constexpr int16_t kDistributableInfoVersion = 3;
// Models stored in the record (1..6); the builder fills 1..5.
inline constexpr int kDistributableSlots = 6;
inline constexpr int kDistributablePages = 5;
inline constexpr int kDistributableOptions = 9;
// The start-up message field holds 1024 bytes with its terminating zero.
inline constexpr size_t kStartupTextLimit = 1023;
inline constexpr size_t kMdiNameSize = 256;

// The nine options of a model (index j of FileOptions).
enum TDistributableOption : int {
  kOptEquationsVisible = 1,
  kOptEquationsReadOnly = 2,
  kOptFormattedVisible = 3,
  kOptDiagramForemost = 4,
  kOptMaximizeWindows = 5,
  kOptTableMenu = 6,
  kOptPlotMenu = 7,
  kOptLookupTable = 8,
  kOptFitDiagramToScreen = 9,
};

struct TDistributableInfo {
  int16_t Version = kDistributableInfoVersion;
  uint8_t ShowMessageFlag = 0;
  std::string StartupText;  // at most kStartupTextLimit bytes are stored
  int32_t ProgramSize = 0;
  int32_t UnitTablePos = 0;
  int32_t DefaultsPos = 0;
  int16_t FileCount = 0;
  // Indexed by model number 1..6; element 0 is not stored.
  std::array<std::string, 7> FileNames;
  std::array<std::string, 7> MenuTexts;
  std::array<int32_t, 7> FilePositions{};
  std::array<std::string, 7> HelpFiles;
  // FileOptions[j][n]: option j (1..9) of model n (1..6), 0 or 1.
  std::array<std::array<uint8_t, 7>, 10> FileOptions{};
  std::array<std::array<uint8_t, 13>, 7> Reserved13{};
  std::array<std::string, 4> SplashLines;  // 1..3
  std::array<std::array<int16_t, 4>, 7> Reserved16{};
  std::array<std::array<int32_t, 4>, 7> Reserved32{};
  uint8_t Reserved6717 = 0;
  uint8_t ForceUSSettings = 0;
  std::array<uint8_t, 10> Reserved6719{};  // bytes 6719..6728
  bool operator==(const TDistributableInfo&) const = default;
};

}  // namespace voq
