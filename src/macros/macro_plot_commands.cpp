#include "macros/macro_plot_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "macros/macro_host.h"
#include "macros/macro_registry.h"
#include "macros/macro_text.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "plotcalc/plot_setup_model.h"
#include "plotcalc/plot_table_source.h"
#include "plotcalc/property_plot_axes.h"
#include "plotcalc/property_plot_dialog.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "plots/palette_names.h"
#include "plots/plot_list.h"
#include "plots/plot_mapping.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The names messages give the table kinds 1 to 4.
const char* const kTableKindNames[] = {"", "Parametric", "Lookup", "Arrays", "Integral"};

// A frame extent in inches is drawn at 0.875 of the screen's inch.
constexpr Extended kFrameFactor = 0.875L;
constexpr Extended kCentimetresPerInch = 2.54L;

// StrToInt of a number the line must hold: a text that is not an integer
// is a conversion error that ends the run.
bool StrToIntOrFail(const std::string& text, int32_t& value) {
  if (MacroTryInteger(text, value)) return true;
  MacroIntegerConversionError(text);
  return false;
}

std::string NextToken(std::string& rest) {
  std::string token;
  SplitFirstToken(rest, token);
  return token;
}

int32_t PlotCount() { return int32_t(PlotsState.PlotList.size()); }

// Selects plot n as the Plot window's tab changes do: the shown plot's
// working copy written back, then n loaded.
void SelectPlot(int32_t n) {
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber != n) MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  ShowPlot(n);
}

// The first curve of plot on the right Y axis, or nullptr.
const TPlotLineRecord* FirstRightCurve(const TPlotRecord& plot) {
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next)
    if (c->YAxis == 2) return c;
  return nullptr;
}

// --- NEWXYPLOT, NEWPLOT and OVERLAYPLOT ------------------------------------------------

// What the command line asks of the curve, before the Plot Setup rules
// make it.
struct TCurveRequest {
  int32_t Kind = 1;
  int32_t FirstRow = 0;
  int32_t LastRow = 0;
  int32_t XColumn = 0;
  int32_t YColumn = 0;
  std::string XName, YName;
  int16_t LineType = 1;
  int16_t Symbol = 1;
  int16_t SymbolSize = 6;
  int16_t Color = 1;
  bool Right = false;
  // Per axis, X then Y.
  bool Log[2] = {false, false};
  Extended Min[2] = {0, 0};
  Extended Max[2] = {0, 0};
  Extended Interval[2] = {0, 0};
  int32_t Intervals[2] = {0, 0};
};

// Ends the command's log line on every way out of the command.
struct TPlotLogLine {
  TPlotLogLine() = default;
  ~TPlotLogLine() { EndMacroLogLine(); }
  TPlotLogLine(const TPlotLogLine&) = delete;
  TPlotLogLine& operator=(const TPlotLogLine&) = delete;
};

// The table word of a TABLE item. False (and the command ends) for an
// unknown word, a table number outside the kind's tables, or a number that
// is not an integer (a conversion error).
bool ReadTableItem(const std::string& word, const std::string& line, TCurveRequest& r) {
  const auto unknown = [&line] {
    CoreState.CalcErrorCode = kMsgUnknownPlotOption;
    SetMessageArg(1, line);
    ReportMacroProblem(GetMessageText(kMsgUnknownPlotOption));
    return false;
  };
  int32_t n = 1;
  if (word.rfind("PAR", 0) == 0 || word.rfind("LOOK", 0) == 0) {
    r.Kind = word[0] == 'P' ? kParametricTableKind : kLookupTableKind;
    if (!StrToIntOrFail(word.substr(r.Kind == kParametricTableKind ? 3 : 4), n)) return false;
  } else if (word.rfind("ARR", 0) == 0) {
    r.Kind = kArraysTableKind;
  } else if (word.rfind("INT", 0) == 0) {
    r.Kind = kIntegralTableKind;
    if (!MacroTryInteger(word.substr(3), n)) n = 1;
  } else {
    return unknown();
  }
  TTableForm* form = TablesState.TableForms[size_t(r.Kind)].get();
  if (form != nullptr && r.Kind != kArraysTableKind) {
    // A table that does not exist is refused like an unknown word: drawing
    // the shown table instead would plot data the line did not name.
    const int32_t tables = std::max<int32_t>(int32_t(form->TabCaptions.size()), 1);
    if (n < 1 || n > tables) return unknown();
    if (n - 1 != form->TabIndex) form->SwitchToTab(n - 1);
  }
  r.FirstRow = 1;
  r.LastRow = TablesState.TableRowCounts[size_t(r.Kind)];
  WriteMacroLog("  TABLE=" + word);
  return true;
}

// The curve of one command into plot plotNumber through the Plot Setup
// dialog's rules (MakePlotSetupCurves): the prepared record is what the
// dialog prepares for the same choices.
int32_t MakeRequestedCurve(int32_t plotNumber, bool overlay, const TCurveRequest& r) {
  TPlotRecord& plot = *PlotsState.PlotList[size_t(plotNumber - 1)];
  const TPlotSetupScales scales = ReadPlotScales(plot);
  TPlotSetupCurves s;
  s.TableKind = r.Kind;
  s.ShownTab = std::max(TablesState.TableForms[size_t(r.Kind)]->TabIndex, 0);
  s.PlotNumber = plotNumber;
  s.Setup.Overlay = overlay;
  s.Setup.HasUpperXScale = scales.HasUpperX;
  s.Setup.HasRightYScale = scales.HasRightY;
  s.AutoBase = int16_t(scales.CurveCount + 1);
  TPlotLineRecord& c = s.Setup.Prepared;
  c.FirstRow = int16_t(r.FirstRow);
  c.LastRow = int16_t(r.LastRow);
  c.XColumn = int16_t(r.XColumn);
  c.XName = r.XName.substr(0, size_t(kPlotLineNameLength));
  c.LineType = r.LineType;
  c.Symbol = r.Symbol;
  c.Color = r.Color;
  c.SymbolSize = r.SymbolSize;
  c.SymbolStep = 1;
  c.XStyle = kStyleAutomatic;
  c.YStyle = kStyleAutomatic;
  c.XDigits = 3;
  c.YDigits = 3;
  c.XAxis = 1;
  c.YAxis = int16_t(overlay && r.Right ? 2 : 1);
  c.XLog = r.Log[0] ? 1 : 0;
  c.YLog = r.Log[1] ? 1 : 0;
  c.XMin = r.Min[0];
  c.XMax = r.Max[0];
  c.XInterval = r.Interval[0];
  c.XIntervals = int16_t(r.Intervals[0]);
  c.YMin = r.Min[1];
  c.YMax = r.Max[1];
  c.YInterval = r.Interval[1];
  c.YIntervals = int16_t(r.Intervals[1]);
  c.XMinorTicks = 1;
  c.YMinorTicks = 1;
  c.XErrorBars = PlotErrorBarsAvailable(r.Kind, r.XColumn, r.YColumn) ? 1 : 0;
  c.YErrorBars = c.XErrorBars;
  TPlotSourceColumn x;
  int32_t tableNumber = 0;
  TTableHeaderRecord* header = nullptr;
  if (PlotSourceColumnFromTable(r.Kind, r.XColumn, x, tableNumber, header)) {
    const bool smooth = OktoSmooth(x.Values, TablesState.TableRowCounts[size_t(r.Kind)], false);
    c.SmoothAllowed = smooth ? 1 : 0;
  }
  return MakePlotSetupCurves(plot, s, {{r.YColumn, r.YName}}, nullptr);
}

bool PlotCurveCommand(const std::string& line) {
  std::string rest = line;
  const std::string command = NextToken(rest);
  if (command != "NEWXYPLOT" && command != "NEWPLOT" && command != "OVERLAYPLOT") return false;
  const bool overlay = command == "OVERLAYPLOT";
  int32_t plotNumber = 0;
  const TPlotLogLine logLine;
  if (!overlay) {
    if (CreateMPRPtr() == nullptr) return true;
    plotNumber = PlotCount();
    SelectPlot(plotNumber);
    WriteMacroLog("NEWXYPlot ");
  } else {
    const std::string token = NextToken(rest);
    if (!StrToIntOrFail(token, plotNumber)) return true;
    if (plotNumber == 0) plotNumber = PlotsState.CurrentPlotNumber;
    if (plotNumber < 1 || plotNumber > PlotCount()) {
      CoreState.CalcErrorCode = 100;
      SetMessageArg(1, token);
      CoreState.MessageText = GetMessageText(kMsgPlotWindowMissing);
      ReportMacroProblem(CoreState.MessageText);
      return true;
    }
    SelectPlot(plotNumber);
    WriteMacroLog("OVERLAYXYPlot " + std::to_string(plotNumber) + " ");
  }
  Macros().PlotsChanged(false);

  TCurveRequest r;
  const TPlotRecord& plot = *PlotsState.PlotList[size_t(plotNumber - 1)];
  if (overlay && plot.Axes.FirstCurve != nullptr) {
    r.Log[0] = plot.Axes.FirstCurve->XLog != 0;
    r.Log[1] = plot.Axes.FirstCurve->YLog != 0;
  }
  while (!rest.empty() && CoreState.CalcErrorCode <= 0) {
    std::string token = NextToken(rest);
    if (token == "TABLE") {
      token = NextToken(rest);
      if (!ReadTableItem(token, line, r)) return true;
    } else if (token == "X" || token == "Y") {
      const bool xAxis = token == "X";
      token = NextToken(rest);
      if (token.empty()) {
        // "NEWXYPLOT X" names no column: the line itself is what the user
        // must mend, not a column with an empty name.
        CoreState.CalcErrorCode = kMsgUnknownPlotOption;
        SetMessageArg(1, line);
        ReportMacroProblem(GetMessageText(kMsgUnknownPlotOption));
        return true;
      }
      std::string name;
      const int32_t column = FindPlotColumn(r.Kind, token, name);
      if (column == 0) {
        CoreState.CalcErrorCode = kMsgNotInTable;
        SetMessageArg(1, token);
        SetMessageArg(2, kTableKindNames[r.Kind]);
        ReportMacroProblem(GetMessageText(kMsgNotInTable));
        return true;
      }
      (xAxis ? r.XColumn : r.YColumn) = column;
      (xAxis ? r.XName : r.YName) = name;
      WriteMacroLog((xAxis ? "  X=" : "  Y=") + token);
    } else if (const size_t dots = token.find(".."); dots != std::string::npos) {
      const std::string a = token.substr(0, dots);
      const std::string b = TrimLeftBlanksAndTabs(token.substr(dots + 2));
      int32_t first = 0, last = 0;
      if (!MacroTryInteger(a, first) || !MacroTryInteger(b, last)) {
        // The curve is still made; the run stops with the message after it.
        CoreState.CalcErrorCode = kMsgUnknownPlotOption;
        SetMessageArg(1, "");
      } else {
        const int32_t rows = TablesState.TableRowCounts[size_t(r.Kind)];
        if (first >= 1 && first <= rows) r.FirstRow = first;
        if (last >= 1 && last <= rows) r.LastRow = last;
        WriteMacroLog(" " + token + "  " + a + ".." + b);
      }
    } else if (token == "LINE" || token == "SYMBOL") {
      const bool isLine = token == "LINE";
      token = NextToken(rest);
      int32_t v = 0;
      if (MacroTryInteger(token, v)) (isLine ? r.LineType : r.Symbol) = int16_t(v);
      WriteMacroLog((isLine ? "  LINE=" : "  SYMBOL=") + token);
    } else if (token == "SYMBOLSIZE") {
      token = NextToken(rest);
      int32_t v = 0;
      if (MacroTryInteger(token, v) && v >= 4 && v <= 18) r.SymbolSize = int16_t(v);
    } else if (token == "COLOR") {
      token = NextToken(rest);
      r.Color = int16_t(ColorIndexByName(token));
      WriteMacroLog("  COLOR=" + token);
    }
    // Tested on the token just handled, so a value that reads RIGHT counts.
    if (token == "RIGHT") r.Right = true;
  }
  if (TablesState.TableForms[size_t(r.Kind)] == nullptr) {
    CoreState.CalcErrorCode = kMsgPlotTableMissing;
    SetMessageArg(1, kTableKindNames[r.Kind]);
    ReportMacroProblem(GetMessageText(kMsgPlotTableMissing));
    return true;
  }
  if (r.XColumn == 0 || r.YColumn == 0) {
    // A curve needs both columns: a line that names no X (or no Y) is the
    // user's mistake and stops the run, told as the column the line lacks
    // (a table may well have a column called x). A bad row range read
    // first keeps its own error.
    if (CoreState.CalcErrorCode <= 0) {
      CoreState.CalcErrorCode = 100;
      const char* axis = r.XColumn == 0 ? "X" : "Y";
      CoreState.MessageText = command + " names no " + axis + " column (" + axis + "=name).";
      ReportMacroProblem(CoreState.MessageText);
    }
    return true;
  }
  {
    if (r.FirstRow == 0 && r.LastRow == 0) {
      r.FirstRow = 1;
      r.LastRow = TablesState.TableRowCounts[size_t(r.Kind)];
    }
    for (int axis = 0; axis < 2; ++axis) {
      const TAxisScale a = ScaleTableColumns(r.Kind, {axis == 0 ? r.XColumn : r.YColumn}, r.Log[axis]);
      r.Min[axis] = a.Min;
      r.Max[axis] = a.Max;
      r.Intervals[axis] = a.Intervals;
      r.Interval[axis] = a.Interval();
    }
    if (overlay) {
      // An overlay draws on the plot's scales: those of its right-axis
      // curve for RIGHT (the data's own when it has none yet), else those
      // of its first curve.
      const TPlotLineRecord* from = r.Right ? FirstRightCurve(plot) : plot.Axes.FirstCurve;
      if (from != nullptr) {
        r.Min[0] = from->XMin;
        r.Max[0] = from->XMax;
        r.Min[1] = from->YMin;
        r.Max[1] = from->YMax;
        for (int axis = 0; axis < 2; ++axis)
          r.Interval[axis] = r.Intervals[axis] > 0 ? (r.Max[axis] - r.Min[axis]) / r.Intervals[axis] : 0;
      }
    }
  }
  const int32_t savedCode = CoreState.CalcErrorCode;
  if (savedCode > 0) CoreState.CalcErrorCode = 0;
  MPRFreshen(plotNumber);
  const int32_t made = MakeRequestedCurve(plotNumber, overlay, r);
  if (savedCode > 0 && CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = savedCode;
  ShowPlot(plotNumber);
  if (made > 0) MarkDocumentChanged();
  // The curve comes up in front as Plot Setup's OK brings it, whichever
  // way the macro runs: a plot made unseen is a plot the user never finds.
  Macros().PlotsChanged(made > 0);
  return true;
}

// --- MODIFYAX ------------------------------------------------------------------------

bool ModifyAxisCommand(const std::string& line) {
  std::string rest = line;
  NextToken(rest);
  const std::string axisWord = NextToken(rest);
  const int32_t axis = axisWord == "X" ? 1 : axisWord == "Y" ? 2 : axisWord == "Y2" ? 3 : 0;
  if (axis == 0) {
    ReportMacroProblem("Unrecognized AXIS=" + axisWord);
    return true;
  }
  int32_t plotNumber = PlotsState.CurrentPlotNumber;
  bool hasMin = false, hasMax = false, hasInt = false, hasGrid = false, grid = false, hideScale = false;
  bool linear = false, log = false, ticks = false, hasFormat = false;
  Extended minV = 0, maxV = 0, intV = 0;
  uint8_t style = kStyleAutomatic;
  int16_t digits = 3;
  // The axis's display settings change in the shown plot's axes block.
  bool autoScale = false, hasSize = false, hasColor = false, hasStyle = false;
  int32_t size = 0, color = 0;
  bool bold = false, italic = false;
  while (!rest.empty()) {
    std::string token = NextToken(rest);
    if (token == "PLOT") {
      token = TrimLeftBlanksAndTabs(NextToken(rest));
      int32_t n = 0;
      if (!StrToIntOrFail(token, n)) return true;
      if (n < 1 || n > PlotCount()) {
        ReportMacroProblem("PLOT " + token + " is not defined.");
        return true;
      }
      plotNumber = n;
      SelectPlot(n);
    } else if (token == "AUTOSCALE") {
      autoScale = true;
    } else if (token == "MIN" || token == "MAX" || token == "INT") {
      const std::string word = token;
      token = NextToken(rest);
      Extended v = 0;
      // A zero or non-finite interval would divide the range by nothing.
      const bool ok = TryStrToReal(token, v) && std::isfinite(double(v)) && (word != "INT" || v != 0);
      if (!ok) {
        ReportMacroProblem("Illegal " + word + "=" + token);
        return true;
      }
      if (word == "MIN") hasMin = true, minV = v;
      if (word == "MAX") hasMax = true, maxV = v;
      if (word == "INT") hasInt = true, intV = v;
    } else if (token == "GRIDS") {
      hasGrid = true;
      grid = NextToken(rest) == "ON";
    } else if (token == "GRIDLINES") {
      // The word the Modify Axis dialog records for grid lines that are on.
      hasGrid = true;
      grid = true;
    } else if (token == "SHOWSCALE") {
      hideScale = NextToken(rest) != "ON";
    } else if (token == "LINEAR") {
      linear = true;
      log = false;
    } else if (token == "LOG") {
      log = true;
      linear = false;
    } else if (token == "TICKS239") {
      // Minor ticks at 2, 3 .. 9 belong to a log scale chosen before.
      if (log) ticks = true;
    } else if (token == "SIZE") {
      int32_t v = 0;
      if (MacroTryInteger(NextToken(rest), v)) hasSize = true, size = v;
    } else if (token == "COLOR") {
      hasColor = true;
      color = ColorIndexByName(NextToken(rest));
    } else if (token == "FORMAT") {
      token = NextToken(rest);
      hasFormat = true;
      const char letter = token.empty() ? 'A' : token[0];
      style = letter == 'E' ? kStyleExponential : letter == 'F' ? kStyleFixed : kStyleAutomatic;
      int32_t d = 3;
      if (token.size() < 2 || !MacroTryInteger(token.substr(1), d)) d = 3;
      digits = int16_t(d);
    } else if (token == "STYLE") {
      token = NextToken(rest);
      if (token == "NONE" || token == "BOLD" || token == "ITALIC" || token == "BOLDITALIC") {
        hasStyle = true;
        bold = token == "BOLD" || token == "BOLDITALIC";
        italic = token == "ITALIC" || token == "BOLDITALIC";
      }
    }
  }
  if (plotNumber >= 1 && plotNumber <= PlotCount()) {
    if (PlotsState.PlotWorkingCopy.ShownPlotNumber != plotNumber) SelectPlot(plotNumber);
    TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
    const size_t s = size_t(axis);
    if (autoScale) axes.AutoScale[s] = 1;
    if (hasSize) axes.LabelSize[s] = int16_t(size);
    if (hasColor) axes.LabelColor[s] = int16_t(color);
    if (hasStyle) PackTextStyle(axes.LabelStyle[s], bold, italic, false);
    const bool flagSet = axes.AutoScale[s] != 0;
    for (TPlotLineRecord* c = axes.FirstCurve; c != nullptr; c = c->Next) {
      const bool changes = axis == 1 || (axis == 2 && c->YAxis == 1) || (axis == 3 && c->YAxis == 2) || flagSet;
      if (!changes) continue;
      const bool x = axis == 1;
      if (hasMin) (x ? c->XMin : c->YMin) = minV;
      if (hasMax) (x ? c->XMax : c->YMax) = maxV;
      if (hasInt) {
        const Extended lo = x ? c->XMin : c->YMin;
        const Extended hi = x ? c->XMax : c->YMax;
        // The interval itself is kept too, as the Modify Axis dialog keeps
        // it, so a replayed line leaves the same scale record.
        (x ? c->XInterval : c->YInterval) = intV;
        (x ? c->XIntervals : c->YIntervals) = int16_t(std::lround(double((hi - lo) / intV)));
      }
      if (hasGrid) (x ? c->XGrid : c->YGrid) = grid ? 1 : 0;
      if (linear) (x ? c->XLog : c->YLog) = 0;
      if (log) (x ? c->XLog : c->YLog) = 1;
      if (ticks) (x ? c->XLogTicks : c->YLogTicks) = 1;
      if (hideScale) (x ? c->XStyle : c->YStyle) = 2;
      if (hasFormat) {
        (x ? c->XStyle : c->YStyle) = style;
        (x ? c->XDigits : c->YDigits) = digits;
      }
    }
    MarkDocumentChanged();
  }
  WriteMacroLog(line + "\n");
  MPRFreshen(plotNumber);
  Macros().PlotsChanged(false);
  return true;
}

// --- MODIFYPLOT ------------------------------------------------------------------------

bool ModifyPlotCommand(const std::string& line) {
  std::string rest = line;
  NextToken(rest);
  rest = TrimLeftBlanksAndTabs(rest);
  int32_t plotNumber = PlotsState.CurrentPlotNumber;
  if (!rest.empty() && ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == CoreState.DecimalSeparator)) {
    const std::string token = NextToken(rest);
    if (!StrToIntOrFail(token, plotNumber)) return true;
    if (plotNumber < 1 || plotNumber > PlotCount()) {
      ReportMacroProblem("PLOT " + token + " is not defined");
      return true;
    }
    SelectPlot(plotNumber);
  }
  // A side not given keeps its extent (-1).
  Extended width = -1, height = -1;
  bool widthInches = true, heightInches = true;
  while (!rest.empty()) {
    const std::string token = NextToken(rest);
    if (token != "WIDTH" && token != "HEIGHT") continue;
    const bool isWidth = token == "WIDTH";
    const std::string number = NextToken(rest);
    Extended v = 0;
    if (!TryStrToReal(number, v) || !std::isfinite(double(v))) {
      ReportMacroProblem((isWidth ? "Unrecognized Width " : "Unrecognized Height ") + number);
      return true;
    }
    const bool inches = NextToken(rest) != "CM";
    (isWidth ? width : height) = v;
    (isWidth ? widthInches : heightInches) = inches;
  }
  if (plotNumber >= 1 && plotNumber <= PlotCount()) {
    if (PlotsState.PlotWorkingCopy.ShownPlotNumber != plotNumber) SelectPlot(plotNumber);
    ResizePlotFrame(width, height, widthInches, heightInches);
    MarkDocumentChanged();
  }
  WriteMacroLog(line + "\n");
  MPRFreshen(plotNumber);
  Macros().PlotsChanged(false);
  return true;
}

// --- PROPPLOT ------------------------------------------------------------------------

// The next part of a PROPPLOT line: the text up to the next blank, or to
// the line's end, which ends the last part as a blank does (a line typed
// without its trailing blank is played whole, not dropped while the run
// goes on as if it had drawn). False when nothing is left.
bool NextPart(std::string& text, std::string& part) {
  if (text.empty()) return false;
  const size_t blank = text.find(' ');
  part = text.substr(0, blank);
  text = blank == std::string::npos ? std::string() : text.substr(blank + 1);
  return true;
}

// A line that ends before it has given every part draws nothing: that is
// an error naming the line, which stops the run, not a plot quietly left
// out (a PRINT of it after would print an empty page).
bool PropertyPlotLineCutShort(const std::string& line) {
  CoreState.CalcErrorCode = 100;
  CoreState.MessageText =
      "PROPPLOT: the line ends before the fluid, the plot type and both counts with their values are given: " +
      TrimBlanksAndTabs(line);
  WriteMacroLog("\n");
  return true;
}

// The remembered slots of the two families of lines: the first family at
// 1..10, the second at 11 and on; the store ends at slot 16 (the dialog
// shows six of each).
constexpr int32_t kFamilySlots = 10;

bool PropertyPlotCommand(const std::string& line) {
  WriteMacroLog("PROPPLOT ");
  std::string text = TrimLeftBlanksAndTabs(line.substr(std::string("PROPPLOT").size()));
  std::string fluid, type, count;
  if (!NextPart(text, fluid)) return PropertyPlotLineCutShort(line);
  text = TrimLeftBlanksAndTabs(text);
  if (!NextPart(text, type)) return PropertyPlotLineCutShort(line);
  text = TrimLeftBlanksAndTabs(text);
  static const std::pair<const char*, uint8_t> kTypes[] = {
      {"TS", kPropertyPlotTs}, {"TV", kPropertyPlotTv}, {"PV", kPropertyPlotPv}, {"PH", kPropertyPlotPh},
      {"PSY", kPropertyPlotPsychrometric}, {"HS", kPropertyPlothS}, {"TH", kPropertyPlotTh}};
  for (const auto& [word, kind] : kTypes)
    if (type == word) SessionState.PropertyPlotKind = kind;
  WriteMacroLog(type + " ");
  // Reads one family: its count, then that many values into the slots
  // from first. A count the slots cannot hold is refused, naming it.
  bool refused = false;
  bool cut = false;
  const auto family = [&text, &refused, &cut](int32_t first) {
    std::string countText;
    if (!NextPart(text, countText)) {
      cut = true;
      return false;
    }
    text = TrimLeftBlanksAndTabs(text);
    int32_t n = 0;
    if (!StrToIntOrFail(countText, n)) return false;
    if (n < 0 || n > kFamilySlots) {
      ReportMacroProblem("PROPPLOT: " + countText + " lines of one kind; at most 10 are kept.");
      refused = true;
      return false;
    }
    WriteMacroLog(countText + " ");
    for (int32_t i = 0; i < n; ++i) {
      std::string value;
      if (!NextPart(text, value)) {
        cut = true;
        return false;
      }
      const size_t slot = size_t(first + i);
      if (slot < SessionState.PropertyPlotLineTexts.size()) {
        SessionState.PropertyPlotLineTexts[slot] = value;
        SessionState.PropertyPlotLineChecks[slot] = true;
      }
      WriteMacroLog(value + " ");
    }
    return true;
  };
  // A refused count leaves the remembered plot as it was.
  const auto savedTexts = SessionState.PropertyPlotLineTexts;
  const auto savedChecks = SessionState.PropertyPlotLineChecks;
  SessionState.PropertyPlotLineChecks.fill(false);
  if (!family(0) || !family(kFamilySlots)) {
    if (refused || cut) {
      SessionState.PropertyPlotLineTexts = savedTexts;
      SessionState.PropertyPlotLineChecks = savedChecks;
    }
    return cut ? PropertyPlotLineCutShort(line) : true;
  }
  std::string tail = text;
  std::string token = NextToken(tail);
  std::string pressure;
  bool pressureGiven = false, mollier = false;
  if (SessionState.PropertyPlotKind == kPropertyPlotPsychrometric) {
    if (token == "P") {
      pressure = NextToken(tail);
      pressureGiven = true;
      mollier = UpperCaseText(NextToken(tail)).find("MOLLIER") != std::string::npos;
    }
  } else if (UpperCaseText(token) == "DOQLINES") {
    SessionState.PropertyPlotQualityLines = 1;
    WriteMacroLog("DOQLines");
  } else {
    SessionState.PropertyPlotQualityLines = 0;
  }
  WriteMacroLog("\n");

  // The Property Plot dialog's own steps, without showing it.
  TPropPlotDlgModel dialog;
  if (MacrosState.Seams.PropPlotObjectFactory) dialog.ObjectFactory = MacrosState.Seams.PropPlotObjectFactory;
  dialog.MollierChecked = mollier;
  for (int32_t i = 1; i <= PropertiesState.SubstanceCount; ++i) {
    const int32_t row = SubAlpha(i);
    if (row > 0 && UpperCaseText(PropertiesState.SubstanceCatalog[size_t(row)].Name) == fluid) {
      SessionState.PropertyPlotChoice = i - 1;
      break;
    }
  }
  dialog.FormActivate();
  if (mollier) dialog.MollierChecked = true;
  if (pressureGiven) dialog.PressureText = pressure;
  TPropertyPlotChoices choices = dialog.Choices();
  if (choices.CatalogRow <= 0) return true;
  choices.MacroPlaying = true;
  TPropertyPlotBuilder builder;
  if (MacrosState.Seams.PropPlotObjectFactory) builder.ObjectFactory = MacrosState.Seams.PropPlotObjectFactory;
  const TPropertyPlotOutcome outcome = builder.OKBtnClick(choices, nullptr, [](int32_t n) { ShowPlot(n); });
  if (outcome.Made) {
    MarkDocumentChanged();
    if (outcome.PlotNumber >= 1 && outcome.PlotNumber <= PlotCount()) SelectPlot(outcome.PlotNumber);
  }
  // The plot comes up in front as NEWPLOT's does, whichever way the macro
  // runs (a client's line, a macro file): a plot made unseen is a plot the
  // user never finds.
  Macros().PlotsChanged(outcome.Made);
  return true;
}

// --- NEWCONTOURPLOT ----------------------------------------------------------------------

// The "KEY=value" fields of a line, in order; a value may be empty ("X="),
// as the line recorded for 2-D table data has it, and a key may stand
// apart from its "=".
std::vector<std::pair<std::string, std::string>> LineFields(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t i = 0;
  const auto blank = [&text](size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
  while (i < text.size()) {
    while (blank(i)) ++i;
    const size_t keyStart = i;
    while (i < text.size() && !blank(i) && text[i] != '=') ++i;
    std::string key = text.substr(keyStart, i - keyStart);
    size_t j = i;
    while (blank(j)) ++j;
    std::string value;
    if (j < text.size() && text[j] == '=') {
      i = j + 1;
      const size_t valueStart = i;
      while (i < text.size() && !blank(i)) ++i;
      value = text.substr(valueStart, i - valueStart);
    }
    if (!key.empty()) fields.emplace_back(std::move(key), std::move(value));
  }
  return fields;
}

// NEWCONTOURPLOT TABLE=t X=x Y=y Z=z, the line the X-Y-Z Plot dialog
// records: t is PARn or LOOKn (the tab counted from 0), ARR, or INTn (the
// tab counted from 1). The dialog makes the plot again from the same
// choices.
bool ContourPlotCommand(const std::string& line) {
  std::string rest = line;
  if (NextToken(rest) != "NEWCONTOURPLOT") return false;
  const auto unknown = [&line] {
    CoreState.CalcErrorCode = kMsgUnknownPlotOption;
    SetMessageArg(1, line);
    ReportMacroProblem(GetMessageText(kMsgUnknownPlotOption));
    return true;
  };
  const size_t start = line.find("NEWCONTOURPLOT");
  int32_t kind = 0;
  int32_t tab = 0;
  std::array<std::string, 3> names;
  for (const auto& [key, value] : LineFields(line.substr(start + std::char_traits<char>::length("NEWCONTOURPLOT")))) {
    if (key == "TABLE") {
      const bool lookup = value.rfind("LOOK", 0) == 0;
      const size_t digits = lookup ? 4 : 3;
      if (value.rfind("PAR", 0) == 0 || lookup) {
        kind = lookup ? kLookupTableKind : kParametricTableKind;
      } else if (value == "ARR") {
        kind = kArraysTableKind;
      } else if (value.rfind("INT", 0) == 0) {
        kind = kIntegralTableKind;
      } else {
        return unknown();
      }
      int32_t n = kind == kIntegralTableKind ? 1 : 0;
      if (kind != kArraysTableKind && value.size() > digits && !StrToIntOrFail(value.substr(digits), n)) return true;
      tab = kind == kIntegralTableKind ? n - 1 : n;
    } else if (key == "X" || key == "Y" || key == "Z") {
      names[size_t(key[0] - 'X')] = value;
    } else {
      return unknown();
    }
  }
  if (kind == 0) return unknown();
  if (TablesState.TableForms[size_t(kind)] == nullptr) {
    CoreState.CalcErrorCode = kMsgPlotTableMissing;
    SetMessageArg(1, kTableKindNames[kind]);
    ReportMacroProblem(GetMessageText(kMsgPlotTableMissing));
    return true;
  }
  WriteMacroLog("NEWCONTOURPlot " + std::string(kTableKindNames[kind]) + "\n");
  std::string why;
  const int32_t made = Macros().NewContourPlot(kind, tab, names[0], names[1], names[2], why);
  if (made == 0 && CoreState.CalcErrorCode <= 0) {
    CoreState.CalcErrorCode = 100;
    CoreState.MessageText = why;
    ReportMacroProblem(why);
  }
  // In front whichever way the macro runs, as NEWPLOT's plot.
  Macros().PlotsChanged(made != 0);
  return true;
}

// --- DELETEPLOT ------------------------------------------------------------------------

bool DeletePlotCommand(const std::string& line) {
  std::string rest = line.size() > 10 ? line.substr(10) : std::string();
  const std::string token = NextToken(rest);
  int32_t n = 0;
  if (!MacroTryInteger(token, n)) {
    ThrottledBeep();
    n = 0;
  }
  if (n == 0) n = PlotsState.CurrentPlotNumber;
  if (n >= 1 && n <= PlotCount()) {
    DisposePlot(n);
    MarkDocumentChanged();
    Macros().PlotsChanged(false);
  }
  return true;
}

}  // namespace

int32_t FindPlotColumn(int32_t kind, const std::string& name, std::string& storedName) {
  if (kind == kParametricTableKind || kind == kIntegralTableKind) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    if (ModelState.MainProgramUnit != nullptr) ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t v = ModelState.CurrentProgramUnit != nullptr ? FindVariable(name) : 0;
    const TVariableRecord* variable =
        v > 0 && ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit->Variable(v) : nullptr;
    ModelState.CurrentProgramUnit = saved;
    // A variable of the equations that is no column of the table has no
    // values to plot: it is missing from the table as much as an unknown
    // name is.
    bool column = true;
    if (const TTableForm* form = TablesState.TableForms[size_t(kind)].get(); form != nullptr && variable != nullptr) {
      column = false;
      for (const TTableColumnRecord* c = form->Columns; c != nullptr && !column; c = c->Next)
        column = c->VariableIndex == v;
    }
    if (variable == nullptr || !column) {
      SetMessageArg(1, name);
      ReportMacroProblem(GetMessageText(kMsgNotInParametricTable));
      return 0;
    }
    storedName = variable->Name;
    return v;
  }
  if (kind != kLookupTableKind && kind != kArraysTableKind) return 0;
  const TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) return 0;
  for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    if (UpperCaseText(c->Title()) == name) {
      storedName = c->Title();
      return c->ColumnNumber;
    }
  }
  return 0;
}

void ResizePlotFrame(Extended width, Extended height, bool widthInInches, bool heightInInches) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  const TRect oldFrame = SmallRectToRect(w.Axes.FrameRect);
  const Extended ppi = Macros().LogicalDpi();
  const auto pixels = [ppi](Extended extent, bool inches) {
    const Extended in = inches ? extent : extent / kCentimetresPerInch;
    return int32_t(std::lround(double(in * kFrameFactor * ppi)));
  };
  if (width >= 0) w.Axes.FrameRect.Right = int16_t(w.Axes.FrameRect.Left + pixels(width, widthInInches));
  if (height >= 0) w.Axes.FrameRect.Bottom = int16_t(w.Axes.FrameRect.Top + pixels(height, heightInInches));
  w.FrameLeft = w.Axes.FrameRect.Left;
  w.FrameTop = w.Axes.FrameRect.Top;
  w.FrameRight = w.Axes.FrameRect.Right;
  w.FrameBottom = w.Axes.FrameRect.Bottom;
  w.FrameRightAtDown = oldFrame.Right;
  w.FrameBottomAtDown = oldFrame.Bottom;
  MapPlotText(w, oldFrame, false);
  MapObjects(w, oldFrame);
}

void InstallPlotMacroCommands() {
  SetMacroCommand("NEWXYPLOT", PlotCurveCommand);
  SetMacroCommand("NEWPLOT", PlotCurveCommand);
  SetMacroCommand("OVERLAYPLOT", PlotCurveCommand);
  SetMacroCommand("MODIFYAX", ModifyAxisCommand);
  SetMacroCommand("MODIFYPLOT", ModifyPlotCommand);
  SetMacroCommand("PROPPLOT", PropertyPlotCommand);
  SetMacroCommand("DELETEPLOT", DeletePlotCommand);
  SetMacroCommand("NEWCONTOURPLOT", ContourPlotCommand);
}

}  // namespace voq
