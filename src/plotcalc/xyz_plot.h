#pragma once
// The making of one X-Y-Z plot, the work of the set-up dialog's OK button
// free of Qt: the new plot made first (and removed again on any failure,
// with the plot shown before made current again), the points read and
// thinned, the grid computed with progress and Abort, and the result
// stored as contour lines, colour bands or a 3-D surface.
#include <array>
#include <cstdint>
#include <string>

#include "plotcalc/xyz_contour.h"
#include "plotcalc/xyz_grid.h"
#include "plots/plot_records.h"

namespace voq {

// The table the window of kind shows, as the X-Y-Z plot reads it (empty,
// Kind 0, when the window does not exist).
TXyzTable XyzTableFromWindow(int32_t kind);
// The source table of the plot's curves: the shown tab's number and header
// for the parametric and lookup tables, 1 (or the run tab's number when
// the integral table keeps one set per tab) for the integral table.
void SetXyzCurveTable(int32_t kind, TPlotLineRecord& curve);

// "NEWCONTOURPLOT  TABLE=PAR0  X=x  Y=y  Z=z": the table as PAR and LOOK
// with the shown tab counted from 0, ARR, or INT with it counted from 1;
// the names as the lists show them.
std::string XyzMacroLine(int32_t kind, int32_t shownTab, const std::string& x, const std::string& y,
                         const std::string& z);

struct TXyzPlotJob {
  // What the dialog chose.
  int32_t TableKind = 0;
  TPlotLineRecord Template;  // CurveKind 4, 5 or 6, rows, ranges, formats
  TXyzReadSetup Read;        // Curve is set by the job
  bool TwoD = false;
  bool Labels = true;  // "Label contours" / "Include legend"
  int32_t ResolutionPosition = 30;
  int32_t ResolutionMax = 41;
  int32_t SmoothingPosition = 0;
  TContourLevels Levels;
  // The axis ranges the dialog's scaling computed, [1] x .. [4] colour.
  std::array<Extended, 5> DataMin{};
  std::array<Extended, 5> DataMax{};
  TXyzTitles Titles;
  std::string PlotTitle;

  // The job's own state.
  int32_t PreviousPlot = 0;
  int32_t NewPlot = 0;   // while being made
  int32_t MadePlot = 0;  // once made
  bool WindowShowing = false;
  int32_t GridSize = 0;
};

// The start of an OK press: the shown plot written back into its record,
// CurrentPlotNumber remembered, a new plot made and made current. False,
// nothing made, when it cannot be allocated.
bool BeginXyzPlot(TXyzPlotJob& job);
// The new plot removed and the remembered plot current (and shown again
// when the window showed it). Safe to call twice.
void AbandonXyzPlot(TXyzPlotJob& job);

enum class TXyzOutcome {
  Made,      // the plot is complete, current and named
  Failed,    // a message was shown (or Abort pressed): the plot is gone, the dialog stays open
  NoCurves,  // no level crossed the grid: the plot is gone without a message
};
// The rest of the OK press after the dialog's checks.
TXyzOutcome RunXyzPlot(TXyzPlotJob& job, const TXyzTable& table, TGridProgress* progress);

}  // namespace voq
