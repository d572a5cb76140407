// Curve descriptions and the unit labels of property-plot lines.
#include "plots/plot_describe.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core_state.h"
#include "core/number_format.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "plots/plot_records.h"
#include "session/engine.h"

namespace voq {
namespace {

// Restores the globals the routines read and write.
class PlotDescribeTest : public testing::Test {
 protected:
  // Starts from default document settings, so unit labels do not depend on an earlier test. The
  // display format is saved but not reset, so a test that needs a particular format sets it
  // itself.
  void SetUp() override {
    savedSettings_ = ModelState.DocumentSettings;
    savedFormat_ = CoreState.DefaultDisplayFormat;
    ModelState.DocumentSettings = TDocumentSettingsRecord{};
  }
  void TearDown() override {
    ModelState.DocumentSettings = savedSettings_;
    CoreState.DefaultDisplayFormat = savedFormat_;
  }
  // The code goes into TableKind, which holds more than the table: a fit is folded into it, and
  // negative codes can also stand for property lines.
  static TPlotLineRecord TableCurve(int16_t number, int16_t code, const char* y, const char* x) {
    TPlotLineRecord c;
    c.CurveNumber = number;
    c.TableKind = code;
    c.YName = y;
    c.XName = x;
    return c;
  }

 private:
  TDocumentSettingsRecord savedSettings_;
  TDisplayFormat savedFormat_;
};

TEST_F(PlotDescribeTest, NoCurveHasNoText) { EXPECT_EQ(DescribePlotLine(nullptr), ""); }

// The expected text is built in order from the curve number, the fit if there is one, the Y name
// with (Y2) on the second axis, the X name with (X2) likewise, and the run.
TEST_F(PlotDescribeTest, TableCurvesNameTheirColumnsAxesAndFit) {
  struct Case {
    int16_t number, code, yAxis, xAxis;
    int32_t tableNumber;
    const char* text;
  };
  // A fitted code is the table's kind minus 1000 times the fit's number, with fits running from 1
  // (Poly) to 5 (User). So 4 - 3000 = -2996 is a power fit of table kind 4, and a plain positive
  // code has no fit.
  const Case cases[] = {
      {3, 1 - 1000, 1, 1, 0, "3.  Poly fit of T vs s"},
      {3, 1 - 1000, 2, 1, 0, "3.  Poly fit of T (Y2) vs s"},
      {1, 2, 1, 2, 0, "1.  T vs s (X2)"},
      {2, 3 - 2000, 2, 2, 0, "2.  Exp fit of T (Y2) vs s (X2)"},
      {4, 3 - 4000, 1, 1, 0, "4.  Log fit of T vs s"},
      {5, 1 - 5000, 1, 1, 0, "5.  User fit of T vs s"},
      // Runs of the integral table: 1..32765 are shown, 0 and 32766 are not.
      {1, 4, 1, 1, 2, "1.  T vs s   (Run=2)"},
      {1, 4, 1, 1, 1, "1.  T vs s   (Run=1)"},
      {1, 4, 1, 1, 32765, "1.  T vs s   (Run=32765)"},
      {1, 4, 1, 1, 0, "1.  T vs s"},
      {1, 4, 1, 1, 32766, "1.  T vs s"},
      {1, 4 - 3000, 1, 1, 7, "1.  Power fit of T vs s   (Run=7)"},
      // Only the integral table has runs.
      {1, 1, 1, 1, 2, "1.  T vs s"},
      // A code that is neither table nor property line names only the number.
      {6, 9, 1, 1, 0, "6.  "},
      {6, 0, 1, 1, 0, "6.  "},
  };
  for (const Case& c : cases) {
    TPlotLineRecord curve = TableCurve(c.number, c.code, "T", "s");
    curve.YAxis = c.yAxis;
    curve.XAxis = c.xAxis;
    curve.TableNumber = c.tableNumber;
    EXPECT_EQ(DescribePlotLine(&curve), c.text) << c.code << " " << c.tableNumber;
  }
}

TEST_F(PlotDescribeTest, ColourBandsLoseTheirNumber) {
  const std::pair<int16_t, const char*> kinds[] = {{1, "Contour plot of Parametric table"},
                                                   {2, "Contour plot of Lookup table"},
                                                   {3, "Contour plot of Arrays table"},
                                                   {4, "Contour plot of Integral table"}};
  for (const auto& [code, text] : kinds) {
    TPlotLineRecord curve = TableCurve(7, code, "Y", "X");
    // Kind 5 selects the contour wording, so the 7 passed above must not appear in the text.
    curve.CurveKind = 5;
    EXPECT_EQ(DescribePlotLine(&curve), text);
  }
  // A positive ZVariable names the main program's variable, the whole text
  // cut to 46 characters.
  ResetEngineState();
  // The engine was just reset, so the two variables added next get numbers 1 and 2, which is what
  // ZVariable refers to below.
  EnsureMainProgramUnit();
  AddVariable("Efficiency");
  AddVariable("A_very_long_variable_name_of_thirty_chars");
  TPlotLineRecord curve = TableCurve(7, 1, "Y", "X");
  curve.CurveKind = 5;
  curve.ZVariable = 1;
  EXPECT_EQ(DescribePlotLine(&curve), "Contour plot of Efficiency");
  curve.ZVariable = 2;
  const std::string longText = DescribePlotLine(&curve);
  // The prefix takes 16 characters and the name 41, 57 in all, so the cut leaves the first 30
  // characters of the name.
  EXPECT_EQ(longText.size(), 46u);
  EXPECT_EQ(longText, std::string("Contour plot of A_very_long_variable_name_of_thirty_chars").substr(0, 46));
  // Other curve kinds of the same table keep the Y vs X text.
  curve.CurveKind = 4;
  // ZVariable is still 2 here, which shows that it has no effect on the text of a curve of kind 4.
  EXPECT_EQ(DescribePlotLine(&curve), "7.  Y vs X");
  ResetEngineState();
}

TEST_F(PlotDescribeTest, PropertyLinesNameTheirMeaningAndValue) {
  // SI, kPa, C, J: the defaults of a new document.
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 5};
  struct Case {
    int16_t code;
    Extended value;
    const char* text;
  };
  // Fits fold into negative codes the same way: -3014 is -14 with 3000 taken off for the power
  // fit. The decimals follow the property and not the 5 digits set above: x and v show two, T none
  // and s three, so 0.126 reads 0.13 and 150.4 reads 150. The saturation lines show no value at
  // all.
  const Case cases[] = {
      {-14, 0.5L, "1.  x=0.50"},
      {-3014, 0.5L, "1.  Power fit of x=0.50"},
      {-74, 0.25L, "1.  x=0.25"},
      {-16, 0.126L, "1.  v=0.13"},
      {-52, 0.6L, "1.  Rel. Humidity=0.60"},
      {-11, 0, "1.  Saturated liquid line"},
      {-72, 0, "1.  Saturated vapor line"},
      {-51, 0, "1.  Saturation line"},
      {-33, 150.4L, "1.  T=150 [C]"},
      {-36, 1.5L, "1.  s=1.500 [J/kg-K]"},
      {-53, 20.0L, "1.  Wetbulb=20 [J/kg]"},
      // Codes outside the table append nothing.
      {-15, 3.0L, "1.  "},
      {-54, 3.0L, "1.  "},
      {-81, 3.0L, "1.  "},
  };
  for (const Case& c : cases) {
    // Set again for each row so that no text depends on a format left by the row before;
    // IsolineUnitsLabel, for one, overwrites this global.
    CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 5};
    TPlotLineRecord curve = TableCurve(1, c.code, "", "");
    curve.IsolineValue = c.value;
    EXPECT_EQ(DescribePlotLine(&curve), c.text) << c.code;
  }
}

TEST_F(PlotDescribeTest, TwoDigitValuesKeepTheDefaultStyle) {
  TPlotLineRecord curve = TableCurve(2, -24, "", "");
  curve.IsolineValue = 0.5L;
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleExponential, 6};
  const std::string text = DescribePlotLine(&curve);
  EXPECT_EQ(text.substr(0, 6), "2.  x=");
  // An exponent in the text shows that the style came from the default format, while the check on
  // Digits below shows that the global still holds 6.
  EXPECT_NE(text.find('E'), std::string::npos) << text;
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, 6) << "the default format itself is not changed";
}

TEST_F(PlotDescribeTest, PressureLinesTakeTheUnitLabel) {
  ModelState.DocumentSettings.PressureUnit = 1;  // bar
  TPlotLineRecord curve = TableCurve(1, -23, "", "");
  curve.IsolineValue = 10;
  const std::string text = DescribePlotLine(&curve);
  EXPECT_EQ(text.substr(0, 6), "1.  P=");
  EXPECT_EQ(text.substr(text.size() - 6), " [bar]");
  // This test sets no display format, so the number is checked loosely, while the name before it
  // and the unit after it are matched exactly.
  EXPECT_NE(text.find("10"), std::string::npos) << text;
}

TEST_F(PlotDescribeTest, UnitLabelsFollowTheUnitSettingsAndSetTheDigits) {
  struct Case {
    uint8_t english, molar, absolute, pressure, kj;
    int32_t kind;
    const char* label;
    int16_t digits;
  };
  // The pressure number is read according to the unit system: 0 is psia in English units but kPa
  // in SI, and 1 is atm or bar. The digits go with the label, so MPa gets three and Pa none. Kinds
  // 0 and 4 have no label but still set the format to fixed with no decimals.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 1, " [C]", 0},
      {0, 0, 1, 0, 0, 1, " [K]", 0},
      {1, 0, 0, 0, 0, 1, " [F]", 0},
      {1, 0, 1, 0, 0, 1, " [R]", 0},
      {1, 0, 0, 0, 0, 2, " [psia]", 1},
      {1, 0, 0, 1, 0, 2, " [atm]", 2},
      {1, 0, 0, 7, 0, 2, " [atm]", 2},
      {0, 0, 0, 0, 0, 2, " [kPa]", 0},
      {0, 0, 0, 1, 0, 2, " [bar]", 2},
      {0, 0, 0, 2, 0, 2, " [Pa]", 0},
      {0, 0, 0, 3, 0, 2, " [MPa]", 3},
      {0, 0, 0, 4, 0, 2, "", 0},  // no SI pressure unit 4
      {1, 0, 0, 0, 0, 3, " [Btu/lb\\dm\\]", 0},
      {1, 1, 0, 0, 0, 3, " [Btu/lbmol]", 0},
      {0, 0, 0, 0, 0, 3, " [J/kg]", 0},
      {0, 0, 0, 0, 1, 3, " [kJ/kg]", 0},
      {0, 1, 0, 0, 1, 3, " [kJ/kmol]", 0},
      {1, 0, 0, 0, 0, 5, " [Btu/lb\\dm\\-R]", 3},
      {1, 1, 0, 0, 0, 5, " [Btu/lbmol-R]", 3},
      {0, 0, 0, 0, 0, 5, " [J/kg-K]", 3},
      {0, 1, 0, 0, 1, 5, " [kJ/kmol-K]", 3},
      {0, 0, 0, 0, 0, 4, "", 0},
      {0, 0, 0, 0, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    // All five settings are assigned for each row, so nothing carries over from the previous one.
    ModelState.DocumentSettings.UnitSystem = c.english;
    ModelState.DocumentSettings.MolarBasis = c.molar;
    ModelState.DocumentSettings.AbsoluteTemperature = c.absolute;
    ModelState.DocumentSettings.PressureUnit = c.pressure;
    ModelState.DocumentSettings.EnergyUnit = c.kj;
    // No row expects the exponential style or 9 digits, so the checks after the call can pass only
    // if IsolineUnitsLabel wrote both fields, even where the label is empty.
    CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleExponential, 9};
    EXPECT_EQ(IsolineUnitsLabel(c.kind), c.label) << c.kind << " " << int(c.pressure);
    EXPECT_EQ(CoreState.DefaultDisplayFormat.Style, kStyleFixed);
    EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, c.digits) << c.label;
  }
}

}  // namespace
}  // namespace voq
