/*
 * Turns the choices of a plot dialog into plot records. Row ranges and scale intervals are first
 * proposed and checked, then curves are made column by column through NewPlotLine, each with an
 * optional macro line and legend item. A second group of functions reads scales back from a plot's
 * linked curve list, and works out and places text labels along an X axis. Table sizes, fonts and
 * screen metrics come from the shared TablesState and ModelState, so results depend on their
 * contents at the time of the call. Pixel positions are computed in 32 bits and narrowed to the
 * 16-bit fields of the records.
 */
#include "plotcalc/plot_setup_model.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/message_ids.h"
#include "core/messages.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/display_fonts.h"
#include "model/model_state.h"
#include "output/display_names.h"
#include "model/document_settings.h"
#include "plotcalc/plot_table_source.h"
#include "platform/platform.h"
#include "plots/palette_names.h"
#include "session/equation_editor.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Table kinds 1 to 4 index the shared row counts. Another kind, or a negative stored count, gives
// 0 rows.
int32_t SetupRowCount(int32_t tableKind) {
  return tableKind >= 1 && tableKind <= 4 ? std::max(TablesState.TableRowCounts[size_t(tableKind)], 0) : 0;
}

// A form without columns has no blank cell, so its rows are never trimmed by PlotSetupRows.
bool AnyBlankInRow(const TTableForm& form, int32_t row) {
  for (const TTableColumnRecord* c = form.Columns; c != nullptr; c = c->Next) {
    if (IsBlank(c->Cell(row))) return true;
  }
  return false;
}

// The text of the Line=, Symbol= and rows part both macro lines share.
std::string CurveMacroMiddle(const std::string& tableId, const TPlotLineRecord& curve) {
  return "Table=" + tableId + "  X=" + curve.XName + "  Y=" + curve.YName + "  Rows=" +
         std::to_string(curve.FirstRow) + ".." + std::to_string(curve.LastRow) +
         "  Line=" + std::to_string(curve.LineType) + "  Symbol=" + std::to_string(curve.Symbol);
}

}  // namespace

// The starting range depends on the kind, then trailing rows with blanks are dropped. Only the
// parametric table keeps spin limits of 1 to the full row count; for the other kinds the limits
// are the proposed range itself, so trimming narrows them too.
TPlotSetupRows PlotSetupRows(int32_t tableKind) {
  TPlotSetupRows rows;
  const int32_t count = SetupRowCount(tableKind);
  if (tableKind == kParametricTableKind) {
    rows.First = LanguageState.FirstRun;
    rows.Last = TablesState.LastRun;
    rows.SpinMin = 1;
    rows.SpinMax = count;
  } else if (tableKind == kArraysTableKind) {
    // The arrays table counts from its own offset: 10 rows with offset 0 give 0..9, with offset 1
    // they give 1..10.
    rows.First = TablesState.TableRunOffset;
    rows.Last = count + TablesState.TableRunOffset - 1;
  } else {
    rows.First = 1;
    rows.Last = count;
  }
  // The kind must be tested before it indexes TableForms, and a table without a form is left
  // untrimmed. With rows 1..10 and blanks in 9 and 10, Last becomes 8; the scan stops at the first
  // complete row from the end, so blanks further up stay in the range.
  if (tableKind != kArraysTableKind && tableKind >= 1 && tableKind <= 4 &&
      TablesState.TableForms[size_t(tableKind)] != nullptr) {
    const TTableForm& form = *TablesState.TableForms[size_t(tableKind)];
    while (rows.Last > 2 && AnyBlankInRow(form, rows.Last)) --rows.Last;
  }
  // This has to follow the trimming, because the limits copy the trimmed Last.
  if (tableKind != kParametricTableKind) {
    rows.SpinMin = rows.First;
    rows.SpinMax = rows.Last;
  }
  return rows;
}

// firstRow and lastRow are written only when 0 is returned. With rowOffset 1 and a table of 10
// rows, runs 0..12 become rows 1..10.
int32_t CheckPlotRuns(int32_t tableKind, int32_t firstRun, int32_t lastRun, int32_t rowOffset, int16_t& firstRow,
                      int16_t& lastRow) {
  const int32_t count = SetupRowCount(tableKind);
  const int32_t first = firstRun + rowOffset;
  if (first < 1 || first > count) return 1;
  // Together with the check of first above, this guarantees that the cut last row is never before
  // the first.
  if (lastRun < firstRun) return 2;
  const int32_t last = std::min(lastRun + rowOffset, count);
  firstRow = int16_t(first);
  lastRow = int16_t(last);
  return 0;
}

bool CheckScaleInterval(bool isNumber, Extended value, Extended min, Extended max, bool editEnabled,
                        Extended& interval, int16_t& intervals) {
  // Written as !(value > 0) so that a NaN is refused along with zero and negative numbers.
  if (!isNumber || !(value > 0) || (editEnabled && value > max - min)) {
    interval = 0;
    intervals = 5;
    return false;
  }
  interval = value;
  // A range of 0..10 with interval 3 gives 3.33, rounded to 3 intervals. The count is clamped
  // before the cast because a tiny interval could exceed 16 bits: 100000 intervals are stored as
  // 32767. With the edit disabled, an interval more than twice the range rounds to 0.
  const Extended n = std::roundl((max - min) / value);
  intervals = int16_t(std::clamp<Extended>(n, 0, INT16_MAX));
  return true;
}

// Only rows present in both rowCount and values are compared, and fewer than two of them pass. For
// example 3, 2, 1 passes, while 1, 3, 2 and 1, 2, 2 fail.
bool OktoSmooth(const std::vector<Extended>& values, int32_t rowCount, bool barPlot) {
  if (barPlot) return false;
  const int32_t n = std::min<int32_t>(rowCount, int32_t(values.size()));
  if (n < 2) return true;
  // Rows 1 and 2 set the direction; every pair, the first and the last
  // included, must keep it strictly, or the spline through the points would
  // not be a function of X.
  const bool decreasing = values[0] > values[1];
  for (int32_t i = 1; i < n; ++i) {
    const Extended a = values[size_t(i - 1)];
    const Extended b = values[size_t(i)];
    if (a == b || (a > b) != decreasing) return false;
  }
  return true;
}

int16_t NextAutoColor(int16_t color) { return color >= 15 ? 0 : int16_t(color + 1); }
int16_t NextAutoSymbol(int16_t symbol) { return symbol >= 15 ? 1 : int16_t(symbol + 1); }

// Unlike NextAutoSymbol, this never advances to 15: 13 gives 14, 14 wraps to 1, and 15 or above is
// kept as it is.
int16_t OverlaySymbolAfter(int16_t lastSymbol) {
  if (lastSymbol >= 15) return lastSymbol;
  return lastSymbol < 14 ? int16_t(lastSymbol + 1) : 1;
}
int16_t OverlayColorAfter(int16_t lastColor) { return lastColor < 15 ? int16_t(lastColor + 1) : 0; }

std::string MacroColorName(int32_t color) { return PaletteColorName(color); }

std::string PlotMacroTableId(int32_t tableKind, int32_t shownTab) {
  const std::string n = std::to_string(shownTab + 1);
  switch (tableKind) {
    case kParametricTableKind:
      return "PAR" + n;
    case kLookupTableKind:
      return "LOOK" + n;
    case kArraysTableKind:
      return "ARR";
    default:
      return "INT" + n;
  }
}

// Changes s as it goes: the prepared curve, the overlay flag and the scale flags carry over from
// one Y column to the next and remain changed after the return.
int32_t MakePlotSetupCurves(TPlotRecord& plot, TPlotSetupCurves& s, const std::vector<TPlotSetupYColumn>& yColumns,
                            MacroRecorder* recorder) {
  TPlotLineRecord& prepared = s.Setup.Prepared;
  // Symbols start at 1 and colours at 0, hence the difference of one: AutoBase 1 gives symbol 1
  // and colour 0.
  if (s.AutoSymbol) prepared.Symbol = s.AutoBase;
  if (s.AutoColor) prepared.Color = int16_t(s.AutoBase - 1);
  TPlotSourceColumn x;
  // The X column is fetched once and shared by every curve, so a failure here ends the call before
  // the plot is touched.
  if (!PlotSourceColumnFromTable(s.TableKind, prepared.XColumn, x, s.Setup.TableNumber, s.Setup.TableHeader)) {
    ShowAlert(GetMessageText(kMsgInternalError1001), kAlertWarningOk, true);
    return 0;
  }
  s.Setup.RowOffset = PlotRowOffset(s.TableKind);
  prepared.TableKind = int16_t(s.TableKind);
  const std::string tableId = PlotMacroTableId(s.TableKind, s.ShownTab);
  int32_t made = 0;
  for (const TPlotSetupYColumn& yColumn : yColumns) {
    prepared.YColumn = int16_t(yColumn.Column);
    prepared.YName = yColumn.Name.substr(0, size_t(kPlotLineNameLength));
    // The list is counted again for each column, so the number takes in the curves added by
    // earlier passes.
    if (s.Setup.Overlay) {
      int16_t count = 0;
      for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) ++count;
      prepared.CurveNumber = int16_t(count + 1);
    } else {
      prepared.CurveNumber = 1;
    }
    TPlotSourceColumn y;
    // A Y column that is not found is passed on as null, leaving NewPlotLine to decide the
    // outcome.
    const bool found = PlotSourceColumnFromTable(s.TableKind, yColumn.Column, y, s.Setup.TableNumber,
                                                 s.Setup.TableHeader);
    TNewCurveResult result;
    if (!NewPlotLine(plot, s.Setup, &x, found ? &y : nullptr, result)) return made;
    ++made;
    // The line is recorded once the curve exists, so a replay makes the
    // same curves and no failing ones.
    if (recorder != nullptr && recorder->Recording()) {
      // Overlay still has the value this curve was made with; it is set to true further down.
      // Setting it earlier would record the first curve of a new plot as an overlay.
      recorder->AppendLine(s.Setup.Overlay ? OverlayPlotMacroLine(s.PlotNumber, tableId, *result.Curve)
                                           : NewPlotMacroLine(tableId, *result.Curve));
    }
    if (s.AddLegend) {
      const TPreferencesRecord& p = ModelState.Preferences;
      auto item = std::make_unique<TPlotTextRecord>();
      item->Text = FixedVarName(result.Curve->YName, s.Setup.FormatNames);
      item->TextFont = p.PlotTextFont[1];
      item->TextSize = int16_t(p.PlotTextSize[1] - 1);
      item->TextStyle = 0;
      item->TextColor = 0;
      item->Opaque = 1;
      // The curve number ties the item to its curve and also sets its height: curve 1 starts 12
      // pixels below the frame's top, curve 3 starts 36 below.
      item->LegendCurve = result.Curve->CurveNumber;
      item->TextRect.Left = int16_t(plot.FrameLeft + 30);
      item->TextRect.Top = int16_t(plot.FrameTop + 12 * result.Curve->CurveNumber);
      item->TextRect.Right = kTextNotMeasured;
      item->TextRect.Bottom = kTextNotMeasured;
      plot.TextItems.push_back(std::move(item));
    }
    // The further Y columns join the same plot on the scales just made.
    s.Setup.Overlay = true;
    // Passed on in s.Setup, these tell the next NewPlotLine call that the second scale now exists.
    if (result.Curve->XAxis == 2) s.Setup.HasUpperXScale = true;
    if (result.Curve->YAxis == 2) s.Setup.HasRightYScale = true;
    if (s.AutoColor) prepared.Color = NextAutoColor(prepared.Color);
    if (s.AutoSymbol) prepared.Symbol = NextAutoSymbol(prepared.Symbol);
    // Later columns get this fixed size and step, whatever was chosen for the first curve.
    prepared.SymbolSize = 6;
    prepared.SymbolStep = 1;
  }
  return made;
}

std::string JoinYTitleProposal(const std::vector<TPlotSetupYColumn>& yColumns) {
  std::string text;
  for (size_t i = 0; i < yColumns.size(); ++i) text += (i == 0 ? "" : ",  ") + yColumns[i].Name;
  return text;
}

// The colour is written as its number here, whereas the overlay line writes its name.
std::string NewPlotMacroLine(const std::string& tableId, const TPlotLineRecord& curve) {
  return "NewPlot  " + CurveMacroMiddle(tableId, curve) + "  Color=" + std::to_string(curve.Color);
}

std::string OverlayPlotMacroLine(int32_t plotNumber, const std::string& tableId, const TPlotLineRecord& curve) {
  std::string line = "OverlayPlot " + std::to_string(plotNumber) + " " + CurveMacroMiddle(tableId, curve) +
                     "  Color=" + MacroColorName(curve.Color);
  if (curve.YAxis != 1) line += "  RIGHT";
  return line;
}

}  // namespace voq

namespace voq {

TPlotSetupScale CurveScale(const TPlotLineRecord& curve, bool xAxis) {
  TPlotSetupScale s;
  s.Min = xAxis ? curve.XMin : curve.YMin;
  s.Max = xAxis ? curve.XMax : curve.YMax;
  s.Interval = xAxis ? curve.XInterval : curve.YInterval;
  s.Intervals = xAxis ? curve.XIntervals : curve.YIntervals;
  s.Style = xAxis ? curve.XStyle : curve.YStyle;
  s.Digits = xAxis ? curve.XDigits : curve.YDigits;
  s.Log = (xAxis ? curve.XLog : curve.YLog) != 0;
  return s;
}

namespace {

// The reverse of CurveScale, except that the display style is not written and stays the curve's
// own.
void GiveScale(TPlotLineRecord& curve, bool xAxis, const TPlotSetupScale& s) {
  (xAxis ? curve.XMin : curve.YMin) = s.Min;
  (xAxis ? curve.XMax : curve.YMax) = s.Max;
  (xAxis ? curve.XInterval : curve.YInterval) = s.Interval;
  (xAxis ? curve.XIntervals : curve.YIntervals) = int16_t(s.Intervals);
  (xAxis ? curve.XLog : curve.YLog) = s.Log ? 1 : 0;
  (xAxis ? curve.XDigits : curve.YDigits) = s.Digits;
}

}  // namespace

// Reading also modifies the plot, since later curves on a second scale are overwritten through
// GiveScale. The returned Last points into the plot's own list, so it is valid only while that
// curve exists.
TPlotSetupScales ReadPlotScales(TPlotRecord& plot) {
  TPlotSetupScales out;
  for (TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    ++out.CurveCount;
    if (c->XAxis == 2) {
      if (!out.HasUpperX) {
        out.X2 = CurveScale(*c, true);
        out.HasUpperX = true;
      } else {
        GiveScale(*c, true, out.X2);
      }
    } else {
      // Overwritten on each pass, so the last curve on the lower scale decides, while on the upper
      // scale the first one does.
      out.X1 = CurveScale(*c, true);
    }
    if (c->YAxis == 2) {
      if (!out.HasRightY) {
        out.Y2 = CurveScale(*c, false);
        out.HasRightY = true;
      } else {
        GiveScale(*c, false, out.Y2);
      }
    } else {
      out.Y1 = CurveScale(*c, false);
    }
    out.Last = c;
  }
  // A plot without curves, or a last curve with a kind below 1, reports kind 1.
  out.TableKind = out.Last != nullptr && out.Last->TableKind >= 1 ? out.Last->TableKind : 1;
  return out;
}

int32_t StringLabelsNeededSkip(int32_t rows, int32_t labelWidth, int32_t frameWidth) {
  if (frameWidth <= 0 || rows <= 0 || labelWidth <= 0) return 0;
  // The product is formed in 64 bits so that it cannot overflow. For 20 rows, labels 50 wide and a
  // frame of 400, 1000 / 400 gives 2: every third row is labelled, leaving 60 pixels for each
  // label.
  return int32_t(int64_t(rows) * labelWidth / frameWidth);
}

int32_t StringLabelSlot(const std::vector<std::string>& texts, TLabelOrientation orientation,
                        const std::function<int32_t(const std::string&)>& textWidth) {
  // Turned labels take the same room whatever their length, so the texts are not measured.
  if (orientation != TLabelOrientation::Horizontal) return ModelState.ScreenCharWidth * 3 / 2;
  int32_t widest = 0;
  for (const std::string& t : texts) {
    if (!t.empty()) widest = std::max(widest, textWidth(t) * 9 / 10);
  }
  return widest + ModelState.ScreenCharWidth;
}

// The curve's ticks are set first, then each shown label is positioned and added to the plot, and
// the X title is moved last, once the lowest label is known. texts must hold one entry per row,
// because the index gives the position on the axis.
void PlaceStringLabels(TPlotRecord& plot, TPlotLineRecord& curve, const std::vector<std::string>& texts,
                       int32_t skip, const TStringLabelLook& look, bool above, TPlotTextRecord* xTitle,
                       const std::function<int32_t(const std::string&)>& textWidth) {
  skip = std::max(skip, 0);
  // A skip of 2 gives an interval of 3 with 2 minor ticks, so major ticks match the labelled rows
  // and minor ticks the skipped ones.
  curve.XIntervals = int16_t(std::min(skip + 1, int32_t(INT16_MAX)));
  curve.XInterval = skip + 1;
  curve.XMinorTicks = int16_t(std::min(skip, int32_t(INT16_MAX)));
  const int32_t left = plot.FrameLeft;
  const int32_t width = plot.FrameRight - plot.FrameLeft;
  // At least 1, as it divides the label position below.
  const int32_t points = std::max<int32_t>(curve.NPoints, 1);
  const Extended cos45 = std::sqrt(Extended(0.5));
  // INT32_MIN means that no turned label was placed below the frame, in which case the title stays
  // put.
  int32_t lowest = INT32_MIN;  // the bottom of the lowest turned label
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t count = int32_t(i) + 1;
    // With skip 2, rows 3, 6 and 9 are candidates. A blank candidate leaves a gap; no neighbouring
    // row takes its place.
    if (count % (skip + 1) != 0 || texts[i].empty()) continue;
    const int32_t w = textWidth(texts[i]);
    // The point of row r sits at value r of the scale FirstRow - 0.5 ..
    // LastRow + 0.5.
    const int32_t p = left + int32_t(std::lround(width * (Extended(i) + 0.5L) / points));
    // Horizontal labels are centred on p. In a frame 400 wide with 4 points, p lies 50, 150, 250
    // and 350 pixels from the left edge.
    int32_t x = p - w / 2;
    int32_t y = 0;
    if (!above) {
      y = plot.FrameBottom + ModelState.ScreenLineHeight / 5;
      if (look.Orientation == TLabelOrientation::Vertical) {
        x = p - ModelState.ScreenLineHeight / 2;
        y += ModelState.ScreenLineHeight / 4;
        // A vertical text extends downwards by its width w, so its bottom is y + w, plus 6 pixels
        // of clearance.
        lowest = std::max(lowest, y + w + 6);
      } else if (look.Orientation == TLabelOrientation::Diagonal) {
        // The start of the text moves left and down by the same amount, so that its end meets the
        // axis at p: a width of 100 shifts both by 71. As y is then already the low end, only the
        // clearance is added for lowest.
        x = p - int32_t(std::lround(cos45 * w));
        y += int32_t(std::lround(cos45 * w));
        lowest = std::max(lowest, y + 6);
      }
    } else {
      // Labels above the frame leave lowest unset, so they never move the title.
      y = plot.FrameTop - ModelState.ScreenLineHeight * 3 / 4;
      if (look.Orientation == TLabelOrientation::Vertical) {
        x = p - ModelState.ScreenLineHeight / 2;
        y -= ModelState.ScreenLineHeight / 2;
      } else if (look.Orientation == TLabelOrientation::Diagonal) {
        x = p - ModelState.ScreenLineHeight / 2;
      }
    }
    auto item = std::make_unique<TPlotTextRecord>();
    item->Text = texts[i].substr(0, size_t(kPlotTextLength));
    item->TextFont = look.Font;
    item->TextSize = look.Size;
    item->TextStyle = look.Style;
    item->Orientation = look.Orientation == TLabelOrientation::Horizontal ? 0
                        : look.Orientation == TLabelOrientation::Vertical ? 1
                                                                           : 2;
    item->Angle = look.Orientation == TLabelOrientation::Diagonal ? 45 : 0;
    item->Opaque = 0;
    item->TextColor = 0;
    item->TextRect.Left = int16_t(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
    item->TextRect.Top = int16_t(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX));
    item->TextRect.Right = kTextNotMeasured;
    item->TextRect.Bottom = kTextNotMeasured;
    plot.TextItems.push_back(std::move(item));
  }
  // The title is only ever pushed down; one that already begins below the labels keeps its place.
  if (!above && xTitle != nullptr && lowest != INT32_MIN && xTitle->TextRect.Top < lowest) {
    xTitle->TextRect.Top = int16_t(std::clamp<int32_t>(lowest, INT16_MIN, INT16_MAX));
  }
}

// The text is cut before it is measured, so the centring fits what is stored. For a frame from 100
// to 500 and a width of 80, Top becomes 300 - 40 = 260; the other edges are left alone.
void RetitleYAxis(const TPlotRecord& plot, TPlotTextRecord& yTitle, const std::string& text) {
  yTitle.Text = text.substr(0, size_t(kPlotTextLength));
  const int32_t top = (plot.FrameTop + plot.FrameBottom) / 2 - DisplayNameWidth(yTitle.Text) / 2;
  yTitle.TextRect.Top = int16_t(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX));
}

}  // namespace voq
