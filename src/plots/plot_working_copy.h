#pragma once
// The Plot window's working copy of the shown plot, free of Qt so that the
// document writer and macro commands reach it without the window.
//
// Between two tab changes the working copy is the truth and the record in
// PlotList is stale. The working copy holds the plot's frame, axes block,
// name and editing state by value; the text items, objects, undo lists and
// curve chain stay owned by the record and are reached through it (the
// working Axes.FirstCurve is the record's chain). Every reader of a record
// that may be shown first calls MPRFreshen: the window on closing, before a
// tab change and before its tab dialog; ClearUndo and doUndo; the end of a
// mouse drag; the keyboard and dialog edits; the automatic plot data
// refresh; the document writer before it writes plots (SaveDocumentFile);
// DisposePlot before it frees a plot. No other function writes the working
// copy into a record.
#include <cstdint>
#include <string>

#include "plots/plot_records.h"
#include "plots/working_copy_record.h"

namespace voq {

// Copies the working copy into plot record n: frame, axes block, name,
// number and editing state. Nothing unless 1 <= n <= the number of plots
// and n is the plot the working copy holds (writing one plot's frame into
// another's record would corrupt it).
void MPRFreshen(int32_t n);
// The record of plot n into the working copy (the tab change); n becomes
// CurrentPlotNumber. Nothing for a number outside the list.
void ShowPlot(int32_t n);
// The working copy holds no plot (the window dropped its tabs).
void DropWorkingCopy();
// "Plot Window " and the plot number when name is empty, else name.
std::string PlotCaption(const std::string& name, int32_t plotNumber);
// A copy of the chain from first, record by record with its value arrays;
// the table header stays the table model's (a curve does not own it).
TPlotLineRecord* CopyCurveChain(const TPlotLineRecord* first);

}  // namespace voq
