#pragma once
// The Qt-free half of the 3-D surface panel of the Plot window: the height
// handler that maps the plot data onto the normalised square, the track-bar
// formulas, the camera presets, the grid-plane value fields, the limit
// dialogs' conversions, the coordinate read-out text, and the panel state
// written into and read back from the plot (its surface curve's value
// arrays and the axes block).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "plots/plot_records.h"
#include "view3d/plot_scene.h"

namespace voq {

// A three-state check box: 0 unchecked, 1 checked, 2 grayed (stored so).
enum TCheckState : uint8_t { kUnchecked = 0, kChecked = 1, kGrayed = 2 };

// Track-bar ranges of the panel.
inline constexpr int32_t kGridPositionMin = -500, kGridPositionMax = 500;
inline constexpr int32_t kScaleMin = -10, kScaleMax = 10;
inline constexpr int32_t kFocalLengthMin = 10, kFocalLengthMax = 500;
inline constexpr int32_t kResolutionMax = 100;
inline constexpr int32_t kColorBarMax = 1000;

// Every control of the panel whose state belongs to the plot.
struct TSurfacePanelState {
  uint8_t Axes = kChecked;
  uint8_t Color = kChecked;
  bool Perspective = false;
  bool Lighting = true;
  bool XGridLines = true, YGridLines = true;
  std::array<bool, 3> GridPlane{true, true, true};        // X, Y, Z planes shown
  std::array<int32_t, 3> GridPosition{0, 0, 0};           // -500..500
  int32_t FocalLength = 100;                              // 10..500
  int32_t Resolution = 60;                                // 0..100
  int32_t ColorBar = 500;                                 // 0..1000
  bool operator==(const TSurfacePanelState&) const = default;
};

// The height handler: false (z and colour untouched) without both value
// arrays; otherwise z from the grid node nearest (x, y) in -1..1 and the
// colour by the "Color" check box and the colour bar.
bool SurfaceHeight(const TPlotLineRecord& curve, uint8_t colorState, int32_t colorBar, float x, float y, float& z,
                   TColorVector& color);

// Sampling step of the surface for a Resolution position.
float ResolutionStep(int32_t position);
// Scale of the surface along one axis for a scale track-bar position.
float ScaleFromPosition(int32_t position);
// Focal length for the focal-length track bar and the camera style.
float FocalLengthFor(int32_t position, bool perspective);
// 3-D zoom on the Up and Down keys.
float FocalLengthUp(float focal);
float FocalLengthDown(float focal);
// The focal length kept in proportion to the viewer's diagonal on resize.
float ResizedFocalLength(float focal, int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight);

// The three camera presets (single-precision positions).
enum class TCameraPreset : uint8_t { Front, Side, Top };
TVector PresetCameraPosition(TCameraPreset preset);

// The data range of grid axis 0 (x), 1 (y) or 2 (z): x X[2]..X[3], y
// Y[2]..Y[3], z X[4]..Y[4]; false without the arrays.
bool GridAxisRange(const TPlotLineRecord& curve, int axis, Extended& lo, Extended& hi);
// The value a grid-position track bar stands for (10^v on a log axis).
Extended GridValueFromPosition(int32_t position, Extended lo, Extended hi, bool logAxis);
// The track-bar position of a typed value: nothing for a value a log axis
// cannot take or a range of zero width.
std::optional<int32_t> GridPositionFromValue(Extended value, Extended lo, Extended hi, bool logAxis);
// The text of a value field: 4 significant digits, automatic style.
std::string PanelNumberText(Extended value);

// The limit dialogs. Scale: the shown Min and Max of a sampling range and
// the sampling bound back from a value; grid: the plane's shown range.
Extended ScaleLimitShown(Extended samplingBound, Extended lo, Extended hi, bool isMax);
Extended SamplingBoundFromLimit(Extended value, Extended lo, Extended hi);
Extended GridLimitShown(Extended samplingBound, Extended lo, Extended hi, bool isMax);

// The coordinate read-out of the two grid planes' crossing; empty when a
// position falls outside the grid or the arrays are missing.
std::string SurfaceCoordinatesText(const TPlotLineRecord& curve, int32_t xPosition, int32_t yPosition, bool logX,
                                   bool logY);

// The panel's controls applied to the scene (the handlers' effects, without
// the surface rebuild).
void ApplyPanelToScene(const TSurfacePanelState& panel, TPlotScene& scene);
// The height field made to resample: step x 0.95, then x 20/19.
void RebuildSurface(THeightField& field);

// The write-back: camera, scales and sampling ranges into elements 6 to 10
// of the surface curve; the panel into View3DFlags and View3DPositions.
void WriteSurfaceView(const TPlotScene& scene, const TSurfacePanelState& panel, TPlotAxesRecord& axes);
// The read-back on a tab change: the camera state only when the first curve
// is a surface with its arrays; the panel's flags and its positions from the
// axes block, each unless never written (all zero): the panel keeps its
// defaults for that half.
bool ReadSurfaceView(const TPlotAxesRecord& axes, TPlotScene& scene, TSurfacePanelState& panel);

}  // namespace voq
