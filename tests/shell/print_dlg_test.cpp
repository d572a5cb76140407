// The Print dialog over fake windows on recording print surfaces, its
// preview in the Print Preview window, and File > Print and the Equations
// window's Print Selection in the program.
#include "shell/print_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../output/print_test_support.h"
#include "core/calc_state.h"
#include "core/program_flags.h"
#include "output/print_engine.h"
#include "output/solution_listing.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "kept_record.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/print_command.h"
#include "shell/print_surfaces.h"
#include "shell/print_preview_dlg.h"
#include "shell/print_select_dlg.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Windows that print a name and a number of lines each.
class FakePrintWindows : public PrintDialogWindows {
 public:
  // A test fills this to say which windows exist. The three values of an entry are whether there
  // is something to print, whether the window is open, and the zero-based tab shown.
  TPrintSetupInput input;
  TPrintFlags flags;
  // One entry for each print call, in the order of the calls, so a single comparison checks both
  // which windows were printed and in what order.
  std::vector<std::string> printed;
  int32_t equationLines = 3;
  std::string document = "/work/PUMP.VOQ";
  int runsEnded = 0;

  TPrintSetupInput SetupInput() override { return input; }
  // The Solution tabs' flags are the Solution window's own (the selection
  // dialog writes them there); the rest are the fake's.
  TPrintFlags ReadFlags() override {
    // Starts from the fake's own flags and then replaces the Solution part, so whatever a test
    // puts in flags.SolutionTabs is ignored.
    TPrintFlags out = flags;
    out.SolutionTabs.clear();
    // With no tabs there is still one flag, for the Solution window itself.
    const size_t tabs = std::max<size_t>(SolutionState().Tabs.size(), 1);
    for (size_t i = 0; i < tabs; ++i) out.SolutionTabs.push_back(SolutionTabPrints(SolutionState(), i));
    return out;
  }
  // The other half of ReadFlags: the Solution flags go back to the Solution window's state, where
  // the next read picks them up.
  void WriteFlags(const TPrintFlags& in) override {
    flags = in;
    for (size_t i = 0; i < in.SolutionTabs.size(); ++i) SetSolutionTabPrints(SolutionState(), i, in.SolutionTabs[i]);
  }
  std::string DocumentName() override { return document; }
  void RunEnded() override { ++runsEnded; }

  // The one fake window that really draws, since the preview tests need pages with text on them.
  // The other print methods only note their names.
  void PrintEquations() override {
    printed.push_back("Equ");
    // Ends early once the page state reaches kPageStateCancel or beyond, so a cancelled run does
    // not go on through all the lines.
    for (int32_t i = 0; i < equationLines && OutputState.PrintPageState < kPageStateCancel; ++i) {
      // Advances before drawing: the advance may begin a new page, so canvas and current line are
      // read only afterwards, and the line lands on the page it belongs to.
      PrintAdvanceLines(1);
      OutputState.PrintState.Canvas->DrawText(OutputState.PrintLeftMargin,
                                              OutputState.PrintLineHeight * OutputState.PrintState.CurrentLine,
                                              "x" + std::to_string(i + 1) + " = " + std::to_string(i + 1) + " * y");
    }
  }
  void PrintSolutionTab(int32_t tab) override { printed.push_back("Sol" + std::to_string(tab)); }
  void PrintResiduals() override { printed.push_back("Res"); }
  void PrintTable(int32_t window, int32_t table) override {
    // Tables are numbered from 1, so the flag at index 1 prints as "PAR2". Solution tabs keep
    // their zero-based number, as in "Sol0".
    printed.push_back((window == kPrintParametric ? "PAR" : "LOOK") + std::to_string(table));
  }
};

// A click on a box's check mark.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2)); }

// Polls until cond holds, for at most about five seconds.
bool WaitUntil(const std::function<bool()>& cond) { return QTest::qWaitFor(cond, 5000); }

// Runs act at each page the preview waits at (at most `pages` times).
void OnEachPreviewWait(TPrintDlg& dialog, int pages, std::function<void(TPreviewDlg&, int)> act) {
  // A timer, because the click that starts a preview does not return until the preview has ended.
  // The pages have to be answered from inside that event loop. The timer holds the dialog by
  // reference, so the dialog must outlive the run.
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &dialog, act, pages, seen = 0, tries = 0]() mutable {
    TPreviewDlg* preview = dialog.Preview();
    // Acts only while the preview waits and the run still counts as running. Once a button has
    // been pressed, the same wait is not answered a second time.
    if (preview != nullptr && preview->Waiting() && OutputState.PrintPageState == kPageStateRunning) {
      // act gets the number of waits answered before this one, so the first page arrives as 0.
      act(*preview, seen++);
      if (seen >= pages) {
        poll->stop();
        // Deleted later and not at once, because this code runs inside the timer's own signal.
        poll->deleteLater();
      }
    } else if (++tries >= 1000) {
      // Nothing more to answer: the run is let go.
      if (preview != nullptr && preview->Waiting()) preview->CancelBtnClick();
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

// Gives each test a recording print environment and fake windows. A test sets `windows` first and
// then calls Open, as the dialog reads them while it is being set up.
class PrintDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // No printers, whatever the machine has, so the list offers the PDF file only and the tests do
    // not depend on the computer they run on.
    ShellState.Seams.PrinterNames = [] { return QStringList{}; };
    // The Equations window can be printed and is open, so its box starts ticked at a first print.
    windows.input.Windows[kPrintEquations] = {true, true, 0};
  }
  // The macro recording flag is global; left on, later print runs would add lines to the macro
  // text.
  void TearDown() override { TablesState.MacroRecording = false; }
  // The printers a test offers go back to what was there.
  testing::KeptRecord<std::function<QStringList()>> keptPrinters{ShellState.Seams.PrinterNames};
  std::unique_ptr<TPrintDlg> Open() {
    auto dialog = std::make_unique<TPrintDlg>(windows);
    // The recording devices have to be in place before anything is printed, so the output ends up
    // in env, where the tests look at it.
    dialog->Devices = &env.devices;
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }

  test::ScopedPrintJobEnvironment env;
  FakePrintWindows windows;
};

// Checks the order of the boxes by their positions on the screen, which of them can be grayed, and
// the values a new dialog starts with.
TEST_F(PrintDlgTest, TenBoxesInPrintOrderAndAPictureOfTheDialog) {
  windows.input.Windows[kPrintParametric] = {true, false, 0};
  // One table of two is flagged, which is the case the partly ticked box stands for.
  windows.flags.ParametricTables = {true, false};
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Print");
  // Down the first column, then the second: the print order.
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {kPrintDiagram, "Diagram"},         {kPrintEquations, "Equations"}, {kPrintFormatted, "Formatted Equations"},
      {kPrintSolution, "Solution"},       {kPrintArrays, "Arrays"},       {kPrintResiduals, "Residuals"},
      {kPrintParametric, "Parametric Tables"}, {kPrintLookup, "Lookup Tables"}, {kPrintIntegral, "Integral Tables"},
      {kPrintPlots, "Plots"}};
  QPoint last(-1, -1);
  for (size_t i = 0; i < expected.size(); ++i) {
    QCheckBox* box = dialog->Box(expected[i].first);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), expected[i].second);
    EXPECT_TRUE(box->isVisible());
    const QPoint at = box->mapTo(dialog.get(), QPoint(0, 0));
    // Entries 0 and 5 begin a column, so they have no box above them to compare with.
    if (i % 5 != 0) {
      EXPECT_GT(at.y(), last.y()) << expected[i].second;
    }
    // `last` still holds the fifth box, the bottom of the first column, so this proves that the
    // sixth lies to the right of it.
    if (i == 5) {
      EXPECT_GT(at.x(), last.x()) << "the second column";
    }
    last = at;
    // Only these boxes know a third state: Diagram, Solution, Parametric, Lookup and Plots. The
    // other windows are printed whole or not at all.
    const bool grayable = i == 0 || i == 3 || i == 6 || i == 7 || i == 9;
    EXPECT_EQ(box->isTristate(), grayable) << expected[i].second;
  }
  EXPECT_EQ(dialog->Box(kPrintEquations)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog->Box(kPrintParametric)->checkState(), Qt::PartiallyChecked);
  // The input has no entry for the Diagram or the Plots, so there is nothing to print there and
  // their boxes are disabled.
  EXPECT_FALSE(dialog->Box(kPrintDiagram)->isEnabled());
  EXPECT_FALSE(dialog->Box(kPrintPlots)->isEnabled());
  EXPECT_EQ(dialog->SpinCopy()->minimum(), 1);
  EXPECT_EQ(dialog->SpinCopy()->maximum(), 999);
  EXPECT_EQ(dialog->PageRangeEdit()->text().toStdString(), "1-99");
  EXPECT_TRUE(dialog->AllRB()->isChecked());
  EXPECT_EQ(dialog->OKBtn()->text().toStdString(), "Print");
  EXPECT_TRUE(dialog->OKBtn()->isDefault());
  const QImage picture = dialog->grab().toImage();
  testing::SaveTestPicture(picture, "print_dlg.png");
  // Every box's caption is drawn whole: the box is as wide as its text needs.
  for (const auto& [window, caption] : expected) {
    QCheckBox* box = dialog->Box(window);
    EXPECT_GE(box->width(), box->sizeHint().width()) << caption;
    EXPECT_TRUE(dialog->rect().contains(QRect(box->mapTo(dialog.get(), QPoint(0, 0)), box->size()))) << caption;
  }
}

// Two dialogs in a row. The first chooses by what is open and shown; the second follows the
// choices left by the first run, even against an open window.
TEST_F(PrintDlgTest, ShownTableFlaggedAtFirstPrintAndChoicesOfTheLastRunAfterwards) {
  // Three parametric tables, never printed, the second shown on its tab.
  windows.input.Windows[kPrintParametric] = {true, true, 1};
  windows.flags.ParametricTables = {false, false, false};
  {
    auto dialog = Open();
    EXPECT_EQ(dialog->Box(kPrintParametric)->checkState(), Qt::PartiallyChecked);
    // Nothing was flagged, so opening the dialog flagged the shown table, index 1, and wrote the
    // flags back through WriteFlags.
    EXPECT_EQ(windows.flags.ParametricTables, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dialog->Box(kPrintEquations)->checkState(), Qt::Checked) << "the Equations window is open";
    // This run leaves the Equations out.
    ClickBox(dialog->Box(kPrintEquations));
    EXPECT_EQ(dialog->Box(kPrintEquations)->checkState(), Qt::Unchecked);
    dialog->OKBtn()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(windows.printed, (std::vector<std::string>{"PAR2"}));
    // The run saves its choices here, and it is these values that tick the boxes of the dialog
    // opened next.
    EXPECT_EQ(OutputState.PrintChoices[kPrintEquations], 0);
    EXPECT_EQ(OutputState.PrintChoices[kPrintParametric], 1);
  }
  auto dialog = Open();
  EXPECT_EQ(dialog->Box(kPrintEquations)->checkState(), Qt::Unchecked) << "even with the Equations window open";
  EXPECT_EQ(dialog->Box(kPrintParametric)->checkState(), Qt::PartiallyChecked);
}

// With recording on, a print run adds one line that names what was printed, in print order. Table
// 3 is not flagged and so is in neither list.
TEST_F(PrintDlgTest, RecordingAppendsThePrintLine) {
  windows.input.Windows[kPrintParametric] = {true, false, 0};
  windows.flags.ParametricTables = {true, true, false};
  TablesState.MacroRecording = true;
  // Text that is already there, to show that the line is added at the end and replaces nothing.
  TablesState.MacroText = "Solve\r\n";
  auto dialog = Open();
  dialog->OKBtn()->click();
  EXPECT_EQ(windows.printed, (std::vector<std::string>{"Equ", "PAR1", "PAR2"}));
  EXPECT_EQ(TablesState.MacroText, "Solve\r\nPRINT  Equ PAR1 PAR2\r\n");
  EXPECT_EQ(env.devices.printer.Title, "/work/PUMP.VOQ");
}

// The first two ranges are refused with error 376 and one alert. In the third case the range is
// good but a job is already running, so the click does nothing and says nothing.
TEST_F(PrintDlgTest, PageRangeAndRunsAlreadyGoingOnKeepTheDialogOpen) {
  struct Case {
    std::string range;
    bool printingAlready;
    int32_t error;
  } cases[] = {
      {"1-3-5", false, 376},
      {"1,x", false, 376},
      {"2-3", true, 0},
  };
  for (const Case& c : cases) {
    // The windows and the platform are shared by all the turns, so the records of the turn before
    // must go first.
    windows.printed.clear();
    env.platform.alerts.clear();
    auto dialog = Open();
    dialog->PageRangeEdit()->setText(QString::fromStdString(c.range));
    // Setting the text from code does not choose Pages as typing does, so the button is set here;
    // otherwise the range would not be looked at.
    dialog->PagesRB()->setChecked(true);
    // Stands for a job already under way. It is set after the dialog has opened and taken back
    // right after the click, so it touches this one attempt only.
    OutputState.Printing = c.printingAlready;
    dialog->OKBtn()->click();
    OutputState.Printing = false;
    EXPECT_TRUE(dialog->isVisible()) << c.range;
    EXPECT_TRUE(windows.printed.empty()) << c.range;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.range;
    if (c.error != 0) {
      ASSERT_EQ(env.platform.alerts.size(), 1u) << c.range;
      EXPECT_EQ(env.platform.alerts[0].text, CoreState.MessageText);
      EXPECT_NE(CoreState.MessageText.find("the page range"), std::string::npos) << CoreState.MessageText;
      EXPECT_FALSE(OutputState.PrintState.PreviewMode);
    } else {
      EXPECT_TRUE(env.platform.alerts.empty());
    }
    EXPECT_EQ(env.devices.printer.Started, 0) << c.range;
    // Cleared by hand, because the last case expects 0 and would otherwise still see the 376 of
    // the case before.
    CoreState.CalcErrorCode = 0;
  }
  // A good range prints and closes.
  auto dialog = Open();
  dialog->PageRangeEdit()->setText("1-2");
  dialog->PagesRB()->setChecked(true);
  dialog->OKBtn()->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(OutputState.PrintPageRange, "1-2");
  EXPECT_FALSE(OutputState.PrintAllPages);
  EXPECT_EQ(windows.printed, (std::vector<std::string>{"Equ"}));
}

// The PDF entry is always the last one, after the installed printers: none and the file give 1
// entry, two printers and the file give 3. The third case has no document name, and its path must
// still be the one PrintPdfPath gives.
TEST_F(PrintDlgTest, PrinterListAlwaysOffersThePdfFileItWrites) {
  struct Case {
    QStringList printers;
    std::string document;
    int expectedCount;
  } cases[] = {
      {{}, "/work/PUMP.VOQ", 1},
      {{"LaserJet", "Inkjet"}, "/work/PUMP.VOQ", 3},
      {{}, "", 1},
  };
  for (const Case& c : cases) {
    // Refers to this turn's case, so the list is only right for a dialog opened within the same
    // turn.
    ShellState.Seams.PrinterNames = [&c] { return c.printers; };
    windows.document = c.document;
    auto dialog = Open();
    QComboBox* list = dialog->PrinterListBox();
    ASSERT_EQ(list->count(), c.expectedCount);
    EXPECT_EQ(list->itemText(list->count() - 1).toStdString(), "PDF file: " + PrintPdfPath(c.document));
    // Without a printer the PDF file is chosen; else the first printer.
    EXPECT_EQ(list->currentIndex(), c.printers.isEmpty() ? 0 : 0);
    EXPECT_EQ(list->currentText().toStdString(),
              c.printers.isEmpty() ? "PDF file: " + PrintPdfPath(c.document) : c.printers[0].toStdString());
  }
}

TEST_F(PrintDlgTest, UntickingTheSecondSolutionTabPrintsTheFirstOnly) {
  TSolutionState& solution = SolutionState();
  solution.Tabs = {{"Main", 0}, {"Module Pump", 2}};
  solution.TabsShown = true;
  // Tab 0 is the shown one and tab 1 is flagged here, so both are to be printed and the box starts
  // fully ticked.
  SetSolutionTabPrints(solution, 1, true);
  windows.input.Windows[kPrintSolution] = {true, true, 0};
  windows.input.SolutionAvailable = true;
  windows.input.SolutionTabsVisible = true;
  // The Equations can be printed but their window is not open, so they stay out of this run and
  // the list of printed windows holds the Solution only.
  windows.input.Windows[kPrintEquations] = {true, false, 0};
  auto dialog = Open();
  EXPECT_EQ(dialog->Box(kPrintSolution)->checkState(), Qt::Checked);
  // The answer has to be set up before the click: the selection dialog opens inside it, and
  // ClickBox returns only when that dialog has been closed.
  testing::ActOnNextDialog("PrintSelectDlg", [](QDialog* d) {
    auto* select = static_cast<TPrintSelectDlg*>(d);
    EXPECT_EQ(select->windowTitle().toStdString(), "Select Solution Windows to print");
    select->ListBox()->item(1)->setCheckState(Qt::Unchecked);
    select->OKBtn()->click();
  });
  ClickBox(dialog->Box(kPrintSolution));
  EXPECT_EQ(dialog->Box(kPrintSolution)->checkState(), Qt::PartiallyChecked);
  dialog->OKBtn()->click();
  EXPECT_EQ(windows.printed, (std::vector<std::string>{"Sol0"}));
  EXPECT_EQ(env.platform.alerts.size(), 0u);
}

// With one table there is nothing to select from, so a click on the box switches the table's flag
// directly, and the box never shows the partly ticked state here.
TEST_F(PrintDlgTest, ASingleTableToggledByItsBoxAndQuickSecondClicksIgnored) {
  windows.input.Windows[kPrintLookup] = {true, false, 0};
  windows.flags.LookupTables = {false};
  auto dialog = Open();
  QCheckBox* box = dialog->Box(kPrintLookup);
  EXPECT_EQ(box->checkState(), Qt::Unchecked);
  const int64_t t = dialog->LastClickTick + 1000;
  // The click is given its own tick instead of the clock's, so the test decides exactly how far
  // apart two clicks are.
  dialog->GrayableClick(kPrintLookup, t);
  EXPECT_EQ(box->checkState(), Qt::Checked);
  EXPECT_EQ(windows.flags.LookupTables, (std::vector<bool>{true}));
  // The click's tick is the last one: one 50 ms later is ignored.
  dialog->LastClickTick = t;
  dialog->GrayableClick(kPrintLookup, t + 50);
  EXPECT_EQ(box->checkState(), Qt::Checked);
  // 101 ticks after the last accepted click is far enough, while 50 was not. The box and the
  // table's flag change together again.
  dialog->GrayableClick(kPrintLookup, t + 101);
  EXPECT_EQ(box->checkState(), Qt::Unchecked);
  EXPECT_EQ(windows.flags.LookupTables, (std::vector<bool>{false}));
}

TEST_F(PrintDlgTest, PageBreaksPutEachChosenWindowOnItsOwnSheet) {
  windows.input.Windows[kPrintResiduals] = {true, true, 0};
  windows.input.SolutionAvailable = true;
  auto dialog = Open();
  dialog->PageB()->setChecked(true);
  dialog->OKBtn()->click();
  EXPECT_EQ(windows.printed, (std::vector<std::string>{"Equ", "Res"}));
  // Sheets are counted from 0, so 1 is the second sheet. Without the page break both short windows
  // would have fitted on sheet 0.
  EXPECT_EQ(env.devices.printer.Sheet, 1) << "the Residuals began a second sheet";
}

// --- The preview -----------------------------------------------------------------

class PrintPreviewTest : public PrintDlgTest {
 protected:
  // Unlike Open, leaves Devices alone, so the dialog uses its own devices and a preview really
  // opens its window.
  std::unique_ptr<TPrintDlg> OpenWithPreview() {
    auto dialog = std::make_unique<TPrintDlg>(windows);
    dialog->show();  // its own devices: the preview window
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
};

// Walks through a two-page preview and notes the buttons at each page. Back is off on the first
// page, Next is off on the last, and there the Cancel button reads "Done".
TEST_F(PrintPreviewTest, TwoPagesOfEquationsNextThenEnterOnTheLastActsAsDone) {
  windows.equationLines = 70;  // two pages
  auto dialog = OpenWithPreview();
  // Filled while the preview runs and compared after the click has returned, when both pages have
  // been seen.
  std::vector<bool> backEnabled, nextEnabled;
  std::vector<std::string> cancelCaption;
  std::vector<int32_t> pages;
  OnEachPreviewWait(*dialog, 2, [&](TPreviewDlg& preview, int seen) {
    backEnabled.push_back(preview.BackBtn()->isEnabled());
    nextEnabled.push_back(preview.NextBtn()->isEnabled());
    cancelCaption.push_back(preview.CancelBtn()->text().toStdString());
    pages.push_back(OutputState.PrintState.PageNumber);
    if (seen == 0) {
      const QImage picture = preview.grab().toImage();
      testing::SaveTestPicture(picture, "print_preview.png");
      // The page image is white paper with dark text inside its text area.
      const QImage page = preview.PageImage()->pixmap().toImage();
      ASSERT_FALSE(page.isNull());
      int dark = 0;
      // Looks at the upper half only, from one twentieth down, where the first lines of a full
      // page must be.
      const int top = page.height() / 20, bottom = page.height() / 2;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
      EXPECT_GT(dark, 200) << "text on the previewed page";
      // Three pixels in from the lower right corner lies in the margin, where nothing is printed.
      EXPECT_GT(qGray(page.pixel(page.width() - 3, page.height() - 3)), 240) << "the paper is white";
      EXPECT_EQ(preview.windowTitle().toStdString(), "Print Preview");
      EXPECT_TRUE(preview.windowFlags() & Qt::FramelessWindowHint);
      EXPECT_EQ(preview.property("helpContext").toInt(), 18);
      // The page and the button column do not overlap.
      EXPECT_LT(preview.ScrollBox()->geometry().right(), preview.NextBtn()->geometry().left());
      EXPECT_TRUE(preview.rect().contains(preview.ScrollBox()->geometry()));
      preview.NextBtn()->click();
    } else {
      // Next is disabled on the last page, so Enter has to end the preview there; otherwise the
      // run would go on waiting.
      QTest::keyClick(&preview, Qt::Key_Return);
    }
  });
  dialog->PreviewButton()->click();
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(backEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(nextEnabled, (std::vector<bool>{true, false}));
  EXPECT_EQ(cancelCaption, (std::vector<std::string>{"Cancel", "Done"}));
  EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after a preview";
  EXPECT_FALSE(dialog->NeedsSetUp);
  // The preview window belongs to one run, so the dialog gives no pointer to it once the run is
  // over.
  EXPECT_EQ(dialog->Preview(), nullptr);
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_EQ(env.devices.printer.Started, 0) << "nothing went to the printer";
}

// Goes forward to page 3, back once, and cancels on the page that then appears.
TEST_F(PrintPreviewTest, BackOnPageThreeShowsPageTwo) {
  windows.equationLines = 200;  // more than three pages
  auto dialog = OpenWithPreview();
  std::vector<int32_t> pages;
  // Allows one wait more than the four expected, so an extra page would show up in the list
  // instead of going unnoticed.
  OnEachPreviewWait(*dialog, 5, [&](TPreviewDlg& preview, int seen) {
    pages.push_back(OutputState.PrintState.PageNumber);
    if (seen < 2) {
      QTest::keyClick(&preview, Qt::Key_Return);  // Next
    } else if (seen == 2) {
      preview.BackBtn()->click();
    } else {
      QTest::keyClick(&preview, Qt::Key_Escape);  // Cancel
    }
  });
  dialog->PreviewButton()->click();
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2, 3, 2}));
  // Going back is done by running the print again: the job starts over once and stops for the user
  // at page 2.
  EXPECT_EQ(dialog->LastRun().Restarts, 1);
  EXPECT_TRUE(dialog->Cancelled);
}

// Closing the window itself must count as Cancel. Otherwise the job would wait for an answer that
// can no longer come.
TEST_F(PrintPreviewTest, ClosingThePreviewWindowCancelsTheJob) {
  windows.equationLines = 200;
  auto dialog = OpenWithPreview();
  int waits = 0;
  OnEachPreviewWait(*dialog, 1, [&](TPreviewDlg& preview, int) {
    ++waits;
    preview.close();
  });
  dialog->PreviewButton()->click();
  EXPECT_EQ(waits, 1);
  // Both places must know of it: the record of the run and the dialog's own flag.
  EXPECT_TRUE(dialog->LastRun().Cancelled);
  EXPECT_TRUE(dialog->Cancelled);
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_EQ(dialog->Preview(), nullptr);
}

// Uses the preview window on its own, without a dialog or a print run, and feeds it a blank page.
TEST_F(PrintPreviewTest, LandscapePagesOfferNoZoomAndPageDownScrollsTheZoomedPage) {
  TPreviewDlg preview;
  // Width comes first: 1100 by 850 is wider than tall, so the zoom button is hidden. The next size
  // swaps the two and brings it back.
  preview.SetPageSize(1100, 850);
  EXPECT_TRUE(preview.ZoomBtn()->isHidden()) << "landscape";
  preview.SetPageSize(850, 1100);
  EXPECT_FALSE(preview.ZoomBtn()->isHidden()) << "portrait";
  // A long page (a roll), so the zoomed page is several screens tall on
  // any screen.
  preview.SetPageSize(850, 5000);
  QImage page(850, 5000, QImage::Format_RGB32);
  page.fill(Qt::white);
  preview.Draw(page);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  QScrollBar* bar = preview.ScrollBox()->verticalScrollBar();
  // Not zoomed: Page Down does nothing.
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), 0);
  preview.ZoomBtn()->click();
  EXPECT_TRUE(preview.Zoomed());
  EXPECT_EQ(preview.ZoomBtn()->text().toStdString(), "Zoom Out");
  EXPECT_GT(ShellState.PreviewZoomFactor, 0);
  // The scroll range is only known once the zoomed page has been laid out, so the keys have to
  // wait for it.
  ASSERT_TRUE(WaitUntil([bar] { return bar->maximum() > 0; }));
  // One Page Down moves by the visible height less 24 pixels, so a strip of the old view stays in
  // sight.
  const int step = preview.ScrollBox()->viewport()->height() - 24;
  // If the range were shorter than one step, Page Down would stop at the end and the exact value
  // checked next would be wrong.
  ASSERT_GT(bar->maximum(), step) << "the zoomed page is taller than two steps";
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), step);
  QTest::keyClick(&preview, Qt::Key_PageUp);
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(&preview, Qt::Key_End);
  EXPECT_EQ(bar->value(), bar->maximum());
  QTest::keyClick(&preview, Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);
  preview.ZoomBtn()->click();
  // Zooming out puts the shared factor back to 1, the value for a page that is not zoomed.
  EXPECT_EQ(ShellState.PreviewZoomFactor, 1);
  EXPECT_EQ(preview.ZoomBtn()->text().toStdString(), "Zoom In");
}

// --- In the program, with real message boxes --------------------------------------------

TEST(PrintDlgProgram, BadPageRangeShowsARealMessageAndKeepsTheDialogOpen) {
  testing::EnsureApplication();
  testing::KeptRecord kept(ShellState.Seams.PrinterNames);
  ShellState.Seams.PrinterNames = [] { return QStringList{}; };
  QtPlatform platform;
  // The real platform, so the message appears as an actual message box that has to be answered.
  ScopedPlatform scoped(platform);
  FakePrintWindows windows;
  windows.input.Windows[kPrintEquations] = {true, true, 0};
  test::RecordingPrintDevices devices;
  TPrintDlg dialog(windows);
  dialog.Devices = &devices;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The range is typed with mouse and keys, because it is typing that switches the choice from All
  // to Pages.
  QTest::mouseClick(dialog.PageRangeEdit(), Qt::LeftButton);
  dialog.PageRangeEdit()->selectAll();
  QTest::keyClicks(dialog.PageRangeEdit(), "1-3-5");
  EXPECT_TRUE(dialog.PagesRB()->isChecked()) << "typing a range chooses Pages";
  std::string text;
  // Set up before the click on Print: the message box opens inside that click and would block the
  // test if nobody answered it.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  // The second hyphen of "1-3-5" is the character refused; a single one, as in "1-2", is a valid
  // range.
  EXPECT_EQ(text, "Illegal character - was encountered while evaluating the page range.");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(windows.printed.empty());
  // Escape closes it without printing.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(windows.printed.empty());
  // The refused range left its error code in the global state, and later tests should not find it
  // there.
  CoreState.CalcErrorCode = 0;
}

TEST(PrintDlgProgram, FilePrintOpensTheDialogAndTellsWhereThePdfWent) {
  testing::EnsureApplication();
  // The PDF file is chosen by default only when there is no printer, so on a machine with one this
  // path cannot be tested.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  const std::string dir = testing::MakeTempFolder("print_dialog");
  QtPlatform platform;
  auto window = std::make_unique<TVOQ_D>();
  window->InstallHostServices(platform);
  // Any box raised while the main window is being made is answered with OK by itself. The 0 set
  // after FormCreate hands the boxes back to the test.
  platform.SetScriptedAnswer(kResultOk);
  window->FormCreate(dir);
  platform.SetScriptedAnswer(0);  // the user answers the boxes from here on
  window->EquationForm()->SetText("x = 2\r\ny = 3*x");
  // The name decides where the PDF goes, so the expected path can be worked out before anything is
  // printed.
  window->FileName = dir + "/model.VOQ";
  const std::string pdf = PrintPdfPath(window->FileName);
  std::string listed, told;
  bool opened = false;
  testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
    opened = true;
    auto* dialog = static_cast<TPrintDlg*>(d);
    listed = dialog->PrinterListBox()->currentText().toStdString();
    dialog->Box(kPrintEquations)->setCheckState(Qt::Checked);
    // Prepared inside the dialog's handler, right before the click, because the message about the
    // PDF appears while Print is still being handled.
    testing::AnswerNextMessageBox(QMessageBox::Ok, &told);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  // Returns only when the dialog has been closed, so everything the handler noted can be checked
  // directly afterwards.
  window->Action("Print1")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(listed, "PDF file: " + pdf);
  EXPECT_EQ(told, "The printout was written to " + pdf + ".");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::ifstream in(pdf, std::ios::binary);
  // A PDF file begins with the five characters "%PDF-", which is enough to show that a real one
  // was written.
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(OutputState.PrintChoices[kPrintEquations], 1);
  EXPECT_FALSE(OutputState.Printing);
  // The order matters: the window goes first, then the installed host comes back, and only then
  // does the local platform end with the test.
  window.reset();
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

// The Print dialog keeps the last run's page choice while the document
// lasts; a new document starts with all pages again (the document reset
// that File > New and a document read run).
TEST(PrintDlgProgram, ANewDocumentStartsWithAllPagesInThePrintDialog) {
  testing::EnsureApplication();
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  const std::string dir = testing::MakeTempFolder("print_choices_reset");
  QtPlatform platform;
  auto window = std::make_unique<TVOQ_D>();
  window->InstallHostServices(platform);
  platform.SetScriptedAnswer(kResultOk);
  window->FormCreate(dir);
  platform.SetScriptedAnswer(0);  // the user answers the boxes from here on
  window->EquationForm()->SetText("x = 2\r\ny = 3*x");
  window->FileName = dir + "/model.VOQ";
  struct TSeen {
    bool Opened = false;
    bool All = false;
    bool Pages = false;
    std::string Range;
  };
  // Opens the dialog from the menu and reads its page choice; `act` then
  // closes it.
  const auto open = [&window](const std::function<void(TPrintDlg*)>& act) {
    // The handler refers to this local and to `act`, which is fine because trigger() does not
    // return before the dialog has closed. If no dialog came up, Opened stays false, and the
    // callers assert on it.
    TSeen seen;
    testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TPrintDlg*>(d);
      seen = {true, dialog->AllRB()->isChecked(), dialog->PagesRB()->isChecked(),
              dialog->PageRangeEdit()->text().toStdString()};
      act(dialog);
    });
    window->Action("Print1")->trigger();
    return seen;
  };
  // Reads without changing: closing with Cancel keeps this look at the dialog from becoming a
  // print run of its own.
  const auto cancel = [](TPrintDlg* dialog) { QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton); };
  std::string told;
  open([&told](TPrintDlg* dialog) {
    dialog->Box(kPrintEquations)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->PageRangeEdit(), Qt::LeftButton);
    dialog->PageRangeEdit()->selectAll();
    // Typing the range also chooses Pages, so this run leaves both the choice and the text "1" for
    // the next dialog to show.
    QTest::keyClicks(dialog->PageRangeEdit(), "1");
    testing::AnswerNextMessageBox(QMessageBox::Ok, &told);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(told, "The printout was written to " + PrintPdfPath(window->FileName) + ".");
  const TSeen kept = open(cancel);
  ASSERT_TRUE(kept.Opened);
  EXPECT_TRUE(kept.Pages) << "the same document keeps the page choice";
  EXPECT_EQ(kept.Range, "1");

  MarkDocumentUnchanged();
  ResetDocument();
  // The same main window and the same menu item as before, so only the document reset can account
  // for the change back to all pages.
  const TSeen fresh = open(cancel);
  ASSERT_TRUE(fresh.Opened);
  EXPECT_TRUE(fresh.All) << "a new document prints all pages";
  EXPECT_FALSE(fresh.Pages);
  EXPECT_EQ(fresh.Range, "1-99");
  window.reset();
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

TEST(PrintDlgProgram, PreviewOfTwoPagesOfTheEquationsWindow) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("print_preview");
  QtPlatform platform;
  auto window = std::make_unique<TVOQ_D>();
  window->InstallHostServices(platform);
  platform.SetScriptedAnswer(kResultOk);
  window->FormCreate(dir);
  std::string text;
  // 80 lines with a sine in each: too many for one page, few enough to end on the second.
  for (int i = 1; i <= 80; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "*sin(y)\r\n";
  window->EquationForm()->SetText(text);
  window->FileName = dir + "/long.VOQ";
  std::vector<int32_t> pages;
  int dark = 0;
  testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPrintDlg*>(d);
    // All other boxes are cleared, so the page numbers noted below belong to the Equations alone.
    for (int32_t w = 1; w <= 10; ++w) dialog->Box(w)->setCheckState(w == kPrintEquations ? Qt::Checked : Qt::Unchecked);
    OnEachPreviewWait(*dialog, 2, [&](TPreviewDlg& preview, int seen) {
      pages.push_back(OutputState.PrintState.PageNumber);
      // Only the second page is examined, and only between a tenth and a third of its height,
      // since the few lines left over stand at the top.
      if (seen == 1) {
        testing::SaveTestPicture(preview.grab().toImage(), "print_preview_equations_page2.png");
        const QImage page = preview.PageImage()->pixmap().toImage();
        for (int y = page.height() / 10; y < page.height() / 3; ++y)
          for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
      }
      // The same key serves both pages: it acts as Next on the first and as Done on the last.
      QTest::keyClick(&preview, Qt::Key_Return);
    });
    dialog->PreviewButton()->click();
    // The dialog stays open after a preview, and trigger() below would never return if it were not
    // closed here.
    dialog->reject();
  });
  window->Action("Print1")->trigger();
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2}));
  EXPECT_GT(dark, 100) << "the second page carries the last equations";
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_FALSE(OutputState.PrintState.PreviewMode);
  window.reset();
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

// The program's main window in a folder of its own, its boxes answered by
// the user (the real QtPlatform) once it is made.
struct ProgramWindow {
  // Answers boxes with OK while the window is being made, then stops, so that the test meets the
  // real ones. The host services go in before FormCreate, which may already need them.
  explicit ProgramWindow(const char* stem) : dir(testing::MakeTempFolder(stem)), window(std::make_unique<TVOQ_D>()) {
    window->InstallHostServices(platform);
    platform.SetScriptedAnswer(kResultOk);
    window->FormCreate(dir);
    platform.SetScriptedAnswer(0);
  }
  // Undoes the constructor in the safe order: the window goes while its platform is still there,
  // then the installed host returns, then the folder is removed.
  ~ProgramWindow() {
    window.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  QtPlatform platform;
  std::unique_ptr<TVOQ_D> window;
};

// The preview opened from the modal Print dialog takes the mouse: Next
// and Done clicked through its window (the road the window system's input
// takes, which a window behind a modal dialog never gets).
TEST(PrintDlgProgram, ThePreviewTakesClicksWhileThePrintDialogIsOpen) {
  testing::EnsureApplication();
  ProgramWindow program("print_preview_clicks");
  TVOQ_D* window = program.window.get();
  window->show();
  std::string text;
  for (int i = 1; i <= 80; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  window->EquationForm()->SetText(text);
  std::vector<int32_t> pages;
  bool active = false;
  testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPrintDlg*>(d);
    for (int32_t w = 1; w <= 10; ++w) dialog->Box(w)->setCheckState(w == kPrintEquations ? Qt::Checked : Qt::Unchecked);
    OnEachPreviewWait(*dialog, 2, [&](TPreviewDlg& preview, int seen) {
      pages.push_back(OutputState.PrintState.PageNumber);
      // Asked on the first page only. The result is kept and checked at the end, so the preview is
      // still answered if it never becomes active.
      if (seen == 0) active = QTest::qWaitForWindowActive(&preview, 2000);
      // On the last page the Cancel button is the one that reads "Done", so it ends the run there.
      QPushButton* button = seen == 0 ? preview.NextBtn() : preview.CancelBtn();
      // The click goes to the window and not to the button, so the button's centre has to be given
      // in the preview's coordinates.
      QTest::mouseClick(preview.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        button->mapTo(&preview, button->rect().center()));
    });
    // A click that never arrives leaves the preview waiting: it is let go.
    QTimer::singleShot(5000, testing::TestScope(), [dialog] {
      if (dialog->Preview() != nullptr && dialog->Preview()->Waiting()) dialog->Preview()->CancelBtnClick();
    });
    dialog->PreviewButton()->click();
    dialog->reject();
  });
  window->Action("Print1")->trigger();
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(active) << "the preview is not the active window";
  EXPECT_FALSE(OutputState.Printing);
}

// Without a printer, Print Selection writes the PDF beside the document:
// an existing one is replaced only when the user says Yes.
TEST(PrintDlgProgram, PrintSelectionAsksBeforeReplacingThePdf) {
  testing::EnsureApplication();
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ProgramWindow program("print_selection_pdf");
  TVOQ_D* window = program.window.get();
  window->EquationForm()->SetText("x = 2\r\ny = 3*x");
  window->FileName = program.dir + "/sel.VOQ";
  const std::string pdf = PrintPdfPath(window->FileName);
  { std::ofstream(pdf, std::ios::binary) << "kept"; }
  window->EquationForm()->Editor()->selectAll();
  // Opens the file anew at each call, so it always shows what is on the disk at that moment.
  const auto contents = [&pdf] {
    std::ifstream in(pdf, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string asked;
  testing::AnswerNextMessageBox(QMessageBox::No, &asked);
  window->EquationForm()->PrintSelection();
  EXPECT_EQ(asked, "The file " + pdf + " already exists.  Replace it with this printout?");
  // After No, the file still holds the text put there before, so nothing had been written over it
  // while the question was open.
  EXPECT_EQ(contents(), "kept");
  // Yes to the question, then OK to where the printout went.
  std::vector<std::string> texts;
  // Two boxes follow each other inside one call, so a repeating timer looks for them instead of a
  // single prepared answer.
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [&texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The mark keeps a box that is still closing from being answered and noted twice, as the timer
    // fires every 10 ms.
    if (box == nullptr || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    texts.push_back(box->text().toStdString());
    // The text has just been added, so a size of 1 means the first box, the question, and gets
    // Yes. The second gets OK.
    box->button(texts.size() == 1 ? QMessageBox::Yes : QMessageBox::Ok)->click();
  });
  boxes.start(10);
  window->EquationForm()->PrintSelection();
  EXPECT_EQ(contents().substr(0, 5), "%PDF-");
  EXPECT_EQ(texts, (std::vector<std::string>{"The file " + pdf + " already exists.  Replace it with this printout?",
                                             "The printout was written to " + pdf + "."}));
}

TEST(PrintDlgProgram, PrintSelectionPrintsOnlyTheSelectedTextWithATabAsFiveBlanks) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("print_selection");
  QtPlatform platform;
  auto window = std::make_unique<TVOQ_D>();
  window->InstallHostServices(platform);
  platform.SetScriptedAnswer(kResultOk);
  window->FormCreate(dir);
  test::RecordingPrintDevices devices;
  // The devices are a local of this test, so the global setting is put back to nullptr before the
  // test ends.
  SetPrintDevices(&devices);
  window->EquationForm()->SetText("x = 2\r\ny\t= 3*x\r\nz = 4");
  window->FileName = dir + "/sel.VOQ";
  // Select "y\t= 3*x" and the line break after it.
  QPlainTextEdit* editor = window->EquationForm()->Editor();
  QTextCursor cursor = editor->textCursor();
  // A line break counts as one position in the editor: "x = 2" takes 0 to 4, the break 5, so "y"
  // stands at 6. The seven characters of the second line end at 12 and its break is 13, so the
  // selection runs up to 14.
  cursor.setPosition(6);
  cursor.setPosition(14, QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  // The editor's single line break comes out as "\r\n", and the tab is still a tab here; the
  // blanks appear only in print.
  EXPECT_EQ(EquationSelectionText(*window->EquationForm()), "y\t= 3*x\r\n");
  // The context menu's item, as the user picks it.
  window->EquationForm()->PreparePopupMenu();
  QAction* item = nullptr;
  for (QAction* action : window->EquationForm()->PopupMenu1->actions()) {
    if (action->text() == QStringLiteral("Print Selection")) item = action;
  }
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(devices.printer.Started, 1);
  std::string body;
  for (const auto& t : devices.printer.Texts) {
    // The page's own lines, with the file name and the page number, are left out, so the checks
    // below see only the printed selection.
    if (t.Text.rfind("File:", 0) == 0 || t.Text.find("Page 1") != std::string::npos) continue;
    // The pieces are joined without a separator, so the check does not depend on how a line was
    // split into drawing calls.
    body += t.Text;
  }
  // The tab has become five blanks between "y" and the equals sign.
  EXPECT_NE(body.find("y     = 3*x"), std::string::npos) << body;
  EXPECT_EQ(body.find("x = 2"), std::string::npos) << body;
  EXPECT_EQ(body.find("z = 4"), std::string::npos) << body;
  EXPECT_EQ(devices.printer.Title, dir + "/sel.VOQ");
  SetPrintDevices(nullptr);
  window.reset();
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
