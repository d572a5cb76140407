/*
 * Makes a new contour, band or surface plot from the data of a table window and removes it again
 * when any step fails. XyzTableFromWindow copies the table, BeginXyzPlot creates an empty plot,
 * and RunXyzPlot reads the points, computes the grid and stores it in the form the plot kind
 * needs. TXyzPlotJob carries the state between these calls; its NewPlot is nonzero only while
 * there is an unfinished plot to abandon. The current plot number in PlotsState is switched at the
 * start and put back on failure.
 */
#include "plotcalc/xyz_plot.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/calc_state.h"
#include "core/messages.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "plots/plot_contours.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Limits instead of wrapping: 40000 becomes 32767, where a plain conversion could turn it
// negative.
int16_t ClampToInt16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Plot numbers start at 1, so 0 and numbers past the list give nullptr, which callers treat as no
// plot.
TPlotRecord* PlotAt(int32_t n) {
  return n >= 1 && n <= int32_t(PlotsState.PlotList.size()) ? PlotsState.PlotList[size_t(n - 1)].get() : nullptr;
}

// The frame is held twice, and both copies must agree: RunXyzPlot places the legend from
// Axes.FrameRect but traces contour lines with the four separate fields.
void SetPlotFrame(TPlotRecord& plot, const TSmallRect& f) {
  plot.FrameLeft = f.Left;
  plot.FrameTop = f.Top;
  plot.FrameRight = f.Right;
  plot.FrameBottom = f.Bottom;
  plot.Axes.FrameRect = f;
}

// The first curve of the new plot, its points read and thinned, the frame
// and axis titles made. False (message shown) when the data do not serve.
bool NewXyzPlotLine(TXyzPlotJob& job, TPlotRecord& plot, const TXyzTable& table, TXyzPoints& points) {
  auto curve = std::make_unique<TPlotLineRecord>(job.Template);
  curve->XValues.clear();
  curve->YValues.clear();
  curve->XErrors.clear();
  curve->YErrors.clear();
  // The copy must not share the template's successors, or two chains would hold the same curves.
  curve->Next = nullptr;
  curve->CurveNumber = 1;
  // The old chain is freed before its pointer is replaced; afterwards the plot owns the new curve
  // through a raw pointer.
  DisposeCurveChain(plot.Axes.FirstCurve);
  plot.Axes.FirstCurve = curve.release();
  TPlotLineRecord& c = *plot.Axes.FirstCurve;
  // The readers and the steps after them work on the plot's own curve, so a range turned into
  // logarithms stays with the plot and job.Template keeps its limits.
  job.Read.Curve = &c;
  const bool read = job.TwoD ? ReadTableGrid(table, job.Read, points) : ReadColumnTriples(table, job.Read, points);
  if (!read) return false;
  LogarithmicSurfaceAxes(c, points);
  if (!ThinPoints(points, c, job.ResolutionPosition)) return false;
  // Only column data take the frame from the preferences; a 2-D table plot keeps the one it has.
  // With PlotTop 40, a tab strip of 30 and a height of 300 the frame runs from 70 to 370.
  if (!job.TwoD) {
    const TPreferencesRecord& p = ModelState.Preferences;
    SetPlotFrame(plot, TSmallRect{p.PlotLeft, ClampToInt16(p.PlotTop + PlotsState.PlotTabStripHeight),
                                  ClampToInt16(p.PlotLeft + p.PlotWidth),
                                  ClampToInt16(p.PlotTop + PlotsState.PlotTabStripHeight + p.PlotHeight)});
  }
  const TXyzFrame frame{plot.FrameLeft, plot.FrameTop, plot.FrameRight, plot.FrameBottom};
  MakeXyzAxisTitles(job.NewPlot, c, job.Titles, frame);
  return true;
}

}  // namespace

// Copies every value, so a later computation does not depend on the window. An invalid kind or a
// closed window gives an empty table with Kind 0.
TXyzTable XyzTableFromWindow(int32_t kind) {
  TXyzTable table;
  if (kind < 1 || kind > 4 || TablesState.TableForms[size_t(kind)] == nullptr) return table;
  table.Kind = kind;
  table.Rows = std::max(TablesState.TableRowCounts[size_t(kind)], 0);
  const bool byVariable = kind == kParametricTableKind || kind == kIntegralTableKind;
  for (const TTableColumnRecord* c = TablesState.TableForms[size_t(kind)]->Columns; c != nullptr; c = c->Next) {
    TXyzColumn column;
    column.ColumnNumber = c->ColumnNumber;
    column.VariableIndex = c->VariableIndex;
    column.IsString = c->IsString != 0;
    column.Format = c->Format;
    // Where columns stand for variables, the name comes from the variable. If it is not found, the
    // column's own title is used up to its carriage return, or whole when it has none.
    const TVariableRecord* v = byVariable && ModelState.MainProgramUnit != nullptr
                                   ? ModelState.MainProgramUnit->Variable(c->VariableIndex)
                                   : nullptr;
    if (v != nullptr) {
      column.Name = v->Name;
      if (kind == kParametricTableKind) {
        column.Units = v->Units;
        column.Format = TDisplayFormat{v->Style, v->Digits};
      }
    } else {
      column.Name = c->Name.substr(0, c->Name.find('\r'));
    }
    column.Values.reserve(size_t(table.Rows));
    for (int32_t r = 1; r <= table.Rows; ++r) column.Values.push_back(c->Cell(r));
    table.Columns.push_back(std::move(column));
  }
  return table;
}

// The table fields are reset first, so a kind without an open window leaves number 0 and no
// header. Tabs count from 0 and table numbers from 1.
void SetXyzCurveTable(int32_t kind, TPlotLineRecord& curve) {
  curve.TableKind = int16_t(kind);
  curve.TableNumber = 0;
  curve.TableHeader = nullptr;
  if (kind < 1 || kind > 4 || TablesState.TableForms[size_t(kind)] == nullptr) return;
  const TTableForm& form = *TablesState.TableForms[size_t(kind)];
  if (kind == kParametricTableKind || kind == kLookupTableKind) {
    curve.TableNumber = form.TabIndex + 1;
    curve.TableHeader = TableHeader(kind, curve.TableNumber);
  } else if (kind == kIntegralTableKind) {
    // With fewer than two tabs the number is 1 whatever TabIndex says, and a negative index counts
    // as the first tab.
    curve.TableNumber = form.TabCaptions.size() >= 2 ? std::max(form.TabIndex, 0) + 1 : 1;
  }
}

// Lookup table 2 with columns 1, 2 and 3 gives "NEWCONTOURPLOT  TABLE=LOOK2  X=1  Y=2  Z=3". Only
// the integral form adds one to shownTab, so 0 becomes INT1. The column texts are inserted as they
// come, without quoting.
std::string XyzMacroLine(int32_t kind, int32_t shownTab, const std::string& x, const std::string& y,
                         const std::string& z) {
  std::string table;
  switch (kind) {
    case kParametricTableKind:
      table = "PAR" + std::to_string(shownTab);
      break;
    case kLookupTableKind:
      table = "LOOK" + std::to_string(shownTab);
      break;
    case kArraysTableKind:
      table = "ARR";
      break;
    default:
      table = "INT" + std::to_string(shownTab + 1);
      break;
  }
  return "NEWCONTOURPLOT  TABLE=" + table + "  X=" + x + "  Y=" + y + "  Z=" + z;
}

bool BeginXyzPlot(TXyzPlotJob& job) {
  job.WindowShowing = PlotsState.PlotWorkingCopy.ShownPlotNumber != 0;
  if (job.WindowShowing) MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  // Must be remembered before the current number is overwritten below; AbandonXyzPlot returns to
  // it.
  job.PreviousPlot = PlotsState.CurrentPlotNumber;
  TPlotRecord* plot = CreateMPRPtr();
  if (plot == nullptr) return false;
  job.NewPlot = plot->PlotNumber;
  // The new plot is current but not yet loaded into the window: its record
  // stays the only copy while it is filled, and a removal cannot write a
  // stale working copy over it.
  PlotsState.CurrentPlotNumber = job.NewPlot;
  return true;
}

// Can be called repeatedly: once NewPlot is 0 it does nothing. The previous plot is looked up
// again after the disposal, and 0 is used when it no longer exists.
void AbandonXyzPlot(TXyzPlotJob& job) {
  if (job.NewPlot == 0) return;
  DisposePlot(job.NewPlot);
  job.NewPlot = 0;
  const int32_t previous = PlotAt(job.PreviousPlot) != nullptr ? job.PreviousPlot : 0;
  if (job.WindowShowing && previous != 0) {
    ShowPlot(previous);
  } else {
    PlotsState.CurrentPlotNumber = previous;
  }
}

TXyzOutcome RunXyzPlot(TXyzPlotJob& job, const TXyzTable& table, TGridProgress* progress) {
  TPlotRecord* plot = PlotAt(job.NewPlot);
  if (plot == nullptr) return TXyzOutcome::Failed;
  const uint8_t kind = job.Template.CurveKind;
  const bool surface = kind == kSurfaceCurveKind;
  job.GridSize = GridSizeFor(kind, job.ResolutionPosition, job.ResolutionMax);
  // A code left by earlier work would make ComputeGrid skip the solution and report that old
  // error.
  ClearCalcError();
  TXyzPoints points;
  if (!NewXyzPlotLine(job, *plot, table, points)) {
    AbandonXyzPlot(job);
    return TXyzOutcome::Failed;
  }
  // The choices are saved once the points have been read, so they are kept even if the computation
  // is then aborted.
  SessionState.ContourPlotChoices.Position = int16_t(job.SmoothingPosition);
  SessionState.ContourPlotChoices.Resolution = int16_t(job.ResolutionPosition);
  SessionState.ContourPlotChoices.TwoDTableData = job.TwoD ? 1 : 0;
  // The smoothing constant of the basis: position 10 gives 0.2, and position 0 gives the plain
  // distance between points.
  const Extended c = Extended(job.SmoothingPosition) / 50;

  TPlotLineRecord& curve = *plot->Axes.FirstCurve;
  curve.CurveKind = kHiddenCurveKind;  // not drawn while the grid is computed
  TXyzGrid zGrid;
  TXyzGrid colourGrid;
  // DataMin[4] and DataMax[4] are passed by reference. When there are no colour values they come
  // back as the z range, and StoreSurfaceGrid below receives them in that state.
  const bool ok = ComputeGrid(points, curve, c, job.GridSize, zGrid, surface ? &colourGrid : nullptr, job.DataMin[4],
                              job.DataMax[4], job.DataMin[3], job.DataMax[3], progress);
  // Restored before the result is tested, because the storing steps below receive this curve.
  curve.CurveKind = kind;
  // The abort flag is read again because it may be set during the last grid row, after ComputeGrid
  // made its final check.
  if (!ok || CoreState.CalcErrorCode > 0 || (progress != nullptr && progress->Aborted())) {
    AbandonXyzPlot(job);
    return TXyzOutcome::Failed;
  }

  if (surface) {
    // The colour grid is computed for every surface but handed on only when the colour source
    // differs from the z source.
    const bool ownColour = !job.TwoD && job.Read.ColourSource != job.Read.ZSource;
    StoreSurfaceGrid(curve, zGrid, ownColour ? &colourGrid : nullptr, job.GridSize, job.Levels, job.DataMin[4],
                     job.DataMax[4]);
    SetNewSurfaceView(plot->Axes);
    PlaceNewSurfaceFrame(*plot);
  } else if (kind == kColourBandsKind) {
    StoreBandGrid(curve, zGrid, job.GridSize, job.Levels);
    plot->Axes.BandLegend = job.Labels ? 1 : 0;
    // The legend stands where a new plot's tool bar goes, beside the
    // frame's top: the tool bar starts below the legend's boxes instead.
    if (plot->Axes.BandLegend != 0) {
      const auto& frame = plot->Axes.FrameRect;
      plot->Axes.ToolBarTop =
          int16_t(std::clamp<int32_t>(BandLegendBottom(curve, frame.Top, frame.Bottom) + 10, 0, INT16_MAX));
    }
  } else {
    const TXyzFrame frame{plot->FrameLeft, plot->FrameTop, plot->FrameRight, plot->FrameBottom};
    const int32_t count = TraceContourLines(job.NewPlot, curve, zGrid, job.GridSize, job.Levels, job.Labels, frame);
    if (CoreState.CalcErrorCode > 0) {  // a level's scratch memory failed
      ShowAlert(CoreState.MessageText, kAlertErrorOk, true);
      AbandonXyzPlot(job);
      return TXyzOutcome::Failed;
    }
    // No level crossed the grid. This has its own outcome, without a message here, so the caller
    // can tell it from a failure.
    if (count < 1) {
      AbandonXyzPlot(job);
      return TXyzOutcome::NoCurves;
    }
  }
  plot->PlotName = job.PlotTitle.substr(0, kPlotTextLength);
  MarkDocumentChanged();
  if (job.WindowShowing) {
    ShowPlot(job.NewPlot);
  } else {
    PlotsState.CurrentPlotNumber = job.NewPlot;
  }
  // The number moves to MadePlot before NewPlot is cleared, so the caller can still find the
  // finished plot.
  job.MadePlot = job.NewPlot;
  job.NewPlot = 0;  // the plot is made: nothing to abandon
  return TXyzOutcome::Made;
}

}  // namespace voq
