/*
 * Carries out window actions on the engine's own state: listings and tables go to the print code,
 * equations text goes to the clipboard, and the queries read the model and plot state at each
 * call.
 */
#include "macros/macro_print_windows.h"

#include <algorithm>

#include "core/text_utils.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/equation_print.h"
#include "output/print_engine.h"
#include "output/residual_print.h"
#include "output/solution_print.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "plots/plots_state.h"
#include "tables/table_grid.h"
#include "tables/table_print.h"
#include "tables/tables_state.h"

namespace voq {

// --- The engine's part of the windows ------------------------------------------------

void MacroPrintWindows::PrintEquations() { PrintEquationsText(Equations().GetText(), Fonts().ScreenPixelsPerInch()); }

// Without the voq:: qualifier the name would find this member, which would call itself without
// end.
void MacroPrintWindows::PrintSolution(int32_t tab) { voq::PrintSolution(tab); }

void MacroPrintWindows::PrintResiduals() { voq::PrintResiduals(false); }

void MacroPrintWindows::PrintTable(int32_t kind, int32_t tableNumber) {
  // A kind without a window prints nothing.
  if (TTableForm* form = TablesState.TableForms[size_t(kind)].get()) voq::PrintTable(*form, tableNumber, false);
}

void MacroPrintWindows::SelectTableTab(int32_t kind, int32_t tabIndex) {
  TTableGrid grid(kind);
  grid.ChangeTab(tabIndex);
}

std::string MacroPrintWindows::EquationsText() const { return Equations().GetText(); }

void MacroPrintWindows::CopyEquations(int32_t start, int32_t end) {
  const std::string text = EquationsText();
  // Start is limited first because it is the lower bound for end, and std::clamp needs ordered
  // bounds: with 10 characters, 12 and 5 become 10 and 10, an empty copy.
  start = std::clamp<int32_t>(start, 0, int32_t(text.size()));
  end = std::clamp<int32_t>(end, start, int32_t(text.size()));
  CopyTextToClipboard(text.substr(size_t(start), size_t(end - start)));
}

bool MacroPrintWindows::WindowItemEnabled(MacroShowTarget target) const {
  switch (target) {
    case MacroShowTarget::Solution:
    case MacroShowTarget::Residuals: return ModelState.SolutionAvailable;
    default: return true;
  }
}

int32_t MacroPrintWindows::PlotCount() const { return int32_t(PlotsState.PlotList.size()); }
// SHOW PLOT takes this number when given 0, then checks it against PlotCount().
int32_t MacroPrintWindows::CurrentPlot() const { return PlotsState.CurrentPlotNumber; }

// MacroWindowsHost() and SetMacroPrintWindows() are in macros_state.cpp,
// with the record that holds the installed windows and the engine's.

}  // namespace voq
