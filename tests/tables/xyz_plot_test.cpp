#include "plotcalc/xyz_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "core/calc_state.h"
#include "output/canvas.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

// z = x^2 + y^2 sampled on a 10 x 10 lattice of x, y = 0..9 as three
// columns of a lookup table (100 rows).
TXyzTable SquaresTriples() {
  TXyzTable t;
  t.Kind = 2;
  t.Rows = 100;
  const char* names[3] = {"x", "y", "z"};
  for (int j = 0; j < 3; ++j) {
    TXyzColumn c;
    c.ColumnNumber = j + 1;
    c.Name = names[j];
    t.Columns.push_back(c);
  }
  for (int i = 0; i < 10; ++i) {
    for (int k = 0; k < 10; ++k) {
      t.Columns[0].Values.push_back(i);
      t.Columns[1].Values.push_back(k);
      t.Columns[2].Values.push_back(i * i + k * k);
    }
  }
  return t;
}

class AbortAtFirstUpdate : public TGridProgress {
 public:
  void SetProgress(int32_t) override { aborted = true; }
  void ProcessMessages() override {}
  bool Aborted() const override { return aborted; }
  bool aborted = false;
};

class XyzPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    ClearCalcError();
    // One plot shown in the window before the X-Y-Z plot is made.
    ASSERT_NE(CreateMPRPtr(), nullptr);
    ShowPlot(1);
    job.TableKind = 2;
    job.Template.CurveKind = 4;
    job.Template.LineType = 1;  // solid, as the dialog sets it
    job.Template.FirstRow = 1;
    job.Template.LastRow = 100;
    job.Template.XMax = 9;
    job.Template.YMax = 9;
    job.Read.XSource = 1;
    job.Read.YSource = 2;
    job.Read.ZSource = 3;
    job.ResolutionPosition = 20;
    job.Read.ThinPosition = 20;
    job.SmoothingPosition = 1;
    job.Levels = {20, 160, 20};
    job.Labels = false;
    job.Titles.XName = "x";
    job.Titles.YName = "y";
    job.PlotTitle = "Squares";
  }
  void TearDown() override {
    ResetPlotsState();
    ClearCalcError();
    SessionState.ContourPlotChoices = TContourPlotChoices{};
  }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  TXyzPlotJob job;
};

TEST_F(XyzPlotTest, LinesMakeOneCurvePerLevelOfANewPlot) {
  ASSERT_TRUE(BeginXyzPlot(job));
  EXPECT_EQ(job.PreviousPlot, 1);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  ASSERT_EQ(RunXyzPlot(job, SquaresTriples(), nullptr), TXyzOutcome::Made);
  EXPECT_EQ(job.MadePlot, 2);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 2) << "the window shows the new plot";
  const TPlotRecord& plot = *PlotsState.PlotList[1];
  EXPECT_EQ(plot.PlotName, "Squares");
  EXPECT_EQ(job.GridSize, 74);
  // Levels 20, 40, ..., 160 over z = 0..162: all 8 cross.
  int curves = 0;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    ++curves;
    EXPECT_EQ(c->CurveKind, 4);
    EXPECT_EQ(c->CurveNumber, curves);
  }
  EXPECT_EQ(curves, 8);
  EXPECT_EQ(plot.TextItems.size(), 2u) << "the two axis titles, no level labels";
  EXPECT_EQ(SessionState.ContourPlotChoices.Resolution, 20);
  EXPECT_EQ(SessionState.ContourPlotChoices.Position, 1);
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(XyzPlotTest, BandsStoreTheGridAndTheLegendChoice) {
  job.Template.CurveKind = 5;
  job.Labels = true;
  ASSERT_TRUE(BeginXyzPlot(job));
  ASSERT_EQ(RunXyzPlot(job, SquaresTriples(), nullptr), TXyzOutcome::Made);
  const TPlotRecord& plot = *PlotsState.PlotList[1];
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Next, nullptr);
  EXPECT_EQ(c->CurveKind, 5);
  EXPECT_EQ(c->NPoints, 40 * 40 + 3);  // resolution 20 gives 39 cells
  EXPECT_EQ(plot.Axes.BandLegend, 1);
  // The interpolant passes through the data: node (39, 39) is (9, 9), z = 162.
  EXPECT_NEAR(double(c->XValues.back()), 162.0, 1e-6);
}

TEST_F(XyzPlotTest, FailuresRemoveTheNewPlotAndShowThePreviousOne) {
  // A blank cell.
  TXyzTable table = SquaresTriples();
  table.Columns[2].Values[41] = BlankValue;
  ASSERT_TRUE(BeginXyzPlot(job));
  EXPECT_EQ(RunXyzPlot(job, table, nullptr), TXyzOutcome::Failed);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 1);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Missing data in row 42");

  // Abort during the factorisation: no message, the previous plot shown.
  AbortAtFirstUpdate abort;
  ASSERT_TRUE(BeginXyzPlot(job));
  EXPECT_EQ(RunXyzPlot(job, SquaresTriples(), &abort), TXyzOutcome::Failed);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_EQ(platform.alerts.size(), 1u);

  // Levels that cross nothing: removed without a message.
  job.Levels = {500, 600, 50};
  ASSERT_TRUE(BeginXyzPlot(job));
  EXPECT_EQ(RunXyzPlot(job, SquaresTriples(), nullptr), TXyzOutcome::NoCurves);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(platform.alerts.size(), 1u);

  // A check of the dialog failing after the plot was made: abandoned alone.
  ASSERT_TRUE(BeginXyzPlot(job));
  EXPECT_EQ(PlotsState.PlotList.size(), 2u);
  AbandonXyzPlot(job);
  AbandonXyzPlot(job);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
}

TEST_F(XyzPlotTest, SurfaceHeaderAndViewOfANewPlot) {
  job.Template.CurveKind = 6;
  job.Read.ColourSource = 3;  // z itself
  job.DataMin[3] = 0;
  job.DataMax[3] = 200;
  job.Levels = {0, 200, 20};
  ASSERT_TRUE(BeginXyzPlot(job));
  ASSERT_EQ(RunXyzPlot(job, SquaresTriples(), nullptr), TXyzOutcome::Made);
  const TPlotRecord& plot = *PlotsState.PlotList[1];
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->NPoints, 101 * 101 + 20);
  TSurfaceViewState view;
  ASSERT_TRUE(GetSurfaceViewState(*c, view));
  EXPECT_EQ(view.CameraZ, 8);
  EXPECT_EQ(plot.Axes.BandLegend, 0);
  // The viewer's frame: 634 x 384 from the client's left edge, below the
  // tab strip.
  const TSmallRect expected{0, PlotsState.PlotTabStripHeight, 634, int16_t(PlotsState.PlotTabStripHeight + 384)};
  for (const TSmallRect& f : {plot.Axes.FrameRect, TSmallRect{plot.FrameLeft, plot.FrameTop, plot.FrameRight,
                                                               plot.FrameBottom}}) {
    EXPECT_EQ(f.Left, expected.Left);
    EXPECT_EQ(f.Top, expected.Top);
    EXPECT_EQ(f.Right, expected.Right);
    EXPECT_EQ(f.Bottom, expected.Bottom);
  }
  // Coloured by z itself: the colour array repeats the heights.
  for (size_t k = 20; k < c->XValues.size(); k += 997) EXPECT_EQ(c->XValues[k], c->YValues[k]);
  EXPECT_NEAR(double(c->XValues.back()), 162.0 / 200, 1e-8);
}

TEST_F(XyzPlotTest, DrawnSegmentsAndBandLegendLieWhereTheCurvesPutThem) {
  ASSERT_TRUE(BeginXyzPlot(job));
  ASSERT_EQ(RunXyzPlot(job, SquaresTriples(), nullptr), TXyzOutcome::Made);
  TPlotRecord& plot = *PlotsState.PlotList[1];
  const TSmallRect f = plot.Axes.FrameRect;
  ASSERT_GT(f.Right, f.Left);
  // Each point pair of the first level becomes one line on the recording
  // canvas at the frame's linear mapping of its ends.
  RecordingCanvas canvas;
  TPlotPainter painter(canvas, plot.Axes);
  const TPlotLineRecord& c = *plot.Axes.FirstCurve;
  painter.SetCurve(&c);
  DrawCurveParts(painter, c);
  std::vector<TCanvasOperation> lines;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation == TCanvasOperation::kLine) lines.push_back(op);
  }
  ASSERT_EQ(lines.size(), size_t(c.NPoints / 2));
  auto px = [&](Extended x) { return double(f.Left + (x - c.XMin) / (c.XMax - c.XMin) * (f.Right - f.Left)); };
  auto py = [&](Extended y) { return double(f.Bottom - (y - c.YMin) / (c.YMax - c.YMin) * (f.Bottom - f.Top)); };
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_NEAR(lines[k].X, px(c.XValues[2 * k]), 1.0) << k;
    EXPECT_NEAR(lines[k].Y, py(c.YValues[2 * k]), 1.0) << k;
    EXPECT_NEAR(lines[k].X2, px(c.XValues[2 * k + 1]), 1.0) << k;
    EXPECT_NEAR(lines[k].Y2, py(c.YValues[2 * k + 1]), 1.0) << k;
  }

  // Bands with their legend: boxes filled to the right of the frame.
  TXyzPlotJob bands = job;
  bands.Template.CurveKind = 5;
  bands.Labels = true;
  bands.MadePlot = 0;
  ASSERT_TRUE(BeginXyzPlot(bands));
  ASSERT_EQ(RunXyzPlot(bands, SquaresTriples(), nullptr), TXyzOutcome::Made);
  TPlotRecord& banded = *PlotsState.PlotList[2];
  RecordingCanvas bandCanvas;
  TPlotPainter bandPainter(bandCanvas, banded.Axes);
  bandPainter.SetCurve(banded.Axes.FirstCurve);
  DrawCurveParts(bandPainter, *banded.Axes.FirstCurve);
  int legendBoxes = 0;
  for (const TCanvasOperation& op : bandCanvas.Operations) {
    if ((op.Operation == TCanvasOperation::kPolygon || op.Operation == TCanvasOperation::kOutlinedPolygon) &&
        !op.Points.empty() && op.Points[0].X > banded.Axes.FrameRect.Right) {
      ++legendBoxes;
    }
  }
  // Levels 20..160 by 20: 7 whole intervals, 9 boxes.
  EXPECT_EQ(legendBoxes, 9);
}

TEST(XyzMacroLine, NamesTheTableAndTheThreeVariables) {
  const struct {
    int32_t kind, tab;
    const char* line;
  } cases[] = {
      {1, 0, "NEWCONTOURPLOT  TABLE=PAR0  X=x  Y=y  Z=z"},
      {2, 2, "NEWCONTOURPLOT  TABLE=LOOK2  X=x  Y=y  Z=z"},
      {3, 0, "NEWCONTOURPLOT  TABLE=ARR  X=x  Y=y  Z=z"},
      {4, 0, "NEWCONTOURPLOT  TABLE=INT1  X=x  Y=y  Z=z"},
  };
  for (const auto& c : cases) EXPECT_EQ(XyzMacroLine(c.kind, c.tab, "x", "y", "z"), c.line);
}

}  // namespace
}  // namespace voq
