/*
 * Runs print and preview jobs against recording surfaces and checks the sheets, texts, fonts and
 * counters they leave behind. A job is set up through preferences and OutputState, begun, fed with
 * lines and page breaks, and closed by EndPrintJob, which also settles the last page. The page
 * range decides at each page's end whether the drawn content stays or is erased. The settings and
 * job state are globals, so the job tests work inside a ScopedPrintJobEnvironment and the range
 * tests assign what they need directly.
 */
#include "output/print_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "output/print_test_support.h"

namespace voq {
namespace {

using test::ScopedPrintJobEnvironment;

// Matches a whole text, not a part of it. Sheets count from 0, so the first printed page is on
// sheet 0.
bool SheetHas(const RecordingPrintSurface& surface, int32_t sheet, const std::string& text) {
  for (const auto& t : surface.SheetTexts(sheet)) {
    if (t.Text == text) return true;
  }
  return false;
}

// Comma, semicolon and space all separate items, and empty items are skipped. A blank list selects
// every page, whereas the reversed range 5-2 selects none and still raises no error.
TEST(PageInRange, SelectsThePagesOfTheList) {
  struct Case {
    const char* range;
    std::vector<int32_t> selected;  // pages 1..6 that are in range
  };
  const Case cases[] = {
      {"2,4-5", {2, 4, 5}},
      {"1,,3", {1, 3}},
      {"6;1 3", {1, 3, 6}},
      {"", {1, 2, 3, 4, 5, 6}},
      {"   ", {1, 2, 3, 4, 5, 6}},
      {"3-3", {3}},
      {"5-2", {}},
  };
  for (const Case& c : cases) {
    // The list is read only while this is false; the last check of the test shows that it
    // otherwise has no effect.
    OutputState.PrintAllPages = false;
    OutputState.PrintPageRange = c.range;
    for (int32_t page = 1; page <= 6; ++page) {
      const bool expected =
          std::find(c.selected.begin(), c.selected.end(), page) != c.selected.end();
      EXPECT_EQ(PageInRange(page), expected) << "range \"" << c.range << "\" page " << page;
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.range;
    }
  }
  // All pages wins over any list.
  OutputState.PrintAllPages = true;
  OutputState.PrintPageRange = "2";
  EXPECT_TRUE(PageInRange(7));
}

TEST(PageInRange, AnIllegalCharacterIsReportedWithTheRangeText) {
  struct Case {
    const char* range;
    const char* offending;
  };
  // A hyphen is illegal without a number on both sides or as the second one in an item. Page 4
  // lies in none of the valid parts, so the scan cannot stop early and must reach the bad
  // character.
  const Case cases[] = {{"1-3-5", "-"}, {"2a", "a"}, {"-5", "-"}, {"3-", "-"}, {"1,x", "x"}};
  for (const Case& c : cases) {
    // Cleared for each row, or the code left by the row before would satisfy the check.
    CoreState.CalcErrorCode = 0;
    OutputState.PrintAllPages = false;
    OutputState.PrintPageRange = c.range;
    EXPECT_FALSE(PageInRange(4)) << c.range;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgIllegalCharacter) << c.range;
    EXPECT_EQ(CoreState.MessageArgs[1], c.offending) << c.range;
    EXPECT_EQ(CoreState.MessageArgs[2], "the page range");
  }
  // The message is built from the arguments of the last row, whose offending character is x.
  EXPECT_EQ(GetMessageText(kMsgIllegalCharacter),
            "Illegal character x was encountered while evaluating the page range.");
  // The list stops at the first match: a bad item after it is not read.
  CoreState.CalcErrorCode = 0;
  OutputState.PrintPageRange = "1,q";
  // Page 1 matches the first item, so the scan ends before q and no error is set.
  EXPECT_TRUE(PageInRange(1));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST(PrintMetrics, LetterPageAtThreeHundredDotsPerInch) {
  // 3300 dots over 279 mm (10.98 in): round(300.4) = 300 dots per inch. A
  // 9-point font is 300 x 9 / 72 = 37.5, rounded 38 dots high; half-inch
  // margins are 150 dots.
  struct Case {
    int16_t spacing;
    int32_t lineHeight;
  };
  const Case cases[] = {{0, 46}, {1, 57}, {2, 76}};  // round(1.2 x 38); 38 + 19; 2 x 38
  for (const Case& c : cases) {
    ScopedPrintJobEnvironment env;
    // Set before the job begins, because the line height is worked out at that point.
    ModelState.Preferences.PrintLineSpacing = c.spacing;
    ASSERT_TRUE(env.BeginPrinterJob());
    EXPECT_EQ(OutputState.PrinterDpi, 300);
    EXPECT_EQ(OutputState.PrinterDpiCopy, 300);
    EXPECT_EQ(OutputState.PrintLeftMargin, 150);
    EXPECT_EQ(OutputState.PrintRightMargin, 150);
    EXPECT_EQ(OutputState.PrintTextHeight, 38);
    EXPECT_EQ(OutputState.PrintCharWidth, 19);
    EXPECT_EQ(OutputState.PrintLineHeight, c.lineHeight);
    // Whole lines only: 3300 / 46 = 71, 3300 / 57 = 57 and 3300 / 76 = 43.
    EXPECT_EQ(OutputState.PrintState.LinesPerPage, 3300 / c.lineHeight);
    EXPECT_EQ(OutputState.PrintState.PageWidth, 2550);
    EXPECT_EQ(OutputState.PrintState.CurrentLine, 4);  // header on lines 2 and 3
    EndPrintJob();
    // The job owns its printer fonts, so none may be left alive on the device after it ends.
    EXPECT_EQ(env.devices.printer.LiveFonts(), 0u);
  }
}

TEST(PrintMetrics, LandscapeTakesTheResolutionFromTheWidth) {
  ScopedPrintJobEnvironment env;
  env.devices.printer.IsLandscape = true;
  env.devices.printer.PageWidth = 6600;  // 11 in at 600 dots per inch
  // The short side in landscape. Dividing it by the paper's long side would give about 464 dots
  // per inch instead of 601.
  env.devices.printer.PageHeight = 5100;
  ASSERT_TRUE(env.BeginPrinterJob());
  EXPECT_EQ(OutputState.PrinterDpi, 601);  // 6600 / (279 / 25.4) = 600.9
  // Half an inch is 601 / 2 = 300.5 dots, rounded up to 301.
  EXPECT_EQ(OutputState.PrintLeftMargin, 301);
  EndPrintJob();
}

TEST(PrinterFonts, SixFontsFromThePreferences) {
  ScopedPrintJobEnvironment env;
  ModelState.Preferences.PrinterFont = 2;      // Times New Roman
  ModelState.Preferences.PrinterFontSize = 5;  // 12 points: 300 x 12 / 72 = 50 dots
  ASSERT_TRUE(env.BeginPrinterJob());
  struct Expected {
    const char* face;
    int32_t height;
    int32_t weight;
    bool italic;
  };
  // The small fonts: 10 points as a cell height, 300 x 10 / 72 = 41.7 -> 42.
  const Expected expected[] = {{"Times New Roman", -50, 400, false}, {"Times New Roman", -50, 700, false},
                               {"Times New Roman", -50, 400, true},  {"Times New Roman", 42, 400, false},
                               {"Symbol", -50, 400, false},          {"Symbol", 42, 400, false}};
  EXPECT_EQ(env.devices.printer.LiveFonts(), 6u);
  // Font slots count from 1, hence the i - 1 into the expected rows. A handle does not tell what
  // it was made from, so each font draws a probe text and the recorded request is compared.
  for (int i = 1; i <= 6; ++i) {
    const FontHandle font = ModelState.DisplayFonts[static_cast<size_t>(i)].Printer;
    ASSERT_NE(font, 0) << i;
    env.devices.printer.SelectFont(font);
    env.devices.printer.DrawText(0, 0, "probe");
    const TPrinterFontRequest& made = env.devices.printer.Texts.back().Font;
    EXPECT_EQ(made.Face, expected[i - 1].face) << i;
    EXPECT_EQ(made.Height, expected[i - 1].height) << i;
    EXPECT_EQ(made.Weight, expected[i - 1].weight) << i;
    EXPECT_EQ(made.Italic, expected[i - 1].italic) << i;
  }
  EndPrintJob();
  // The handles are zeroed as well as freed, so that no later code can select a font that is gone.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(ModelState.DisplayFonts[static_cast<size_t>(i)].Printer, 0);
  EXPECT_EQ(env.devices.printer.LiveFonts(), 0u);
}

TEST(PrintHeader, FileTitleDatePageAndVersion) {
  ScopedPrintJobEnvironment env;
  ASSERT_TRUE(env.BeginPrinterJob("C:\\WORK\\PUMP.VOQ"));
  // The header of sheet 0 is drawn when the job begins and that of sheet 1 by this break, so both
  // sheets must carry the same three texts apart from the page number.
  PrintNewPage();
  EndPrintJob();
  const RecordingPrintSurface& p = env.devices.printer;
  ASSERT_EQ(p.Sheet, 1);
  for (int32_t sheet = 0; sheet <= 1; ++sheet) {
    const auto texts = p.SheetTexts(sheet);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "File:C:\\WORK\\PUMP.VOQ");
    EXPECT_EQ(texts[0].X, 150);
    EXPECT_EQ(texts[0].Y, 2 * 46);
    const std::string right = "12/11/2026 7:02 AM  Page " + std::to_string(sheet + 1);
    EXPECT_EQ(texts[1].Text, right);
    // Right-aligned at the margin: 26 characters of 19 dots take 494, so the text starts at 1906
    // and ends at 2400.
    EXPECT_EQ(texts[1].X + static_cast<int32_t>(right.size()) * 19, 2550 - 150);
    EXPECT_EQ(texts[1].Y, 2 * 46);
    EXPECT_EQ(texts[2].Text, "VOQ Ver. 6.462");
    // The version line has 14 characters, 266 dots wide; half of that left of 1275 puts its start
    // at 1142.
    EXPECT_EQ(texts[2].X, 1275 - 14 * 19 / 2);  // centred between the margins
    EXPECT_EQ(texts[2].Y, 3 * 46);
  }
  EXPECT_EQ(p.Title, "C:\\WORK\\PUMP.VOQ");
  EXPECT_EQ(p.Started, 1);
  EXPECT_EQ(p.Ended, 1);
}

TEST(PrintHeader, DistributableProgramNamesItselfAndItsModel) {
  ScopedPrintJobEnvironment env;
  CoreState.DistributableMode = true;
  SetPrintDistributableFileText([] { return std::string("/opt/pump/PUMP (2)"); });
  const bool started = env.BeginPrinterJob("C:\\WORK\\PUMP.VOQ");
  EndPrintJob();
  // Both globals are restored before the assertion, because a failed ASSERT leaves the test at
  // once and would pass them on to later tests.
  SetPrintDistributableFileText(nullptr);
  CoreState.DistributableMode = false;
  ASSERT_TRUE(started);
  // This form has a space after the colon, unlike the plain document header.
  EXPECT_TRUE(SheetHas(env.devices.printer, 0, "File: /opt/pump/PUMP (2)"));
}

TEST(PrintAdvanceLines, FullPageBreaksAndCountsTheLinesAgain) {
  for (const bool altHeld : {false, true}) {
    ScopedPrintJobEnvironment env;
    ASSERT_TRUE(env.BeginPrinterJob());
    // Holding Alt leaves out the header text but not its lines, so the line count after the break
    // is the same in both rounds.
    env.platform.altDown = altHeld;
    OutputState.PrintState.CurrentLine = OutputState.PrintState.LinesPerPage - 4;
    // With 71 lines to a page this starts at 67, and 67 + 5 = 72 no longer fits.
    PrintAdvanceLines(5);
    // 1, three header lines, one for the break, the 5 counted again.
    EXPECT_EQ(OutputState.PrintState.CurrentLine, 10) << altHeld;
    EXPECT_EQ(OutputState.PrintState.PageNumber, 2) << altHeld;
    EXPECT_EQ(env.devices.printer.Sheet, 1);
    EXPECT_EQ(SheetHas(env.devices.printer, 1, "VOQ Ver. 6.462"), !altHeld);
    env.platform.altDown = false;
    // Lines that still fit do not break.
    OutputState.PrintState.CurrentLine = OutputState.PrintState.LinesPerPage - 4;
    // 67 + 1 = 68 is within the page, so the page number stays 2.
    PrintAdvanceLines(1);
    EXPECT_EQ(OutputState.PrintState.PageNumber, 2);
    EndPrintJob();
  }
}

TEST(PrintNewPage, PagesOutsideTheRangeAreErasedOnTheSameSheet) {
  ScopedPrintJobEnvironment env;
  OutputState.PrintAllPages = false;
  OutputState.PrintPageRange = "2,4-5";
  ASSERT_TRUE(env.BeginPrinterJob());
  for (int page = 1; page <= 5; ++page) {
    OutputState.PrintState.Canvas->DrawText(OutputState.PrintLeftMargin,
                                            OutputState.PrintState.CurrentLine * OutputState.PrintLineHeight,
                                            "content " + std::to_string(page));
    // No break follows page 5: EndPrintJob has to finish it, and a further break would open a
    // sixth page.
    if (page < 5) PrintNewPage();
  }
  EndPrintJob();
  const RecordingPrintSurface& p = env.devices.printer;
  // A skipped page gives its sheet to the next one. Page 1 is erased and page 2 takes sheet 0,
  // page 3 is erased and page 4 takes sheet 1, then page 5 takes sheet 2.
  ASSERT_EQ(p.Sheet, 2);  // three sheets
  EXPECT_EQ(p.Erased, 2);
  EXPECT_TRUE(SheetHas(p, 0, "content 2"));
  EXPECT_FALSE(SheetHas(p, 0, "content 1"));
  // The header counts pages of the document, not sheets, so the first sheet says Page 2.
  EXPECT_TRUE(SheetHas(p, 0, "12/11/2026 7:02 AM  Page 2"));
  EXPECT_TRUE(SheetHas(p, 1, "content 4"));
  EXPECT_FALSE(SheetHas(p, 1, "content 3"));
  EXPECT_TRUE(SheetHas(p, 2, "content 5"));
  // Three header texts and one content text: nothing of an erased page remains.
  EXPECT_EQ(p.SheetTexts(2).size(), 4u);
}

TEST(PrintNewPage, LastPageOutsideTheRangeIsErasedAtTheEnd) {
  ScopedPrintJobEnvironment env;
  OutputState.PrintAllPages = false;
  OutputState.PrintPageRange = "1";
  ASSERT_TRUE(env.BeginPrinterJob());
  PrintNewPage();
  OutputState.PrintState.Canvas->DrawText(OutputState.PrintLeftMargin,
                                          OutputState.PrintState.CurrentLine * OutputState.PrintLineHeight, "page 2");
  EndPrintJob();
  // Page 1 was selected, so the break had already moved to a second sheet. Ending the job erases
  // what was drawn there but does not take the sheet back.
  EXPECT_EQ(env.devices.printer.Sheet, 1);
  EXPECT_FALSE(SheetHas(env.devices.printer, 1, "page 2"));
}

TEST(PrintNewPage, CancelledJobOnlyClearsTheLine) {
  ScopedPrintJobEnvironment env;
  ASSERT_TRUE(env.BeginPrinterJob());
  // After a cancel the callers may go on asking for pages; the break then leaves sheet and page
  // number alone and only sets the line to 0.
  OutputState.PrintPageState = kPageStateCancel;
  OutputState.PrintState.CurrentLine = 30;
  PrintNewPage();
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 0);
  EXPECT_EQ(OutputState.PrintState.PageNumber, 1);
  EXPECT_EQ(env.devices.printer.Sheet, 0);
  EndPrintJob();
}

TEST(EndPrintJob, WithoutAJobOnlyClearsPreviewMode) {
  ScopedPrintJobEnvironment env;
  // Values a running job would change, set by hand to show that ending without one leaves the line
  // and page alone.
  OutputState.PrintState.PreviewMode = true;
  OutputState.PrintState.CurrentLine = 7;
  OutputState.PrintState.PageNumber = 3;
  EndPrintJob();
  EXPECT_FALSE(OutputState.PrintState.PreviewMode);
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 7);
  EXPECT_EQ(OutputState.PrintState.PageNumber, 3);
  EXPECT_EQ(env.devices.printer.Ended, 0);
  EXPECT_EQ(env.devices.preview.PagesShown, 0);
}

TEST(BeginPrintJob, RefusesAPageTooShortForItsHeader) {
  // Paper of 27 and 31 mm (the long side) at about 300 dots per inch:
  // 303 and 302 dots per inch, 38-dot text on 46-dot lines. 322 dots hold
  // 7 lines, which would break again inside each header; 368 dots hold 8.
  struct Case {
    int32_t height;
    int32_t millimetres;
    bool starts;
  };
  for (const Case c : {Case{322, 27, false}, Case{368, 31, true}}) {
    ScopedPrintJobEnvironment env;
    env.devices.printer.PageHeight = c.height;
    env.devices.printer.HeightMm = c.millimetres;
    // Both sides get the same length, so the long side used for the resolution is this value.
    env.devices.printer.WidthMm = c.millimetres;
    const bool started = env.BeginPrinterJob();
    EXPECT_EQ(started, c.starts) << c.height;
    // Holds for the refused page too, since the line height is needed to judge whether the header
    // fits.
    EXPECT_EQ(OutputState.PrintLineHeight, 46);
    if (!started) {
      // A refusal has to undo what was begun: both running flags are off, the fonts are freed, and
      // a single alert is shown.
      EXPECT_FALSE(OutputState.PrintState.JobRunning);
      EXPECT_FALSE(OutputState.Printing);
      EXPECT_EQ(env.devices.printer.LiveFonts(), 0u);
      ASSERT_EQ(env.platform.alerts.size(), 1u);
      EXPECT_EQ(env.platform.alerts[0].text, "Printer initialization failed");
      continue;
    }
    // Forty lines on 8-line pages break page after page, never in a header.
    for (int line = 0; line < 40; ++line) PrintAdvanceLines(1);
    EXPECT_GT(OutputState.PrintState.PageNumber, 5);
    EXPECT_LT(OutputState.PrintState.CurrentLine, OutputState.PrintState.LinesPerPage);
    EndPrintJob();
  }
}

TEST(BeginPrintJob, FailuresOfTheDevices) {
  {
    ScopedPrintJobEnvironment env;
    // No printer can be had at all here; in the next block there is one, but it is not usable.
    env.devices.havePrinter = false;
    EXPECT_FALSE(env.BeginPrinterJob());
    ASSERT_EQ(env.platform.alerts.size(), 1u);
    EXPECT_EQ(env.platform.alerts[0].text, "Printer initialization failed");
    EXPECT_FALSE(OutputState.Printing);
  }
  {
    ScopedPrintJobEnvironment env;
    env.devices.printer.Usable = false;
    EXPECT_FALSE(env.BeginPrinterJob());
    EXPECT_FALSE(OutputState.PrintState.JobRunning);
  }
  {
    ScopedPrintJobEnvironment env;
    env.devices.havePreview = false;
    OutputState.PrintState.PreviewMode = true;
    // Set beforehand so that the later check proves the failed start clears it.
    OutputState.Printing = true;
    EXPECT_FALSE(BeginPrintJob("x", 1));
    ASSERT_EQ(env.platform.alerts.size(), 1u);
    EXPECT_EQ(env.platform.alerts[0].text, "Preview initiation failed.");
    EXPECT_FALSE(OutputState.Printing);
  }
  {
    ScopedPrintJobEnvironment env;
    // The preview exists but cannot make its bitmap, which has its own alert and must also leave
    // no fonts behind.
    env.devices.preview.BitmapPossible = false;
    OutputState.PrintState.PreviewMode = true;
    EXPECT_FALSE(BeginPrintJob("x", 1));
    ASSERT_EQ(env.platform.alerts.size(), 1u);
    EXPECT_EQ(env.platform.alerts[0].text, "Unable to create Preview bitmap.");
    EXPECT_EQ(env.devices.preview.LiveFonts(), 0u);
  }
}

TEST(PreviewJob, ShowsEachSelectedPageFromTheTargetPage) {
  ScopedPrintJobEnvironment env;
  OutputState.PrintState.PreviewMode = true;
  // Pages before the target are still composed, since only that tells where the target page
  // starts, and are then erased unseen.
  OutputState.PrintState.PreviewTargetPage = 2;
  ASSERT_TRUE(BeginPrintJob("x", 1));
  PrintNewPage();  // page 1 is before the target: discarded
  PrintNewPage();  // page 2 shown
  EndPrintJob();   // page 3 shown
  EXPECT_EQ(env.devices.preview.PagesShown, 2);
  EXPECT_EQ(env.devices.preview.Erased, 1);
  // A preview never opens a document on its surface, unlike a printer job, which counts one start
  // and one end.
  EXPECT_EQ(env.devices.preview.Started, 0);
  EXPECT_FALSE(OutputState.PrintState.PreviewMode);
  // The target is cleared along with preview mode, so it does not carry over into the next job.
  EXPECT_EQ(OutputState.PrintState.PreviewTargetPage, 0);
}

}  // namespace
}  // namespace voq
