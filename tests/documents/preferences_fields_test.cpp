/*
 * Checks the conversions between what preference fields show, as text, ticks and spin steps, and
 * the integers that are stored. Lengths run both ways: typed text becomes plot units or a tab
 * width, and the stored number becomes a length again for display. The text readers return false
 * and leave their output alone when the text is no number or its value is out of range. Text also
 * depends on the global CoreState.DecimalSeparator, so the test that changes it puts the old
 * character back at its end.
 */
#include "documents/preferences_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core_state.h"
#include "core/locale_settings.h"

namespace voq {
namespace {

// Plot units by hand: at 96 pixels per inch one inch is 96 x 0.875 = 84
// units; a centimetre is 84 / 2.54 = 33.0709 units.
TEST(PreferencesFieldsTest, PlotLengthsBecomePlotUnits) {
  struct Case {
    const char* text;
    bool si;
    int32_t ppi;
    bool accepted;
    int32_t units;
  } const cases[] = {
      {"6", false, 96, true, 504},           // 84 x 6
      {"15", true, 96, true, 496},           // 84 x 15 / 2.54 = 496.06
      {" 3.57 ", false, 96, true, 300},      // 299.88, blanks ignored
      {"6", false, 120, true, 630},          // 105 x 6
      {"0.5", false, 96, false, 0},          // 42: below 50
      {"0.6", false, 96, true, 50},          // 50.4: the smallest that passes
      {"381", false, 96, false, 0},          // 32004: above 32000
      {"abc", false, 96, false, 0},
      {"", false, 96, false, 0},
      {"6 in", false, 96, false, 0},
      {"1E30", false, 96, false, 0},         // bounded, not overflowed
      {"-6", false, 96, false, 0},
  };
  for (const Case& c : cases) {
    // The 7 is a marker that no accepted case yields: finding it after a refusal shows that the
    // reader did not touch its output.
    int32_t units = 7;
    const bool accepted = ReadPlotLength(c.text, c.si, c.ppi, units);
    EXPECT_EQ(accepted, c.accepted) << c.text;
    EXPECT_EQ(units, c.accepted ? c.units : 7) << c.text;
  }
  // 380.95 x 84 = 31999.8, which rounds up to exactly the largest size allowed.
  EXPECT_EQ(PlotUnitsOfLength(380.95L, false, 96), 32000);
}

TEST(PreferencesFieldsTest, PlotUnitsShowInTheDisplayedUnitWithTwoDecimals) {
  const char saved = CoreState.DecimalSeparator;
  CoreState.DecimalSeparator = '.';
  EXPECT_EQ(LengthText(LengthOfPlotUnits(504, false, 96)), "6.00");
  EXPECT_EQ(LengthText(LengthOfPlotUnits(496, true, 96)), "15.00");  // 496 / 84 x 2.54 = 14.998
  EXPECT_EQ(LengthText(LengthOfPlotUnits(300, false, 96)), "3.57");
  EXPECT_STREQ(LengthUnitLabel(false), "in");
  EXPECT_STREQ(LengthUnitLabel(true), "cm");
  // Every stored size survives being shown and read back unchanged.
  for (bool si : {false, true}) {
    // The round trip holds because two decimals are finer than one unit: 0.01 in is 0.84 units, so
    // rounding the text moves the size by at most 0.42 and reading rounds it back. In centimetres
    // the shift is at most 0.17. The step of 37 samples the range.
    for (int32_t units = 50; units <= 32000; units += 37) {
      int32_t back = 0;
      ASSERT_TRUE(ReadPlotLength(LengthText(LengthOfPlotUnits(units, si, 96)), si, 96, back));
      EXPECT_EQ(back, units) << units << (si ? " SI" : " English");
    }
  }
  CoreState.DecimalSeparator = ',';
  EXPECT_EQ(LengthText(6), "6,00");
  int32_t units = 0;
  EXPECT_TRUE(ReadPlotLength("6,00", false, 96, units));
  EXPECT_EQ(units, 504);
  CoreState.DecimalSeparator = saved;
}

TEST(PreferencesFieldsTest, PlotSpinStepsStayBetween50And32000) {
  EXPECT_EQ(StepPlotUnits(300, 1), 301);
  EXPECT_EQ(StepPlotUnits(300, -1), 299);
  EXPECT_EQ(StepPlotUnits(50, -1), 50);
  EXPECT_EQ(StepPlotUnits(32000, 1), 32000);
  EXPECT_EQ(StepPlotUnits(10, 0), 50);  // a damaged stored value is brought into range
}

// The tab width is stored as hundredths of an inch x pixels per inch: at 96
// pixels per inch 0.2 in is 1920 and 1900 is 1900 / 9600 x 2.54 = 0.503 cm.
TEST(PreferencesFieldsTest, TabWidthDefaultFloorAndStoredUnit) {
  EXPECT_EQ(DefaultTabWidth(false, 96), 1920);
  EXPECT_EQ(DefaultTabWidth(true, 96), 1900);
  // A stored 0 means that no width was chosen, so the default is shown: 1920 / 9600 = 0.20 in, and
  // 1900 / 9600 x 2.54 = 0.503 cm.
  EXPECT_EQ(LengthText(TabWidthShown(0, false, 96)), "0.20");
  EXPECT_EQ(LengthText(TabWidthShown(0, true, 96)), "0.50");
  // Another density still shows the same widths.
  EXPECT_EQ(LengthText(TabWidthShown(0, false, 120)), "0.20");
  EXPECT_EQ(LengthText(TabWidthShown(0, true, 144)), "0.50");
  EXPECT_EQ(LengthText(TabWidthShown(4800, false, 96)), "0.50");

  struct Case {
    const char* text;
    bool si;
    bool accepted;
    int16_t stored;
  } const cases[] = {
      {"0.5", false, true, 4800},   // 0.5 x 100 x 96
      {"1", true, true, 3780},      // 1 / 2.54 x 9600 = 3779.5
      {"0.1", false, true, 960},
      {"0.09", false, false, 0},    // below the floor
      {"0", false, false, 0},
      {"3.41", false, true, 32736},
      {"3.42", false, false, 0},    // 32832 does not fit the 16-bit field
      {"wide", false, false, 0},
  };
  for (const Case& c : cases) {
    // A negative marker cannot be mistaken for a stored width. The upper limit comes from int16_t,
    // which ends at 32767: 3.41 x 9600 = 32736 still fits.
    int16_t stored = -5;
    EXPECT_EQ(ReadTabWidth(c.text, c.si, 96, stored), c.accepted) << c.text;
    EXPECT_EQ(stored, c.accepted ? c.stored : -5) << c.text;
  }
}

TEST(PreferencesFieldsTest, TabWidthSpinStepsByATenthNeverBelowATenth) {
  struct Case {
    Extended shown;
    int32_t steps;
    Extended expected;
  } const cases[] = {
      {0.2L, 1, 0.3L},   {0.2L, -1, 0.1L}, {0.1L, -1, 0.1L}, {0.5027L, -1, 0.4L},
      {0.5027L, 1, 0.6L}, {0.04L, 1, 0.1L}, {0.04L, -3, 0.1L}, {1.25L, 2, 1.5L},
  };
  // Results land on whole tenths: 0.5027 less 0.1 is 0.4027 and gives 0.4. The comparison allows a
  // tiny difference because tenths have no exact binary form.
  for (const Case& c : cases) EXPECT_NEAR(double(StepTabWidth(c.shown, c.steps)), double(c.expected), 1E-12);
  // Ten steps down from 0.5 cm end at the floor.
  Extended w = TabWidthShown(0, true, 96);
  // The start is 0.5027, so four steps reach 0.1 and the remaining six must leave it there.
  for (int i = 0; i < 10; ++i) w = StepTabWidth(w, -1);
  EXPECT_EQ(LengthText(w), "0.10");
}

TEST(PreferencesFieldsTest, AutosaveRangeAndTheTickBox) {
  struct Case {
    int32_t stored;
    bool ticked;
    int32_t minutes;
  } const cases[] = {{10, true, 10}, {0, false, 0}, {999, true, 999}, {1000, false, 0}, {-3, false, 0}};
  // A stored number outside the range counts as switched off and shows 0; it is not cut to the
  // nearest limit.
  for (const Case& c : cases) {
    const TAutosaveField f = AutosaveFieldOf(c.stored);
    EXPECT_EQ(f.Ticked, c.ticked) << c.stored;
    EXPECT_EQ(f.Minutes, c.minutes) << c.stored;
  }
  EXPECT_EQ(AutosaveMinutesOf({true, 10}), 10);
  EXPECT_EQ(AutosaveMinutesOf({false, 10}), 0);
  // In the other direction a ticked box with too large a number is cut to 999, so autosave stays
  // on.
  EXPECT_EQ(AutosaveMinutesOf({true, 5000}), 999);
}

TEST(PreferencesFieldsTest, SmallConversions) {
  // The stored flag has the opposite sense of the tick: it is 1 when the bar is hidden.
  EXPECT_EQ(SpeedBarHiddenOf(false), 1);
  EXPECT_EQ(SpeedBarHiddenOf(true), 0);
  EXPECT_EQ(RecentFileCountOf(true), 8);
  EXPECT_EQ(RecentFileCountOf(false), 0);
  EXPECT_EQ(ResolutionText(0), "Default");
  EXPECT_EQ(ResolutionText(3), "600 dpi");
  EXPECT_EQ(ResolutionText(9), "1200 dpi");
  EXPECT_EQ(ResolutionText(-1), "Default");
  int32_t size = 10;
  EXPECT_TRUE(ReadAxisFontSize(" 128 ", size));
  EXPECT_EQ(size, 128);
  // The 128 read just before doubles as the marker here. 3 and 129 lie outside the accepted sizes,
  // and the last text is too large for 32 bits.
  for (const char* bad : {"3", "129", "12.5", "", "x", "-4", "99999999999"}) {
    EXPECT_FALSE(ReadAxisFontSize(bad, size)) << bad;
    EXPECT_EQ(size, 128) << bad;
  }
}

}  // namespace
}  // namespace voq
