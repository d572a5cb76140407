#include "session/document_reset.h"

#include <algorithm>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "core/window_registry.h"
#include "language/comments.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/property_caches.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "session/compile_driver.h"
#include "session/min_max.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "session/solve_after_compile.h"
#include "session/uncertainty_types.h"
#include "solver/blocking.h"
#include "solver/solver_state.h"

namespace voq {

void MarkDocumentChanged() { SessionState.DocumentUnchanged = false; }

void MarkDocumentUnchanged() { SessionState.DocumentUnchanged = true; }

void RestoreDocumentUnchanged(bool unchanged) { SessionState.DocumentUnchanged = unchanged; }

void RegisterDocumentDisposal(DocumentDisposalHook dispose) {
  std::vector<DocumentDisposalHook>& hooks = SessionState.Seams.DocumentDisposals;
  if (dispose == nullptr || std::find(hooks.begin(), hooks.end(), dispose) != hooks.end()) return;
  hooks.push_back(dispose);
}

void SetLookupFileDisposal(DocumentDisposalHook dispose) { SessionState.Seams.LookupFileDisposal = dispose; }

void DisposeLookupFiles(bool dropEquations) {
  DocumentResetWindows().DisposeLookupFiles();
  if (SessionState.Seams.LookupFileDisposal != nullptr) SessionState.Seams.LookupFileDisposal();
  if (!dropEquations) return;
  // Until equations can read lookup files no compiled equation depends on
  // one, so there is nothing to compile afresh.
}

void ResetRegisteredWindows(std::span<const TWindowRegistration> windows) {
  DocumentWindows& host = DocumentResetWindows();
  for (const TWindowRegistration& window : windows) host.ResetWindow(window.Number);
}

void ResetDocument() {
  DocumentWindows& windows = DocumentResetWindows();
  SessionState.VarInfoDialogSize = TVarInfoDialogSize{};
  PruneLineInfoList();
  ResetRegisteredWindows();
  Equations().SetText("");
  windows.ResetMainWindowCaptions();
  if (!CoreState.LoadingLibrary) windows.CloseTableWindows();

  if (ModelState.MainProgramUnit == nullptr) EnsureMainProgramUnit();
  // Records kept for reuse belong to the document that goes.
  DisposeEquationChain(ModelState.ReusableEquations);
  ClearVariableStore(ModelState.MainProgramUnit);
  if (!CoreState.LoadingLibrary) {
    windows.DisposePlots();
    for (DocumentDisposalHook dispose : SessionState.Seams.DocumentDisposals) dispose();
  }
  DisposeLookupFiles(false);
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr || (unit->IsLibraryUnit && !ModelState.ShuttingDown)) continue;
    unit->LastEquation = nullptr;
    DisposeEquationChain(unit->FirstEquation);
  }
  ModelState.CurrentEquation = nullptr;
  CompactFunctionTable();
  DisposeModuleUnits();
  windows.ResetResultWindows();

  // A new document's table runs start from the last run's values again,
  // whatever the last document chose.
  ParametricTable().SetUpdateGuessesOption(true);
  SolverState.Converged = 0;
  CoreState.CalcErrorCode = 0;
  ModelState.SolutionAvailable = false;
  ModelState.SolutionStarted = false;
  ModelState.EquationsCompiled = false;
  ModelState.MinMaxMode = false;
  SessionState.MinMaxListOptions = {1, 1};
  SessionState.MinMaxSetup = TMinMaxSettingsRecord{};
  if (ModelState.MainProgramUnit != nullptr) {
    ModelState.MainProgramUnit->IntegralCount = 0;
    ModelState.MainProgramUnit->LastEquation = nullptr;
  }
  if (PropertyCaches* caches = InstalledPropertyCaches()) caches->ResetStateCachesForNewDocument();
  ModelState.UseDiagramInput = true;
  ModelState.DiagramUpdatingInputs = false;
  ModelState.DocumentSettings = ModelState.StoredDocumentSettings;
  const bool fontChanged = ModelState.Preferences.DisplayFont != ModelState.StoredPreferences.DisplayFont ||
                           ModelState.Preferences.DisplayFontSize != ModelState.StoredPreferences.DisplayFontSize;
  ModelState.Preferences = ModelState.StoredPreferences;
  // The display fonts follow the restored preferences, and the Equations
  // window takes them (the last document may have chosen others).
  if (fontChanged) CreateDisplayFonts();
  windows.ApplyEquationsFont();
  CoreState.ShowWarningMessages = ModelState.Preferences.WarningsB != 0;
  // The next document starts in the mode of the restored preferences, not
  // in the mode the last one chose.
  if (ModelState.MainProgramUnit != nullptr)
    ModelState.MainProgramUnit->UnitComplexMode = ModelState.Preferences.ComplexMode;
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = false;
  SessionState.UncertaintySettings = TUncertaintySettingsRecord{};
  windows.ResetOtherSettings();
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  CoreState.ActiveChildWindow = kEquationsWindow;
  FreeOccurrenceLists();
}

}  // namespace voq
