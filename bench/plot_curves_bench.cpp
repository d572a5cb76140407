// A smoothed curve of 10,000 points drawn onto a recording canvas: the
// thinning to 201 X bins, the spline and its 200 drawn places, clipped to
// the frame, as the Plot window draws it on every paint.
#include <benchmark/benchmark.h>

#include <cmath>

#include "output/canvas.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"

namespace {

void BM_DrawSmoothedCurve10000(benchmark::State& state) {
  voq::TPlotAxesRecord axes;
  axes.FrameRect = {100, 50, 700, 450};
  voq::TPlotLineRecord curve;
  curve.CurveNumber = 1;
  curve.NPoints = 10000;
  for (int i = 0; i < 10000; ++i) {
    curve.XValues.push_back(i * 0.001L);
    curve.YValues.push_back(std::sin(i * 0.001L) + 0.1L * std::sin(i * 0.05L));
  }
  curve.XMax = 10;
  curve.YMin = -1.5L;
  curve.YMax = 1.5L;
  curve.LineType = 4;  // dashed: the dash engine runs too
  curve.Smooth = 1;
  curve.Color = 1;
  for (auto _ : state) {
    voq::RecordingCanvas canvas;
    voq::TPlotPainter painter(canvas, axes);
    painter.SetCurve(&curve);
    voq::DrawCurveParts(painter, curve);
    benchmark::DoNotOptimize(canvas.Operations.data());
  }
}
BENCHMARK(BM_DrawSmoothedCurve10000);

}  // namespace
