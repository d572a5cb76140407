#include "plots/plot_setup.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"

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

}  // namespace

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
