#pragma once
// The construction of a property plot (T-s, T-v, P-v, P-h, h-s and T-h
// charts of one substance) behind the Property Plot dialog's OK button:
// the saturation dome, up to six lines of a first constant property
// (group 1), lines of constant quality, up to six lines of a second
// constant property (group 2), their value labels, the axis titles and the
// title, as one new plot of the Plot window, and the macro line that
// repeats it.
//
// The dialog computes no thermodynamics: every curve is the answer of the
// fluid's substance object to a numbered PlotLines request (base B = 10 for
// T-s, 20 T-v, 30 P-v, 40 P-h, 60 h-s, 70 T-h; B+1 and B+2 the saturated
// liquid and vapour, B+3 a group-1 line, B+4 a quality line, B+6 a group-2
// line). Each curve carries -(B + k) as its TableKind.
//
// The dialog's view fills a TPropertyPlotChoices from its controls and runs
// TPropertyPlotBuilder::OKBtnClick; this file knows no widget.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/extended.h"
#include "model/substance_base.h"
#include "plots/plot_records.h"

namespace voq {

class MacroRecorder;

// What the Property Plot dialog's controls hold when OK is pressed.
struct TPropertyPlotChoices {
  int32_t ListIndex = 0;   // the fluid's index in the dialog's list
  int32_t CatalogRow = 0;  // its row of SubstanceCatalog
  uint8_t PlotKind = 0;    // TPropertyPlotKind
  // Group 1 (boxes 1..6 at [0..5]) and group 2 (boxes 11..16 at [0..5]):
  // the check boxes and the texts of their edits (Windows-1252 bytes).
  std::array<bool, 6> Checked1{};
  std::array<std::string, 6> Texts1;
  std::array<bool, 6> Checked2{};
  std::array<std::string, 6> Texts2;
  // The quality check box: checked, and visible (hidden for ideal gases).
  bool QualityChecked = true;
  bool QualityVisible = true;
  // The group-2 box is visible (never on an h-s chart).
  bool GroupBox2Visible = true;
  // A macro runs the command: a value that does not parse ends it without
  // focus or beep.
  bool MacroPlaying = false;
  // The psychrometric chart's pressure and dry-bulb range edits, and its
  // Mollier format (humidity ratio across, temperature up).
  std::string PressureText, TLowText, THighText;
  bool Mollier = false;
};

// The tags of the psychrometric chart's edits in RejectedTag.
inline constexpr int32_t kPressureEditTag = 100;
inline constexpr int32_t kTLowEditTag = 101;
inline constexpr int32_t kTHighEditTag = 102;

// What the command did.
struct TPropertyPlotOutcome {
  // The plot was made: the dialog closes with OK.
  bool Made = false;
  // The control tag of a refused edit (1..6 group 1, 11..16 group 2) whose
  // edit takes the focus with its text selected; 0 none.
  int32_t RejectedTag = 0;
  // The new plot's number, 0 none.
  int32_t PlotNumber = 0;
};

// The label anchor of one line in data units: (X1, Y1) the anchor, (X2, Y2)
// the direction point (kNoLabelAnchor / kVerticalLabel of
// plotcalc/property_plot_axes.h).
struct TPropertyLabelAnchor {
  Extended X1 = 9999, Y1 = 9999, X2 = 9999, Y2 = 9999;
};

// Rounds a group-2 line value to Digits + 1 leading digits (a value of 1 or
// more) or Digits digits (below 1), values above 20 to a multiple of 5:
// (2, 123.4) is 125, (2, 0.8234) is 0.82; 0 stays 0.
Extended RoundIsolineValue(int32_t digits, Extended x);

// The substance object of a catalogue row; the command frees it (Done,
// then delete). Tests give a fake fluid here.
using TPropertyObjectFactory = std::function<TSubstanceBase*(int32_t catalogRow)>;

// The dialog's fields that the command works in, and the command. One
// builder lives as long as one opening of the dialog.
class TPropertyPlotBuilder {
 public:
  TPropertyPlotBuilder();

  // OK: builds the plot from the choices. Checked2 loses a P-h line that
  // gave fewer than 3 points (its box is unchecked). recorder: the macro
  // recorder (nullptr: none). showPlot: brings the Plot window up on the
  // new plot (its tabs follow PlotList); may be empty.
  TPropertyPlotOutcome OKBtnClick(TPropertyPlotChoices& choices, MacroRecorder* recorder = nullptr,
                                  const std::function<void(int32_t)>& showPlot = {});

  // Fills IsolineValues2, IsolineBoxes2 and IsolineCount2 from the checked
  // group-2 boxes whose text is not blank. False, with the refused box's
  // tag in rejectedTag, at a text that does not parse (no further boxes
  // read).
  bool ReadIsolineValues2(const TPropertyPlotChoices& choices, int32_t& rejectedTag);

  // One curve from the last PlotLines answer: starts the new plot with it
  // (addToPlot false) or appends it to the plot being built.
  void AddPropertyPlotLine(int32_t code, bool addToPlot, int16_t lineType, double value, int16_t color,
                           uint8_t splineFit, TPlotLineRecord*& curve);

  // The macro line of the last plot made ("PropPlot R134a TS 2 100 500 0 ").
  const std::string& MacroLine() const { return macroLine_; }

  // The dialog's fields, [0..9] holding elements 1..10.
  std::array<Extended, 10> IsolineValues1{};
  std::array<Extended, 10> QualityValues{};
  std::array<Extended, 10> IsolineValues2{};
  int32_t ListIndex = 0;
  int32_t FluidClass = 0;  // 1 ideal gas, 2 real fluid, 3 moist air
  int32_t QualityLineCount = 0;
  int32_t IsolineCount2 = 0;
  std::array<int32_t, 6> IsolineBoxes2{};  // box (1..6) of the k-th value read, at [k-1]
  TPlotRecord* NewPlot = nullptr;
  uint8_t PlotKind = 0;
  std::array<TPropertyLabelAnchor, 6> Anchors1;
  std::array<TPropertyLabelAnchor, 6> QualityAnchors;
  std::array<TPropertyLabelAnchor, 6> Anchors2;
  // Where the substance objects come from; CreatePropertyObject unless a
  // test sets another.
  TPropertyObjectFactory ObjectFactory;

 private:
  // The psychrometric chart's command (moist air): saturation, volume,
  // wet-bulb and relative-humidity lines at one pressure.
  TPropertyPlotOutcome PsychrometricClick(TPropertyPlotChoices& choices, MacroRecorder* recorder,
                                          const std::function<void(int32_t)>& showPlot);
  void GroupOneAnchor(int32_t i, bool idealGas);
  void GroupTwoAnchor(int32_t j);

  int32_t catalogRow_ = 0;
  TPlotLinesRequest answer_;       // the last PlotLines answer
  TPlotLineRecord template_;       // the curve template of one command
  std::string macroLine_;
};

}  // namespace voq
