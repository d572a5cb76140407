#include "plotcalc/xyz_contour.h"

#include <algorithm>
#include <cmath>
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
#include "output/palette.h"
#include "platform/font_factory.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "plots/plot_list.h"
#include "plots/plot_setup.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

constexpr int32_t kMaxLineLevels = 25;
constexpr int32_t kMaxBandLevels = 250;
// A level loop never runs longer than this (the level checks bound lines
// and bands far below it; a 3-D plot traces no levels).
constexpr int32_t kLevelLoopLimit = 100000;

int16_t ClampToInt16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// x in the automatic style with the given significant digits.
std::string AutomaticText(Extended x, int32_t digits) {
  const int32_t saved = CoreState.SignificantDigits;
  CoreState.SignificantDigits = digits;
  const std::string text = FormatValue(TDisplayFormat{kStyleAutomatic, int16_t(digits)}, x);
  CoreState.SignificantDigits = saved;
  return text;
}

Extended NodeX(const TPlotLineRecord& c, int32_t r, int32_t n) {
  return c.XMin + (Extended(r) / n) * (c.XMax - c.XMin);
}
Extended NodeY(const TPlotLineRecord& c, int32_t k, int32_t n) {
  return c.YMin + (Extended(k) / n) * (c.YMax - c.YMin);
}

void PlaceText(TPlotTextRecord* t, int32_t left, int32_t top) {
  if (t == nullptr) return;
  t->TextRect.Left = ClampToInt16(left);
  t->TextRect.Top = ClampToInt16(top);
  t->TextRect.Right = kTextNotMeasured;
  t->TextRect.Bottom = kTextNotMeasured;
  t->SavedRect = t->TextRect;
}

std::string WithUnits(const std::string& text, const std::string& units) {
  return units.empty() ? text : text + "  [" + units + "]";
}

// The height on the screen of one line of bold plot text in face fontIndex
// at size: the plot draws its text on the screen with a cell of size pixels
// (MakeTextFont at scale 1), so the screen's font of that cell, measured,
// gives the line (ascent, descent and the leading between lines).
int32_t LegendLineHeight(int32_t fontIndex, int32_t size) {
  TFontRequest request;
  request.Face = "Arial";  // what the drawing takes for an unknown index
  FontNameByIndex(fontIndex, request.Face);
  request.Points = size;
  request.Height = -std::max(1, size);
  request.Weight = 700;
  FontFactory& fonts = Fonts();
  const FontHandle handle = fonts.CreateScreenFont(request);
  const TFontMetrics m = fonts.Metrics(handle);
  fonts.DeleteFont(handle);
  return m.Height + m.ExternalLeading;
}

}  // namespace

TLevelCheck CheckContourLevels(const TContourLevels& levels, bool bands, bool surface, Extended& suggested) {
  suggested = 0;
  if (!(levels.Interval > 0)) return TLevelCheck::BadInterval;
  if (surface) return TLevelCheck::Accepted;
  const Extended n = std::fabs(std::nearbyintl((levels.Max - levels.Min) / levels.Interval + 1));
  const int32_t limit = bands ? kMaxBandLevels : kMaxLineLevels;
  if (n <= limit) return TLevelCheck::Accepted;
  suggested = (levels.Max - levels.Min) / (limit - 1);
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleAutomatic, 4};
  SetMessageArg(1, AutomaticText(suggested, 4));
  ShowAlert(GetMessageText(kMsgIntervalTooSmall), kAlertWarningOk, true);
  return TLevelCheck::TooMany;
}

TContourPoint InterpolateEdge(const TContourVertex& a, const TContourVertex& b, Extended level) {
  Extended t = 0;
  if (a.V != b.V) {
    t = std::clamp((level - a.V) / (b.V - a.V), 0.0L, 1.0L);
  } else {
    t = b.V >= level ? 0 : 1;
  }
  return TContourPoint{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

int32_t ContourLevel(TPlotLineRecord& curve, const TXyzGrid& grid, int32_t gridSize, Extended level) {
  const int32_t n = gridSize;
  const size_t scratch = 2 * size_t(n + 1) * size_t(n + 1) + 1;
  std::vector<TContourPoint> points;
  try {
    points.reserve(scratch);
  } catch (const std::bad_alloc&) {
    SetCalcError(100);
    CoreState.MessageText = GetMessageText(kMsgOutOfMemory);
    curve.XValues.clear();
    curve.YValues.clear();
    curve.NPoints = 0;
    return 0;
  }
  auto vertex = [&](int32_t r, int32_t c) {
    return TContourVertex{NodeX(curve, r, n), NodeY(curve, c, n), grid[size_t(r)][size_t(c)]};
  };
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) {
      // Two triangles share the diagonal from (r, c) to (r + 1, c + 1).
      const TContourVertex triangles[2][3] = {{vertex(r, c), vertex(r + 1, c), vertex(r + 1, c + 1)},
                                              {vertex(r, c), vertex(r, c + 1), vertex(r + 1, c + 1)}};
      for (const auto& t : triangles) {
        TContourVertex v1 = t[0], v2 = t[1], v3 = t[2];
        if (v1.V > v2.V) std::swap(v1, v2);
        if (v1.V > v3.V) std::swap(v1, v3);
        if (v3.V < v2.V) std::swap(v2, v3);
        if (IsInfinityValue(v1.V) || IsInfinityValue(v2.V) || IsInfinityValue(v3.V)) continue;
        if (level > v3.V || level < v1.V) continue;
        if (points.size() + 1 >= scratch) continue;
        points.push_back(InterpolateEdge(v1, v3, level));
        points.push_back(level < v2.V ? InterpolateEdge(v1, v2, level) : InterpolateEdge(v2, v3, level));
      }
    }
  }
  curve.XValues.resize(points.size());
  curve.YValues.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    curve.XValues[i] = points[i].X;
    curve.YValues[i] = points[i].Y;
  }
  curve.NPoints = int16_t(points.size());
  return int32_t(points.size());
}

void AddContourLabel(int32_t plotNumber, const TPlotLineRecord& curve, int32_t points, Extended level,
                     const TXyzFrame& frame) {
  const int32_t m = points / 2;  // 1-based
  if (m < 1 || size_t(m) > curve.XValues.size()) return;
  const int16_t fontSize = ModelState.Preferences.PlotTextSize[1];
  TPlotTextRecord* t = NewText(plotNumber, AutomaticText(level, 3), 0, 0, ModelState.Preferences.PlotTextFont[1],
                               int16_t(fontSize - 1), 0, 0, 1);
  const Extended xm = curve.XValues[size_t(m - 1)];
  const Extended ym = curve.YValues[size_t(m - 1)];
  // Linear placement even on a logarithmic axis: the label only marks the line.
  const Extended left = std::nearbyintl((xm - curve.XMin) / (curve.XMax - curve.XMin) * (frame.Right - frame.Left));
  const Extended top = std::nearbyintl((ym - curve.YMin) / (curve.YMax - curve.YMin) * (frame.Top - frame.Bottom));
  if (!std::isfinite(left) || !std::isfinite(top)) return;
  PlaceText(t, int32_t(std::clamp<Extended>(left, -1e6L, 1e6L)) + frame.Left,
            int32_t(std::clamp<Extended>(top, -1e6L, 1e6L)) + frame.Bottom - (fontSize / 2 + 1));
}

int32_t TraceContourLines(int32_t plotNumber, TPlotLineRecord& first, const TXyzGrid& grid, int32_t gridSize,
                          const TContourLevels& levels, bool labels, const TXyzFrame& frame) {
  Extended level = levels.Min;
  int32_t count = 0;
  TPlotLineRecord* previous = nullptr;
  TPlotLineRecord* current = &first;
  for (int32_t guard = 0; level <= levels.Max && guard < kLevelLoopLimit; ++guard) {
    ++count;
    const int32_t points = ContourLevel(*current, grid, gridSize, level);
    current->CurveNumber = int16_t(count);
    if (points < 3) {
      // Too few to draw: the same curve takes the next level.
      --count;
      current->Next = nullptr;
    } else {
      if (labels) AddContourLabel(plotNumber, *current, points, level, frame);
      if (level + levels.Interval <= levels.Max) {
        auto next = std::make_unique<TPlotLineRecord>(*current);
        next->XValues.clear();
        next->YValues.clear();
        next->NPoints = 0;
        next->Next = nullptr;
        current->Next = next.release();
        previous = current;
        current = current->Next;
      }
    }
    level += levels.Interval;
  }
  if (current->NPoints < 3 && previous != nullptr) {
    previous->Next = nullptr;
    delete current;
  }
  return count;
}

void StoreBandGrid(TPlotLineRecord& curve, const TXyzGrid& grid, int32_t gridSize, const TContourLevels& levels) {
  const int32_t n = gridSize;
  const size_t m = size_t(n + 1) * size_t(n + 1) + 3;
  curve.XValues.assign(m, 0);
  curve.YValues.assign(m, 0);
  std::vector<Extended>& x = curve.XValues;
  std::vector<Extended>& y = curve.YValues;
  // Element k is [k - 1].
  x[0] = n;
  y[0] = n;
  x[1] = curve.XMin;
  y[1] = curve.YMin;
  x[2] = curve.XMax;
  y[2] = curve.YMax;
  y[3] = levels.Min;
  y[4] = levels.Max;
  y[5] = levels.Interval;
  for (int32_t r = 0; r <= n; ++r) {
    for (int32_t c = 0; c <= n; ++c) x[size_t(3 + r * (n + 1) + c)] = grid[size_t(r)][size_t(c)];
  }
  curve.NPoints = int16_t(m);
  curve.CurveKind = kColourBandsKind;
}

void StoreSurfaceGrid(TPlotLineRecord& curve, const TXyzGrid& grid, const TXyzGrid* colourGrid, int32_t gridSize,
                      const TContourLevels& levels, Extended colourMin, Extended colourMax) {
  const int32_t n = gridSize;
  curve.CurveNumber = 1;
  const size_t m = size_t(n + 1) * size_t(n + 1) + 20;
  curve.XValues.assign(m, 0);
  curve.YValues.assign(m, 0);
  std::vector<Extended>& x = curve.XValues;
  std::vector<Extended>& y = curve.YValues;
  x[0] = n;
  y[0] = n;
  x[1] = curve.XMin;
  y[1] = curve.YMin;
  x[2] = curve.XMax;
  y[2] = curve.YMax;
  x[3] = levels.Min;
  y[3] = levels.Max;
  x[4] = 0;
  y[4] = levels.Interval;
  // A new plot's view: the camera at (3, 4, 8), the height field unscaled
  // and sampled over -1..1 both ways.
  x[5] = 3;
  x[6] = 4;
  x[7] = 8;
  y[5] = 1;
  y[6] = 1;
  y[7] = 1;
  x[8] = -1;
  x[9] = 1;
  y[8] = -1;
  y[9] = 1;
  x[10] = colourMin;
  y[10] = colourMax;
  const Extended span = levels.Max - levels.Min;
  for (int32_t r = 0; r <= n; ++r) {
    for (int32_t c = 0; c <= n; ++c) {
      const size_t k = size_t(20 + r * (n + 1) + c);
      const Extended h = span != 0 ? (grid[size_t(r)][size_t(c)] - levels.Min) / span : 0;
      x[k] = h;
      y[k] = colourGrid != nullptr ? (*colourGrid)[size_t(r)][size_t(c)] : h;
    }
  }
  curve.NPoints = int16_t(m);
  curve.CurveKind = kSurfaceCurveKind;
}

void SetNewSurfaceView(TPlotAxesRecord& axes) {
  axes.BandLegend = 0;
  // X, Y, Z grid planes; lighting; perspective; axes; grid lines; colour.
  axes.View3DFlags = {1, 1, 1, 0, 0, 1, 0, 1};
}

void PlaceNewSurfaceFrame(TPlotRecord& plot) {
  constexpr int32_t kViewerWidth = 634;
  constexpr int32_t kViewerHeight = 384;
  const int16_t top = PlotsState.PlotTabStripHeight;
  plot.FrameLeft = 0;
  plot.FrameTop = top;
  plot.FrameRight = int16_t(kViewerWidth);
  plot.FrameBottom = int16_t(std::clamp<int32_t>(top + kViewerHeight, 0, INT16_MAX));
  plot.Axes.FrameRect = TSmallRect{plot.FrameLeft, plot.FrameTop, plot.FrameRight, plot.FrameBottom};
}

int32_t TickLabelWidth(const TPlotLineRecord& curve, Extended v) {
  const uint8_t style = curve.YStyle == kStyleFixed       ? kStyleFixed
                        : curve.YStyle == kStyleAutomatic ? kStyleAutomatic
                                                          : kStyleExponential;
  const std::string text = style == kStyleAutomatic
                               ? AutomaticText(v, std::max<int32_t>(curve.YDigits, 1))
                               : FormatValue(TDisplayFormat{style, curve.YDigits}, v);
  return int32_t(text.size()) * ModelState.ScreenCharWidth + 20;
}

void MakeXyzAxisTitles(int32_t plotNumber, TPlotLineRecord& curve, const TXyzTitles& titles,
                       const TXyzFrame& frame) {
  const TPreferencesRecord& p = ModelState.Preferences;
  const bool names = p.ShowSubscripts != 0;
  if (titles.Surface) {
    if (titles.TwoD) {
      // Coloured by its height: the colour source is z.
      curve.XName = "X";
      curve.YName = "Y";
      curve.ZName = "Z";
      curve.ColorName = "Z";
      curve.ZVariable = 1;
      curve.ColorSource = 1;
      return;
    }
    if (!titles.Legend) return;
    // The lines stand in the viewer's top left corner, which a new surface
    // plot places right below the tab strip (PlaceNewSurfaceFrame): text
    // above the strip would be pushed down onto it when drawn, the x and y
    // lines onto one another. Each line starts 15 pixels below the one
    // before, or its own font's height when that is taller.
    int32_t top = PlotsState.PlotTabStripHeight + 5;
    auto line = [&](const std::string& text, int axis) {
      const int32_t font = p.PlotTextFont[size_t(axis)];
      const int32_t size = p.PlotTextSize[size_t(axis)];
      TPlotTextRecord* t = NewText(plotNumber, text, 0, 0, font, size, 1, 0, 0);
      PlaceText(t, 10, top);
      top += std::max(15, LegendLineHeight(font, size));
    };
    line(WithUnits("x-axis: " + titles.MinX + " < " + FixedVarName(titles.XName, names) + " < " + titles.MaxX,
                   titles.XUnits), 1);
    line(WithUnits("y-axis: " + titles.MinY + " < " + FixedVarName(titles.YName, names) + " < " + titles.MaxY,
                   titles.YUnits), 2);
    line(WithUnits("z-axis: " + titles.MinZ + " < " + FixedVarName(titles.ZName, names) + " < " + titles.MaxZ,
                   titles.ZUnits), 2);
    if (titles.ColourDiffers) {
      line(WithUnits("color: " + AutomaticText(titles.ColourMin, 4) + " < " + FixedVarName(titles.ColourName, names) +
                         " < " + AutomaticText(titles.ColourMax, 4),
                     titles.ColourUnits), 2);
    }
    return;
  }
  const std::string xText = titles.TwoD ? "Column" : WithUnits(FixedVarName(titles.XName, names), titles.XUnits);
  const std::string yText = titles.TwoD ? "Row" : WithUnits(FixedVarName(titles.YName, names), titles.YUnits);
  TPlotTextRecord* x = NewText(plotNumber, xText, 0, 0, p.PlotTextFont[1], p.PlotTextSize[1], 1, 0, 0);
  PlaceText(x, (frame.Left + frame.Right + 1) / 2 - DisplayNameWidth(xText) / 2,
            frame.Bottom + ModelState.ScreenLineHeight * 6 / 5);
  TPlotTextRecord* y = NewText(plotNumber, yText, 1, 0, p.PlotTextFont[2], p.PlotTextSize[2], 1, 0, 0);
  const int32_t w = std::max(TickLabelWidth(curve, curve.YMax), TickLabelWidth(curve, curve.YMin));
  const int32_t left = std::max(curve.YAxis == 2 ? frame.Right + w - 5 : frame.Left - w - 5, 5);
  PlaceText(y, left, (frame.Top + frame.Bottom) / 2 - DisplayNameWidth(yText) / 2);
}

}  // namespace voq
