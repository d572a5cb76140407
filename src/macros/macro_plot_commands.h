#pragma once
// The macro commands that make and change plots: NEWXYPLOT (NEWPLOT) and
// OVERLAYPLOT draw a curve from a table, MODIFYAX changes an axis,
// MODIFYPLOT resizes the plot frame, PROPPLOT draws a property plot and
// DELETEPLOT removes a plot. Each
// goes through the same engine code as the Plot window's dialogs, without
// showing one, so a line the dialogs record replays into the same plot.
// NEWCONTOURPLOT, the X-Y-Z Plot dialog's line, replays through that
// dialog itself (MacroHost::NewContourPlot), whose computation lives in it.
#include <cstdint>
#include <string>

#include "core/extended.h"
#include "plotcalc/property_plot.h"

namespace voq {

// Puts these commands into the dispatcher's table (done once, when the
// table is first used).
void InstallPlotMacroCommands();

// The column named name (upper case) in the table window of kind (1
// parametric, 2 lookup, 3 arrays, 4 integral), with its name as the table
// spells it in storedName. Parametric and integral columns are variables of
// the main program (the column number is the variable's number); lookup and
// arrays columns are found by their heading up to its first line break, in
// column order. 0 when there is none; for a variable that does not exist,
// or is no column of the table's window, the miss is reported (369) before
// the caller reports its own.
int32_t FindPlotColumn(int32_t kind, const std::string& name, std::string& storedName);

// Resizes the shown plot's frame from its left and top to width by height
// (inches, or centimetres where the flag is false), each times 0.875 at the
// screen's logical dpi, and carries its text items and objects along. A
// negative extent means "not given": that side keeps its size.
void ResizePlotFrame(Extended width, Extended height, bool widthInInches, bool heightInInches);

}  // namespace voq
