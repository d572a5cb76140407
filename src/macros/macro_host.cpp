#include "macros/macro_host.h"

#include <cstdlib>
#include <filesystem>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "documents/user_libraries.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "properties/fluid_catalog.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/problem_summary.h"
#include "solver/evaluator.h"
#include "tables/tables_state.h"

namespace voq {

// Macros() and SetMacroHost() are in macros_state.cpp, with the record
// that holds the installed host and the engine's.

bool EngineMacroHost::ReadaFile(const std::string& fileName) {
  if (!ReadDocumentFile(fileName, false)) return false;
  FileName = fileName;
  return true;
}

void EngineMacroHost::NewDocument() {
  ResetDocument();
  Equations().SetText(std::string());
  FileName.clear();
  SolutionAvailable = false;
  DocumentUnchanged = true;
}

// As File > Load Library, without its windows: a fluid file joins the
// substances (compiling it as equations would only give syntax errors);
// any other library is loaded with the Equations text and the document's
// changed state kept; routines compiled before may call ones it replaced;
// and the loading ends, so later reads are not taken for a library's.
void EngineMacroHost::LoadLibrary(const std::string& fileName) {
  SolutionAvailable = false;
  CalcErrorCode = 0;
  LoadingLibrary = true;
  const std::string extension = UpperCaseText(std::filesystem::path(fileName).extension().string()).substr(0, 4);
  if (extension == ".MHE" || extension == ".IDG") {
    RegisterFluidFile(fileName);
  } else {
    const std::string text = Equations().GetText();
    const bool unchanged = DocumentUnchanged;
    LoadLibraryFile(fileName, false);
    Equations().SetText(text);
    DocumentUnchanged = unchanged;
    SortLibraryRoutines(1, FunctionCount);
  }
  ClearCompiledEquations();
  CompactFunctionTable();
  LoadingLibrary = false;
}

void EngineMacroHost::SetEquationsCaret(int32_t position) {
  if (auto* editor = dynamic_cast<InMemoryEquationsEditor*>(&Equations())) editor->SetCaret(position);
}

void EngineMacroHost::Solve() {
  CalcErrorCode = 0;
  CurrentRun = 0;
  MinMaxMode = false;
  CheckOnlyMode = false;
  CompileEquations(false, true);
}

void EngineMacroHost::ResetGuesses() { ResetAllGuesses(0); }

std::string EngineMacroHost::UserDataFolder() const {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::string(xdg) + "/VOQ";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/VOQ";
  return std::string();
}

}  // namespace voq
