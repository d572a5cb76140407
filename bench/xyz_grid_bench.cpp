// The X-Y-Z gridding is a dense O(n^3) factorisation and an O(n) sum per
// grid node: the largest system thinning lets through (1593 points) and a
// contour-line grid over a few hundred points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "plotcalc/xyz_grid.h"

namespace {

voq::TXyzPoints ScatteredPoints(int n) {
  voq::TXyzPoints p;
  uint32_t seed = 987654321u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return voq::Extended(seed >> 8) / voq::Extended(1u << 24);
  };
  for (int i = 0; i < n; ++i) {
    const voq::Extended x = next();
    const voq::Extended y = next();
    p.X.push_back(x);
    p.Y.push_back(y);
    p.Z.push_back(std::sin(6 * x) * std::cos(4 * y));
  }
  return p;
}

void BM_ComputeGrid(benchmark::State& state) {
  const int n = int(state.range(0));
  voq::TPlotLineRecord curve;
  curve.XMax = 1;
  curve.YMax = 1;
  for (auto _ : state) {
    voq::TXyzPoints points = ScatteredPoints(n);
    voq::TXyzGrid grid;
    voq::Extended cmin = 0, cmax = 0;
    benchmark::DoNotOptimize(
        voq::ComputeGrid(points, curve, 0.02L, 100, grid, nullptr, cmin, cmax, 0, 0, nullptr));
  }
}
BENCHMARK(BM_ComputeGrid)->Arg(300)->Arg(1593)->Unit(benchmark::kMillisecond);

}  // namespace
