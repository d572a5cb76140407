#pragma once
// The Modify Axis dialog's engine half, free of Qt: one of the four scales
// of the shown plot (0 upper X, 1 lower X, 2 left Y, 3 right Y) loaded into
// fields, checked field by field, copied to the curves that share it,
// recorded as a macro line, and the text items and objects moved so that
// they keep their data coordinates when the scale changes.
//
// A scale's settings live in the curves: the lower X and left Y scales in
// the first curve, the upper X scale in the first later curve with XAxis 2,
// the right Y scale in the first later curve with YAxis 2. The display of
// the numbers (colour, style, font, size) and AutoScale are per scale in
// the axes block.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/plot_drawing.h"
#include "plots/plot_records.h"

namespace voq {

class MacroRecorder;

inline constexpr int32_t kModAxisHelpContext = 67;

// --- The scale mapping that keeps items at their data coordinates -----------

// The pixel of value on the X (axis 1) or Y (axis 2) scale min..max of
// frame: origin the frame's left (X) or bottom (Y), extent its width or
// -height; p = origin + round(extent (v - min) / (max - min)), in decimal
// logarithms on a log scale; limited to +-32600 (a fault gives 32600).
int32_t ScaleToPixel(const TPlotFrame& frame, bool logarithmic, int32_t axis, Extended value, Extended min,
                     Extended max);
// The inverse: min + (pixel - origin) (max - min) / extent, or
// 10^(log min + (log max - log min) (pixel - origin) / extent).
Extended PixelToScale(const TPlotFrame& frame, bool logarithmic, int32_t axis, int32_t pixel, Extended min,
                      Extended max);

// What the dialog shows and edits for one scale.
struct TModAxisFields {
  bool AutoScale = false;
  std::string Min, Max, Interval;
  bool MinModified = false;  // typed into since the scale was loaded
  bool MaxModified = false;
  bool Log = false;
  bool LogTicks = false;  // "Show ticks at 2,3..9"
  bool Grid = false;
  bool ZeroLine = false;
  bool MinorGrids = false;  // the panel reads "# Grids/Division", else "# Ticks/Division"
  std::string Minor;
  bool ShowScale = true;
  char StyleLetter = 'A';  // 'A' automatic, 'E' exponential, 'F' fixed decimal
  int32_t Digits = 0;
  int32_t Font = 0;
  std::string Size;
  int32_t Color = 0;
  bool Bold = false;
  bool Italic = false;
};

// The field a refusal gives the focus to.
enum class TModAxisField { None, Min, Max, Interval, Minor, Size };

class TModAxisModel {
 public:
  // Opening on the shown plot (PlotWorkingCopy): false when no plot with
  // curves is shown. The window's state is written back and the undo copy
  // of text items, objects, axes and curves renewed (Undo in the Plot
  // window reverts the whole dialog); the curves and per-scale settings
  // are backed up for Cancel. scale is the one loaded first.
  bool Open(int32_t scale = 1);
  ~TModAxisModel();

  // "Modify Axis for " and the plot's title, 96 characters in all.
  std::string Caption() const;
  bool UpperXEnabled() const { return upperXExists_; }
  bool RightYEnabled() const { return rightYExists_; }
  int32_t Scale() const { return scale_; }
  // The scale curve of scale, or nullptr when no curve carries it.
  TPlotLineRecord* ScaleCurve(int32_t scale) const;

  // Loads the chosen scale into the fields. False, fields untouched, with
  // a beep, when no curve carries that scale.
  bool SetDefaults();
  // Checks and stores the fields in order, stopping at the first refused
  // one (returned; None when all passed). recorder may be null; the macro
  // line is recorded only while it records.
  TModAxisField Apply(MacroRecorder* recorder);
  // A click on another scale: the shown one applied without recording,
  // then, when nothing was refused, the new one loaded.
  TModAxisField ChooseScale(int32_t scale);
  // OK: Apply; when nothing was refused the backup goes and the text items
  // and objects are moved to keep their data coordinates.
  TModAxisField Ok(MacroRecorder* recorder);
  // Cancel: the curves' scale fields and the per-scale settings back as
  // they were at opening; the Plot window's undo copy is cleared.
  void Cancel();

  // The small controls' rules.
  void LogClicked(bool log);
  void GridClicked(bool on);
  void MinorPanelClicked();
  void ShowScaleClicked(bool on);

  // What is shown: the linear scale's controls (hidden on a log scale and,
  // with the log controls, on a colour-band plot).
  bool ColourBandPlot() const;
  bool IntervalShown() const { return !fields.Log && !ColourBandPlot(); }
  bool LogTicksShown() const { return fields.Log && !ColourBandPlot(); }
  bool LinearLogShown() const { return !ColourBandPlot(); }
  bool MinorShown() const { return !fields.Log && !ColourBandPlot(); }
  bool MinorPanelEnabled() const { return fields.Grid; }
  std::string MinorCaption() const { return fields.MinorGrids ? "# Grids/Division" : "# Ticks/Division"; }
  bool RangeEnabled() const { return !fields.AutoScale; }
  bool DigitsEnabled() const { return fields.StyleLetter != 'A'; }

  // The last macro line Apply made (empty when none was recorded).
  const std::string& MacroLine() const { return macroLine_; }

  // Moves the text items whose top-left corner lies in the frame, and
  // every object by its start point, from the lower X and left Y scales at
  // opening to the first curve's scales now.
  void MapPlotText();
  void MapPlotObjects();

  TModAxisFields fields;
  // Set by an Apply that stored the scale: the document has changed.
  bool DocumentChanged = false;

 private:
  TModAxisField Refuse(TModAxisField field);
  void CopyToOtherCurves();
  bool MappedLog(int32_t axis) const;
  int32_t MapCoordinate(int32_t axis, int32_t pixel) const;
  void DeleteBackup();

  int32_t scale_ = 1;
  bool upperXExists_ = false;
  bool rightYExists_ = false;
  bool rightMirrorsLeft_ = false;
  std::array<int16_t, 4> colorBackup_{}, styleBackup_{}, fontBackup_{}, sizeBackup_{};
  std::array<uint8_t, 4> autoBackup_{};
  std::vector<TPlotLineRecord> curveBackup_;
  Extended openXMin_ = 0, openXMax_ = 0, openYMin_ = 0, openYMax_ = 0;
  std::string macroLine_;
  bool open_ = false;
};

// The macro name of palette colour index: "Black" for 0 and anything
// outside the palette.
std::string AxisMacroColorName(int32_t color);

}  // namespace voq
