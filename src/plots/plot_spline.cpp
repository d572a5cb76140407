#include "plots/plot_spline.h"

#include <algorithm>
#include <cmath>

#include "plots/plot_drawing.h"

namespace voq {

namespace {

// Nearest integer, ties to even; rint rounds as nearbyint does in the
// default mode without saving the floating-point environment, which made
// the thinning of long curves several times slower.
int64_t SplineNearest(Extended v) { return static_cast<int64_t>(std::rint(v)); }

}  // namespace

void PrepareSplinePoints(const TPlotLineRecord& curve, TSplineWork& work, int32_t splinePoints) {
  work = TSplineWork{};
  const size_t n = std::min({static_cast<size_t>(std::max<int16_t>(curve.NPoints, 0)), curve.XValues.size(),
                             curve.YValues.size()});
  std::vector<size_t> chosen;
  if (n <= static_cast<size_t>(splinePoints)) {
    for (size_t i = 0; i < n; ++i) chosen.push_back(i);
  } else {
    // One point per X bin, the first point that falls into it; the points of
    // smallest and largest X own the end bins, so the curve keeps its ends.
    size_t lowAt = 0, highAt = 0;
    for (size_t i = 1; i < n; ++i) {
      if (curve.XValues[i] < curve.XValues[lowAt]) lowAt = i;
      if (curve.XValues[i] > curve.XValues[highAt]) highAt = i;
    }
    Extended low = curve.XValues[lowAt], high = curve.XValues[highAt];
    if (!(high > low)) {
      low = curve.XMin;
      high = curve.XMax;
    }
    std::vector<int64_t> bins(kSplineBins + 1, -1);
    bins[1] = static_cast<int64_t>(lowAt);
    bins[kSplineBins] = static_cast<int64_t>(highAt);
    for (size_t i = 0; i < n; ++i) {
      const Extended t = (kSplineBins - 1) * (curve.XValues[i] - low) / (high - low);
      if (!(t >= -1 && t <= kSplineBins)) continue;  // outside every bin, or not a number
      const int64_t bin = SplineNearest(t) + 1;
      if (bin >= 1 && bin <= kSplineBins && bins[bin] < 0) bins[bin] = static_cast<int64_t>(i);
    }
    for (int32_t b = 1; b <= kSplineBins; ++b)
      if (bins[b] >= 0) chosen.push_back(static_cast<size_t>(bins[b]));
  }
  for (size_t i : chosen) {
    work.X.push_back(curve.XLog ? DecimalLog(curve.XValues[i]) : curve.XValues[i]);
    work.Y.push_back(curve.YLog ? DecimalLog(curve.YValues[i]) : curve.YValues[i]);
  }
  ComputeSpline(work);
}

void ComputeSpline(TSplineWork& work) {
  const size_t n = std::min(work.X.size(), work.Y.size());
  work.X.resize(n);
  work.Y.resize(n);
  work.B.assign(n, 0);
  work.C.assign(n, 0);
  work.D.assign(n, 0);
  work.Valid = false;
  if (n < 2) return;
  if (work.X[1] < work.X[0]) {
    std::reverse(work.X.begin(), work.X.end());
    std::reverse(work.Y.begin(), work.Y.end());
  }
  // Equal abscissas would divide by a zero interval; such points are drawn
  // as straight segments instead.
  for (size_t i = 0; i + 1 < n; ++i)
    if (work.X[i + 1] == work.X[i] || !std::isfinite(work.X[i]) || !std::isfinite(work.X[i + 1])) return;
  std::vector<Extended>& x = work.X;
  std::vector<Extended>& y = work.Y;
  std::vector<Extended>& b = work.B;
  std::vector<Extended>& c = work.C;
  std::vector<Extended>& d = work.D;
  work.Valid = true;
  if (n == 2) {
    b[0] = b[1] = (y[1] - y[0]) / (x[1] - x[0]);
    return;
  }
  // Symmetric tridiagonal system for sigma_i = c_i: diagonal b, off
  // diagonal d (the interval widths), right side the divided differences.
  d[0] = x[1] - x[0];
  c[1] = (y[1] - y[0]) / d[0];
  for (size_t i = 1; i + 1 < n; ++i) {
    d[i] = x[i + 1] - x[i];
    b[i] = 2 * (d[i - 1] + d[i]);
    c[i + 1] = (y[i + 1] - y[i]) / d[i];
    c[i] = c[i + 1] - c[i];
  }
  // End conditions: the third derivative at each end matches that of the
  // cubic through the four end points (third divided differences); with
  // three points the ends get c = 0.
  b[0] = -d[0];
  b[n - 1] = -d[n - 2];
  c[0] = 0;
  c[n - 1] = 0;
  if (n > 3) {
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[n - 1] = c[n - 2] / (x[n - 1] - x[n - 3]) - c[n - 3] / (x[n - 2] - x[n - 4]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[n - 1] = -c[n - 1] * d[n - 2] * d[n - 2] / (x[n - 1] - x[n - 4]);
  }
  for (size_t i = 1; i < n; ++i) {
    const Extended t = d[i - 1] / b[i - 1];
    b[i] = b[i] - t * d[i - 1];
    c[i] = c[i] - t * c[i - 1];
  }
  c[n - 1] = c[n - 1] / b[n - 1];
  for (size_t i = n - 1; i-- > 0;) c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
  b[n - 1] = (y[n - 1] - y[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2 * c[n - 1]);
  for (size_t i = 0; i + 1 < n; ++i) {
    b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2 * c[i]);
    d[i] = (c[i + 1] - c[i]) / d[i];
    c[i] = 3 * c[i];
  }
  c[n - 1] = 3 * c[n - 1];
  d[n - 1] = d[n - 2];
}

Extended EvaluateSpline(const TSplineWork& work, Extended u) {
  const size_t n = work.X.size();
  if (n == 0) return 0;
  if (n == 1 || !work.Valid) return work.Y[0];
  // Bisection for x_i <= u < x_(i+1).
  size_t i = 0, j = n;
  while (j > i + 1) {
    const size_t k = (i + j) / 2;
    if (u < work.X[k])
      j = k;
    else
      i = k;
  }
  if (i >= n - 1) i = n - 2;  // beyond the last abscissa: the last interval
  const Extended dx = u - work.X[i];
  return work.Y[i] + dx * (work.B[i] + dx * (work.C[i] + dx * work.D[i]));
}

}  // namespace voq
