// The Property Plot dialog's model: the fluid list in the catalogue's list
// order, the layouts of ideal gases, real fluids and moist air, the default
// line values as the substance answers them and as they are shown, the last
// plot restored on reopening, the group captions that switch a group, the
// edits, the fluid information and the reference state.
#include "plotcalc/property_plot_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

// A fluid whose group-1 default request answers the given values, and
// whose group-2 requests answer 0.8234, 123.4 and 7.777; it notes every
// request.
class DefaultsFluid : public TSubstanceBase {
 public:
  DefaultsFluid(std::vector<Extended> values, std::vector<int32_t>& requests)
      : values_(std::move(values)), requests_(requests) {}
  void PlotLines(int32_t request, TPlotLinesRequest& q) override {
    requests_.push_back(request);
    if (request % 10 == 0) {
      q.IsolineCount = static_cast<int32_t>(values_.size());
      for (size_t k = 0; k < values_.size(); ++k) q.IsolineValues[k] = values_[k];
    } else if (request % 10 == 5) {
      q.IsolineCount = 3;
      q.IsolineValues[0] = 0.8234L;
      q.IsolineValues[1] = 123.4L;
      q.IsolineValues[2] = 7.777L;
    }
  }

 private:
  std::vector<Extended> values_;
  std::vector<int32_t>& requests_;
};

class PropPlotDlgModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    SessionState.PropertyPlotChoice = -1;
    SessionState.PropertyPlotKind = 0;
    SessionState.PropertyPlotQualityLines = 1;
  }
  void UseDefaults(std::vector<Extended> values) {
    model_.ObjectFactory = [this, values](int32_t) { return new DefaultsFluid(values, requests_); };
  }
  // The list position of a fluid in the model's list.
  int32_t ItemOf(const std::string& name) const {
    for (size_t k = 0; k < model_.FluidItems.size(); ++k)
      if (model_.FluidItems[k].first == name) return static_cast<int32_t>(k);
    return -1;
  }
  void Choose(const std::string& name) {
    model_.ItemIndex = ItemOf(name);
    ASSERT_GE(model_.ItemIndex, 0) << name;
    model_.ListBox1Click();
  }

  TPropPlotDlgModel model_;
  std::vector<int32_t> requests_;
};

TEST_F(PropPlotDlgModelTest, FluidListFollowsTheCatalogueListOrder) {
  model_.FormActivate();
  ASSERT_EQ(static_cast<int32_t>(model_.FluidItems.size()), PropertiesState.SubstanceCount);
  for (size_t k = 0; k < model_.FluidItems.size(); ++k) {
    const int32_t row = model_.FluidItems[k].second;
    EXPECT_EQ(PropertiesState.SubstanceCatalog[size_t(row)].SortPosition, static_cast<int32_t>(k + 1));
    EXPECT_EQ(SubAlpha(static_cast<int32_t>(k + 1)), row);
  }
  // Alphabetical by upper-case name: "Air" before "AirH2O" before "Steam".
  EXPECT_LT(ItemOf("Air"), ItemOf("AirH2O"));
  EXPECT_LT(ItemOf("AirH2O"), ItemOf("Steam"));
  EXPECT_EQ(SubAlpha(0), 0);
  EXPECT_EQ(SubAlpha(PropertiesState.SubstanceCount + 1), 0);
}

// Which kind survives a change of fluid, and what the kind buttons and the
// quality box then show.
TEST_F(PropPlotDlgModelTest, FluidClassDecidesKindsAndBoxes) {
  struct Case {
    const char* fluid;
    uint8_t kindBefore;
    uint8_t kindAfter;
    bool thEnabled, qualityVisible, kindButtons, psychrometricBoxes, group2;
    const char* qualityCaption;
  };
  const Case cases[] = {
      // An ideal gas has neither T-h nor a psychrometric chart nor quality.
      {"Air", kPropertyPlotTh, kPropertyPlotTs, false, false, true, false, true, nullptr},
      {"Air", kPropertyPlotPsychrometric, kPropertyPlotTs, false, false, true, false, true, nullptr},
      {"Air", kPropertyPlotPh, kPropertyPlotPh, false, false, true, false, true, nullptr},
      // Catalogue kind 2 (Steam) has no T-h; a high-accuracy fluid has.
      {"Steam", kPropertyPlotTh, kPropertyPlotTs, false, true, true, false, true, "Show lines of constant quality"},
      {"Steam", kPropertyPlotPsychrometric, kPropertyPlotTs, false, true, true, false, true,
       "Show lines of constant quality"},
      {"R134a", kPropertyPlotTh, kPropertyPlotTh, true, true, true, false, true, "Show lines of constant quality"},
      // h-s has no second group.
      {"R134a", kPropertyPlothS, kPropertyPlothS, true, true, true, false, false, "Show lines of constant quality"},
      // Moist air: the psychrometric chart only.
      {"AirH2O", kPropertyPlotTs, kPropertyPlotPsychrometric, true, true, false, true, true,
       "Show lines of constant rel. humidity"},
  };
  model_.FormActivate();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " from kind " + std::to_string(c.kindBefore));
    model_.PlotKind = c.kindBefore;
    Choose(c.fluid);
    EXPECT_EQ(model_.PlotKind, c.kindAfter);
    EXPECT_EQ(model_.THBEnabled, c.thEnabled);
    EXPECT_EQ(model_.QualityVisible, c.qualityVisible);
    EXPECT_EQ(model_.PlotTypeVisible, c.kindButtons);
    EXPECT_EQ(model_.PsychrometricVisible, c.psychrometricBoxes);
    EXPECT_EQ(model_.GroupBox2Visible, c.group2);
    if (c.qualityCaption != nullptr) {
      EXPECT_EQ(model_.QualityCaption, c.qualityCaption);
    }
    EXPECT_FALSE(model_.CreateFailed);
  }
}

TEST_F(PropPlotDlgModelTest, MoistAirShowsPressureRangeAndVolumes) {
  struct Case {
    uint8_t unitSystem, molar;
    std::vector<std::string> volumes;
  };
  // s + (j - 1) d: 0.8 + 0.025 (j - 1) m3/kg, 13 + 0.5 (j - 1) ft3/lbm,
  // times the molar mass of air, 29, per mole (0.8 x 29 = 23.2).
  const Case cases[] = {
      {0, 0, {"0.8", "0.825", "0.85", "0.875", "0.9", "0.925"}},
      {1, 0, {"13", "13.5", "14", "14.5", "15", "15.5"}},
      {0, 1, {"23.2", "23.925", "24.65", "25.375", "26.1", "26.825"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.unitSystem) * 10 + c.molar);
    ModelState.DocumentSettings.UnitSystem = c.unitSystem;
    ModelState.DocumentSettings.MolarBasis = c.molar;
    TPropPlotDlgModel model;
    model.FormActivate();
    model.ItemIndex = -1;
    for (size_t k = 0; k < model.FluidItems.size(); ++k)
      if (model.FluidItems[k].first == "AirH2O") model.ItemIndex = static_cast<int32_t>(k);
    model.ListBox1Click();
    ASSERT_EQ(model.PlotKind, kPropertyPlotPsychrometric);
    for (size_t j = 0; j < 6; ++j) {
      // Shown with four significant digits: compared as numbers to half a
      // unit of the last digit shown.
      bool ok = false;
      const double shown = double(ParseReal(model.Texts2[j], ok));
      const double want = std::stod(c.volumes[j]);
      EXPECT_TRUE(ok);
      EXPECT_NEAR(shown, want, want >= 10 ? 0.0051 : 0.00051) << model.Texts2[j];
      if (c.volumes[j].size() <= 5) {
        EXPECT_EQ(model.Texts2[j], c.volumes[j]) << j;
      }
      EXPECT_TRUE(model.Checked2[j]);
    }
    EXPECT_EQ(model.Caption1, "wb=");
    EXPECT_EQ(model.Caption2, "v=");
  }
  // The moist-air model's defaults in SI: 101.3 kPa, fixed with one decimal.
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  model_.FormActivate();
  Choose("AirH2O");
  EXPECT_EQ(model_.PressureText, "101.3");
  EXPECT_EQ(model_.PressureUnits, " [kPa]");
  EXPECT_EQ(model_.TempUnits, "[\xB0" "C]");
  EXPECT_FALSE(model_.TLowText.empty());
  EXPECT_FALSE(model_.THighText.empty());
  EXPECT_TRUE(model_.QualityChecked);
}

TEST_F(PropPlotDlgModelTest, DefaultValuesAreRoundedByMagnitude) {
  // RoundIsolineValue with 1 digit at 100 and above, 3 below -100, else 2:
  // 123.4 -> 120, 56.78 -> 56 -> ... by hand: p = 1 - 2 = -1, trunc(567.8)
  // 0.1 = 56.7, above 20 so up to the next 5: 60; 15.3 stays; -150.2 with
  // 3 digits: p = -1, 150.2, up to 155.
  UseDefaults({123.4L, 56.78L, 15.3L, -150.2L});
  model_.FormActivate();
  Choose("R134a");
  EXPECT_EQ(model_.Texts1[0], "120");
  EXPECT_EQ(model_.Texts1[1], "60");
  EXPECT_EQ(model_.Texts1[2], "15.3");
  EXPECT_EQ(model_.Texts1[3], "-155");
  EXPECT_TRUE(model_.Checked1[3]);
  EXPECT_EQ(model_.Texts1[4], "");
  EXPECT_FALSE(model_.Checked1[4]);
  // Group 2 by RoundIsolineValue(2): 0.8234 -> 0.82, 123.4 -> 125, 7.777 ->
  // 7.77; the three boxes left are empty and unchecked.
  EXPECT_EQ(model_.Texts2[0], "0.82");
  EXPECT_EQ(model_.Texts2[1], "125");
  EXPECT_EQ(model_.Texts2[2], "7.77");
  EXPECT_FALSE(model_.Checked2[3]);
  EXPECT_EQ(model_.Texts2[3], "");
  // T-s asks 10 (group 1) and 15 (group 2); P-h 40 and 45; h-s only 60.
  const std::vector<int32_t> ts(requests_.end() - 2, requests_.end());
  EXPECT_EQ(ts, (std::vector<int32_t>{10, 15}));
  requests_.clear();
  model_.KindClick(kPropertyPlotPh);
  EXPECT_EQ(requests_, (std::vector<int32_t>{40, 45}));
  requests_.clear();
  model_.KindClick(kPropertyPlothS);
  EXPECT_EQ(requests_, (std::vector<int32_t>{60}));
  EXPECT_FALSE(model_.GroupBox2Visible);
  requests_.clear();
  model_.KindClick(kPropertyPlotTh);  // T-h asks the T-v group-2 request
  EXPECT_EQ(requests_, (std::vector<int32_t>{70, 25}));
  EXPECT_EQ(model_.Caption2, "s =");
}

TEST_F(PropPlotDlgModelTest, SubstanceThatCannotBeMadeKeepsTheValues) {
  model_.FormActivate();
  Choose("Steam");
  const auto texts = model_.Texts1;
  model_.ObjectFactory = [](int32_t) -> TSubstanceBase* {
    CoreState.CalcErrorCode = 215;
    return nullptr;
  };
  model_.KindClick(kPropertyPlotPv);
  EXPECT_TRUE(model_.CreateFailed);
  EXPECT_EQ(model_.Texts1, texts);
  EXPECT_EQ(CoreState.CalcErrorCode, 215);
}

TEST_F(PropPlotDlgModelTest, ReopeningRestoresTheLastPlot) {
  // What the OK of an R134a P-h plot remembered.
  model_.FormActivate();
  const int32_t r134a = ItemOf("R134a");
  SessionState.PropertyPlotChoice = r134a;
  SessionState.PropertyPlotKind = kPropertyPlotPh;
  SessionState.PropertyPlotLineChecks.fill(false);
  SessionState.PropertyPlotLineTexts.fill("");
  SessionState.PropertyPlotLineChecks[1] = true;
  SessionState.PropertyPlotLineTexts[1] = "42";
  SessionState.PropertyPlotLineTexts[2] = "left unchecked";
  SessionState.PropertyPlotLineChecks[12] = true;
  SessionState.PropertyPlotLineTexts[12] = "1.5";

  // Another opening chooses other fluids and kinds and is cancelled: the
  // globals are untouched, so the next opening shows the plot again.
  {
    TPropPlotDlgModel other;
    other.FormActivate();
    other.ItemIndex = 0;
    other.ListBox1Click();
    other.KindClick(kPropertyPlotTv);
  }
  TPropPlotDlgModel again;
  again.FormActivate();
  EXPECT_EQ(again.ItemIndex, r134a);
  EXPECT_EQ(again.PlotKind, kPropertyPlotPh);
  EXPECT_EQ(again.Checked1, (std::array<bool, 6>{false, true, false, false, false, false}));
  EXPECT_EQ(again.Texts1[1], "42");
  EXPECT_EQ(again.Texts1[2], "");  // an unchecked box shows no text
  EXPECT_EQ(again.Checked2, (std::array<bool, 6>{false, false, true, false, false, false}));
  EXPECT_EQ(again.Texts2[2], "1.5");
  EXPECT_TRUE(again.ReferenceVisible);  // a high-accuracy fluid
  const TPropertyPlotChoices c = again.Choices();
  EXPECT_EQ(c.CatalogRow, FindSubstanceRow("R134a"));
  EXPECT_EQ(c.PlotKind, kPropertyPlotPh);
  EXPECT_EQ(c.ListIndex, r134a);
}

TEST_F(PropPlotDlgModelTest, GroupCaptionSwitchesTheFilledLines) {
  model_.FormActivate();
  Choose("Steam");
  model_.Texts1 = {"", "10", "", "30", "40", ""};
  model_.Checked1 = {true, true, false, false, true, false};
  const auto before = model_.Checked1;
  // A click below the caption line does nothing.
  model_.GroupBoxClick(1, 11);
  EXPECT_EQ(model_.Checked1, before);
  EXPECT_EQ(model_.GroupBox1Caption, "[X] Include lines of ");
  // The first filled line (2) is checked: every filled line goes off, the
  // empty ones too.
  model_.GroupBoxClick(1, 4);
  EXPECT_EQ(model_.Checked1, (std::array<bool, 6>{false, false, false, false, false, false}));
  EXPECT_EQ(model_.GroupBox1Caption, "[ ] Include lines of ");
  // Again: every filled line on.
  model_.GroupBoxClick(1, 10);
  EXPECT_EQ(model_.Checked1, (std::array<bool, 6>{false, true, false, true, true, false}));
  EXPECT_EQ(model_.GroupBox1Caption, "[X] Include lines of ");
  // A group without any value: nothing changes.
  model_.Texts2.fill("  ");
  model_.Checked2.fill(true);
  model_.GroupBoxClick(2, 0);
  EXPECT_EQ(model_.Checked2, (std::array<bool, 6>{true, true, true, true, true, true}));
  EXPECT_EQ(model_.GroupBox2Caption, "[X] Include lines of ");
}

TEST_F(PropPlotDlgModelTest, EditsCheckAndUncheckTheirBoxes) {
  model_.FormActivate();
  Choose("Steam");
  model_.Checked1.fill(false);
  model_.Checked2.fill(false);
  model_.EditMouseDown(3);
  model_.EditMouseDown(16);
  EXPECT_TRUE(model_.Checked1[2]);
  EXPECT_TRUE(model_.Checked2[5]);
  model_.Texts1[2] = "   ";
  model_.Texts2[5] = "5";
  model_.EditExit(3);
  model_.EditExit(16);
  EXPECT_FALSE(model_.Checked1[2]);
  EXPECT_TRUE(model_.Checked2[5]);
  // Tags outside the two groups touch nothing.
  model_.EditMouseDown(0);
  model_.EditMouseDown(7);
  model_.EditMouseDown(17);
  EXPECT_EQ(model_.Checked1, (std::array<bool, 6>{false, false, false, false, false, false}));
}

TEST_F(PropPlotDlgModelTest, QualityBoxIsRemembered) {
  model_.FormActivate();
  Choose("Steam");
  model_.doQualityBClick(false);
  EXPECT_EQ(SessionState.PropertyPlotQualityLines, 0);
  Choose("R134a");
  EXPECT_FALSE(model_.QualityChecked);
  // Moist air always starts with its humidity lines.
  Choose("AirH2O");
  EXPECT_TRUE(model_.QualityChecked);
}

TEST_F(PropPlotDlgModelTest, FluidInfoGivesHelpOrDescription) {
  model_.FormActivate();
  Choose("Steam");
  EXPECT_EQ(model_.FluidInfoClick().HelpContext, 295);  // the catalogue's topic of Steam
  // A user fluid: minus its line of the descriptions.
  const int32_t row = FindSubstanceRow("Steam");
  PropertiesState.FluidDescriptions = {"first", "User fluid: a test description"};
  PropertiesState.SubstanceCatalog[size_t(row)].HelpContext = -2;
  TFluidInfoRequest info = model_.FluidInfoClick();
  EXPECT_EQ(info.HelpContext, 0);
  EXPECT_EQ(info.Text, "User fluid: a test description");
  // A line beyond the descriptions, or no topic: nothing.
  PropertiesState.SubstanceCatalog[size_t(row)].HelpContext = -3;
  info = model_.FluidInfoClick();
  EXPECT_EQ(info.HelpContext, 0);
  EXPECT_EQ(info.Text, "");
  PropertiesState.SubstanceCatalog[size_t(row)].HelpContext = 0;
  EXPECT_EQ(model_.FluidInfoClick().Text, "");
}

TEST_F(PropPlotDlgModelTest, ReferenceChangeForgetsCachedStates) {
  model_.FormActivate();
  Choose("R134a");
  ASSERT_TRUE(model_.ReferenceVisible);
  const int32_t row = FindSubstanceRow("R134a");
  PropertiesState.EosStateCache.fill(5);
  // What the reload's substance object finds: the new reference state and
  // no state left to reuse.
  std::array<Extended, 12> seen{};
  int32_t stateSeen = -1;
  model_.ObjectFactory = [&](int32_t r) -> TSubstanceBase* {
    seen = PropertiesState.EosStateCache;
    stateSeen = PropertiesState.SubstanceCatalog[size_t(r)].ReferenceState;
    return new DefaultsFluid({1, 2}, requests_);
  };
  model_.ReferenceListChange(2);  // ASH
  EXPECT_EQ(PropertiesState.SubstanceCatalog[size_t(row)].ReferenceState, 2);
  EXPECT_EQ(stateSeen, 2);
  EXPECT_EQ(model_.ReferenceItem, 2);
  EXPECT_EQ(seen[0], 5);
  for (size_t i = 1; i <= 11; ++i) EXPECT_EQ(seen[i], 999) << i;
  EXPECT_EQ(model_.Texts1[1], "2");  // the defaults were loaded again
  // Steam has no reference choice.
  Choose("Steam");
  EXPECT_FALSE(model_.ReferenceVisible);
}

}  // namespace
}  // namespace voq
