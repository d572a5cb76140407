#pragma once
// The cubic spline a smoothed curve is drawn through: the spline of
// Forsythe, Malcolm and Moler (Computer Methods for Mathematical
// Computations, 1977, routines SPLINE and SEVAL) in 10-byte reals, whose end
// conditions take the third derivative at each end from the cubic through
// the four end points. A curve of many points is first thinned to one point
// per X bin, so the work arrays stay small whatever the curve holds.
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "plots/plot_records.h"

namespace voq {

// Evaluation places of a drawn spline, and the point count above which a
// curve is thinned; a printed spline takes a few more places.
inline constexpr int32_t kSplinePoints = 200;
inline constexpr int32_t kPrintedSplinePoints = 205;
// X bins a curve of more than kSplinePoints points is thinned to.
inline constexpr int32_t kSplineBins = 201;

// The work points of one spline (abscissas increasing) and its
// coefficients: y(u) = Y[i] + B[i] D + C[i] D^2 + D[i] D^3, D = u - X[i].
struct TSplineWork {
  std::vector<Extended> X, Y, B, C, D;
  // False when no coefficients could be computed: fewer than two points,
  // or two work points with the same abscissa.
  bool Valid = false;
};

// Copies the curve's points (thinned to kSplineBins X bins when it has more
// than splinePoints) into work, as decimal logarithms on a logarithmic
// axis, and computes the spline.
void PrepareSplinePoints(const TPlotLineRecord& curve, TSplineWork& work, int32_t splinePoints = kSplinePoints);
// The coefficients of the spline through work.X, work.Y. Points whose
// second abscissa lies below the first are taken in reverse order.
void ComputeSpline(TSplineWork& work);
// The spline's value at u: the first interval below the first abscissa,
// the last beyond the last.
Extended EvaluateSpline(const TSplineWork& work, Extended u);

}  // namespace voq
