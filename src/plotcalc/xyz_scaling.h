#pragma once
// The axis range the X-Y-Z plot dialog proposes for a variable: the
// column's extremes rounded outward to round numbers, a count of intervals
// and the digits of the axis labels.
//
// These rules are not those of a new X-Y curve (plots/plot_scaling.h): a
// flat range chooses no digits, a logarithmic minimum may fall to 0 (which
// the dialog then refuses), and the ends are tightened without tolerance.
// They live in namespace xyz so that both ScaleMinMax can be read side by
// side without a clash.
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"

namespace voq {

struct TXyzTable;

namespace xyz {

// The non-blank extremes of a column (or of all columns) and the format its
// numbers are shown with. Found false: no value at all ("No data").
struct TColumnRange {
  bool Found = false;
  Extended Min = 0;
  Extended Max = 0;
  TDisplayFormat Format{kStyleFixed, 3};
};

// source -99 scans every column of the table (format automatic with
// digits for 4 significant figures of the largest value); otherwise the
// column of that source (a variable in the parametric and integral tables,
// a column number elsewhere), shown in the format of the column's variable
// in the parametric table, else the column's own; fixed with 3 digits when
// there is no such column. Every row of the table counts, not only those
// chosen for the plot.
TColumnRange FindColumnRange(const TXyzTable& table, int32_t source);

// One proposed axis.
struct TAxisScale {
  bool NoData = false;
  Extended Min = 0;
  Extended Max = 0;
  int32_t Intervals = 5;
  // Whether the label digits were chosen (not for a flat range or a span
  // that is blank or infinite).
  bool DigitsChosen = false;
  int32_t Digits = 0;
  TDisplayFormat Format{kStyleFixed, 3};
  Extended Interval() const { return Intervals > 0 ? (Max - Min) / Intervals : 0; }
};

// The first n of 9, 8, ..., 3 that divides x = range / step (scaled by tens
// to at least 10) into whole parts to within 1E-6; 5 when none does.
int32_t ChooseIntervalCount(Extended range, Extended step);
// 3 digits for a span of 1E5 or more decades away from 1, otherwise
// 1 - c for c = round(log10((max - min) / n)) <= 0, else 0.
int32_t ChooseAxisDigits(Extended span, Extended min, Extended max, int32_t intervals);
// Drops end intervals that hold no data: each round first makes 5
// intervals 10, then moves the upper end down one interval when the data
// maximum lies at or below it, and the lower end up when the data minimum
// lies at or above it; a count that falls below 5 is doubled. Ends when no
// end moved.
void TightenAxisEnds(Extended& min, Extended& max, int32_t& intervals, Extended dataMin, Extended dataMax);

// The 0-based list position of the column that variable (1 x, 2 y, 3 z,
// 4 colour) is scaled from while a macro plays: the lists are not what a
// macro chooses, so the dialog's current source counts. In the parametric
// table that is the source variable's place in the table's column order
// (columnOrder[1..], as the lists show it), or variable - 1 when the table
// has no such column; in the other tables the source (a column number)
// minus 1.
int32_t PlayingItemIndex(bool parametric, int32_t source, int32_t variable, const std::vector<int32_t>& columnOrder);

// The axis over range (found), logarithmic for x or y with Log checked.
TAxisScale ScaleMinMax(const TColumnRange& range, bool logarithmic);

}  // namespace xyz
}  // namespace voq
