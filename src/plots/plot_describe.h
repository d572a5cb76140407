#pragma once
// The one text that names a curve in every list of a plot's curves (the
// Modify Plot dialog's curve list, the curve-fit dialog): its number, the
// prefix of a fitted curve, and either "Y vs X" for table data or the
// meaning and value of a property-plot line; and the unit label that follows
// such a line's value.
#include <cstdint>
#include <string>

namespace voq {

struct TPlotLineRecord;

// The description of curve; empty for no curve. At most 255 characters.
//
// The TableKind code: 1 parametric, 2 lookup, 3 arrays, 4 integral table; a
// property-plot line is negative with the plot type (1..7) in its tens digit
// and the line kind in its units digit; a fitted curve carries its source's
// code minus 1000 x the fit kind (1 polynomial, 2 exponential, 3 power,
// 4 logarithmic, 5 user equation).
std::string DescribePlotLine(const TPlotLineRecord* curve);

// The unit label of a property-plot line value by kind (1 temperature,
// 2 pressure, 3 specific energy, 5 specific entropy) under the document's
// unit settings, in plot text markup; empty for any other kind or an unknown
// pressure unit. Sets DefaultDisplayFormat to fixed with the kind's digits,
// the format the value is then written in.
std::string IsolineUnitsLabel(int32_t kind);

}  // namespace voq
