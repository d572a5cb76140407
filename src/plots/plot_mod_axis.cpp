#include "plots/plot_mod_axis.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "output/palette.h"
#include "plots/palette_names.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {

namespace {

bool IsX(int32_t scale) { return scale == 0 || scale == 1; }

TPlotFrame FrameOf(const TPlotAxesRecord& axes) {
  return {axes.FrameRect.Left, axes.FrameRect.Top, axes.FrameRect.Right, axes.FrameRect.Bottom};
}

// The origin and extent of a scale in pixels: from the frame's left across
// its width for X, from its bottom up (a negative extent) for Y.
void OriginExtent(const TPlotFrame& frame, int32_t axis, Extended& origin, Extended& extent) {
  origin = axis == 1 ? frame.Left : frame.Bottom;
  extent = axis == 1 ? frame.Right - frame.Left : frame.Top - frame.Bottom;
}

char LetterOfStyle(int32_t style) { return style == 0 ? 'E' : style == 1 ? 'F' : 'A'; }
uint8_t StyleOfLetter(char letter) { return letter == 'E' ? 0 : letter == 'F' ? 1 : 3; }

}  // namespace

int32_t ScaleToPixel(const TPlotFrame& frame, bool logarithmic, int32_t axis, Extended value, Extended min,
                     Extended max) {
  Extended origin = 0, extent = 0;
  OriginExtent(frame, axis, origin, extent);
  Extended p = 0;
  if (logarithmic) {
    const Extended lo = DecimalLog(min), hi = DecimalLog(max);
    p = origin + std::nearbyintl((DecimalLog(value) - lo) / (hi - lo) * extent);
  } else {
    p = origin + std::nearbyintl(extent * (value - min) / (max - min));
  }
  if (!std::isfinite(p)) return kPlotPixelLimit;
  return static_cast<int32_t>(std::clamp<Extended>(p, -kPlotPixelLimit, kPlotPixelLimit));
}

Extended PixelToScale(const TPlotFrame& frame, bool logarithmic, int32_t axis, int32_t pixel, Extended min,
                      Extended max) {
  Extended origin = 0, extent = 0;
  OriginExtent(frame, axis, origin, extent);
  if (extent == 0) return min;
  if (logarithmic) {
    const Extended lo = DecimalLog(min), hi = DecimalLog(max);
    return PowerOf(lo + (hi - lo) * (pixel - origin) / extent, 10);
  }
  return min + (pixel - origin) * (max - min) / extent;
}

std::string AxisMacroColorName(int32_t color) { return PaletteColorName(color); }

TModAxisModel::~TModAxisModel() { DeleteBackup(); }

void TModAxisModel::DeleteBackup() { curveBackup_.clear(); }

bool TModAxisModel::Open(int32_t scale) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotLineRecord* first = w.Axes.FirstCurve;
  if (first == nullptr || PlotsState.CurrentPlotNumber < 1 ||
      PlotsState.CurrentPlotNumber > static_cast<int32_t>(PlotsState.PlotList.size()))
    return false;
  MPRFreshen(w.ShownPlotNumber);
  w.ClearUndo();
  w.MakeUndo(1 | 2 | 4);
  // MakeBackup: the per-scale settings and every curve as it is.
  colorBackup_ = w.Axes.LabelColor;
  styleBackup_ = w.Axes.LabelStyle;
  fontBackup_ = w.Axes.LabelFont;
  sizeBackup_ = w.Axes.LabelSize;
  autoBackup_ = w.Axes.AutoScale;
  curveBackup_.clear();
  for (const TPlotLineRecord* c = first; c != nullptr; c = c->Next) curveBackup_.push_back(*c);
  // The right Y scale: the first later curve on it; it mirrors the left
  // scale when it shows no numbers of its own and spans the same range.
  for (const TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next) {
    if (c->YAxis != 2) continue;
    rightYExists_ = true;
    rightMirrorsLeft_ = c->YStyle == 2 && c->YMin == first->YMin && c->YMax == first->YMax;
    break;
  }
  for (const TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next)
    if (c->XAxis == 2) upperXExists_ = true;
  open_ = true;
  scale_ = std::clamp(scale, 0, 3);
  if ((scale_ == 0 && !upperXExists_) || (scale_ == 3 && !rightYExists_)) scale_ = IsX(scale_) ? 1 : 2;
  SetDefaults();
  openXMin_ = first->XMin;
  openXMax_ = first->XMax;
  openYMin_ = first->YMin;
  openYMax_ = first->YMax;
  return true;
}

std::string TModAxisModel::Caption() const {
  const std::string caption = "Modify Axis for " + PlotsState.PlotWorkingCopy.PlotName;
  return caption.substr(0, 96);
}

TPlotLineRecord* TModAxisModel::ScaleCurve(int32_t scale) const {
  TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (first == nullptr) return nullptr;
  if (scale == 1 || scale == 2) return first;
  for (TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next)
    if ((scale == 0 && c->XAxis == 2) || (scale == 3 && c->YAxis == 2)) return c;
  return nullptr;
}

bool TModAxisModel::ColourBandPlot() const {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  return first != nullptr && first->CurveKind == 5;
}

bool TModAxisModel::SetDefaults() {
  TPlotLineRecord* curve = ScaleCurve(scale_);
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (curve == nullptr || first == nullptr) {
    ThrottledBeep();
    return false;
  }
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  const size_t s = static_cast<size_t>(scale_);
  const bool x = IsX(scale_);
  TModAxisFields& f = fields;
  f.AutoScale = axes.AutoScale[s] != 0;
  if (scale_ == 1) f.LogTicks = first->XLogTicks != 0;
  if (scale_ == 2) f.LogTicks = first->YLogTicks != 0;
  if (scale_ == 3) f.LogTicks = false;
  // A scale without numbers of its own is written in the first curve's
  // format, so that its range still reads sensibly.
  int32_t style = x ? curve->XStyle : curve->YStyle;
  int32_t digits = x ? curve->XDigits : curve->YDigits;
  if (style == 2) {
    const int32_t firstStyle = x ? first->XStyle : first->YStyle;
    style = firstStyle == 0 || firstStyle == 1 ? firstStyle : 3;
    digits = x ? first->XDigits : first->YDigits;
  }
  const TDisplayFormat format{static_cast<uint8_t>(style), static_cast<int16_t>(digits)};
  const Extended lo = x ? curve->XMin : curve->YMin;
  const Extended hi = x ? curve->XMax : curve->YMax;
  Extended interval = x ? curve->XInterval : curve->YInterval;
  if (interval == 0) {
    int32_t n = x ? curve->XIntervals : curve->YIntervals;
    if (n < 1) n = 5;
    interval = (hi - lo) / n;
  }
  f.Min = TrimBlanks(FormatValue(format, lo));
  f.Max = TrimBlanks(FormatValue(format, hi));
  f.Interval = TrimBlanks(FormatValue(format, interval));
  f.MinModified = f.MaxModified = false;
  f.Log = (x ? curve->XLog : curve->YLog) != 0;
  // The minor divisions: a negative count stands for grid lines.
  f.MinorGrids = false;
  int16_t& minor = x ? curve->XMinorTicks : curve->YMinorTicks;
  f.Grid = (x ? curve->XGrid : curve->YGrid) != 0;
  if (f.Grid && minor < 0) {
    f.MinorGrids = true;
    minor = static_cast<int16_t>(-minor);
  }
  f.Minor = minor < 1 ? "0" : std::to_string(minor);
  f.ZeroLine = (x ? curve->XZeroLine : curve->YZeroLine) != 0;
  const int32_t ownStyle = x ? curve->XStyle : curve->YStyle;
  f.ShowScale = ownStyle != 2;
  f.StyleLetter = LetterOfStyle(style);
  f.Digits = std::clamp(digits, 0, 9);
  f.Font = axes.LabelFont[s];
  f.Size = std::to_string(axes.LabelSize[s]);
  f.Color = axes.LabelColor[s];
  bool underline = false;
  UnpackTextStyle(axes.LabelStyle[s], f.Bold, f.Italic, underline);
  return true;
}

TModAxisField TModAxisModel::Refuse(TModAxisField field) {
  ThrottledBeep();
  return field;
}

TModAxisField TModAxisModel::Apply(MacroRecorder* recorder) {
  macroLine_.clear();
  TPlotLineRecord* curve = ScaleCurve(scale_);
  TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (curve == nullptr || first == nullptr) return TModAxisField::None;
  const bool x = IsX(scale_);
  TModAxisFields& f = fields;
  Extended& lo = x ? curve->XMin : curve->YMin;
  Extended& hi = x ? curve->XMax : curve->YMax;
  bool ok = true;
  if (f.MinModified) {
    const Extended v = ParseReal(f.Min, ok);
    if (!ok) return Refuse(TModAxisField::Min);
    lo = v;
  }
  if (f.MaxModified) {
    const Extended v = ParseReal(f.Max, ok);
    if (!ok) return Refuse(TModAxisField::Max);
    hi = v;
    if (!(hi > lo)) return Refuse(TModAxisField::Max);
  }
  if (IntervalShown()) {
    const Extended v = ParseReal(f.Interval, ok);
    if (!ok || !(v > 0) || !(v < hi - lo)) return Refuse(TModAxisField::Interval);
    (x ? curve->XInterval : curve->YInterval) = v;
    (x ? curve->XIntervals : curve->YIntervals) = static_cast<int16_t>(std::lround((hi - lo) / v));
  }
  uint8_t& log = x ? curve->XLog : curve->YLog;
  if (!f.Log) {
    log = 0;
  } else {
    log = 1;
    (x ? curve->XLogTicks : curve->YLogTicks) = f.LogTicks ? 1 : 0;
    if (!(lo > 0)) return Refuse(TModAxisField::Min);
  }
  (x ? curve->XGrid : curve->YGrid) = f.Grid ? 1 : 0;
  (x ? curve->XZeroLine : curve->YZeroLine) = f.ZeroLine && !f.Log ? 1 : 0;
  int32_t minor = 0;
  StrToLongSafe(f.Minor.empty() ? std::string("0") : f.Minor, minor, ok);
  if (!ok || minor < 0 || minor > 32767) return Refuse(TModAxisField::Minor);
  (x ? curve->XMinorTicks : curve->YMinorTicks) = static_cast<int16_t>(f.MinorGrids ? -minor : minor);
  (x ? curve->XStyle : curve->YStyle) = f.ShowScale ? StyleOfLetter(f.StyleLetter) : 2;
  (x ? curve->XDigits : curve->YDigits) = static_cast<int16_t>(f.Digits);
  TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  const size_t s = static_cast<size_t>(scale_);
  axes.LabelFont[s] = static_cast<int16_t>(f.Font);
  int32_t size = 0;
  StrToLongSafe(f.Size, size, ok);
  if (!ok || size <= 0 || size > 32767) return Refuse(TModAxisField::Size);
  axes.LabelSize[s] = static_cast<int16_t>(size);
  PackTextStyle(axes.LabelStyle[s], f.Bold, f.Italic, false);
  axes.LabelColor[s] = static_cast<int16_t>(f.Color);
  CopyToOtherCurves();
  DocumentChanged = true;
  axes.AutoScale[s] = f.AutoScale ? 1 : 0;
  if (recorder != nullptr && recorder->Recording()) {
    static const char* const kNames[] = {"", "X", "Y", "Y2"};
    std::string line =
        std::string("ModifyAxis ") + kNames[s] + " Plot=" + std::to_string(PlotsState.PlotWorkingCopy.ShownPlotNumber);
    if (f.AutoScale)
      line += " AutoScale";
    else
      line += " Min=" + f.Min + " Max=" + f.Max + " Int=" + f.Interval;
    line += " Size=" + f.Size;
    line += std::string(" Style=") + (f.Bold && f.Italic ? "BoldItalic"
                                      : f.Bold           ? "Bold"
                                      : f.Italic         ? "Italic"
                                                         : "None");
    line += " Color=" + AxisMacroColorName(f.Color);
    line += f.Log ? " Log" : " Linear";
    if (f.Log && f.LogTicks) line += " Ticks239";
    if (f.Grid) line += " Gridlines";
    if (f.ShowScale)
      line += std::string(" Format=") + f.StyleLetter + std::to_string(f.Digits);
    else
      line += " ShowScale=OFF";
    macroLine_ = line;
    recorder->AppendLine(line);
  }
  return TModAxisField::None;
}

void TModAxisModel::CopyToOtherCurves() {
  TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (IsX(scale_)) {
    // The lower scale's curves follow the first curve; the upper scale's
    // follow the first curve met on it.
    const TPlotLineRecord* model = nullptr;
    for (TPlotLineRecord* c = first->Next; c != nullptr; c = c->Next) {
      if (c->XAxis == 1) {
        c->XMin = first->XMin;
        c->XMax = first->XMax;
        c->XLog = first->XLog;
        c->XZeroLine = first->XZeroLine;
      } else if (model == nullptr) {
        model = c;
      } else {
        c->XMin = model->XMin;
        c->XMax = model->XMax;
        c->XLog = model->XLog;
        c->XZeroLine = model->XZeroLine;
        c->XIntervals = model->XIntervals;
      }
    }
    return;
  }
  const TPlotLineRecord* model = scale_ == 2 ? first : ScaleCurve(3);
  if (model == nullptr) return;
  const TPlotLineRecord source = *model;  // the model is one of the targets
  for (TPlotLineRecord* c = first; c != nullptr; c = c->Next) {
    if (c->YAxis != source.YAxis && !rightMirrorsLeft_) continue;
    c->YMin = source.YMin;
    c->YMax = source.YMax;
    c->YLog = source.YLog;
    c->YZeroLine = source.YZeroLine;
    c->YIntervals = source.YIntervals;
  }
}

TModAxisField TModAxisModel::ChooseScale(int32_t scale) {
  const TModAxisField refused = Apply(nullptr);
  if (refused != TModAxisField::None) return refused;
  if (scale < 0 || scale > 3) return TModAxisField::None;
  const int32_t previous = scale_;
  scale_ = scale;
  if (!SetDefaults()) scale_ = previous;
  return TModAxisField::None;
}

TModAxisField TModAxisModel::Ok(MacroRecorder* recorder) {
  const TModAxisField refused = Apply(recorder);
  if (refused != TModAxisField::None) return refused;
  DeleteBackup();
  MapPlotText();
  MapPlotObjects();
  open_ = false;
  return TModAxisField::None;
}

void TModAxisModel::Cancel() {
  if (!open_) return;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  size_t k = 0;
  for (TPlotLineRecord* c = w.Axes.FirstCurve; c != nullptr && k < curveBackup_.size(); c = c->Next, ++k) {
    const TPlotLineRecord& b = curveBackup_[k];
    c->XLog = b.XLog, c->YLog = b.YLog;
    c->XGrid = b.XGrid, c->YGrid = b.YGrid;
    c->XMin = b.XMin, c->YMin = b.YMin;
    c->XMax = b.XMax, c->YMax = b.YMax;
    c->XInterval = b.XInterval, c->YInterval = b.YInterval;
    c->XMinorTicks = b.XMinorTicks, c->YMinorTicks = b.YMinorTicks;
    c->XIntervals = b.XIntervals, c->YIntervals = b.YIntervals;
    c->XLogTicks = b.XLogTicks, c->YLogTicks = b.YLogTicks;
    c->XZeroLine = b.XZeroLine, c->YZeroLine = b.YZeroLine;
    c->XDigits = b.XDigits, c->YDigits = b.YDigits;
    c->XStyle = b.XStyle, c->YStyle = b.YStyle;
  }
  w.Axes.LabelColor = colorBackup_;
  w.Axes.LabelStyle = styleBackup_;
  w.Axes.LabelFont = fontBackup_;
  w.Axes.LabelSize = sizeBackup_;
  w.Axes.AutoScale = autoBackup_;
  DeleteBackup();
  w.ClearUndo();
  open_ = false;
}

void TModAxisModel::LogClicked(bool log) {
  fields.Log = log;
  if (log) fields.StyleLetter = 'A';
}

void TModAxisModel::GridClicked(bool on) {
  fields.Grid = on;
  if (!on) fields.MinorGrids = false;
}

void TModAxisModel::MinorPanelClicked() {
  if (fields.Grid) fields.MinorGrids = !fields.MinorGrids;
}

void TModAxisModel::ShowScaleClicked(bool on) {
  fields.ShowScale = on;
  if (on) fields.StyleLetter = 'F';
}

bool TModAxisModel::MappedLog(int32_t axis) const {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  return first != nullptr && (axis == 1 ? first->XLog : first->YLog) != 0;
}

int32_t TModAxisModel::MapCoordinate(int32_t axis, int32_t pixel) const {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  const TPlotFrame frame = FrameOf(PlotsState.PlotWorkingCopy.Axes);
  const bool log = MappedLog(axis);
  const Extended oldMin = axis == 1 ? openXMin_ : openYMin_;
  const Extended oldMax = axis == 1 ? openXMax_ : openYMax_;
  const Extended value = PixelToScale(frame, log, axis, pixel, oldMin, oldMax);
  return ScaleToPixel(frame, log, axis, value, axis == 1 ? first->XMin : first->YMin,
                      axis == 1 ? first->XMax : first->YMax);
}

void TModAxisModel::MapPlotText() {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr || PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr) return;
  const TSmallRect& area = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  for (auto& item : record->TextItems) {
    TSmallRect& r = item->TextRect;
    if (r.Left < area.Left || r.Left > area.Right || r.Top < area.Top || r.Top > area.Bottom) continue;
    // A measured edge moves with the corner; 999 stays "not measured".
    const int32_t dx = std::max(0, MapCoordinate(1, r.Left)) - r.Left;
    const int32_t dy = std::max(0, MapCoordinate(2, r.Top)) - r.Top;
    r.Left = static_cast<int16_t>(r.Left + dx);
    if (r.Right != kTextNotMeasured) r.Right = static_cast<int16_t>(std::clamp(r.Right + dx, -32768, 32767));
    r.Top = static_cast<int16_t>(r.Top + dy);
    if (r.Bottom != kTextNotMeasured) r.Bottom = static_cast<int16_t>(std::clamp(r.Bottom + dy, -32768, 32767));
  }
}

void TModAxisModel::MapPlotObjects() {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr || PlotsState.PlotWorkingCopy.Axes.FirstCurve == nullptr) return;
  for (auto& object : record->Objects) {
    TSmallRect& r = object->ObjectRect;
    const int32_t dx = std::max(0, MapCoordinate(1, r.Left)) - r.Left;
    const int32_t dy = std::max(0, MapCoordinate(2, r.Top)) - r.Top;
    r.Left = static_cast<int16_t>(r.Left + dx);
    r.Right = static_cast<int16_t>(std::clamp(r.Right + dx, -32768, 32767));
    r.Top = static_cast<int16_t>(r.Top + dy);
    r.Bottom = static_cast<int16_t>(std::clamp(r.Bottom + dy, -32768, 32767));
  }
}

}  // namespace voq
