/*
 * Turns table cells into scattered points and fits a smooth surface through them, sampled at the
 * nodes of a square grid. A caller reads with ReadColumnTriples or ReadTableGrid, converts
 * logarithmic surface axes, thins, then calls ComputeGrid, which builds the dense system, factors
 * it, solves for the weights and evaluates them node by node. The points are changed in place
 * along the way, so the order of these steps matters. Errors travel through
 * CoreState.CalcErrorCode, which has to be zero when ComputeGrid starts, while an abort is visible
 * only through the progress object.
 */
#include "plotcalc/xyz_grid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"

namespace voq {

namespace {

// Rounding to the nearest integer, halves to even (the default rounding mode).
Extended RoundEven(Extended x) { return std::nearbyintl(x); }

void ShowMessage(int32_t id, int kind) { ShowAlert(GetMessageText(id), kind, true); }

// The row is stored as message argument 1 before ShowMessage fetches the text. Callers pass the
// row number the user sees, not the table row.
void MissingRow(int32_t row) {
  SetMessageArg(1, std::to_string(row));
  ShowMessage(kMsgMissingRowData, kAlertErrorOk);
}

// Unlike the other two message helpers here, this one also sets CalcErrorCode, so the failure can
// still be seen after the reader or ThinPoints has returned false.
void NotEnoughData() {
  ShowMessage(kMsgContourData, kAlertErrorOk);
  SetCalcError(100);
}

void OutOfMemory() {
  SetMessageArg(1, "75");
  ShowMessage(kMsgOutOfMemoryNumbered, kAlertWarningOk);
}

// The lattice bin of a coordinate: trunc((v - lo) / (hi - lo) * n) + 1, or 0
// (outside) when it is not a finite number within int range.
int32_t BinOf(Extended v, Extended lo, Extended hi, int32_t n) {
  // With lo = 0, hi = 10 and n = 30, v = 2.5 gives t = 7.5 and bin 8, while v = 10 gives bin 31,
  // which ThinPoints rejects. Truncation goes toward zero, so a value less than one bin below lo
  // still falls in bin 1. When hi equals lo the division gives an infinity or a NaN, and the
  // finite test turns that into 0 before the integer conversion.
  const Extended t = (v - lo) / (hi - lo) * n;
  if (!std::isfinite(t) || t <= -1 || t >= n + 1) return 0;
  return int32_t(std::trunc(t)) + 1;
}

}  // namespace

const TXyzColumn* TXyzTable::BySource(int32_t source) const {
  const bool byVariable = Kind == 1 || Kind == 4;
  for (const TXyzColumn& c : Columns) {
    // The first match wins. The pointer refers into Columns, so it holds only as long as that
    // vector is not changed.
    if ((byVariable ? c.VariableIndex : c.ColumnNumber) == source) return &c;
  }
  return nullptr;
}

const TXyzColumn* TXyzTable::ByNumber(int32_t number) const {
  for (const TXyzColumn& c : Columns) {
    if (c.ColumnNumber == number) return &c;
  }
  return nullptr;
}

// The row is tested against 1 before it is converted to size_t, since a negative row would become
// a huge index. A column with too few values reads as blank, which the readers then report as a
// missing row.
Extended TXyzTable::Cell(const TXyzColumn& column, int32_t row) {
  return row >= 1 && size_t(row) <= column.Values.size() ? column.Values[size_t(row - 1)] : BlankValue;
}

int32_t GridSizeFor(uint8_t curveKind, int32_t position, int32_t maxPosition) {
  if (curveKind == kSurfaceCurveKind) return 100;
  if (maxPosition <= 0) maxPosition = 41;
  position = std::clamp(position, 0, maxPosition);
  if (curveKind == kColourBandsKind) return position * 20 / maxPosition + 30;
  return position * 50 / maxPosition + 50;
}

// Fills one coordinate at a time over all chosen rows, so X, Y, Z and Colour stay parallel by
// index. Each failure empties the whole set, and the caller never receives a partly filled one.
bool ReadColumnTriples(const TXyzTable& table, const TXyzReadSetup& setup, TXyzPoints& points) {
  const TPlotLineRecord& curve = *setup.Curve;
  points = TXyzPoints{};
  const int32_t count = curve.LastRow - curve.FirstRow + 1;
  if (count < 1) {
    NotEnoughData();
    return false;
  }
  // Colour is read only for a surface with a colour source. Otherwise Colour stays empty, and
  // BuildRbfSystem takes that as the sign to colour by z.
  const bool withColour = curve.CurveKind == kSurfaceCurveKind && setup.ColourSource >= 1;
  const int32_t sources[4] = {setup.XSource, setup.YSource, setup.ZSource, setup.ColourSource};
  std::vector<Extended>* targets[4] = {&points.X, &points.Y, &points.Z, &points.Colour};
  for (int axis = 0; axis < (withColour ? 4 : 3); ++axis) {
    try {
      targets[axis]->assign(size_t(count), 0);
    } catch (const std::bad_alloc&) {
      points = TXyzPoints{};
      OutOfMemory();
      return false;
    }
    const TXyzColumn* column = table.BySource(sources[axis]);
    if (column == nullptr) {
      points = TXyzPoints{};
      ShowMessage(kMsgInternalError1001, kAlertWarningOk);
      return false;
    }
    for (int32_t k = curve.FirstRow; k <= curve.LastRow; ++k) {
      const Extended v = TXyzTable::Cell(*column, k);
      if (IsBlank(v)) {
        points = TXyzPoints{};
        // The user sees rows without the offset: table row 12 with RowOffset 2 is reported as row
        // 10.
        MissingRow(k - setup.RowOffset);
        return false;
      }
      (*targets[axis])[size_t(k - curve.FirstRow)] = v;
    }
  }
  return true;
}

bool ReadTableGrid(const TXyzTable& table, const TXyzReadSetup& setup, TXyzPoints& points) {
  const TPlotLineRecord& c = *setup.Curve;
  points = TXyzPoints{};
  const int32_t columns = setup.LastColumn - setup.FirstColumn + 1;
  const int32_t rows = c.LastRow - c.FirstRow + 1;
  // The product is formed in 64 bits so that a large block cannot overflow int32_t before the
  // comparison. Five columns of four rows is just enough.
  if (columns < 1 || rows < 1 || int64_t(columns) * rows < 20) {
    NotEnoughData();
    return false;
  }
  const size_t count = size_t(columns) * size_t(rows);
  try {
    points.X.reserve(count);
    points.Y.reserve(count);
    points.Z.reserve(count);
  } catch (const std::bad_alloc&) {
    points = TXyzPoints{};
    OutOfMemory();
    return false;
  }
  // The columns spread evenly over the x range (in decades on a log axis),
  // the rows over the y range; the first column and row at the minimum.
  const Extended colSpan = std::max(setup.LastColumn - setup.FirstColumn, 1);
  // A single column or row would give a span of 0; the floor of 1 avoids dividing by zero and puts
  // it at the minimum. The spans are Extended so that the fractions below are not cut by integer
  // division.
  const Extended rowSpan = std::max(c.LastRow - c.FirstRow, 1);
  // The fraction t runs from 0 to 1. Halfway between 1 and 100 is 50.5 on a linear axis but 10 on
  // a logarithmic one, because the interpolation is done on the exponents. Both limits must be
  // positive in the logarithmic case.
  auto along = [](Extended lo, Extended hi, bool log, Extended t) {
    if (log) return std::pow(10.0L, std::log10(lo) + (std::log10(hi) - std::log10(lo)) * t);
    return lo + t * (hi - lo);
  };
  int32_t position = 0;
  for (const TXyzColumn& column : table.Columns) {
    ++position;
    // Selection goes by place in the column chain, not by ColumnNumber, so position is counted for
    // skipped columns too.
    if (position < setup.FirstColumn || position > setup.LastColumn) continue;
    const Extended x = along(c.XMin, c.XMax, c.XLog != 0, (position - setup.FirstColumn) / colSpan);
    for (int32_t k = c.FirstRow; k <= c.LastRow; ++k) {
      const Extended z = TXyzTable::Cell(column, k);
      if (IsBlank(z)) {
        points = TXyzPoints{};
        MissingRow(k - setup.RowOffset);
        return false;
      }
      points.X.push_back(x);
      points.Y.push_back(along(c.YMin, c.YMax, c.YLog != 0, (k - c.FirstRow) / rowSpan));
      points.Z.push_back(z);
    }
  }
  if (points.Count() < 20) {  // the table has fewer columns than chosen
    points = TXyzPoints{};
    NotEnoughData();
    return false;
  }
  return true;
}

// Must run after reading, which needs the original limits, and before ThinPoints and
// BuildRbfSystem, which treat the ranges as linear. XLog and YLog stay set, so a second call would
// take logarithms twice.
void LogarithmicSurfaceAxes(TPlotLineRecord& curve, TXyzPoints& points) {
  if (curve.CurveKind != kSurfaceCurveKind || (curve.XLog == 0 && curve.YLog == 0)) return;
  // A point at or below zero on a logarithmic axis has no place on the
  // surface (its logarithm is not a number, and one such point would spoil
  // every weight of the system): it is left out.
  TXyzPoints kept;
  const bool withColour = !points.Colour.empty();
  for (size_t i = 0; i < points.X.size(); ++i) {
    // Written as a negated comparison so that a NaN coordinate is dropped as well.
    if ((curve.XLog != 0 && !(points.X[i] > 0)) || (curve.YLog != 0 && !(points.Y[i] > 0))) continue;
    kept.X.push_back(curve.XLog != 0 ? std::log10(points.X[i]) : points.X[i]);
    kept.Y.push_back(curve.YLog != 0 ? std::log10(points.Y[i]) : points.Y[i]);
    kept.Z.push_back(points.Z[i]);
    if (withColour) kept.Colour.push_back(points.Colour[i]);
  }
  points = std::move(kept);
  if (curve.XLog != 0) {
    curve.XMin = std::log10(curve.XMin);
    curve.XMax = std::log10(curve.XMax);
  }
  if (curve.YLog != 0) {
    curve.YMin = std::log10(curve.YMin);
    curve.YMax = std::log10(curve.YMax);
  }
}

// Limits the cost of the dense system, whose memory grows with the square of the point count and
// whose factoring grows with the cube. At position 30 a set of fewer than 894 points passes
// unchanged. At most 40 * 40 = 1600 points can leave here, which also keeps the row numbers within
// the int16_t pivots.
bool ThinPoints(TXyzPoints& points, const TPlotLineRecord& curve, int32_t position) {
  const int32_t n = std::clamp(position, 1, 40);
  if (points.Count() < n * n - 6) return true;
  const bool withColour = !points.Colour.empty();
  // The first point of each bin, by bin number (x outer, y inner).
  std::vector<int32_t> first(size_t(n) * size_t(n), -1);
  for (int32_t p = 0; p < points.Count(); ++p) {
    const int32_t ix = BinOf(points.X[size_t(p)], curve.XMin, curve.XMax, n);
    const int32_t iy = BinOf(points.Y[size_t(p)], curve.YMin, curve.YMax, n);
    if (ix < 1 || ix > n || iy < 1 || iy > n) continue;
    // With n = 30, bin (2, 3) lies at 30 + 2 = 32. The points kept therefore come out in bin
    // order, not in the order they were read.
    int32_t& slot = first[size_t(ix - 1) * size_t(n) + size_t(iy - 1)];
    if (slot < 0) slot = p;
  }
  TXyzPoints kept;
  for (const int32_t p : first) {
    if (p < 0) continue;
    kept.X.push_back(points.X[size_t(p)]);
    kept.Y.push_back(points.Y[size_t(p)]);
    kept.Z.push_back(points.Z[size_t(p)]);
    if (withColour) kept.Colour.push_back(points.Colour[size_t(p)]);
  }
  points = std::move(kept);
  if (points.Count() < 20) {
    NotEnoughData();
    return false;
  }
  return true;
}

double MultiquadricBasis(Extended q, Extended c) { return double(std::sqrt(c + q)); }

// The matrix and right-hand sides must already have the size of the point set, and neither axis
// range may be empty. Scaling comes first because the distances are measured in scaled units, the
// same units in which ComputeGrid later evaluates.
void BuildRbfSystem(TXyzPoints& points, const TPlotLineRecord& curve, Extended c, TRbfMatrix& a,
                    std::vector<double>& rhsZ, std::vector<double>* rhsColour, Extended& colourMin,
                    Extended& colourMax, Extended zMin, Extended zMax) {
  const size_t n = size_t(points.Count());
  const double dx = double(curve.XMax - curve.XMin);
  const double dy = double(curve.YMax - curve.YMin);
  for (size_t i = 0; i < n; ++i) {
    points.X[i] = (points.X[i] - curve.XMin) / dx;
    points.Y[i] = (points.Y[i] - curve.YMin) / dy;
  }
  for (size_t i = 0; i < n; ++i) {
    // The basis depends only on distance, so the matrix is symmetric and half the evaluations
    // suffice. The diagonal is sqrt(c).
    for (size_t j = i; j < n; ++j) {
      const Extended ex = points.X[i] - points.X[j];
      const Extended ey = points.Y[i] - points.Y[j];
      a[i][j] = MultiquadricBasis(ex * ex + ey * ey, c);
      a[j][i] = a[i][j];
    }
    rhsZ[i] = double(points.Z[i]);
  }
  if (rhsColour == nullptr) return;
  if (!points.Colour.empty()) {
    for (size_t i = 0; i < n; ++i) (*rhsColour)[i] = double(points.Colour[i]);
  } else {
    // Without colour values z takes their place, and the caller's colour limits are overwritten to
    // match. Afterwards a value of 20 in a range of 10..30 becomes 0.5.
    for (size_t i = 0; i < n; ++i) (*rhsColour)[i] = double(points.Z[i]);
    colourMin = zMin;
    colourMax = zMax;
  }
  for (size_t i = 0; i < n; ++i) {
    (*rhsColour)[i] =
        colourMax > colourMin ? double(((*rhsColour)[i] - colourMin) / (colourMax - colourMin)) : 0.5;
  }
}

// Works column by column and leaves both factors in a: the upper one with its diagonal, and below
// it the multipliers of the lower one, whose unit diagonal is not stored. There is no return
// value, so callers must check CalcErrorCode and Aborted before using the result.
void LuDecompose(TRbfMatrix& a, std::vector<int16_t>& pivots, TGridProgress* progress) {
  const int32_t n = int32_t(a.size());
  std::vector<double> scale(size_t(n), 0);
  int32_t counter = 0;  // rows since the last progress update, over both passes
  auto tick = [&](int32_t percent) {
    if (++counter < 11) return;
    counter = 0;
    if (progress != nullptr) progress->SetProgress(percent);
  };
  // 1-based indices as in the formulas: A(i, j) = a[i - 1][j - 1].
  auto A = [&a](int32_t i, int32_t j) -> double& { return a[size_t(i - 1)][size_t(j - 1)]; };
  for (int32_t i = 1; i <= n; ++i) {
    double big = 0;
    for (int32_t j = 1; j <= n; ++j) big = std::max(big, std::fabs(A(i, j)));
    if (big == 0) {
      SetCalcError(kMsgSingularity);
      return;
    }
    // The reciprocal of the row's largest element lets pivots be compared relative to their own
    // row, so a row does not win just because its numbers are large.
    scale[size_t(i - 1)] = 1 / big;
    tick(int32_t(RoundEven(20.0L / n * i)));
  }
  for (int32_t j = 1; j <= n; ++j) {
    if (progress != nullptr && progress->Aborted()) return;
    for (int32_t i = 1; i < j; ++i) {
      double sum = A(i, j);
      for (int32_t k = 1; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    double big = 0;
    int32_t imax = j;
    for (int32_t i = j; i <= n; ++i) {
      double sum = A(i, j);
      for (int32_t k = 1; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      const double merit = scale[size_t(i - 1)] * std::fabs(sum);
      if (merit >= big) {  // among equal candidates the last row wins
        big = merit;
        imax = i;
      }
    }
    if (imax != j) {
      // Whole rows are exchanged, multipliers included. Only the scale of the displaced row is
      // carried over, since the scale of row j is not read again.
      std::swap(a[size_t(imax - 1)], a[size_t(j - 1)]);
      scale[size_t(imax - 1)] = scale[size_t(j - 1)];
    }
    pivots[size_t(j - 1)] = int16_t(imax);
    // Keeps the division below finite when the column has no usable pivot, as can happen when two
    // points coincide and give equal rows.
    if (A(j, j) == 0) A(j, j) = 1.0E-20;
    if (j != n) {
      const double inverse = 1 / A(j, j);
      for (int32_t i = j + 1; i <= n; ++i) A(i, j) *= inverse;
    }
    tick(20 + int32_t(RoundEven(70.0L / n * j)));
  }
}

// Needs the factors and pivots of a completed LuDecompose. The matrix is left unchanged, so the
// same factors serve several right-hand sides. An abort leaves b half solved.
void LuBackSubstitute(const TRbfMatrix& a, const std::vector<int16_t>& pivots, std::vector<double>& b,
                      TGridProgress* progress) {
  const int32_t n = int32_t(a.size());
  if (progress != nullptr) progress->ProcessMessages();
  auto A = [&a](int32_t i, int32_t j) { return a[size_t(i - 1)][size_t(j - 1)]; };
  auto B = [&b](int32_t i) -> double& { return b[size_t(i - 1)]; };
  int32_t ii = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (progress != nullptr && progress->Aborted()) return;
    const int32_t ip = pivots[size_t(i - 1)];
    // Replays the row exchanges of the decomposition on b while moving forward.
    double sum = B(ip);
    B(ip) = B(i);
    if (ii != 0) {
      // ii marks the first nonzero element found; the products before it are all zero and are
      // skipped.
      for (int32_t j = ii; j < i; ++j) sum -= A(i, j) * B(j);
    } else if (sum != 0) {
      ii = i;
    }
    B(i) = sum;
  }
  int32_t counter = 0;
  for (int32_t i = n; i >= 1; --i) {
    double sum = B(i);
    for (int32_t j = i + 1; j <= n; ++j) sum -= A(i, j) * B(j);
    B(i) = sum / A(i, i);
    if (++counter >= 11) {
      counter = 0;
      if (progress != nullptr) {
        // Integer division keeps this between 94 and 95: with n = 100 the first update, at i = 90,
        // gives 90 + 411 / 100 = 94.
        progress->SetProgress(90 + (5 * n + 1 - i) / n);
        if (progress->Aborted()) return;
      }
    }
  }
}

void SolveRbfSystem(TRbfMatrix& a, std::vector<double>& rhsZ, std::vector<double>* rhsColour,
                    TGridProgress* progress) {
  std::vector<int16_t> pivots;
  try {
    pivots.assign(a.size(), 0);
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
    return;
  }
  auto aborted = [progress] { return progress != nullptr && progress->Aborted(); };
  if (!aborted()) LuDecompose(a, pivots, progress);
  // After a failed decomposition the factors are unusable, so neither right-hand side is touched.
  if (CoreState.CalcErrorCode != 0) return;
  if (!aborted()) LuBackSubstitute(a, pivots, rhsZ, progress);
  if (rhsColour != nullptr && !aborted()) LuBackSubstitute(a, pivots, *rhsColour, progress);
}

// The point x, y must be in scaled units and c must be the value the system was built with, or the
// weights do not fit.
double EvaluateRbf(const TXyzPoints& scaled, const std::vector<double>& weights, Extended c, Extended x,
                   Extended y) {
  double sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const Extended ex = scaled.X[i] - x;
    const Extended ey = scaled.Y[i] - y;
    sum += weights[i] * MultiquadricBasis(ex * ex + ey * ey, c);
  }
  return sum;
}

bool ComputeGrid(TXyzPoints& points, const TPlotLineRecord& curve, Extended c, int32_t gridSize,
                 TXyzGrid& zGrid, TXyzGrid* colourGrid, Extended& colourMin, Extended& colourMax,
                 Extended zMin, Extended zMax, TGridProgress* progress) {
  const size_t n = size_t(points.Count());
  // At least one cell, so the divisions by N below are defined.
  const int32_t N = std::clamp(gridSize, 1, 100);
  std::vector<double> rhsZ;
  std::vector<double> rhsColour;
  TRbfMatrix a;
  try {
    rhsZ.assign(n, 0);
    if (colourGrid != nullptr) rhsColour.assign(n, 0);
    a.assign(n, std::vector<double>(n, 0));
    zGrid.assign(size_t(N + 1), std::vector<Extended>(size_t(N + 1), 0));
    if (colourGrid != nullptr) colourGrid->assign(size_t(N + 1), std::vector<Extended>(size_t(N + 1), 0));
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
  }
  if (CoreState.CalcErrorCode == 0) {
    BuildRbfSystem(points, curve, c, a, rhsZ, colourGrid != nullptr ? &rhsColour : nullptr, colourMin,
                   colourMax, zMin, zMax);
    // From here on rhsZ and rhsColour hold weights rather than data values.
    SolveRbfSystem(a, rhsZ, colourGrid != nullptr ? &rhsColour : nullptr, progress);
  }
  if (CoreState.CalcErrorCode != 0) {
    if (CoreState.CalcErrorCode != 100) CoreState.MessageText = GetMessageText(CoreState.CalcErrorCode);
    ShowAlert(CoreState.MessageText, kAlertErrorOk, true);
    return false;
  }
  // An abort sets no error code, so it needs its own test; the weights may be incomplete at this
  // point.
  if (progress != nullptr && progress->Aborted()) return false;
  for (int32_t r = 0; r <= N; ++r) {
    if (progress != nullptr) {
      // The last five percent follow the rows: with N = 100, r = 50 gives 2.5, rounded to the even
      // 2, hence 97.
      progress->SetProgress(95 + int32_t(RoundEven(5.0L * r / N)));
      if (progress->Aborted()) return false;
    }
    for (int32_t col = 0; col <= N; ++col) {
      // Both ends are included, which is why there are N + 1 nodes. With N = 100, r = 25 lies at
      // 0.25, which is x = 2 on an axis from 0 to 8.
      const Extended x = Extended(r) / N;
      const Extended y = Extended(col) / N;
      zGrid[size_t(r)][size_t(col)] = EvaluateRbf(points, rhsZ, c, x, y);
      if (colourGrid != nullptr) (*colourGrid)[size_t(r)][size_t(col)] = EvaluateRbf(points, rhsColour, c, x, y);
    }
  }
  return true;
}

}  // namespace voq
