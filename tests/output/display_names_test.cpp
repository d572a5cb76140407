/*
 * Checks how variable names turn into display text, how wide that text is, and how names carrying
 * unit and call numbers are qualified or split. The display and width tests depend on the global
 * ShowSubscripts preference, so they set it before calling and do not restore it. The qualifying
 * test works on the global program unit list instead, while the splitting test needs no set-up.
 */
#include "output/display_names.h"

#include <gtest/gtest.h>

#include <string>

#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"

namespace voq {
namespace {

// The cast is needed because 165 does not fit a signed char.
const std::string kInfinity(1, static_cast<char>(165));

struct NameCase {
  const char* Name;
  std::string Display;
  bool Greek;
};

TEST(DisplayVarNameTest, GreekLettersAccentsAndSubscripts) {
  ModelState.Preferences.ShowSubscripts = 1;
  // Capitals matter for some names: "Delta" gives "d_@" but "DELTA" gives "D_@", while "ALPHA" and
  // "alpha" both give "a". The "@" goes when a subscript follows, as in "Delta_T". A suffix must
  // match whole, so "x_dotted" stays as it is.
  const NameCase cases[] = {
      {"alpha", "a", true},        {"Delta", "d_@", true},     {"DELTA", "D_@", true},
      {"DeltaT", "d_@T", true},    {"Delta_T", "d_T", true},   {"x_dot", "x\\.", false},
      {"theta_1", "q_1", true},    {"T_INFINITY", "T_" + kInfinity, false},
      {"Alpha_bar", "a\\_", true}, {"ALPHA", "a", true},       {"OMEGA", "W", true},
      {"Omega", "w", true},        {"eta", "h", true},         {"PHI_hat", "F\\^", true},
      {"psi", "y", true},          {"x|star", "x*", false},    {"m|plus", "m|+", false},
      {"x_dotted", "x_dotted", false}, {"x_dot_2", "x\\._2", false}, {"pi", "pi", false},
      {"Tau", "t", true},          {"T", "T", false},          {"", "", false},
  };
  for (const NameCase& c : cases) {
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails.
    bool greek = !c.Greek;
    std::string name = c.Name;
    DisplayVarName(name, 30, greek);
    EXPECT_EQ(name, c.Display) << c.Name;
    EXPECT_EQ(greek, c.Greek) << c.Name;
  }
}

TEST(DisplayVarNameTest, OptionOffLeavesEveryNameUnchanged) {
  ModelState.Preferences.ShowSubscripts = 0;
  for (const char* name : {"alpha", "Delta", "DELTA", "x_dot", "T_INFINITY", "Alpha_bar"}) {
    bool greek = true;
    std::string text = name;
    DisplayVarName(text, 30, greek);
    EXPECT_EQ(text, name);
    EXPECT_FALSE(greek);
  }
}

TEST(DisplayVarNameTest, ResultIsCutToTheMaximumLength) {
  ModelState.Preferences.ShowSubscripts = 1;
  // Markup counts towards the limit: "d_@" uses three of the six characters, leaving room for
  // "Tem".
  EXPECT_EQ(DisplayVarName("DeltaTemperature", 6), "d_@Tem");
}

TEST(DisplayNameWidthTest, MarkupDoesNotCount) {
  ModelState.ScreenCharWidth = 7;
  ModelState.Preferences.ShowSubscripts = 1;
  // A "_" and the character after it do not count; after ".", "@", "\"
  // or "_" the next one does not either.
  EXPECT_EQ(DisplayNameWidth("T_1"), 7 * 1);
  EXPECT_EQ(DisplayNameWidth("T_12"), 7 * 2);
  // "d" and "x" count; "_" and "@" do not, nor does the "T" after "@".
  EXPECT_EQ(DisplayNameWidth("d_@Tx"), 7 * 2);
  EXPECT_EQ(DisplayNameWidth("x_\\.y"), 7 * 2);
  EXPECT_EQ(DisplayNameWidth("a'_b'"), 7 * 5);     // "_" inside quotes counts
  ModelState.Preferences.ShowSubscripts = 0;
  EXPECT_EQ(DisplayNameWidth("T_1"), 7 * 3);
}

TEST(QualifyModuleVarNameTest, UnitNumberBecomesTheUnitName) {
  TProgramUnitRecord* pump = CreateProgramUnit();
  ASSERT_NE(pump, nullptr);
  // Exactly two units must exist, so that number 1 reaches Pump and 7 finds nothing.
  ASSERT_EQ(ModelState.ProgramUnitList.size(), 2u);
  pump->Name = "Pump";
  EXPECT_EQ(QualifyModuleVarName("@1\\x"), "Pump\\x");
  EXPECT_EQ(QualifyModuleVarName("@1\\2.T"), "Pump\\2: T");
  EXPECT_EQ(QualifyModuleVarName("@7\\x"), "7\\x");  // no such unit: the number stays
  EXPECT_EQ(QualifyModuleVarName("@x"), "@x");       // no backslash
  EXPECT_EQ(QualifyModuleVarName("T_1"), "T_1");
}

TEST(ParseLocalVarNameTest, NumbersAndPlainName) {
  struct Case {
    const char* Name;
    const char* Plain;
    int32_t Unit;
    int32_t Call;
  };
  const Case cases[] = {
      {"@3\\2.T", "T", 3, 2},
      {"@3\\T", "T", 3, 0},
      {"@T", "T", 0, 0},
      {"@x\\y.z", "z", 0, 0},
  };
  for (const Case& c : cases) {
    std::string name = c.Name;
    // Starting from -1 shows that a missing or non-numeric part is written as 0, not left alone.
    int32_t unit = -1;
    int32_t call = -1;
    ParseLocalVarName(name, unit, call);
    EXPECT_EQ(name, c.Plain) << c.Name;
    EXPECT_EQ(unit, c.Unit) << c.Name;
    EXPECT_EQ(call, c.Call) << c.Name;
  }
}

}  // namespace
}  // namespace voq
