#include "session/document_reset.h"

#include <algorithm>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "language/comments.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/property_caches.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "session/compile_driver.h"
#include "session/min_max.h"
#include "session/problem_summary.h"
#include "session/solve_after_compile.h"
#include "session/uncertainty.h"
#include "solver/blocking.h"
#include "solver/solver_state.h"

namespace voq {

void RegisterDocumentDisposal(DocumentDisposalHook dispose) {
  std::vector<DocumentDisposalHook>& hooks = DocumentDisposals;
  if (dispose == nullptr || std::find(hooks.begin(), hooks.end(), dispose) != hooks.end()) return;
  hooks.push_back(dispose);
}

void SetLookupFileDisposal(DocumentDisposalHook dispose) { InstalledLookupFileDisposal = dispose; }

void DisposeLookupFiles(bool dropEquations) {
  DocumentResetWindows().DisposeLookupFiles();
  if (InstalledLookupFileDisposal != nullptr) InstalledLookupFileDisposal();
  if (!dropEquations) return;
  // Until equations can read lookup files no compiled equation depends on
  // one, so there is nothing to compile afresh.
}

void ResetDocument() {
  DocumentWindows& windows = DocumentResetWindows();
  VarInfoDialogSize = TVarInfoDialogSize{};
  PruneLineInfoList();
  windows.ResetDiagramWindow();
  Equations().SetText("");
  windows.ResetMainWindowCaptions();
  if (!LoadingLibrary) windows.CloseTableWindows();

  if (MainProgramUnit == nullptr) EnsureMainProgramUnit();
  // Records kept for reuse belong to the document that goes.
  DisposeEquationChain(ReusableEquations);
  ClearVariableStore(MainProgramUnit);
  if (!LoadingLibrary) {
    windows.DisposePlots();
    for (DocumentDisposalHook dispose : DocumentDisposals) dispose();
  }
  DisposeLookupFiles(false);
  for (TProgramUnitRecord* unit : ProgramUnitList) {
    if (unit == nullptr || (unit->IsLibraryUnit && !ShuttingDown)) continue;
    unit->LastEquation = nullptr;
    DisposeEquationChain(unit->FirstEquation);
  }
  CurrentEquation = nullptr;
  CompactFunctionTable();
  DisposeModuleUnits();
  windows.ResetResultWindows();

  // A new document's table runs start from the last run's values again,
  // whatever the last document chose.
  ParametricTable().SetUpdateGuessesOption(true);
  Converged = 0;
  CalcErrorCode = 0;
  SolutionAvailable = false;
  SolutionStarted = false;
  EquationsCompiled = false;
  MinMaxMode = false;
  MinMaxListOptions = {1, 1};
  MinMaxSetup = TMinMaxSettingsRecord{};
  if (MainProgramUnit != nullptr) {
    MainProgramUnit->IntegralCount = 0;
    MainProgramUnit->LastEquation = nullptr;
  }
  if (PropertyCaches* caches = InstalledPropertyCaches()) caches->ResetStateCachesForNewDocument();
  UseDiagramInput = true;
  DiagramUpdatingInputs = false;
  DocumentSettings = StoredDocumentSettings;
  const bool fontChanged = Preferences.DisplayFont != StoredPreferences.DisplayFont ||
                           Preferences.DisplayFontSize != StoredPreferences.DisplayFontSize;
  Preferences = StoredPreferences;
  // The display fonts follow the restored preferences, and the Equations
  // window takes them (the last document may have chosen others).
  if (fontChanged) CreateDisplayFonts();
  windows.ApplyEquationsFont();
  ShowWarningMessages = Preferences.WarningsB != 0;
  // The next document starts in the mode of the restored preferences, not
  // in the mode the last one chose.
  if (MainProgramUnit != nullptr) MainProgramUnit->UnitComplexMode = Preferences.ComplexMode;
  UncertaintyMode = false;
  UncertaintyTableMode = false;
  UncertaintySettings = TUncertaintySettingsRecord{};
  windows.ResetOtherSettings();
  CurrentProgramUnit = MainProgramUnit;
  ActiveChildWindow = kEquationsWindow;
  FreeOccurrenceLists();
}

}  // namespace voq
