#pragma once
// The gridding of X-Y-Z plots: the points read from a table (three columns,
// or a block of cells spread over the x-y axis ranges), thinned when they
// are dense, and interpolated onto a regular grid by a multiquadric radial
// basis function,
//
//   s(x, y) = sum_i w_i phi((x_i - x)^2 + (y_i - y)^2),  phi(q) = sqrt(c + q),
//
// on coordinates scaled to 0..1 of the axis ranges, the weights w solving
// the dense n x n system A w = z with A_ij = phi(|p_i - p_j|^2) (Crout LU
// with implicit pivoting).
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"
#include "plots/plot_records.h"

namespace voq {

inline constexpr uint8_t kContourLinesKind = 4;
inline constexpr uint8_t kColourBandsKind = 5;
inline constexpr uint8_t kHiddenCurveKind = 7;  // a curve being computed: not drawn
// The item index of "every column": 2-D table data.
inline constexpr int32_t kAllColumnsSource = -99;

// A table as the X-Y-Z plot reads it: the columns of the table its window
// shows, in column-chain order, each with the values of every row.
struct TXyzColumn {
  int32_t ColumnNumber = 0;
  int32_t VariableIndex = 0;  // parametric and integral columns: the variable
  std::string Name;           // the list text: a variable's name, or the title up to its carriage return
  std::string Units;          // a parametric column's variable units; empty when none
  bool IsString = false;
  TDisplayFormat Format;      // the variable's (parametric) or the column's
  std::vector<Extended> Values;  // rows 1..n at [0..n-1]
};
struct TXyzTable {
  int32_t Kind = 0;  // 1 parametric, 2 lookup, 3 arrays, 4 integral
  int32_t Rows = 0;
  std::vector<TXyzColumn> Columns;
  // The column a source names: the variable's column in the parametric and
  // integral tables, the column number elsewhere; nullptr when none.
  const TXyzColumn* BySource(int32_t source) const;
  const TXyzColumn* ByNumber(int32_t number) const;
  // Cell row (1-based) of a column; blank outside it.
  static Extended Cell(const TXyzColumn& column, int32_t row);
};

// The scattered points of one plot (0-based here).
struct TXyzPoints {
  std::vector<Extended> X, Y, Z, Colour;  // Colour empty unless a 3-D plot has a colour variable
  int32_t Count() const { return int32_t(X.size()); }
};

// The cells of the grid along each axis: 100 for a 3-D plot, position * 20
// div max + 30 for bands, position * 50 div max + 50 for lines.
int32_t GridSizeFor(uint8_t curveKind, int32_t position, int32_t maxPosition);

// What the two readers need besides the table: the template curve (rows
// FirstRow..LastRow as table rows, XMin..YMax, XLog, YLog, CurveKind).
struct TXyzReadSetup {
  const TPlotLineRecord* Curve = nullptr;
  int32_t RowOffset = 0;  // a table row less this is the row the user sees
  int32_t XSource = 0, YSource = 0, ZSource = 0;
  int32_t ColourSource = -1;  // a 3-D plot's colour column; < 1: none
  int32_t FirstColumn = 1, LastColumn = 1;  // 2-D table data, in chain positions
  int32_t ThinPosition = 30;  // the resolution position: the bins of thinning
};

// Three columns: one point per chosen row. False, the message shown, on a
// blank cell (429 with the user's row number as an error), a column that
// is missing (414 as a warning), memory (413) or too few points after
// thinning (433, CalcErrorCode 100).
bool ReadColumnTriples(const TXyzTable& table, const TXyzReadSetup& setup, TXyzPoints& points);
// A block of cells: columns FirstColumn..LastColumn (by chain position)
// spread evenly over XMin..XMax (in log10 on a logarithmic x axis), rows
// FirstRow..LastRow over YMin..YMax. Fewer than 20 points: 433.
bool ReadTableGrid(const TXyzTable& table, const TXyzReadSetup& setup, TXyzPoints& points);
// A 3-D plot is built over log10 of a logarithmic axis: its range and the
// points' coordinates on that axis become decimal logarithms; points at or
// below zero on such an axis are left out.
void LogarithmicSurfaceAxes(TPlotLineRecord& curve, TXyzPoints& points);
// With n = min(position, 40) and at least n^2 - 6 points: keeps the first
// point of each occupied bin of an n x n lattice over the axis ranges, bin
// by bin (x outer); points outside the lattice (one at XMax included) go.
// Fewer than 20 bins left: false with 433 shown and CalcErrorCode 100.
bool ThinPoints(TXyzPoints& points, const TPlotLineRecord& curve, int32_t position);

// phi(q) = sqrt(c + q) in extended precision, rounded to a double.
double MultiquadricBasis(Extended q, Extended c);

// The progress of a computation: the percentage shown (each update lets
// the window system run, which is how Abort arrives) and the abort flag.
class TGridProgress {
 public:
  virtual ~TGridProgress() = default;
  virtual void SetProgress(int32_t percent) = 0;
  // Pending window messages processed without a new percentage.
  virtual void ProcessMessages() = 0;
  virtual bool Aborted() const = 0;
};

using TRbfMatrix = std::vector<std::vector<double>>;  // n rows of n

// Scales the points in place to 0..1 of the curve's ranges and fills the
// matrix and the right-hand side(s). rhsColour (3-D only) takes the colour
// values, or z with the z range as colour range, normalised with
// colourMin..colourMax (0.5 everywhere when that range is empty).
void BuildRbfSystem(TXyzPoints& points, const TPlotLineRecord& curve, Extended c, TRbfMatrix& a,
                    std::vector<double>& rhsZ, std::vector<double>* rhsColour, Extended& colourMin,
                    Extended& colourMax, Extended zMin, Extended zMax);
// Crout LU with implicit pivoting (row scaling) in place; pivots[j] the
// row exchanged with j (1-based). A zero pivot becomes 1E-20; a row of
// zeros sets CalcErrorCode 384. Progress 0..20 while scaling, 20..90 while
// eliminating, every 11th row. Returns early when aborted.
void LuDecompose(TRbfMatrix& a, std::vector<int16_t>& pivots, TGridProgress* progress);
// Forward and back substitution of b in place (b becomes the weights).
void LuBackSubstitute(const TRbfMatrix& a, const std::vector<int16_t>& pivots, std::vector<double>& b,
                      TGridProgress* progress);
// Decomposes and solves rhsZ, and rhsColour when given.
void SolveRbfSystem(TRbfMatrix& a, std::vector<double>& rhsZ, std::vector<double>* rhsColour,
                    TGridProgress* progress);
// s(x, y) of the weights over the scaled points.
double EvaluateRbf(const TXyzPoints& scaled, const std::vector<double>& weights, Extended c, Extended x,
                   Extended y);

// grid[r][c] = s(r / N, c / N): row r along x, column c along y.
using TXyzGrid = std::vector<std::vector<Extended>>;
// Builds and solves the system and fills zGrid (and colourGrid when given)
// with N + 1 rows of N + 1 nodes. False with CalcErrorCode set and its
// message shown (memory 75, singularity 384), or when aborted (no message).
// points are left scaled.
bool ComputeGrid(TXyzPoints& points, const TPlotLineRecord& curve, Extended c, int32_t gridSize,
                 TXyzGrid& zGrid, TXyzGrid* colourGrid, Extended& colourMin, Extended& colourMax,
                 Extended zMin, Extended zMax, TGridProgress* progress);

}  // namespace voq
