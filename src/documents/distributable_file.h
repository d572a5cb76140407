#pragma once
// Distributable programs: a copy of the running program file followed by
// the unit table, up to five model documents, the defaults block, the
// information record TDistributableInfo and the trailer kDistributableTrailer.
// The record is packed byte for byte (little-endian, length-prefixed short
// strings); the ".MDI" file keeps the setup dialog's fields between sessions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace voq {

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

std::vector<uint8_t> PackDistributableInfo(const TDistributableInfo& info);
// False when fewer than kDistributableInfoSize bytes are given.
bool UnpackDistributableInfo(const uint8_t* bytes, size_t size, TDistributableInfo& info);
// The 3342-byte record of versions 1 and 2, brought to the current layout
// (its 16-bit reserved values are also copied into the 32-bit ones).
bool UnpackOldDistributableInfo(const uint8_t* bytes, size_t size, TDistributableInfo& info);

// A help file name relative to the program's directory: the text trimmed, a
// drive removed; a leading separator and the first folder become "..";
// otherwise "..\" goes before a name that has no "..\" (always when
// fromBrowse). Either separator, '\' or '/', is recognised.
std::string RelativeHelpFileName(const std::string& text, bool fromBrowse = false);

// Gives 0, or 420 when the name has an extension other than ".EXE" (any
// case); a name without extension gets ".EXE" appended.
int32_t CheckDistributableExeName(std::string& name);

// What the setup dialog collects for one build.
struct TDistributablePage {
  std::string FileName;  // full name of the model document, "" = skipped
  std::string HelpFile;  // as typed
  std::string MenuText;
  std::array<bool, 10> Options{};  // 1..9
};
struct TDistributableSetup {
  std::string ExeName;
  std::array<std::string, 4> SplashLines;  // 1..3
  bool ShowMessage = false;
  std::string StartupText;
  bool ForceUS = false;
  std::array<TDistributablePage, 6> Pages;  // 1..5
};

// The default option states of a new page.
std::array<bool, 10> DefaultDistributableOptions();

// Records the output position and the name without directory of model n
// and appends the file's bytes. False (374 with the name) when it is missing.
bool CopyModelFile(int n, const std::string& fileName, std::ostream& out, TDistributableInfo& info);
// Records UnitTablePos and writes the loaded unit table's block.
void WriteUnitTable(std::ostream& out, TDistributableInfo& info);

// Writes setup.ExeName (already checked) from programFile: the whole program
// file, the unit table, the models of the filled pages numbered without gaps,
// the defaults block, the record and the trailer; the output is made
// executable. Gives 0, or the error (374 for a missing model, 355 when the
// program cannot be read, 5/101 when the output cannot be written) with
// CalcErrorCode and MessageArgs set; a failed build leaves no output file.
int32_t BuildDistributableProgram(const TDistributableSetup& setup, const std::string& programFile,
                                  TDistributableInfo& info);

// Reads the record at the end of a distributable program. Gives 0 when the
// trailer was found and the record read, kNotDistributable when the file
// does not end with the trailer, 355 (with the error text and the name in
// MessageArgs) when the file cannot be read.
inline constexpr int32_t kNotDistributable = -1;
int32_t ReadDistributableInfo(const std::string& programFile, TDistributableInfo& info);

// The offset of model n's bytes; 0 when n is not one of the FileCount models
// (a caller must not read "model 0").
size_t DistributableModelPosition(const TDistributableInfo& info, int n);

// The running program's record, fixed for the run once recognised; an
// empty DistributableProgramFile means an ordinary program.
// Members of the documents state (documents/documents_state.h).
extern TDistributableInfo& DistributableInfo;
extern std::string& DistributableProgramFile;

// Start-up recognition of the running program file. A distributable program
// sets DistributableMode, DistributableInfo, DistributableProgramFile and
// the unit table's block (the units reset then reads the table from the
// program file and ReadDefaultsFile the defaults block at DefaultsPos).
// Gives 0, kNotDistributable, or 355 (the program must end).
int32_t RecognizeDistributableProgram(const std::string& programFile);
// Back to an ordinary program (tests, and a failed recognition).
void ForgetDistributableProgram();
// The model the command line chooses: the first parameter "/n" with n one
// of 1..5 that names a stored model; otherwise model 1.
int DistributableModelFromParams(const std::vector<std::string>& params, const TDistributableInfo& info);
// The number of the stored model with this file name (its directory is
// ignored, letter case too); 0 when no model has it.
int DistributableModelNumber(const TDistributableInfo& info, const std::string& name);
// The defaults block inside the program file: [DefaultsPos, record start).
bool ReadDistributableDefaultsBlock(std::vector<uint8_t>& block);

// The main window's caption for model n: "VOQ Distributable  ", the program
// file's name, "   ", n, ". " and the model's file name cut before ".VOQ".
std::string DistributableCaption(const std::string& programFile, const TDistributableInfo& info, int n);
// The file a model's help name stands for: a leading "..\" (or "../") is
// the program's directory; backslashes become '/'. "" when there is none.
std::string DistributableHelpPath(const TDistributableInfo& info, int n, const std::string& programDirectory);

// ".MDI" file: the program name in 256 bytes and a version-3 record with
// ProgramSize 0, FileCount 5 and no positions. Give 0 or an I/O error number.
int32_t WriteMdiFile(const std::string& path, const std::string& programName, const TDistributableInfo& info);
// Reads either record version; older records are converted.
int32_t ReadMdiFile(const std::string& path, std::string& programName, TDistributableInfo& info);

}  // namespace voq
