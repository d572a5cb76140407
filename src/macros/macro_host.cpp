#include "macros/macro_host.h"

#include <cstdlib>
#include <filesystem>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "core/user_runtime_folder.h"
#include "documents/document_files.h"
#include "documents/user_libraries.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "properties/fluid_catalog.h"
#include "session/command_context.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "solver/evaluator.h"
#include "solver/solver_state.h"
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
  ModelState.SolutionAvailable = false;
  MarkDocumentUnchanged();
}

// As File > Load Library, without its windows: a fluid file joins the
// substances (compiling it as equations would only give syntax errors);
// any other library is loaded with the Equations text and the document's
// changed state kept; routines compiled before may call ones it replaced;
// and the loading ends, so later reads are not taken for a library's.
void EngineMacroHost::LoadLibrary(const std::string& fileName) {
  ModelState.SolutionAvailable = false;
  CoreState.CalcErrorCode = 0;
  CoreState.LoadingLibrary = true;
  const std::string extension = UpperCaseText(std::filesystem::path(fileName).extension().string()).substr(0, 4);
  if (extension == ".MHE" || extension == ".IDG") {
    RegisterFluidFile(fileName);
  } else {
    const std::string text = Equations().GetText();
    const bool unchanged = SessionState.DocumentUnchanged;
    LoadLibraryFile(fileName, false);
    Equations().SetText(text);
    RestoreDocumentUnchanged(unchanged);
    SortLibraryRoutines(1, ModelState.FunctionCount);
  }
  ClearCompiledEquations();
  CompactFunctionTable();
  CoreState.LoadingLibrary = false;
}

void EngineMacroHost::SetEquationsCaret(int32_t position) {
  if (auto* editor = dynamic_cast<InMemoryEquationsEditor*>(&Equations())) editor->SetCaret(position);
}

void EngineMacroHost::Solve(const TCommandContext& context) {
  const TCommandScope command(context);
  CoreState.CalcErrorCode = 0;
  SolverState.CurrentRun = 0;
  ModelState.MinMaxMode = false;
  ModelState.CheckOnlyMode = false;
  CompileEquations(false, true);
}

void EngineMacroHost::ResetGuesses() { ResetAllGuesses(0); }

std::string MacroLogNameOf(int copy) {
  return copy <= 1 ? std::string(kMacroLogName) : "VOQMacro(" + std::to_string(copy) + ").log";
}

std::string EngineMacroHost::MacroLogFile() const {
  const std::string temp = std::filesystem::temp_directory_path().string();
  const std::string folder = UserRuntimeFolder(CurrentUserRuntimePlace(temp));
  return folder.empty() ? std::string() : folder + "/" + MacroLogNameOf(1);
}

}  // namespace voq
