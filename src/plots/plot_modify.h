#pragma once
// The Modify Plot dialog's engine half (TModPlot): the curve list by
// description, the settings of the focused curve, Apply and OK with the
// frame size checks, Delete with the legend items renumbered, Exchange X
// and Y, the copy of changed looks to the other selected curves, and Cancel
// that restores the plot as it was at opening. It works on the Plot
// window's working copy; the undo copy made at opening is what Cancel
// restores and what the window's Undo reverts to after OK.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/plot_data_edit.h"
#include "plots/plot_records.h"

namespace voq {

class MacroRecorder;

// Whether a spline may be drawn through the curve: at least 3 points and X
// strictly monotonic in the direction of its first two values.
bool CanSmoothIt(const TPlotLineRecord& curve);

// One scale as the dialog keeps it while open.
struct TModPlotScale {
  Extended Min = 0;
  Extended Max = 0;
  Extended Interval = 0;
  int16_t Digits = 0;
  uint8_t Style = 0;
};

// What the controls show and what Apply reads.
struct TModPlotControls {
  // The focused curve.
  int16_t LineType = 1;
  int16_t Color = 0;
  int16_t Symbol = 0;
  int16_t SymbolSize = 6;
  int16_t SymbolStep = 1;
  int16_t SymbolStepMax = 1;  // "Show every" stops below the point count
  bool Smooth = false;
  bool SmoothEnabled = false;
  bool AutoUpdate = false;
  bool AutoUpdateEnabled = false;
  bool DataEnabled = false;
  int16_t XAxis = 1;
  int16_t YAxis = 1;
  bool X1Enabled = false, X2Enabled = false, Y1Enabled = false, Y2Enabled = false;
  bool XErrorBars = false, YErrorBars = false;
  bool XErrorBarsEnabled = false, YErrorBarsEnabled = false;
  bool PlotLineShown = true;     // hidden for colour bands
  bool IncludeLegendShown = false;
  bool IncludeLegend = false;
  // The plot.
  std::string Title;
  std::string Width;   // "6.00" inches or "15.2" centimetres
  std::string Height;
  int16_t BorderColor = 0;
  bool ThickBorder = false;
  int16_t GridColor = 0;
  int16_t GridLineType = 0;  // 0 solid, 1 dotted
  int16_t MajorTickSize = 0;
  int16_t MinorTickSize = 0;
  bool WhiteBackground = false;
  bool ExchangeShown = false;
  bool ExchangeXY = false;
};

// kDataMissing: applied, but a pending relink found its columns gone (482):
// the dialog stays open.
enum class TModPlotApply { kApplied, kWidthRefused, kHeightRefused, kNothing, kDataMissing };

// What OK did.
struct TModPlotOk {
  TModPlotApply Apply = TModPlotApply::kNothing;
  bool Closed = false;          // the dialog may close
  bool PlotDisposed = false;    // every curve was deleted
  bool NoPlotLeft = false;      // and it was the only plot: the window closes
  std::string MacroLine;        // recorded, or empty
};

class TModPlotModel {
 public:
  // The dialog's opening on the shown plot: false, nothing done, when no
  // plot is shown. english: unit labels "in", else "cm".
  bool Open(bool english);
  ~TModPlotModel();

  // --- What the view shows -----------------------------------------------------
  std::string Caption;                 // "Modify Plot 2: name"
  std::string UnitLabel;               // "in" or "cm"
  std::vector<std::string> Items;      // the curve list
  std::vector<bool> Selected;          // per item
  int32_t FocusedItem = -1;            // 0-based
  TModPlotControls Controls;
  bool HasX2 = false, HasY2 = false;
  std::array<TModPlotScale, 4> Scales{};  // lower X, upper X, left Y, right Y
  TPlotLineRecord* Current = nullptr;

  // --- Steps -------------------------------------------------------------------
  void LoadX2Scale();
  void LoadY2Scale();
  void FillPlotLineList();
  // The focused curve's settings into Controls (plot-wide fields too).
  void SetPlotLineInfo();
  // A click in the list: focused item and selection; shows the focused curve.
  void SelectItems(int32_t focused, const std::vector<bool>& selected);
  int32_t SelectedCount() const;
  // Deletes the selected curves (kept until OK), renumbering the legend items.
  void DeleteClick();
  void CheckX2Y2Scales();
  // Apply: the controls into the focused curve and the plot.
  TModPlotApply ApplyChanges();
  void ExchangeXY();
  // The curves in chain order.
  std::vector<TPlotLineRecord*> Curves() const;

  // The Data button: the link the dialog starts from for the focused curve
  // (rowBase and tableNumber as the table windows give them).
  THotWireLink DataDialogLink(int32_t rowBase, int32_t tableNumber) const;
  // The Data dialog closed with OK: the focused curve takes the new link,
  // and with several curves selected, every other selected curve of the
  // same table takes the rows and is re-read at once.
  void DataDialogOk(const THotWireLink& link);
  // Relinks waiting for Apply, undone by Cancel.
  TPlotDataEdits DataEdits;

  TModPlotOk OkBtnClick(MacroRecorder* recorder);
  void CancelBtnClick();

 private:
  void CopyToSelectedLines(const TPlotLineRecord& before);
  void FreeRemoved();
  TPlotLineRecord* removed_ = nullptr;
  bool open_ = false;
  bool english_ = true;
};

}  // namespace voq
