#include "plots/surface_panel.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"

namespace voq {

namespace {

// Element e (counted from 1) of a value array, or nothing past its end.
const Extended* Element(const std::vector<Extended>& values, int64_t e) {
  if (e < 1 || e > static_cast<int64_t>(values.size())) return nullptr;
  return &values[static_cast<size_t>(e - 1)];
}

bool HasArrays(const TPlotLineRecord& curve) { return !curve.XValues.empty() && !curve.YValues.empty(); }

bool IsSurface(const TPlotAxesRecord& axes) {
  return axes.FirstCurve != nullptr && axes.FirstCurve->CurveKind == kSurfaceCurveKind;
}

// The grid size stored in element 1; negative or absurd sizes count as 0.
int64_t GridSize(const std::vector<Extended>& values) {
  const Extended n = values.empty() ? 0 : values[0];
  if (!(n >= 0) || n > 1e6) return 0;
  return std::llround(n);
}

}  // namespace

bool SurfaceHeight(const TPlotLineRecord& curve, uint8_t colorState, int32_t colorBar, float x, float y, float& z,
                   TColorVector& color) {
  if (!HasArrays(curve)) return false;
  const int64_t nx = GridSize(curve.XValues), ny = GridSize(curve.YValues);
  const int64_t i = std::clamp<int64_t>(std::llround((x / 2.0 + 0.5) * static_cast<double>(nx)), 0, nx);
  const int64_t j = std::clamp<int64_t>(std::llround((y / 2.0 + 0.5) * static_cast<double>(ny)), 0, ny);
  const int64_t k = 21 + i * (nx + 1) + j;
  const Extended* height = Element(curve.XValues, k);
  // A short array (a damaged document) leaves the sample as it was rather
  // than reading past the data.
  if (height == nullptr) return false;
  z = static_cast<float>(*height * 2 - 1);
  const Extended* shade = Element(curve.YValues, k);
  const double c = shade != nullptr ? static_cast<double>(*shade) : 0.0;
  const double half = kColorBarMax / 2.0;
  if (colorState == kUnchecked) {
    const float grey = static_cast<float>(colorBar) / kColorBarMax;
    color = {grey, grey, grey, 1};
  } else if (colorState == kGrayed) {
    const float grey = static_cast<float>(colorBar * c / half);
    color = {grey, grey, grey, 1};
  } else {
    const float red = static_cast<float>(colorBar * c / half);
    color = {red, 0, 1 - red, 1};
  }
  return true;
}

float ResolutionStep(int32_t position) { return static_cast<float>(position / 100.0 * -0.02 + 0.025); }

float ScaleFromPosition(int32_t position) { return static_cast<float>(std::pow(10.0, position / 10.0)); }

float FocalLengthFor(int32_t position, bool perspective) {
  return perspective ? static_cast<float>(position) : static_cast<float>(position / 10.0);
}

float FocalLengthUp(float focal) { return static_cast<float>(std::llround(focal * 105.0 / 100.0)); }
float FocalLengthDown(float focal) { return static_cast<float>(std::llround(focal * 100.0 / 105.0)); }

float ResizedFocalLength(float focal, int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight) {
  const double before = double(oldWidth) * oldWidth + double(oldHeight) * oldHeight;
  const double after = double(newWidth) * newWidth + double(newHeight) * newHeight;
  // A viewer that had no size yet (or has none now) gives no proportion.
  if (before <= 0 || after <= 0) return focal;
  return static_cast<float>(focal * std::sqrt(after / before));
}

TVector PresetCameraPosition(TCameraPreset preset) {
  switch (preset) {
    case TCameraPreset::Front:
      return {8.6f, 0, 1.008608f, 1};
    case TCameraPreset::Side:
      return {0.00029f, 0, 9.608f, 1};
    case TCameraPreset::Top:
      return {0, 8.608521f, 1.008608f, 1};
  }
  return {0, 0, 0, 1};
}

bool GridAxisRange(const TPlotLineRecord& curve, int axis, Extended& lo, Extended& hi) {
  const Extended* a = nullptr;
  const Extended* b = nullptr;
  switch (axis) {
    case 0:
      a = Element(curve.XValues, 2), b = Element(curve.XValues, 3);
      break;
    case 1:
      a = Element(curve.YValues, 2), b = Element(curve.YValues, 3);
      break;
    case 2:
      a = Element(curve.XValues, 4), b = Element(curve.YValues, 4);
      break;
    default:
      break;
  }
  if (a == nullptr || b == nullptr) return false;
  lo = *a;
  hi = *b;
  return true;
}

Extended GridValueFromPosition(int32_t position, Extended lo, Extended hi, bool logAxis) {
  const Extended v = Extended(position + kGridPositionMax) / (kGridPositionMax - kGridPositionMin) * (hi - lo) + lo;
  return logAxis ? std::pow(10.0L, v) : v;
}

std::optional<int32_t> GridPositionFromValue(Extended value, Extended lo, Extended hi, bool logAxis) {
  if (logAxis) {
    if (!(value > 0)) return std::nullopt;
    value = std::log10(value);
  }
  if (!(hi != lo) || !std::isfinite(value)) return std::nullopt;
  const Extended p = std::round((value - lo) / (hi - lo) * (kGridPositionMax - kGridPositionMin)) - kGridPositionMax;
  return static_cast<int32_t>(std::clamp<Extended>(p, kGridPositionMin, kGridPositionMax));
}

std::string PanelNumberText(Extended value) { return FormatValue(TDisplayFormat{kStyleAutomatic, 4}, value); }

Extended ScaleLimitShown(Extended samplingBound, Extended lo, Extended hi, bool isMax) {
  return isMax ? hi + (samplingBound - 1) / 2 * (hi - lo) : lo + (samplingBound + 1) / 2 * (hi - lo);
}

Extended SamplingBoundFromLimit(Extended value, Extended lo, Extended hi) {
  if (!(hi != lo)) return -1;
  return (value - lo) * 2 / (hi - lo) - 1;
}

Extended GridLimitShown(Extended samplingBound, Extended lo, Extended hi, bool isMax) {
  return isMax ? hi + (samplingBound - 1) * (hi - lo) : lo + (samplingBound + 1) * (hi - lo);
}

std::string SurfaceCoordinatesText(const TPlotLineRecord& curve, int32_t xPosition, int32_t yPosition, bool logX,
                                   bool logY) {
  if (!HasArrays(curve)) return {};
  const int64_t nx = GridSize(curve.XValues), ny = GridSize(curve.YValues);
  const double span = kGridPositionMax - kGridPositionMin;
  const int64_t i = std::llround((xPosition + kGridPositionMax) / span * static_cast<double>(nx));
  const int64_t j = std::llround((yPosition + kGridPositionMax) / span * static_cast<double>(ny));
  if (i < 0 || i > nx || j < 0 || j > ny) return {};
  const int64_t k = 21 + i * (nx + 1) + j;
  Extended xlo = 0, xhi = 0, ylo = 0, yhi = 0, zlo = 0, zhi = 0;
  const Extended* height = Element(curve.XValues, k);
  if (height == nullptr || !GridAxisRange(curve, 0, xlo, xhi) || !GridAxisRange(curve, 1, ylo, yhi) ||
      !GridAxisRange(curve, 2, zlo, zhi))
    return {};
  const Extended xv = GridValueFromPosition(xPosition, xlo, xhi, logX);
  const Extended yv = GridValueFromPosition(yPosition, ylo, yhi, logY);
  const Extended zv = (zhi - zlo) * *height + zlo;
  std::string text = "at " + curve.XName + "=" + PanelNumberText(xv) + " and " + curve.YName + "=" +
                     PanelNumberText(yv) + ",   " + curve.ZName + "=" + PanelNumberText(zv);
  if (curve.ColorName != curve.ZName) {
    const Extended* cmin = Element(curve.XValues, 11);
    const Extended* cmax = Element(curve.YValues, 11);
    const Extended* shade = Element(curve.YValues, k);
    if (cmin != nullptr && cmax != nullptr && shade != nullptr)
      text += " and  " + curve.ColorName + "=" + PanelNumberText((*cmax - *cmin) * *shade + *cmin);
  }
  return text;
}

void ApplyPanelToScene(const TSurfacePanelState& panel, TPlotScene& scene) {
  THeightField& field = *scene.HeightField1;
  field.SetShowAxes(panel.Axes != kUnchecked);
  scene.GLCamera1->ShowAxisLabels = panel.Axes == kChecked;
  scene.Viewer.Lighting = panel.Lighting;
  scene.GLCamera1->SetCameraStyle(panel.Perspective ? TGLCameraStyle::Perspective : TGLCameraStyle::Orthogonal);
  scene.GLCamera1->SetFocalLength(FocalLengthFor(panel.FocalLength, panel.Perspective));
  const float step = ResolutionStep(panel.Resolution);
  field.XSamplingScale.SetStep(step);
  field.YSamplingScale.SetStep(step);
  field.Material.FrontProperties.Diffuse.SetComponent(0, static_cast<float>(panel.ColorBar / 100.0));
  field.XGridLines = panel.XGridLines;
  field.YGridLines = panel.YGridLines;
  TXYZGrid* planes[3] = {scene.YZGrid, scene.XZGrid, scene.XYGrid};
  for (int a = 0; a < 3; ++a) planes[a]->SetVisible(panel.GridPlane[size_t(a)]);
  const float max = kGridPositionMax;
  scene.YZGrid->XSamplingScale.SetOrigin(float(panel.GridPosition[0]) / max);
  scene.XZGrid->YSamplingScale.SetOrigin(float(panel.GridPosition[1]) / max);
  scene.XYGrid->ZSamplingScale.SetOrigin(float(panel.GridPosition[2]) / max);
}

void RebuildSurface(THeightField& field) {
  const float step = field.XSamplingScale.Step;
  field.XSamplingScale.SetStep(step * 0.95f);
  field.XSamplingScale.SetStep(field.XSamplingScale.Step * 20.0f / 19.0f);
}

void WriteSurfaceView(const TPlotScene& scene, const TSurfacePanelState& panel, TPlotAxesRecord& axes) {
  if (!IsSurface(axes)) return;
  const THeightField& field = *scene.HeightField1;
  const TVector& camera = scene.GLCamera1->Position.Coords;
  const TVector& scale = field.Scale.Coords;
  TSurfaceViewState s;
  s.CameraX = camera[0], s.CameraY = camera[1], s.CameraZ = camera[2];
  s.XSampleMin = field.XSamplingScale.Min, s.XSampleMax = field.XSamplingScale.Max;
  s.ScaleX = scale[0], s.ScaleY = scale[1], s.ScaleZ = scale[2];
  s.YSampleMin = field.YSamplingScale.Min, s.YSampleMax = field.YSamplingScale.Max;
  SetSurfaceViewState(*axes.FirstCurve, s);
  auto& f = axes.View3DFlags;
  for (size_t a = 0; a < 3; ++a) f[a] = panel.GridPlane[a] ? 1 : 0;
  f[3] = panel.Lighting ? 1 : 0;
  f[4] = panel.Perspective ? 1 : 0;
  f[5] = panel.Axes;
  f[6] = static_cast<uint8_t>((panel.XGridLines ? 1 : 0) | (panel.YGridLines ? 2 : 0));
  f[7] = panel.Color;
  axes.View3DPositions = {panel.GridPosition[0], panel.GridPosition[1], panel.GridPosition[2],
                          panel.FocalLength,     panel.Resolution,      panel.ColorBar};
}

bool ReadSurfaceView(const TPlotAxesRecord& axes, TPlotScene& scene, TSurfacePanelState& panel) {
  if (!IsSurface(axes)) return false;
  TSurfaceViewState s;
  const bool camera = GetSurfaceViewState(*axes.FirstCurve, s);
  if (camera) {
    THeightField& field = *scene.HeightField1;
    scene.GLCamera1->SetPosition({float(s.CameraX), float(s.CameraY), float(s.CameraZ), 1});
    // A plot made before any write-back holds zero scales: keep the unit
    // scale rather than flattening the surface to nothing.
    if (s.ScaleX != 0 && s.ScaleY != 0 && s.ScaleZ != 0)
      field.SetScale({float(s.ScaleX), float(s.ScaleY), float(s.ScaleZ), 0});
    if (s.XSampleMin < s.XSampleMax) {
      field.XSamplingScale.SetMin(float(s.XSampleMin));
      field.XSamplingScale.SetMax(float(s.XSampleMax));
    }
    if (s.YSampleMin < s.YSampleMax) {
      field.YSamplingScale.SetMin(float(s.YSampleMin));
      field.YSamplingScale.SetMax(float(s.YSampleMax));
    }
  }
  const auto& f = axes.View3DFlags;
  const auto& p = axes.View3DPositions;
  // A new surface plot has its flags set but its positions still zero; a
  // block that was never written keeps the panel's defaults (a focal-length
  // position of 0 is outside its track bar, so no write-back gives it).
  const bool flagsWritten = std::any_of(f.begin(), f.end(), [](uint8_t b) { return b != 0; });
  const bool positionsWritten = std::any_of(p.begin(), p.end(), [](int32_t v) { return v != 0; });
  if (flagsWritten) {
    for (size_t a = 0; a < 3; ++a) panel.GridPlane[a] = f[a] != 0;
    panel.Lighting = f[3] != 0;
    panel.Perspective = f[4] != 0;
    panel.Axes = f[5] <= kGrayed ? f[5] : uint8_t(kChecked);
    panel.XGridLines = (f[6] & 1) != 0;
    panel.YGridLines = (f[6] & 2) != 0;
    panel.Color = f[7] <= kGrayed ? f[7] : uint8_t(kChecked);
  }
  if (positionsWritten) {
    for (size_t a = 0; a < 3; ++a) panel.GridPosition[a] = std::clamp(p[a], kGridPositionMin, kGridPositionMax);
    panel.FocalLength = std::clamp(p[3], kFocalLengthMin, kFocalLengthMax);
    panel.Resolution = std::clamp(p[4], 0, kResolutionMax);
    panel.ColorBar = std::clamp(p[5], 0, kColorBarMax);
  }
  return camera;
}

}  // namespace voq
