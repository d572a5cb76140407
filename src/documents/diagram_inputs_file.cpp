/*
 * Turns the main program's variables into sorted text lines and reads such a file back. Saving
 * refreshes the guesses, builds all the lines and hands the text over in one call; loading
 * resolves the path first, then leaves the parsing to ReadVarInfoFile. Both add the file's folder
 * to the search directories.
 */
#include "documents/diagram_inputs_file.h"

#include <filesystem>
#include <fstream>

#include "core/file_replace.h"
#include "core/search_path.h"
#include "documents/var_info_file.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "session/problem_summary.h"

namespace voq {
namespace {

// Position of the last ".VOQ" in any case, or npos.
size_t LastVoq(const std::string& s) {
  // Scans from the end, so the last match wins; a name under four characters never enters the
  // loop. "a.voq" (size 5) matches at k = 5 and gives 1.
  for (size_t k = s.size(); k >= 4; --k) {
    const size_t at = k - 4;
    if (s[at] == '.' && (s[at + 1] | 0x20) == 'v' && (s[at + 2] | 0x20) == 'o' && (s[at + 3] | 0x20) == 'q')
      return at;
  }
  return std::string::npos;
}

}  // namespace

std::string ProposedInputsFileName(const std::string& documentPath) {
  const size_t at = LastVoq(documentPath);
  if (at == std::string::npos) return documentPath;
  return documentPath.substr(0, at) + ".VAR";
}

std::vector<std::string> DiagramInputsLines(const TProgramUnitRecord& unit, const std::string& documentPath) {
  std::vector<std::string> lines;
  if (LastVoq(documentPath) != std::string::npos) lines.push_back("//" + documentPath);
  // The list is used from slot 1; the size test keeps a count larger than the list from reading
  // past its end.
  for (int32_t k = 1; k <= unit.UsedVariableCount && size_t(k) < unit.UsedVariableList.size(); ++k) {
    const TVariableRecord* v = unit.Variable(unit.UsedVariableList[size_t(k)]);
    if (v != nullptr) lines.push_back(VarInfoLine(unit, *v));
  }
  SortVarInfoLines(lines);
  return lines;
}

int32_t SaveDiagramInputs(const std::string& path, const std::string& documentPath) {
  // Must come before the lines are built, since they carry the guesses.
  UpdateGuessesFromSolution(-1);
  AddSearchDirectory(std::filesystem::path(path).parent_path().string());
  if (ModelState.MainProgramUnit == nullptr) return 0;
  const std::vector<std::string> lines = DiagramInputsLines(*ModelState.MainProgramUnit, documentPath);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return ReplaceFileBytes(path, text);
}

bool LoadDiagramInputs(const std::string& path, const std::string& documentPath) {
  std::string resolved;
  if (!FileExistsOnPath(path, &resolved)) return false;
  AddSearchDirectory(std::filesystem::path(resolved).parent_path().string());
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ReadVarInfoFile(resolved, true, true, documentPath);
  return true;
}

}  // namespace voq
