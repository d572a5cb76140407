/*
 * Turns the solver's running state into the texts of the progress display and hands them to the
 * host's view. FormActivate starts the clock and clears the current unit's figures; Draw then
 * decides from tick counts whether a redraw is due, and WaitEvent forces a last one, presents the
 * summary and may wait for Continue. The figures are read from the current unit in ModelState, and
 * the start and end times pass through ModelState too. Draw also writes the abort poll's shared
 * tick in CoreState, so the two influence each other.
 */
#include "solver/progress.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "model/integral_records.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "solver/evaluator.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

constexpr int32_t kRedrawInterval = 500;
constexpr int32_t kTableRunRedrawInterval = 50;
constexpr int32_t kContinueWait = 10000;

// The subtraction is done unsigned so that it wraps instead of overflowing when the tick count
// passes the largest int32: from 2147483647 to -2147483648 gives 1.
int32_t TickDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void FillIntegrationGrid(TProgressFigures& f) {
  f.GridLabel1.clear();
  f.GridLabel2.clear();
  f.Grid.clear();
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr || main->IntegralCount <= 0) return;
  f.GridLabel1 = "Integration Variable";
  f.GridLabel2 = "Value";
  // The count may exceed the slots that exist, so it is capped; slots are numbered from 1, hence
  // the inclusive loop.
  const int32_t slots = std::min<int32_t>(main->IntegralCount, kIntegralSlotCount);
  for (int32_t i = 1; i <= slots; ++i) {
    const TIntegralRecord& slot = main->IntegralSlots[static_cast<size_t>(i)];
    // A module's integration runs inside the module's own call.
    if (slot.InModule != 0) continue;
    TProgressFigures::TGridRow row;
    const int32_t v = slot.IntegrationVariable;
    // A slot whose variable is not found still gets a row, with an empty name and the automatic
    // format.
    const TVariableRecord* var = main->Variable(v);
    if (var != nullptr) row.Name = var->Name;
    // The position in the variable's own display format.
    row.Value = FormatValue(
        var != nullptr ? TDisplayFormat{var->Style, var->Digits} : TDisplayFormat{kStyleAutomatic, 0}, slot.Position);
    f.Grid.push_back(std::move(row));
  }
}

bool ProgressFollowed() { return !CoreState.PlayingMacroFile && !CoreState.HiddenMode; }

// Shown is fixed here once, so the destructor closes the view exactly when it was opened, even if
// the macro or hidden flags change in between.
TProgressDlg::TProgressDlg() : Shown(ProgressFollowed()) {
  if (Shown) Progress().Open();
}
TProgressDlg::~TProgressDlg() {
  if (Shown) Progress().Close();
}

std::unique_ptr<TProgressDlg> CreateProgressDialog() { return std::make_unique<TProgressDlg>(); }

std::string TenthsAsSeconds(int32_t tenths, char decimalSeparator) {
  std::string digits = std::to_string(tenths);
  // The last digit is split off as text: 123 gives "12" and "3", while 5 leaves the whole part
  // empty.
  std::string whole = digits.substr(0, digits.size() - 1);
  return whole + decimalSeparator + digits.back() + " sec";
}

void TProgressDlg::FormActivate() {
  ContinueClicked = 0;
  ForceRedraw = 0;
  FinalDisplay = 0;
  ModelState.RunStartTicks = Platform().TickCount();
  // Makes the next Draw due whatever the clock says.
  figuresDrawn_ = false;
  if (TProgramUnitRecord* u = ModelState.CurrentProgramUnit) {
    u->IterationCount = 1;
    u->CurrentBlock = 0;
    u->MaxResidual = 0;
    u->MaxChange = 0;
    u->MaxScaledChange = 0;
  }
}

void TProgressDlg::Draw() {
  if (!Shown) return;
  const int32_t now = Platform().TickCount();
  LastDrawTicks = now;
  // The redraw keeps its own clock: the abort poll moves the shared tick
  // every 250 ms, and measured against it the figures would never be due.
  const int32_t sinceFigures = std::abs(TickDifference(now, LastFiguresTicks));
  // Within a table's runs a forced redraw 30 ms after the last is dropped and one at 50 ms passes;
  // the final display is exempt from this limit.
  const bool forced =
      ForceRedraw != 0 && (TableRuns == 0 || FinalDisplay != 0 || sinceFigures >= kTableRunRedrawInterval);
  if (!(sinceFigures > kRedrawInterval || forced || ModelState.RunStartTicks == CoreState.LastAbortPollTicks ||
        !figuresDrawn_)) {
    return;
  }
  // Both are set before the messages are processed, so a Draw reached from a message handler finds
  // the figures fresh and returns unless it is forced.
  figuresDrawn_ = true;
  LastFiguresTicks = now;
  Platform().ProcessPendingMessages();

  TProgressFigures f;
  if (SolverState.CurrentRun > 0) f.Caption = "Calculation progress in Run " + std::to_string(SolverState.CurrentRun);
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (ModelState.ProgramUnitList.size() > 1 && unit != nullptr) {
    f.SubProgram = (unit == ModelState.MainProgramUnit || CtrlKeyDown()) ? std::string("Main program") : unit->Name;
  }
  // The final display takes its end time from SolveStartTicks, which WaitEvent stamps just before
  // it calls Draw.
  if (FinalDisplay != 0) LastDrawTicks = ModelState.SolveStartTicks;
  CoreState.LastAbortPollTicks = LastDrawTicks;
  // Ticks are milliseconds, so dividing by 100 gives the tenths that TenthsAsSeconds expects:
  // 12340 ms becomes 123.
  const int32_t elapsed = TickDifference(LastDrawTicks, ModelState.RunStartTicks) / 100;

  // Holding Ctrl switches the figures to the main program while a subprogram is being solved.
  TProgramUnitRecord* shown = CtrlKeyDown() ? ModelState.MainProgramUnit : unit;
  if (shown != nullptr) {
    const TDisplayFormat exponential4{0, 4};
    f.Block = std::to_string(shown->CurrentBlock) + "   ";
    f.Iteration = std::to_string(shown->IterationCount);
    f.Residual = RealToStr(exponential4, shown->MaxResidual) + " ";
    f.VariableChange = RealToStr(exponential4, shown->MaxChange) + " ";
  }
  if (FillGrid != nullptr)
    FillGrid(f);
  else if (!ModelState.MinMaxMode)
    FillIntegrationGrid(f);
  f.Seconds = TenthsAsSeconds(elapsed < 0 ? 0 : elapsed, CoreState.DecimalSeparator);
  f.Final = FinalDisplay != 0;
  if (f.Final) f.Caption = "Calculations Completed";
  Progress().Present(f);
}

void TProgressDlg::WaitEvent() {
  // A client of the data exchange waits for its answer, a macro for its
  // next line, the Diagram window's user for its results: not for Continue.
  if (CoreState.PlayingMacroFile || CoreState.DdeCommandActive || CoreState.MacroPlayingFromWindow ||
      CoreState.SolveFromDiagram || CoreState.HiddenMode)
    return;
  ForceRedraw = 1;
  ModelState.SolveStartTicks = Platform().TickCount();
  Draw();
  TProgressFigures f;
  f.Final = true;
  f.Caption = "Calculations Completed";
  std::string summary = ProblemSummaryText();
  if (ModelState.MinMaxMode) summary += " - " + std::to_string(MinMaxCalls) + " iterations";
  Progress().PresentFinal(f, summary);
  const int32_t start = Platform().TickCount();
  // Cleared after the view is presented, so that a click made during the calculation does not end
  // the wait at once.
  ContinueClicked = 0;
  if (Progress().WaitsForContinue() && !ModelState.UncertaintyMode) {
    while (ContinueClicked == 0 && !CoreState.AbortRequested &&
           TickDifference(Platform().TickCount(), start) <= kContinueWait) {
      Platform().WaitForMessages(50);
    }
  }
  ForceRedraw = 0;
}

std::string TProgressDlg::ProblemSummaryText() const {
  const TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  int32_t n = 0;
  int32_t extra = 0;
  int32_t blocks = 0;
  if (unit != nullptr) {
    for (const TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
      ++n;
      // Equations with a Block below 1 count together as one further block: 5 equations, 3 of them
      // such, with a BlockCount of 2 give "5 equations in 3 blocks".
      if (e->Block < 1) extra = 1;
    }
    blocks = unit->BlockCount;
  }
  const int32_t m = blocks + extra;
  std::string text = std::to_string(n) + " equations in " + std::to_string(m) + " block";
  text += (m > 1) ? "s" : " ";
  // "1 equations" loses its "s", the 11th character.
  if (n == 1) text.erase(10, 1);
  return text;
}

}  // namespace voq
