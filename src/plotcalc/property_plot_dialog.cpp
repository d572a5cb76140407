#include "plotcalc/property_plot_dialog.h"

#include <algorithm>
#include <memory>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "plotcalc/property_plot_axes.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/substance_factory.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Layout of each kind: the group-1 caption and unit kind, the group-2
// default request (0 none), caption and unit kind.
struct TKindLayout {
  const char* Caption1;
  int32_t Units1;
  int32_t Request2;
  const char* Caption2;
  int32_t Units2;
};
constexpr std::array<TKindLayout, 7> kLayouts = {{{"P =", 2, 15, "v=", -6},
                                                  {"P =", 2, 25, "s =", 5},
                                                  {"T =", 1, 35, "s=", 5},
                                                  {"T =", 1, 45, "s=", 5},
                                                  {"wb=", 1, 0, "v=", -6},
                                                  {"P =", 2, 0, "", 0},
                                                  {"P =", 2, 25, "s =", 5}}};

}  // namespace

int32_t SubAlpha(int32_t position) {
  const int32_t last = std::min<int32_t>(PropertiesState.SubstanceCount,
                                         static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()) - 1);
  for (int32_t row = 1; row <= last; ++row)
    if (PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].SortPosition == position) return row;
  return 0;
}

TPropPlotDlgModel::TPropPlotDlgModel()
    : ObjectFactory([](int32_t row) { return CreatePropertyObject(row); }) {}

int32_t TPropPlotDlgModel::SelectedRow() const {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int32_t>(FluidItems.size())) return 0;
  return FluidItems[static_cast<size_t>(ItemIndex)].second;
}

void TPropPlotDlgModel::FormActivate() {
  FluidItems.clear();
  for (int32_t n = 1; n <= PropertiesState.SubstanceCount; ++n) {
    const int32_t row = SubAlpha(n);
    if (row > 0) FluidItems.emplace_back(PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name, row);
  }
  const int32_t count = static_cast<int32_t>(FluidItems.size());
  ItemIndex = SessionState.PropertyPlotChoice >= 0 && SessionState.PropertyPlotChoice < count
                  ? SessionState.PropertyPlotChoice
                  : 0;
  if (count == 0) ItemIndex = -1;
  // The button of the last kind is checked (its click sets the kind); the
  // psychrometric kind has no button: the fluid sets it.
  if (SessionState.PropertyPlotKind != kPropertyPlotPsychrometric && SessionState.PropertyPlotKind <= kPropertyPlotTh)
    PlotKind = SessionState.PropertyPlotKind;
  ListBox1Click();
  if (SessionState.PropertyPlotChoice >= 0) {
    for (size_t i = 0; i < 6; ++i) {
      Checked1[i] = SessionState.PropertyPlotLineChecks[i];
      Texts1[i] = Checked1[i] ? SessionState.PropertyPlotLineTexts[i] : std::string();
      Checked2[i] = SessionState.PropertyPlotLineChecks[10 + i];
      Texts2[i] = Checked2[i] ? SessionState.PropertyPlotLineTexts[10 + i] : std::string();
    }
    FixReference();
  }
}

void TPropPlotDlgModel::FixReference() {
  const int32_t row = SelectedRow();
  if (row > 0 && PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Kind == -2) {
    ReferenceVisible = true;
    ReferenceItem = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].ReferenceState;
  } else {
    ReferenceVisible = false;
  }
}

void TPropPlotDlgModel::ListBox1Click() {
  PreviousIndex = ListIndex;
  ListIndex = ItemIndex;
  const int32_t row = SelectedRow();
  if (row <= 0) return;
  const int32_t k = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Kind;
  if (k == 1) {
    FluidClass = 1;
    if (PlotKind == kPropertyPlotPsychrometric || PlotKind == kPropertyPlotTh) PlotKind = kPropertyPlotTs;
    THBEnabled = false;
    QualityVisible = false;
    GroupBox2Visible = true;
  } else if (k == 3) {
    PlotKind = kPropertyPlotPsychrometric;
    FluidClass = 3;
    QualityVisible = true;
    QualityChecked = true;
    QualityCaption = "Show lines of constant rel. humidity";
    GroupBox2Visible = false;
  } else {
    // Real fluids; only the high-accuracy ones (negative kinds) have T-h.
    FluidClass = 2;
    THBEnabled = k < 0;
    if (PlotKind == kPropertyPlotTh && !THBEnabled) PlotKind = kPropertyPlotTs;
    if (PlotKind == kPropertyPlotPsychrometric) PlotKind = kPropertyPlotTs;
    QualityVisible = true;
    QualityChecked = SessionState.PropertyPlotQualityLines != 0;
    QualityCaption = "Show lines of constant quality";
    GroupBox2Visible = true;
  }

  CoreState.CalcErrorCode = 0;
  FixReference();
  CreateFailed = false;
  std::unique_ptr<TSubstanceBase> object(ObjectFactory ? ObjectFactory(row) : nullptr);
  if (CoreState.CalcErrorCode != 0 || object == nullptr) {
    CreateFailed = true;
    ThrottledBeep();
    return;
  }

  // Group-1 defaults (the psychrometric request also answers the
  // temperature range and the pressure in elements 8 to 10).
  for (size_t i = 0; i < 6; ++i) IsolineValues1[i] = static_cast<Extended>(i + 1) / 7;
  TPlotLinesRequest q;
  q.IsolineCount = IsolineCount1;
  q.IsolineValues = IsolineValues1;
  object->PlotLines(10 * (PlotKind + 1), q);
  IsolineCount1 = std::clamp<int32_t>(q.IsolineCount, 0, 6);
  IsolineValues1 = q.IsolineValues;

  const TKindLayout& layout = kLayouts[PlotKind <= kPropertyPlotTh ? PlotKind : 0];
  const bool psychrometric = PlotKind == kPropertyPlotPsychrometric;
  PlotTypeVisible = !psychrometric;
  PsychrometricVisible = psychrometric;
  if (psychrometric) GroupBox2Visible = true;
  if (PlotKind == kPropertyPlothS) {
    GroupBox2Visible = false;
    IsolineCount2 = 0;
  }
  Caption1 = layout.Caption1;
  Caption2 = layout.Caption2;
  const TDisplayFormat automatic{kStyleAutomatic, CoreState.DefaultDisplayFormat.Digits};
  auto fillGroup2 = [&] {
    for (int32_t j = 1; j <= 6; ++j) {
      const size_t at = static_cast<size_t>(j - 1);
      if (j <= IsolineCount2) {
        Texts2[at] = FormatValue(automatic, IsolineValues2[at]);
        Checked2[at] = true;
      } else {
        Texts2[at].clear();
        Checked2[at] = false;
      }
    }
  };
  if (layout.Request2 != 0) {
    Units2 = SUnits(layout.Units2);
    TPlotLinesRequest q2;
    q2.IsolineCount = 6;
    q2.IsolineValues = IsolineValues2;
    object->PlotLines(layout.Request2, q2);
    IsolineCount2 = std::clamp<int32_t>(q2.IsolineCount, 0, 6);
    IsolineValues2 = q2.IsolineValues;
    for (int32_t j = 0; j < IsolineCount2; ++j)
      IsolineValues2[static_cast<size_t>(j)] = RoundIsolineValue(2, IsolineValues2[static_cast<size_t>(j)]);
    fillGroup2();
  } else if (psychrometric) {
    PressureUnits = SUnits(2);
    const std::string t = SUnits(1);
    TempUnits = t.empty() ? t : t.substr(1);
    Units2 = SUnits(layout.Units2);
    const TDisplayFormat one{kStyleFixed, 1};
    TLowText = TrimBlanks(RealToStr(one, IsolineValues1[7]));
    THighText = TrimBlanks(RealToStr(one, IsolineValues1[8]));
    PressureText = TrimBlanks(RealToStr(one, IsolineValues1[9]));
    // Specific volumes around those of room air: 0.8 m3/kg or 13 ft3/lbm
    // upward, times the molar mass of air (29) on a molar basis.
    const bool english = ModelState.DocumentSettings.UnitSystem != 0;
    const Extended s = english ? 13 : 0.8L, d = english ? 0.5L : 0.025L;
    const Extended molar = ModelState.DocumentSettings.MolarBasis != 0 ? 29 : 1;
    IsolineCount2 = 6;
    for (int32_t j = 1; j <= 6; ++j) IsolineValues2[static_cast<size_t>(j - 1)] = (s + (j - 1) * d) * molar;
    fillGroup2();
  }
  object->Done();
  object.reset();

  Units1 = SUnits(layout.Units1);
  for (int32_t i = 1; i <= 6; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (i <= IsolineCount1) {
      const Extended v = IsolineValues1[at];
      const int32_t digits = v >= 100 ? 1 : v < -100 ? 3 : 2;
      IsolineValues1[at] = RoundIsolineValue(digits, v);
      Texts1[at] = FormatValue(automatic, IsolineValues1[at]);
      Checked1[at] = true;
    } else {
      Texts1[at].clear();
      Checked1[at] = false;
    }
  }
}

void TPropPlotDlgModel::KindClick(uint8_t kind) {
  if (kind == kPropertyPlotPsychrometric || kind > kPropertyPlotTh) return;
  if (kind == kPropertyPlotTh && !THBEnabled) return;
  if (kind == kPropertyPlotPh) GroupBox2Visible = true;
  PlotKind = kind;
  ListBox1Click();
}

void TPropPlotDlgModel::GroupBoxClick(int32_t group, int32_t mouseDownY) {
  if (mouseDownY > 10 || (group != 1 && group != 2)) return;
  std::array<bool, 6>& checked = group == 1 ? Checked1 : Checked2;
  const std::array<std::string, 6>& texts = group == 1 ? Texts1 : Texts2;
  size_t first = 6;
  for (size_t i = 0; i < 6 && first == 6; ++i)
    if (!Blank(texts[i])) first = i;
  if (first == 6) return;
  const bool s = checked[first];
  for (size_t i = 0; i < 6; ++i) checked[i] = Blank(texts[i]) ? false : !s;
  std::string& caption = group == 1 ? GroupBox1Caption : GroupBox2Caption;
  if (caption.size() >= 2) caption[1] = s ? ' ' : 'X';
}

void TPropPlotDlgModel::EditMouseDown(int32_t tag) {
  if (tag >= 1 && tag <= 6) Checked1[static_cast<size_t>(tag - 1)] = true;
  if (tag >= 11 && tag <= 16) Checked2[static_cast<size_t>(tag - 11)] = true;
}

void TPropPlotDlgModel::EditExit(int32_t tag) {
  if (tag >= 1 && tag <= 6 && Blank(Texts1[static_cast<size_t>(tag - 1)]))
    Checked1[static_cast<size_t>(tag - 1)] = false;
  if (tag >= 11 && tag <= 16 && Blank(Texts2[static_cast<size_t>(tag - 11)]))
    Checked2[static_cast<size_t>(tag - 11)] = false;
}

void TPropPlotDlgModel::doQualityBClick(bool checked) {
  QualityChecked = checked;
  SessionState.PropertyPlotQualityLines = checked ? 1 : 0;
}

TFluidInfoRequest TPropPlotDlgModel::FluidInfoClick() const {
  TFluidInfoRequest out;
  if (ListIndex < 0 || ListIndex > PropertiesState.SubstanceCount) return out;
  const int32_t row = SelectedRow();
  if (row <= 0) return out;
  const int32_t c = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].HelpContext;
  if (c > 0) out.HelpContext = c;
  else if (c < 0 && static_cast<int64_t>(PropertiesState.FluidDescriptions.size()) >= -static_cast<int64_t>(c))
    out.Text = PropertiesState.FluidDescriptions[static_cast<size_t>(-c - 1)];
  return out;
}

void TPropPlotDlgModel::ReferenceListChange(int32_t item) {
  const int32_t row = SelectedRow();
  if (row <= 0 || item < 0 || item > 3) return;
  // Compiled property calls carry the reference offsets of their fluid.
  ClearCompiledEquations();
  PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].ReferenceState = static_cast<uint8_t>(item);
  ReferenceItem = item;
  for (size_t i = 1; i <= 11; ++i) PropertiesState.EosStateCache[i] = 999;
  ListBox1Click();
}

TPropertyPlotChoices TPropPlotDlgModel::Choices() const {
  TPropertyPlotChoices c;
  c.ListIndex = ItemIndex;
  c.CatalogRow = SelectedRow();
  c.PlotKind = PlotKind;
  c.Checked1 = Checked1;
  c.Texts1 = Texts1;
  c.Checked2 = Checked2;
  c.Texts2 = Texts2;
  c.QualityChecked = QualityChecked;
  c.QualityVisible = QualityVisible;
  c.GroupBox2Visible = GroupBox2Visible;
  c.PressureText = PressureText;
  c.TLowText = TLowText;
  c.THighText = THighText;
  c.Mollier = MollierChecked;
  return c;
}

}  // namespace voq
