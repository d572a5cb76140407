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

#include "documents/distributable_info.h"

namespace voq {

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
