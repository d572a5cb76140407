#pragma once
// The Property Plot dialog's model ("Property Plot Information"): the fluid
// list in the catalogue's list order, the layout for an ideal gas, a real
// fluid or moist air, the default line values the fluid's substance object
// answers (rounded for display), the last plot's choices restored over
// them, the group-box captions that switch a whole group, the edits that
// check and uncheck their boxes, the fluid information and the reference
// state of a high-accuracy fluid. The Qt view (plotcalc/qt/prop_plot_dlg.h)
// draws these fields and forwards its input; OK hands Choices() to
// TPropertyPlotBuilder.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "plotcalc/property_plot.h"

namespace voq {

// The catalogue row whose list-order field (SortPosition) equals position,
// searched over rows 1..SubstanceCount in order; 0 when none.
int32_t SubAlpha(int32_t position);

// What the Fluid Info button asks of the view: a help topic (HelpContext
// > 0) or a description shown in an information alert (non-empty Text).
struct TFluidInfoRequest {
  int32_t HelpContext = 0;
  std::string Text;
};

class TPropPlotDlgModel {
 public:
  TPropPlotDlgModel();

  // Activation: the fluid list rebuilt, the last plot's fluid and kind
  // selected, the defaults loaded and the last plot's line choices laid
  // over them.
  void FormActivate();
  // The fluid list's selection changed (also from the kind buttons and the
  // reference state): layout and default values of the chosen fluid.
  void ListBox1Click();
  // A plot-kind button: 0 T-s, 1 T-v, 2 P-v, 3 P-h, 5 h-s, 6 T-h.
  void KindClick(uint8_t kind);
  // Clicks on a group box (group 1 or 2) whose mouse-down was at y
  // (client pixels): only the caption line (y <= 10) acts.
  void GroupBoxClick(int32_t group, int32_t mouseDownY);
  // An edit with tag 1..6 or 11..16 clicked: its box is checked; left
  // with a blank text: its box is unchecked.
  void EditMouseDown(int32_t tag);
  void EditExit(int32_t tag);
  void doQualityBClick(bool checked);
  TFluidInfoRequest FluidInfoClick() const;
  // A new item (0 DFT, 1 NBP, 2 ASH, 3 IIR) of the reference list: the
  // fluid's stored reference state, compiled equations and the state cache
  // forgotten, defaults reloaded.
  void ReferenceListChange(int32_t item);

  // The controls' state as the OK command reads it.
  TPropertyPlotChoices Choices() const;
  // The catalogue row of the selected fluid, 0 none.
  int32_t SelectedRow() const;

  // --- What the view shows -------------------------------------------------
  std::vector<std::pair<std::string, int32_t>> FluidItems;  // name, catalogue row
  int32_t ItemIndex = -1;
  uint8_t PlotKind = 0;
  int32_t FluidClass = 0;
  int32_t ListIndex = 0;
  int32_t PreviousIndex = 0;
  bool THBEnabled = true;
  bool PlotTypeVisible = true;  // the kind buttons and their group box
  bool QualityVisible = true;
  bool QualityChecked = true;
  std::string QualityCaption = "Show lines of constant quality";
  bool GroupBox2Visible = true;
  bool PsychrometricVisible = false;  // PressureGB, TemperatureGB, MollierCB
  bool MollierChecked = false;
  std::string PressureText, TLowText, THighText, PressureUnits, TempUnits;
  std::array<bool, 6> Checked1{}, Checked2{};
  std::array<std::string, 6> Texts1, Texts2;
  std::string Caption1, Caption2;  // the check boxes' caption of each group
  std::string Units1, Units2;      // the unit labels of each group
  std::string GroupBox1Caption = "[X] Include lines of ";
  std::string GroupBox2Caption = "[X] Include lines of ";
  bool ReferenceVisible = false;
  int32_t ReferenceItem = 0;
  // A substance that could not be made: the dialog kept its values.
  bool CreateFailed = false;

  // The dialog's fields of the default requests, [0..9] = elements 1..10.
  std::array<Extended, 10> IsolineValues1{};
  std::array<Extended, 10> IsolineValues2{};
  int32_t IsolineCount1 = 0;
  int32_t IsolineCount2 = 0;
  TPropertyObjectFactory ObjectFactory;

 private:
  void FixReference();
};

}  // namespace voq
