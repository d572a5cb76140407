// What a distributable model's options do to the windows of a read, and the
// decimal-point settings of "Force US setting", without Qt.
#include "documents/distributable_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "language/statement_preparation.h"

namespace voq {
namespace {

// The option bytes are read where the record keeps them: option j of model
// n at 5673 + 6 (j - 1) + (n - 1) of the 6729-byte record.
TEST(DistributableOptionsTest, OptionsAreReadByModelAndNumber) {
  std::vector<uint8_t> bytes = PackDistributableInfo(TDistributableInfo{});
  bytes[5673 + 6 * (4 - 1) + (2 - 1)] = 1;  // option 4 of model 2
  TDistributableInfo info;
  ASSERT_TRUE(UnpackDistributableInfo(bytes.data(), bytes.size(), info));
  for (int n = 0; n <= 7; ++n)
    for (int j = 0; j <= 10; ++j) EXPECT_EQ(ModelOption(info, n, j), n == 2 && j == 4) << n << " " << j;
}

TEST(DistributableOptionsTest, ModelOptionsChangeTheWindowsOfTheRead) {
  struct Case {
    const char* name;
    std::vector<int> options;      // the options on; the others off
    bool problemFile;
    std::vector<int32_t> showOrder;  // after the change, back to front
    int32_t active;
    bool maximized;
  };
  // The model was saved with the Formatted Equations window at the back,
  // then the Equations window, the Diagram window in front, active and not
  // maximised.
  const std::vector<int32_t> saved = {kFormattedEquationsWindow, kEquationsWindow, kDiagramWindow};
  const Case cases[] = {
      {"the defaults keep the saved layout", {1, 2, 3}, true, saved, kDiagramWindow, false},
      {"editor windows hidden", {}, true, {kDiagramWindow}, kDiagramWindow, false},
      {"Formatted Equations hidden only", {1, 2}, true, {kEquationsWindow, kDiagramWindow}, kDiagramWindow, false},
      {"Diagram foremost replaces the order", {1, 2, 3, 4}, true, {kDiagramWindow}, kDiagramWindow, false},
      {"maximised", {1, 2, 3, 5}, true, saved, kDiagramWindow, true},
      {"foremost and maximised", {4, 5, 9}, true, {kDiagramWindow}, kDiagramWindow, true},
      // A merge is no model read: its plan stays as it was.
      {"not a problem file", {4, 5}, false, saved, kDiagramWindow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDistributableInfo info;
    for (int j : c.options) info.FileOptions[size_t(j)][3] = 1;
    TWindowArrangement plan;
    plan.ProblemFile = c.problemFile;
    plan.ShowOrder = saved;
    plan.ActiveWindow = kDiagramWindow;
    ApplyModelOptionsToPlan(plan, info, 3);
    EXPECT_EQ(plan.ShowOrder, c.showOrder);
    EXPECT_EQ(plan.ActiveWindow, c.active);
    EXPECT_EQ(plan.Maximized, c.maximized);
  }
}

TEST(DistributableOptionsTest, DiagramForemostWhenTheSavedLayoutShowedOtherWindows) {
  TDistributableInfo info;
  info.FileOptions[kOptEquationsVisible][1] = 1;
  info.FileOptions[kOptDiagramForemost][1] = 1;
  TWindowArrangement plan;
  plan.ProblemFile = true;
  plan.ShowOrder = {kSolutionWindow, kEquationsWindow};
  plan.ActiveWindow = kEquationsWindow;
  ApplyModelOptionsToPlan(plan, info, 1);
  EXPECT_EQ(plan.ShowOrder, std::vector<int32_t>{kDiagramWindow});
  EXPECT_EQ(plan.ActiveWindow, kDiagramWindow);
}

// The decimal-point forms of the separators and scanner sets, by hand from
// the start-up rules: DelimiterChars 0xC1 ) ( , + - = * / 0xC0 ^ :, the
// 19 TokenSeparators, ';' between statements, ',' between arguments,
// DigitChars "0123456789." and NumberChars "0123456789.E+-".
TEST(DistributableOptionsTest, ForceUSSettingsGiveTheDecimalPointForms) {
  const char savedDecimal = CoreState.DecimalSeparator, savedSaved = CoreState.SavedDecimalSeparator;
  // A system with the decimal comma.
  SetDecimalSeparator(',');
  CoreState.SavedDecimalSeparator = ',';
  BuildScannerCharacterSets();
  ASSERT_EQ(LanguageState.Catalogues.DigitChars, "0123456789,");

  ForceDecimalPointSettings();
  EXPECT_EQ(CoreState.DecimalSeparator, '.');
  EXPECT_EQ(CoreState.SavedDecimalSeparator, '.');
  EXPECT_EQ(CoreState.ArgumentSeparator, ',');
  EXPECT_EQ(CoreState.StatementSeparator, ';');
  EXPECT_EQ(LanguageState.Catalogues.DelimiterChars, std::string("\xC1)(,+-=*/\xC0^:"));
  EXPECT_EQ(LanguageState.Catalogues.TokenSeparators, std::string(" =+-*/^(){},:;[]\xC0\r\""));
  EXPECT_EQ(LanguageState.Catalogues.WordSeparators, std::string(" =+-*/^(){},:;\xC0\r\""));
  EXPECT_EQ(LanguageState.Catalogues.DigitChars, "0123456789.");
  EXPECT_EQ(LanguageState.Catalogues.NumberChars, "0123456789.E+-");

  SetDecimalSeparator(savedDecimal);
  CoreState.SavedDecimalSeparator = savedSaved;
  BuildScannerCharacterSets();
}

}  // namespace
}  // namespace voq
