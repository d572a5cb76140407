/*
 * Checks how the buttons of a diagram window are packed into byte entries and read back. A record
 * goes through its Pack function into an entry with a head of 75 bytes, a length byte and the
 * text, and the matching Unpack function rebuilds the record or refuses the entry. Entries for the
 * Save and Help buttons start from a packed Calculate entry, so that one must be made first. The
 * expected positions are written as plain numbers, so a layout changed alike in packer and reader
 * still fails here, although a round trip alone would pass.
 */
#include "diagram/diagram_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "diagram/hot_areas.h"

namespace voq {
namespace {

// Reads a 16-bit word, low byte first. The step through int16_t keeps the sign, so the bytes FF FF
// read as -1 and not 65535.
int32_t W16(const TDiagramKeptEntry& e, size_t pos) { return int16_t(uint16_t(e[pos] | e[pos + 1] << 8)); }

// The byte at 75 is the length and the text starts at 76. Nothing checks the entry's size, so it
// must be a complete one.
std::string Text(const TDiagramKeptEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.data()) + 76, e[75]);
}

// The stored rectangle is left, top, left + width, top + height.
void ExpectBounds(const TDiagramKeptEntry& e, int32_t l, int32_t t, int32_t r, int32_t b) {
  EXPECT_EQ(W16(e, 19), l);
  EXPECT_EQ(W16(e, 21), t);
  EXPECT_EQ(W16(e, 23), r);
  EXPECT_EQ(W16(e, 25), b);
}

TEST(DiagramButtonEntries, CalculateEntryBytes) {
  TCalcButtonRecord c;
  c.WindowNumber = 2;
  c.Action = 1;
  c.CalcTableIndex = 3;
  // Three flags are stored the other way round: byte 68 is 1 when confirmations are asked, byte 51
  // is 1 without a glyph, and byte 67 is 0 for a visible button. The tool bar flag in byte 50 is
  // stored as it is.
  c.CalcSkipConfirmations = false;
  c.Bounds = {140, 80, 96, 25};
  c.HasGlyph = false;
  c.Visible = true;
  c.ToolBarVisible = true;
  // Stored as edges like the button: 325 + 40 = 365 and 15 + 200 = 215.
  c.ToolBar = {325, 15, 40, 200};
  const TDiagramKeptEntry e = PackCalcButtonEntry(c);
  ASSERT_EQ(e.size(), 75u + 1 + 9);
  EXPECT_EQ(e[0], 3);
  EXPECT_EQ(W16(e, 1), 1);
  EXPECT_EQ(W16(e, 3), 3);
  ExpectBounds(e, 140, 80, 236, 105);
  EXPECT_EQ(W16(e, 27), 325);
  EXPECT_EQ(W16(e, 29), 15);
  EXPECT_EQ(W16(e, 31), 365);
  EXPECT_EQ(W16(e, 33), 215);
  EXPECT_EQ(W16(e, 47), 0);
  EXPECT_EQ(e[49], 0);
  EXPECT_EQ(e[50], 1);  // tool bar shown
  EXPECT_EQ(e[51], 1);  // no glyph
  EXPECT_EQ(W16(e, 61), 2);
  EXPECT_EQ(e[67], 0);  // shown
  EXPECT_EQ(e[68], 1);  // confirmations asked
  EXPECT_EQ(W16(e, 73), 9);
  EXPECT_EQ(Text(e), "Calculate");
  // Everything the entry does not name is zero.
  for (size_t k : {5u, 17u, 35u, 45u, 52u, 60u, 63u, 66u, 69u, 72u}) EXPECT_EQ(e[k], 0) << k;

  // The reader turns edges back into sizes, so the width returns as 236 - 140 = 96.
  TCalcButtonRecord back;
  ASSERT_TRUE(UnpackCalcButtonEntry(e, back));
  EXPECT_EQ(back.WindowNumber, 2);
  EXPECT_EQ(back.Action, 1);
  EXPECT_EQ(back.CalcTableIndex, 3);
  EXPECT_FALSE(back.CalcSkipConfirmations);
  EXPECT_FALSE(back.HasGlyph);
  EXPECT_TRUE(back.Visible);
  EXPECT_EQ(back.Bounds.Width, 96);
  EXPECT_EQ(back.ToolBar.Height, 200);
}

// One row per placed button: kind byte, word 1, word 3 (window), word 47,
// the bytes 49 to 51 and the text after the head.
struct PlacedCase {
  const char* name;
  TPlotButtonRecord button;
  uint8_t kind;
  // What word 1 holds depends on the kind: the Tag for a show-plot button, the link kind for a
  // link and 0 for a print button.
  int32_t word1;
  // Word 47 is 1 or 0 for a glyph on show-plot and print buttons, but holds the image number for a
  // link.
  int32_t word47;
  std::string text;
};

// Builds a button with fixed bounds, so that each row expects the same edges: 30 + 80 = 110 and 40
// + 25 = 65.
TPlotButtonRecord Placed(uint8_t kind, int32_t window, int32_t tag, int32_t linkKind, int32_t image, bool glyph,
                         const std::string& caption, const std::string& target) {
  TPlotButtonRecord b;
  b.ButtonKind = kind;
  b.WindowNumber = window;
  b.Tag = tag;
  b.LinkKind = linkKind;
  b.ImageIndex = image;
  b.HasGlyph = glyph;
  b.Caption = caption;
  b.LinkTarget = target;
  b.Bounds = {30, 40, 80, 25};
  return b;
}

TEST(DiagramButtonEntries, PlacedButtonsBytesAndRoundTrip) {
  const PlacedCase cases[] = {
      {"show-plot with glyph", Placed(kShowPlotButton, 1, 2, 0, 0, true, "Plot 2", ""), 4, 2, 1, "Plot 2"},
      {"show-plot without glyph", Placed(kShowPlotButton, 0, 1, 0, 0, false, "P", ""), 4, 1, 0, "P"},
      {"link", Placed(kLinkButton, 1, 0, 5, 7, true, "Run", "RUN.VMF : A"), 7, 5, 7,
       std::string("Run") + char(1) + "RUN.VMF : A"},
      {"link without image", Placed(kLinkButton, 0, 0, 4, 0, false, "", "1"), 7, 4, 0, std::string(1, char(1)) + "1"},
      {"print", Placed(kPrintButton, 1, 1, 0, 0, true, "Print", ""), 9, 0, 1, "Print"},
  };
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TDiagramKeptEntry e = PackPlotButtonEntry(c.button);
    EXPECT_EQ(e[0], c.kind);
    EXPECT_EQ(W16(e, 1), c.word1);
    EXPECT_EQ(W16(e, 3), c.button.WindowNumber);
    ExpectBounds(e, 30, 40, 110, 65);
    EXPECT_EQ(W16(e, 47), c.word47);
    EXPECT_EQ(e[49], 0);
    EXPECT_EQ(e[50], 1);
    // The same for rows with and without a glyph, unlike in a Calculate entry. For placed buttons
    // the glyph shows in word 47.
    EXPECT_EQ(e[51], 1);
    EXPECT_EQ(W16(e, 61), 0);
    EXPECT_EQ(e[67], 0);
    EXPECT_EQ(e[68], 0);
    EXPECT_EQ(W16(e, 73), int32_t(c.text.size()));
    EXPECT_EQ(Text(e), c.text);

    TPlotButtonRecord back;
    // The 1 is the number of hot areas in the document, so windows 0 and 1 exist.
    ASSERT_TRUE(UnpackPlotButtonEntry(e, 1, back));
    EXPECT_EQ(back.ButtonKind, c.button.ButtonKind);
    EXPECT_EQ(back.WindowNumber, c.button.WindowNumber);
    EXPECT_EQ(back.Caption, c.button.Caption);
    EXPECT_EQ(back.HasGlyph, c.button.HasGlyph);
    EXPECT_EQ(back.Bounds.Width, 80);
    // A link's text holds caption and target with character 1 between them. The separator is there
    // even when the caption is empty, so the reader can still tell which part is the target.
    if (c.button.ButtonKind == kLinkButton) {
      EXPECT_EQ(back.LinkKind, c.button.LinkKind);
      EXPECT_EQ(back.LinkTarget, c.button.LinkTarget);
      EXPECT_EQ(back.ImageIndex, c.button.ImageIndex);
    } else {
      EXPECT_EQ(back.LinkKind, -1);  // not a link: marked unused by the reader
      EXPECT_EQ(back.Tag, c.button.Tag);
    }
  }
}

TEST(DiagramButtonEntries, ButtonsOfMissingWindows) {
  // A document with one hot area: window 2 does not exist.
  TPlotButtonRecord b;
  // Show-plot and link buttons are kept and moved to window 0, so they are not lost with their
  // window.
  for (uint8_t kind : {kShowPlotButton, kLinkButton}) {
    ASSERT_TRUE(UnpackPlotButtonEntry(PackPlotButtonEntry(Placed(kind, 2, 1, 2, 3, true, "X", "a.voq")), 1, b));
    EXPECT_EQ(b.WindowNumber, 0) << int(kind);
  }
  // A print button is refused instead, because its window is also what it prints. A negative
  // window counts as missing too.
  EXPECT_FALSE(UnpackPlotButtonEntry(PackPlotButtonEntry(Placed(kPrintButton, 2, 2, 0, 0, true, "Print", "")), 1, b));
  EXPECT_FALSE(UnpackPlotButtonEntry(PackPlotButtonEntry(Placed(kPrintButton, -4, 2, 0, 0, true, "Print", "")), 1, b));
  ASSERT_TRUE(UnpackPlotButtonEntry(PackPlotButtonEntry(Placed(kPrintButton, 1, 1, 0, 0, true, "Print", "")), 1, b));
  EXPECT_EQ(b.Tag, 1);  // a print button's Tag is its window
}

TEST(DiagramButtonEntries, GlyphWordBelowOneMeansNone) {
  // Packed with image 3 first, so the 0 expected below must come from the changed word.
  TDiagramKeptEntry e = PackPlotButtonEntry(Placed(kLinkButton, 0, 0, 1, 3, true, "L", "x"));
  e[47] = 0xFF;  // -1
  e[48] = 0xFF;
  TPlotButtonRecord b;
  ASSERT_TRUE(UnpackPlotButtonEntry(e, 0, b));
  EXPECT_FALSE(b.HasGlyph);
  EXPECT_EQ(b.ImageIndex, 0);
}

TEST(DiagramButtonEntries, SaveLoadAndHelpKeepTheCopiedBytes) {
  TCalcButtonRecord c;
  c.ToolBar = {325, 15, 40, 200};
  c.ToolBarVisible = true;
  c.HasGlyph = false;
  c.WindowNumber = 0;
  // Action 2 and the tool bar's place differ from zero, so the entries built on this one show
  // which bytes were copied and which were written anew.
  c.Action = 2;
  c.CalcTableIndex = 1;
  const TDiagramKeptEntry calc = PackCalcButtonEntry(c);
  TInputsButtonRecord save{"Save", {60, 120, 70, 25}, true};
  // The button's own rectangle replaces the copied one, and word 1 goes back to 0 although the
  // Calculate entry holds 2 there. The tool bar's place stays as copied.
  const TDiagramKeptEntry s = PackInputsButtonEntry(kSaveButtonEntry, save, calc);
  EXPECT_EQ(s[0], 5);
  EXPECT_EQ(W16(s, 1), 0);
  EXPECT_EQ(W16(s, 3), 0);
  ExpectBounds(s, 60, 120, 130, 145);
  EXPECT_EQ(W16(s, 27), 325);  // copied from the Calculate entry
  EXPECT_EQ(s[50], 1);  // copied
  EXPECT_EQ(s[51], 1);
  EXPECT_EQ(s[67], 0);
  EXPECT_EQ(s[68], 0);
  EXPECT_EQ(Text(s), "Save");
  TInputsButtonRecord back;
  ASSERT_TRUE(UnpackInputsButtonEntry(s, back));
  EXPECT_EQ(back.Caption, "Save");
  EXPECT_TRUE(back.Visible);

  THelpButtonRecord h;
  // Help keeps its window in word 61, while word 3 stays 0.
  h.WindowNumber = 1;
  h.HelpFileName = "pump.txt";
  h.HasGlyph = false;
  h.Visible = true;
  h.Bounds = {60, 80, 60, 25};
  const TDiagramKeptEntry help = PackHelpButtonEntry(h, calc);
  EXPECT_EQ(help[0], 6);
  EXPECT_EQ(W16(help, 1), 2);  // copied
  EXPECT_EQ(W16(help, 3), 0);
  // Byte 49 is 1 for a Help button without a glyph.
  EXPECT_EQ(help[49], 1);
  EXPECT_EQ(W16(help, 61), 1);
  // The file name follows the caption after character 1, in the way a link's target does.
  EXPECT_EQ(Text(help), std::string("Help") + char(1) + "pump.txt");
  THelpButtonRecord hb;
  ASSERT_TRUE(UnpackHelpButtonEntry(help, hb));
  EXPECT_EQ(hb.Caption, "Help");
  EXPECT_EQ(hb.HelpFileName, "pump.txt");
  EXPECT_FALSE(hb.HasGlyph);
  EXPECT_EQ(hb.WindowNumber, 1);
}

TEST(DiagramButtonEntries, DamagedEntriesAreRefused) {
  TDiagramKeptEntry e = PackPlotButtonEntry(Placed(kShowPlotButton, 0, 1, 0, 0, true, "Plot", ""));
  // The length byte still says 4 for "Plot" but only three characters follow, so reading on would
  // run past the end.
  e.resize(e.size() - 1);  // text shorter than its length byte says
  TPlotButtonRecord b;
  EXPECT_FALSE(UnpackPlotButtonEntry(e, 0, b));
  // Forty bytes do not even fill the head, so the length byte at 75 cannot be read.
  EXPECT_FALSE(UnpackPlotButtonEntry(TDiagramKeptEntry(40, 0), 0, b));
  TCalcButtonRecord c;
  // The entry is sound, but its kind byte is 4 and not the 3 of a Calculate button.
  EXPECT_FALSE(UnpackCalcButtonEntry(PackPlotButtonEntry(Placed(kShowPlotButton, 0, 1, 0, 0, true, "P", "")), c));
}

TEST(DiagramButtonEntries, CaptionWidth) {
  // A face 7 pixels a character: "Print" and four blanks are 63 pixels.
  const auto width = [](const std::string& s) { return int32_t(s.size()) * 7; };
  EXPECT_EQ(SizeButtonCaption("Print", true, width), 63);
  // With the flag false, 20 pixels are added to the same text: 63 + 20 = 83.
  EXPECT_EQ(SizeButtonCaption("Print", false, width), 83);
  // An empty caption still gets its four blanks, 4 x 7 = 28, so the width never falls to zero
  // here.
  EXPECT_EQ(SizeButtonCaption("", true, width), 28);
}

}  // namespace
}  // namespace voq
