// Editing the diagram's buttons: captions from input boxes, the Calculate
// dialog's OK, the print toggle's memory and the show-plot button's target.
#include "diagram/button_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

// A face 7 pixels a character: a caption's width is 7 x (length + 4).
int32_t Width(const std::string& s) { return int32_t(s.size()) * 7; }

TEST(ButtonEditing, SaveAndLoadCaptions) {
  TInputsButtonRecord save{"Save", {60, 120, 75, 25}, true};
  ApplySaveCaption(save, "Store all inputs", Width);
  EXPECT_EQ(save.Caption, "Store all inputs");
  EXPECT_EQ(save.Bounds.Width, 140);  // 20 characters
  EXPECT_TRUE(save.Visible);
  ApplySaveCaption(save, "", Width);
  EXPECT_FALSE(save.Visible);
  EXPECT_EQ(save.Caption, "Store all inputs");

  TInputsButtonRecord load{"Load", {140, 120, 75, 25}, true};
  ApplyLoadCaption(load, "", Width);
  EXPECT_TRUE(load.Visible);
  EXPECT_EQ(load.Caption, "");
  EXPECT_EQ(load.Bounds.Width, 75);  // never narrowed
}

TEST(ButtonEditing, CalculateDialog) {
  struct Case {
    const char* caption;
    bool showBitmap;
    bool glyph;
    int32_t width;
  };
  const Case cases[] = {
      {"", false, true, 75},          // no caption: the glyph is forced on
      {"", true, true, 75},
      {"Run the model", false, false, 119},  // 17 x 7, no glyph
      {"Run the model", true, true, 139},    // + 20 for the glyph
  };
  for (const Case& c : cases) {
    TCalcButtonRecord calc;
    calc.Bounds.Width = 75;
    ApplyCalcButtonDialog(calc, {c.caption, 3, 2, c.showBitmap, true}, Width);
    EXPECT_EQ(calc.HasGlyph, c.glyph) << c.caption << c.showBitmap;
    EXPECT_EQ(calc.Bounds.Width, c.width) << c.caption << c.showBitmap;
    EXPECT_EQ(calc.Action, 3);
    EXPECT_EQ(calc.CalcTableIndex, 2);
    EXPECT_TRUE(calc.CalcSkipConfirmations);
  }
}

TEST(ButtonEditing, PrintToggleRemembersPlaceAndCaption) {
  std::vector<TPlotButtonRecord> buttons;
  TPrintButtonMemory memory;
  ASSERT_TRUE(TogglePrintButton(buttons, 1, memory, 400, 200, Width));
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].Bounds.Left, 10);
  EXPECT_EQ(buttons[0].Bounds.Top, 10);
  EXPECT_EQ(buttons[0].Caption, "Print");
  EXPECT_EQ(buttons[0].Tag, 1);
  EXPECT_EQ(buttons[0].Bounds.Width, 83);  // 9 x 7 + 20 for the glyph
  EXPECT_EQ(buttons[0].Bounds.Height, 25);

  // Another window's print button is a separate toggle.
  TPrintButtonMemory mainMemory;
  ASSERT_TRUE(TogglePrintButton(buttons, 0, mainMemory, 400, 200, Width));
  ASSERT_EQ(buttons.size(), 2u);

  buttons[0].Bounds.Left = 150;
  buttons[0].Bounds.Top = 90;
  buttons[0].Caption = "Print this window's values and plots";  // 36 characters
  EXPECT_FALSE(TogglePrintButton(buttons, 1, memory, 400, 200, Width));
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].WindowNumber, 0);
  EXPECT_EQ(memory.PrintButtonCaption, "Print this window's values and");  // cut to 30

  ASSERT_TRUE(TogglePrintButton(buttons, 1, memory, 400, 200, Width));
  EXPECT_EQ(buttons.back().Bounds.Left, 150);
  EXPECT_EQ(buttons.back().Bounds.Top, 90);
  EXPECT_EQ(buttons.back().Caption, "Print this window's values and");

  // A smaller window keeps it inside: left <= width - 25, top <= height - 15.
  EXPECT_FALSE(TogglePrintButton(buttons, 1, memory, 400, 200, Width));
  ASSERT_TRUE(TogglePrintButton(buttons, 1, memory, 120, 60, Width));
  EXPECT_EQ(buttons.back().Bounds.Left, 95);
  EXPECT_EQ(buttons.back().Bounds.Top, 45);
}

TEST(ButtonEditing, NewButtonsAndShowPlotTargets) {
  const TPlotButtonRecord link = NewLinkButton(2, kModelFileLink, "pump.voq", 2, "Link", Width);
  EXPECT_EQ(link.Bounds.Left, 10);
  EXPECT_EQ(link.Bounds.Top, 10);
  EXPECT_TRUE(link.HasGlyph);
  EXPECT_EQ(link.Bounds.Width, 76);
  EXPECT_FALSE(NewLinkButton(0, kProgramLink, "x", 0, "L", Width).HasGlyph);

  struct Case {
    int32_t tag;
    int32_t tab;
  };
  // Two plots: tags 1 and 2 lead to tabs 0 and 1, the rest nowhere.
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, -1}, Case{0, -1}, Case{-1, -1}}) {
    EXPECT_EQ(ShowPlotTab(NewShowPlotButton(0, c.tag, "Plot", true, Width), 2), c.tab) << c.tag;
  }
}

}  // namespace
}  // namespace voq
