#pragma once
// The Diagram window's Save and Load buttons: the current values of the
// main program's variables written to, and read from, a variable
// information file (".VAR").
#include <cstdint>
#include <string>
#include <vector>

#include "model/program_units.h"

namespace voq {

inline constexpr const char* kSaveInputsTitle = "Save Diagram Inputs";
inline constexpr const char* kSaveInputsFilter = "Variable Input file (*.VAR)|*.VAR";
inline constexpr const char* kLoadInputsTitle = "Load Diagram Inputs";
inline constexpr const char* kLoadInputsFilter = "Variable Input File (*.VAR)|*.VAR";
inline constexpr const char* kInputsExtension = "VAR";

// The file proposed for a document's inputs: the document's path with
// everything from its last ".VOQ" (any case) on replaced by ".VAR"; a name
// without ".VOQ" is proposed as it is. The path keeps its case.
std::string ProposedInputsFileName(const std::string& documentPath);

// The file's lines, sorted in byte order: "//" and the document's path
// first when that names a ".VOQ" document, then one line per used variable
// of unit (name, guess, limits, style letter and digits, highlight, units).
std::vector<std::string> DiagramInputsLines(const TProgramUnitRecord& unit, const std::string& documentPath);

// Copies the solved values into every unit's guesses and writes the main
// program's lines into path (CR LF ended), adding the file's folder to the
// search directories. 0, or 101 when the file cannot be written.
int32_t SaveDiagramInputs(const std::string& path, const std::string& documentPath);

// Reads a chosen inputs file into the variables: when it exists on the
// search path its folder joins the search directories and the file is read
// (a "//" line naming another document asks first). False when the file
// was not found.
bool LoadDiagramInputs(const std::string& path, const std::string& documentPath);

}  // namespace voq
