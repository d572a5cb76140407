#include "plots/plot_setup.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/display_names.h"
#include "platform/platform.h"
#include "plots/plots_state.h"

namespace voq {

// --- Curves --------------------------------------------------------------------------

namespace {

bool FailWithRow(int32_t messageId, int32_t row) {
  SetMessageArg(1, std::to_string(row));
  ShowAlert(GetMessageText(messageId), kAlertErrorOk, true);
  return false;
}

// One axis of the curve: its values, its errors and, for a string column,
// its scale.
bool FillAxis(TPlotLineRecord& curve, bool isX, const TPlotSourceColumn& column, int32_t rowOffset) {
  std::vector<Extended>& values = isX ? curve.XValues : curve.YValues;
  std::vector<Extended>& errors = isX ? curve.XErrors : curve.YErrors;
  const bool errorBars = (isX ? curve.XErrorBars : curve.YErrorBars) != 0;
  uint8_t& logFlag = isX ? curve.XLog : curve.YLog;
  const int32_t n = curve.NPoints;
  values.assign(size_t(n), 0);
  errors.clear();
  if (errorBars) errors.assign(size_t(n), 0);

  if (column.IsString) {
    // String labels: the points sit at their row numbers.
    logFlag = 0;
    (isX ? curve.XStyle : curve.YStyle) = 2;
    (isX ? curve.XMinorTicks : curve.YMinorTicks) = 0;
    (isX ? curve.XMin : curve.YMin) = curve.FirstRow - 0.5L;
    (isX ? curve.XMax : curve.YMax) = curve.LastRow + 0.5L;
    (isX ? curve.XInterval : curve.YInterval) = 1.0L;
  }
  for (int32_t r = curve.FirstRow; r <= curve.LastRow; ++r) {
    Extended v = Extended(r);
    if (!column.IsString) v = r >= 1 && size_t(r) <= column.Values.size() ? column.Values[size_t(r - 1)] : BlankValue;
    if (IsBlank(v)) return FailWithRow(kMsgMissingRowData, r - rowOffset);
    if (logFlag != 0 && v <= 0) return FailWithRow(kMsgLogScaleRow, r - rowOffset);
    values[size_t(r - curve.FirstRow)] = v;
    if (errorBars && r >= 1 && size_t(r) <= column.Uncertainties.size()) {
      Extended e = column.Uncertainties[size_t(r - 1)];
      if (IsBlank(e)) e = 0;
      if (column.RelativeUncertainty) e *= v;
      errors[size_t(r - curve.FirstRow)] = e;
    }
  }
  return true;
}

int16_t SetupClampToInt16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

TSmallRect FrameOf(const TPlotRecord& plot) {
  return TSmallRect{plot.FrameLeft, plot.FrameTop, plot.FrameRight, plot.FrameBottom};
}

void SetFrame(TPlotRecord& plot, const TSmallRect& frame) {
  plot.FrameLeft = frame.Left;
  plot.FrameTop = frame.Top;
  plot.FrameRight = frame.Right;
  plot.FrameBottom = frame.Bottom;
  plot.Axes.FrameRect = frame;
}

void OffsetRect(TSmallRect& r, int32_t dx, int32_t dy) {
  r.Left = SetupClampToInt16(r.Left + dx);
  r.Right = SetupClampToInt16(r.Right + dx);
  r.Top = SetupClampToInt16(r.Top + dy);
  r.Bottom = SetupClampToInt16(r.Bottom + dy);
}

// A bold axis title, not yet measured (right and bottom 999).
TPlotTextRecord* AddTitle(TPlotRecord& plot, const std::string& text, uint8_t orientation, int16_t font,
                          int16_t size) {
  auto item = std::make_unique<TPlotTextRecord>();
  item->Text = text.substr(0, size_t(kPlotTextLength));
  item->Orientation = orientation;
  item->LegendCurve = 0;
  item->TextFont = font;
  item->TextSize = int16_t(size * 5 / 4);
  item->TextStyle = 1;
  item->TextColor = 0;
  item->Opaque = 0;
  item->TextRect.Right = kTextNotMeasured;
  item->TextRect.Bottom = kTextNotMeasured;
  plot.TextItems.push_back(std::move(item));
  return plot.TextItems.back().get();
}

// The width the Y scale's numbers take beside the frame: the longer of the
// scale's ends in its format, in average characters, and a margin of 20.
int32_t YNumberWidth(const TPlotLineRecord& curve) {
  TDisplayFormat format;
  format.Style = curve.YStyle == kStyleFixed ? kStyleFixed
                 : curve.YStyle == kStyleAutomatic ? kStyleAutomatic
                                                   : kStyleExponential;
  format.Digits = curve.YDigits;
  const size_t chars = std::max(FormatValue(format, curve.YMax).size(), FormatValue(format, curve.YMin).size());
  return int32_t(chars) * ModelState.ScreenCharWidth + 20;
}

// The two titles of a curve that opens a scale (steps of a first curve or
// of the first curve on the upper X or right Y scale).
void MakeAxisTitles(TPlotRecord& plot, const TNewCurveSetup& setup, const TPlotSourceColumn& xColumn,
                    const TPlotSourceColumn& yColumn, TPlotLineRecord& curve, TNewCurveResult& result) {
  const TSmallRect frame = FrameOf(plot);
  const TPreferencesRecord& prefs = ModelState.Preferences;
  if (curve.CurveNumber == 1 || (curve.XAxis == 2 && !setup.HasUpperXScale)) {
    const std::string text = ApplyInfinityRule(FixedVarName(curve.XName, setup.FormatNames)) + "  \\" +
                             FormatTitleUnits(xColumn.Units);
    TPlotTextRecord* title = AddTitle(plot, text, 0, prefs.PlotTextFont[1], prefs.PlotTextSize[1]);
    int32_t top = 0;
    if (curve.XAxis == 2) {
      top = frame.Top - ModelState.ScreenLineHeight * 9 / 5;
      // The upper scale's numbers look like the lower scale's.
      plot.Axes.LabelColor[0] = plot.Axes.LabelColor[1];
      plot.Axes.LabelStyle[0] = plot.Axes.LabelStyle[1];
      plot.Axes.LabelFont[0] = plot.Axes.LabelFont[1];
      plot.Axes.LabelSize[0] = plot.Axes.LabelSize[1];
    } else {
      top = frame.Bottom + ModelState.ScreenLineHeight * 6 / 5;
    }
    title->TextRect.Top = SetupClampToInt16(top);
    title->TextRect.Left = SetupClampToInt16((frame.Left + frame.Right + 1) / 2 - DisplayNameWidth(text) / 2);
    result.XTitle = title;
    if (curve.XAxis == 2 && top < 30) ShiftPlotContents(plot, 0, 30 - top);
  }
  if (curve.CurveNumber == 1 || (curve.YAxis == 2 && !setup.HasRightYScale)) {
    const TSmallRect shifted = FrameOf(plot);
    const std::string text =
        ApplyInfinityRule(FixedVarName(curve.YName, setup.FormatNames)) + "  " + FormatTitleUnits(yColumn.Units);
    if (curve.YAxis == 2) {
      plot.Axes.LabelColor[3] = plot.Axes.LabelColor[2];
      plot.Axes.LabelStyle[3] = plot.Axes.LabelStyle[2];
      plot.Axes.LabelFont[3] = plot.Axes.LabelFont[2];
      plot.Axes.LabelSize[3] = plot.Axes.LabelSize[2];
    }
    TPlotTextRecord* title = AddTitle(plot, text, 1, prefs.PlotTextFont[2], prefs.PlotTextSize[2]);
    const int32_t w = YNumberWidth(curve);
    int32_t left = curve.YAxis == 2 ? shifted.Right + w - 5 : shifted.Left - w - ModelState.ScreenLineHeight;
    if (left < 5) left = 5;
    title->TextRect.Left = SetupClampToInt16(left);
    title->TextRect.Top = SetupClampToInt16((shifted.Top + shifted.Bottom) / 2 - DisplayNameWidth(text) / 2);
    result.YTitle = title;
  }
}

}  // namespace

void ShiftPlotContents(TPlotRecord& plot, int32_t dx, int32_t dy) {
  TSmallRect frame = FrameOf(plot);
  OffsetRect(frame, dx, dy);
  SetFrame(plot, frame);
  for (auto& item : plot.TextItems) {
    // An unmeasured edge stays unmeasured.
    const bool right = item->TextRect.Right == kTextNotMeasured;
    const bool bottom = item->TextRect.Bottom == kTextNotMeasured;
    OffsetRect(item->TextRect, dx, dy);
    if (right) item->TextRect.Right = kTextNotMeasured;
    if (bottom) item->TextRect.Bottom = kTextNotMeasured;
  }
  for (auto& object : plot.Objects) OffsetRect(object->ObjectRect, dx, dy);
}

std::string FixedVarName(const std::string& name, bool formatNames) {
  if (!formatNames) return name;
  bool symbol = false;
  std::string shown = DisplayVarName(name, kPlotLineNameLength * 2, &symbol);
  if (symbol) shown = "\\s" + shown + "\\";
  const size_t at = shown.find("_@");
  if (at != std::string::npos) shown.replace(at, 2, "\\n");
  return shown;
}

bool FillCurveFromColumns(TPlotLineRecord& curve, const TPlotSourceColumn* xColumn,
                          const TPlotSourceColumn* yColumn, int32_t rowOffset, TNewCurveResult* result) {
  const TPlotSourceColumn* columns[2] = {xColumn, yColumn};
  bool ok = curve.NPoints >= 1;
  if (!ok) FailWithRow(kMsgMissingRowData, curve.FirstRow - rowOffset);
  for (int axis = 0; ok && axis < 2; ++axis) {
    if (columns[axis] == nullptr) {
      ShowAlert(GetMessageText(kMsgInternalError1001), kAlertWarningOk, true);
      ok = false;
      break;
    }
    if (result != nullptr) (axis == 0 ? result->XIsString : result->YIsString) = columns[axis]->IsString;
    try {
      ok = FillAxis(curve, axis == 0, *columns[axis], rowOffset);
    } catch (const std::bad_alloc&) {
      SetMessageArg(1, "75");
      ShowAlert(GetMessageText(kMsgOutOfMemoryNumbered), kAlertWarningOk, true);
      ok = false;
    }
  }
  if (!ok) {
    curve.XValues.clear();
    curve.YValues.clear();
    curve.XErrors.clear();
    curve.YErrors.clear();
  }
  return ok;
}

bool NewPlotLine(TPlotRecord& plot, const TNewCurveSetup& setup, const TPlotSourceColumn* xColumn,
                 const TPlotSourceColumn* yColumn, TNewCurveResult& result) {
  result = TNewCurveResult{};
  auto curve = std::make_unique<TPlotLineRecord>(setup.Prepared);
  curve->XValues.clear();
  curve->YValues.clear();
  curve->XErrors.clear();
  curve->YErrors.clear();
  curve->Next = nullptr;
  if (!setup.Overlay) curve->CurveNumber = 1;
  // The fields that only X-Y-Z curves and automatic plot data use start
  // empty; the source table is the shown one.
  curve->TableNumber = setup.TableNumber;
  curve->TableHeader = setup.TableHeader;
  curve->ZName.clear();
  curve->ColorName.clear();
  curve->Reserved330.clear();
  curve->ColorSource = -1;
  curve->Reserved234 = -1;
  curve->AllRows = 0;
  curve->Reserved189.fill(0);
  curve->Reserved236.fill(0);
  curve->IsolineValue = -999;
  curve->NPoints = int16_t(curve->LastRow - curve->FirstRow + 1);

  if (!FillCurveFromColumns(*curve, xColumn, yColumn, setup.RowOffset, &result)) return false;

  // An overlay is drawn in the plot's own frame; a new plot starts from the
  // default frame below the tab strip.
  if (!setup.Overlay) {
    const TPreferencesRecord& p = ModelState.Preferences;
    SetFrame(plot, TSmallRect{p.PlotLeft, SetupClampToInt16(p.PlotTop + PlotsState.PlotTabStripHeight),
                              SetupClampToInt16(p.PlotLeft + p.PlotWidth),
                              SetupClampToInt16(p.PlotTop + PlotsState.PlotTabStripHeight + p.PlotHeight)});
  } else {
    SetFrame(plot, FrameOf(plot));
  }

  TPlotLineRecord* made = curve.release();
  if (setup.Overlay && plot.Axes.FirstCurve != nullptr) {
    TPlotLineRecord* last = plot.Axes.FirstCurve;
    while (last->Next != nullptr) last = last->Next;
    last->Next = made;
  } else {
    DisposeCurveChain(plot.Axes.FirstCurve);
    plot.Axes.FirstCurve = made;
  }
  result.Curve = made;
  MakeAxisTitles(plot, setup, *xColumn, *yColumn, *made, result);
  return true;
}

std::string FormatTitleUnits(const std::string& units) {
  std::string out;
  bool pending = false;  // a raised or lowered part is open
  for (const char c : units) {
    if (pending && (c == ' ' || c == '*' || c == '/' || c == '^' || c == '-' || c == '[' || c == ']')) {
      out += '\\';
      pending = false;
    }
    if (c == '^') {
      out += "\\u";
      pending = true;
    } else if (c == '_') {
      out += "\\d";
      pending = true;
    } else {
      out += c;
    }
  }
  if (out.size() > 255) out.resize(255);
  return out;
}

std::string ApplyInfinityRule(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    out += name[i];
    if (name[i] == '_' && i + 1 < name.size() && uint8_t(name[i + 1]) == 165) out += "\\s";
  }
  return out;
}

}  // namespace voq
