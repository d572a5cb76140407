// The Solution window in Qt on the offscreen platform: the listing after a
// solve, the click timing, the format dialog, the clipboard and a picture of
// the bundled example.
#include "results/solution_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "platform/qt/qt_platform.h"
#include "../shell/qt_app.h"
#include "results/format_soln_dlg.h"
#include "session/compile_driver.h"
#include "session/session_state.h"
#include "session/uncertainty.h"
#include "shell/main_window.h"

namespace voq {
namespace {

// Runs the Solution window inside a real main window: a text is compiled and solved, the window is
// shown and painted, and the listing of that last paint is compared with the expected entries.
// Solve and Paint carry this path; a change to units, formats, size or tab is read from
// LastListing after another Paint. Var and IndexOf give tests direct access to the solved
// variables, whose DisplayCode is positive when unselected and negative when selected. Preferences
// and solver state are process-wide, so tests set the ones they depend on.
class SolutionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_solution");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    window_->resize(1000, 640);
    window_->show();
  }
  // The window goes first, while the platform services installed into it still exist; then the
  // former host returns and the folder is removed.
  void TearDown() override {
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  TSolutionForm* Solve(const std::string& text) {
    Equations().SetText(text);
    ModelState.CheckOnlyMode = false;
    // No wait for Continue in the progress window after the solve.
    CoreState.HiddenMode = true;
    CompileEquations(false, true);
    CoreState.HiddenMode = false;
    EXPECT_LE(CoreState.CalcErrorCode, 0);
    ShowSolutionWindow();
    TSolutionForm* form = EnsureSolutionForm();
    form->move(0, 0);
    form->resize(520, 300);
    Paint(form);
    return form;
  }
  static void Paint(TSolutionForm* form) {
    // A resize repaints only 20 ms after the last paint.
    QTest::qWait(25);
    form->View()->viewport()->repaint();
    QApplication::processEvents();
  }
  // Looks a variable of the main program unit up by its exact name, case included. Slots run from
  // 1 and may be null. An unknown name gives null, and callers use the result directly, so the
  // name has to occur in the solved text.
  static TVariableRecord* Var(const std::string& name) {
    for (int32_t k = 1; k <= ModelState.MainProgramUnit->VariableCount; ++k)
      if (ModelState.MainProgramUnit->Variable(k) != nullptr && ModelState.MainProgramUnit->Variable(k)->Name == name)
        return ModelState.MainProgramUnit->Variable(k);
    return nullptr;
  }
  // Same search as Var, but gives the variable's number, which the format dialog and the
  // uncertainty settings take. 0 means not found and is never a valid number, as counting starts
  // at 1.
  static int32_t IndexOf(const std::string& name) {
    for (int32_t k = 1; k <= ModelState.MainProgramUnit->VariableCount; ++k)
      if (ModelState.MainProgramUnit->Variable(k) != nullptr && ModelState.MainProgramUnit->Variable(k)->Name == name)
        return k;
    return 0;
  }
  // Turns the variable's rectangle from content into viewport coordinates, where mouse events are
  // sent. A rectangle from 20 to 60 across and 100 to 120 down, scrolled down by 30, gives the
  // point (40, 80).
  static QPoint Centre(const TVariableRecord* v, const TSolutionForm* form) {
    const TScreenRect r = v->ScreenRect;
    return QPoint((r.Left + r.Right) / 2 - form->View()->horizontalScrollBar()->value(),
                  (r.Top + r.Bottom) / 2 - form->View()->verticalScrollBar()->value());
  }

  std::string dir_;
  // Declared before window_, so it is destroyed after it even when TearDown did not get to reset
  // the window.
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
};

TEST_F(SolutionWindowTest, ListsTheSolutionInSlotTwo) {
  TSolutionForm* form = Solve("x+y=3\r\nx-y=1");
  EXPECT_EQ(ShellState.WindowList[kSolutionWindow], form);
  EXPECT_EQ(form->Tag, kSolutionWindow);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle().toStdString(), "Solution");
  std::vector<std::string> texts;
  for (const TSolutionItem* e : form->LastListing().Entries()) texts.push_back(e->Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"x = 2", "y = 1"}));
  EXPECT_EQ(form->LastListing().Columns, 2);

  // A window narrower than one entry lists one entry per line.
  form->resize(60, 300);
  Paint(form);
  ASSERT_EQ(form->LastListing().Entries().size(), 2u);
  EXPECT_EQ(form->LastListing().Columns, 1);
  EXPECT_EQ(form->LastListing().Entries()[1]->Line, form->LastListing().Entries()[0]->Line + 1);
}

TEST_F(SolutionWindowTest, UnitCheckMessageAndButton) {
  ModelState.Preferences.CheckUnitsAutomatically = 1;
  TSolutionForm* form = Solve("L = 2\r\nT = L*3");
  Var("L")->Units = "m";
  Var("T")->Units = "m";
  // Units are changed here without a new solve, so the stored result of the last check has to be
  // dropped; the next paint then checks the new units.
  ClearUnitsCheck();
  Paint(form);
  EXPECT_NE(form->LastListing().FindText("No unit consistency or conversion problems were detected."), nullptr);
  EXPECT_FALSE(form->ChkUnitsButton()->isVisible());

  Var("T")->Units = "s";
  ClearUnitsCheck();
  Paint(form);
  EXPECT_NE(form->LastListing().FindText("1 potential unit problem was detected."), nullptr);
  EXPECT_TRUE(form->ChkUnitsButton()->isVisible());
  EXPECT_EQ(form->ChkUnitsButton()->text().toStdString(), "Check Units");
}

TEST_F(SolutionWindowTest, ClickRightAfterActivationSelectsNothing) {
  TSolutionForm* form = Solve("a=1\r\nb=2");
  form->FormActivate();
  Paint(form);
  // The click comes right after the activation, however long the paint
  // took on a loaded machine (the clock the window reads).
  SolutionState().ActivationTicks = int32_t(QDateTime::currentMSecsSinceEpoch() & 0x3FFFFFFF);
  QTest::mouseClick(form->View()->viewport(), Qt::LeftButton, {}, Centre(Var("a"), form));
  // A positive code means that the click was ignored, a negative one that the entry is selected;
  // the size of the code stays free for the highlight.
  EXPECT_GT(Var("a")->DisplayCode, 0);
  // Long enough for the time after activation in which clicks are ignored to run out, so the same
  // click at the same point now selects.
  QTest::qWait(120);
  QTest::mouseClick(form->View()->viewport(), Qt::LeftButton, {}, Centre(Var("a"), form));
  EXPECT_LT(Var("a")->DisplayCode, 0);
  form->Unselect();
  EXPECT_GT(Var("a")->DisplayCode, 0);
}

TEST_F(SolutionWindowTest, SelectAllSelectsTheDrawnEntriesAndUnselectEndsIt) {
  TSolutionForm* form = Solve("a=1\r\nb=2\r\nc=3");
  form->SelectAll();
  for (const char* name : {"a", "b", "c"}) EXPECT_LT(Var(name)->DisplayCode, 0) << name;
  // Enter opens the dialog for the selection; Cancel leaves the formats.
  QTimer::singleShot(50, testing::TestScope(), [] {
    // Runs inside the dialog's own event loop; closing it there counts as Cancel and lets the key
    // click below return. The timer has to be started first, since that click blocks as long as
    // the dialog is open.
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  QTest::keyClick(form->View(), Qt::Key_Return);
  for (const char* name : {"a", "b", "c"}) EXPECT_GT(Var(name)->DisplayCode, 0) << name;
}

TEST_F(SolutionWindowTest, FormatDialogDigitsReachTheOtherSelected) {
  TSolutionForm* form = Solve("a=1.5\r\nb=2.25\r\nc=3.125");
  Var("b")->Units = "kg";
  Var("c")->DisplayCode = 3;  // Bold
  Paint(form);
  // Marks all three as selected by flipping the sign, so c goes from 3 to -3 and keeps its
  // highlight number.
  for (const char* name : {"a", "b", "c"}) Var(name)->DisplayCode = int16_t(-Var(name)->DisplayCode);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  {
    // The dialog is never run modally; its controls are set and the OK handler is called directly.
    // It is opened for a alone, and b and c are reached through their selection.
    TFormatSolnDlg dialog(form, IndexOf("a"), 0, nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Format Selected Variables");
    dialog.ChooseStyle(1);
    dialog.ChooseDigits(3);
    EXPECT_TRUE(dialog.DigitBox()->isEnabled());
    dialog.OKBtnClick();
  }
  EXPECT_EQ(Var("b")->Digits, 3);
  EXPECT_EQ(Var("b")->Units, "kg");
  EXPECT_EQ(std::abs(Var("c")->DisplayCode), 3);
  Paint(form);
  EXPECT_NE(form->LastListing().FindText("a = 1.500"), nullptr);
  EXPECT_NE(form->LastListing().FindText("b = 2.250 [kg]"), nullptr);
  form->Undo();
  form->Undo();
  EXPECT_EQ(Var("b")->Digits, 3);

  // "Hidden" greys the format controls; after OK the entry is gone.
  {
    TFormatSolnDlg dialog(form, IndexOf("a"), 0, nullptr);
    dialog.ChooseHilite(0);
    EXPECT_FALSE(dialog.Stylebox()->isEnabled());
    EXPECT_FALSE(dialog.DigitBox()->isEnabled());
    EXPECT_EQ(dialog.HiliteBox()->text().toStdString(), "Hidden");
    dialog.OKBtnClick();
  }
  Paint(form);
  EXPECT_EQ(form->LastListing().FindText("a = "), nullptr);
}

TEST_F(SolutionWindowTest, CopyPutsTextAndPictureUnlessCtrl) {
  TSolutionForm* form = Solve("d=2\r\nx[1]=4");
  Var("d")->Units = "m";
  Paint(form);
  const QImage picture = form->CopytoClip(false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text().toStdString(), "Variables in Main\r\nd=2 [m]\r\nx[1]=4\r\n");
  EXPECT_TRUE(data->hasImage());
  // Twice the screen scale, over the width the columns were laid out for.
  EXPECT_EQ(picture.width(),
            2 * std::max({form->LastListing().HorizontalRange, form->View()->viewport()->width(), 50}));

  form->CopytoClip(true);
  // Fetched again, because the clipboard owns this object and may replace it when new content is
  // set.
  data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasImage());
  EXPECT_EQ(data->text().toStdString(), "Variables in Main\r\nd=2 [m]\r\nx[1]=4\r\n");
}

TEST_F(SolutionWindowTest, ScreenshotOfTheBundledExample) {
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  ModelState.Preferences.CheckUnitsAutomatically = 1;
  TSolutionForm* form = Solve(text.str());
  form->resize(640, 360);
  ModelState.RunStartTicks = 0;
  // With the run starting at tick 0 and the solve at 300, the time line reads .3 sec whatever the
  // machine needed. Both are set after Solve, so that solving cannot overwrite them, and before
  // the paint that lists them.
  ModelState.SolveStartTicks = 300;
  Paint(form);
  const TSolutionListing& listing = form->LastListing();
  // Every variable of the example is listed.
  std::set<std::string> names;
  for (const TSolutionItem* e : listing.Entries()) names.insert(e->Name);
  for (const char* name : {"T_room", "T_out", "T_sky", "h_in", "h_out", "epsilon", "sigma", "L_1", "k_1", "L_2",
                           "k_2", "L_3", "k_3", "q", "T_1", "T_2", "T_3", "T_s", "A", "Q_wall", "E_night",
                           "R_wool", "T_s_C"})
    EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_NE(listing.FindText("Calculation time = .3 sec"), nullptr);
  const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::string path = testing::SaveTestPicture(image, "solution_window.png");
  ASSERT_FALSE(image.isNull()) << path;
  // Dark text pixels in the content.
  int dark = 0;
  for (int y = 40; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200);
}

// In complex mode each variable is one entry, its real and imaginary parts
// together (z = 3 + 4i and w = 2z by hand: 6 + 8i).
TEST_F(SolutionWindowTest, ComplexModeListsEachVariableOnce) {
  TSolutionForm* form = Solve("$COMPLEX ON\r\nz = 3 + 4*i\r\nw = 2*z");
  ASSERT_EQ(ModelState.Preferences.ComplexMode, 1);
  std::vector<std::string> parts;
  for (const TSolutionItem* e : form->LastListing().Entries()) parts.push_back(e->Name);
  EXPECT_EQ(parts.size(), 2u) << ::testing::PrintToString(parts);
  for (const TSolutionItem* e : form->LastListing().Entries()) {
    ASSERT_NE(e->Variable, nullptr);
    EXPECT_EQ(e->Variable->ComplexPart, 0) << e->Name << ": an imaginary part listed on its own";
  }
  testing::SaveTestPicture(form->grab().toImage(), "solution_window_complex.png");
}

// The uncertainty results of y = a*b (a = 2 +- 0.1, b = 3 +- 0.1; by hand
// dy/da = b = 3, dy/db = a = 2): the third column, "% of uncertainty",
// lies beyond a narrow window's edge and the horizontal scroll bar reaches
// it.
TEST_F(SolutionWindowTest, TheUncertaintySharesCanBeScrolledTo) {
  ModelState.Preferences.ShowLocalVariables = 1;
  TSolutionForm* form = Solve("y = a*b\r\na = 2\r\nb = 3");
  // The settings are filled by hand in place of an uncertainty run, with the arrays used from
  // index 1. Entry 1 of the derivatives belongs to a and entry 2 to b, in the order of
  // MeasuredVariables.
  SessionState.UncertaintySettings.CalculatedVariable = IndexOf("y");
  SessionState.UncertaintySettings.MeasuredCount = 2;
  SessionState.UncertaintySettings.MeasuredVariables[1] = IndexOf("a");
  SessionState.UncertaintySettings.MeasuredVariables[2] = IndexOf("b");
  SessionState.UncertaintySettings.PartialDerivatives[1] = 3;
  SessionState.UncertaintySettings.PartialDerivatives[2] = 2;
  Var("a")->Uncertainty = 0.1L;
  Var("b")->Uncertainty = 0.1L;
  // (3 * 0.1)^2 + (2 * 0.1)^2 = 0.09 + 0.04 = 0.13, whose root is about 0.36. The shares of a and
  // b are then about 69 and 31 percent.
  Var("y")->Uncertainty = std::sqrt(0.13L);
  ModelState.UncertaintyMode = true;
  ShowSolutionWindow();
  form->resize(360, 200);
  Paint(form);
  const TSolutionListing& listing = form->LastListing();
  const TSolutionItem* title = listing.FindText("% of uncertainty");
  ASSERT_NE(title, nullptr);
  // Column counts characters, so it is scaled to pixels before the measured width of the title is
  // added: column 50 at 8 pixels with a title of 110 ends at 510, beyond a form 360 wide.
  const int right =
      title->Column * ModelState.ScreenCharWidth + form->View()->fontMetrics().horizontalAdvance("% of uncertainty");
  EXPECT_GE(listing.HorizontalRange, right);
  QScrollBar* bar = form->View()->horizontalScrollBar();
  // At its maximum the bar shows the content up to maximum plus viewport width, so that sum must
  // reach the end of the title.
  EXPECT_GE(bar->maximum() + form->View()->viewport()->width(), right);
  bar->setValue(bar->maximum());
  Paint(form);
  testing::SaveTestPicture(form->grab().toImage(), "solution_window_uncertainty_scrolled.png");
  // ModelState outlives the fixture, so the mode is switched off for the tests that follow.
  ModelState.UncertaintyMode = false;
}

// The tab strip and the blocks of a module called three times.
TEST_F(SolutionWindowTest, ScreenshotOfTheModuleTab) {
  ModelState.Preferences.ShowLocalVariables = 1;
  TSolutionForm* form =
      Solve("MODULE M(a : b)\r\nb = 2*a\r\nEND\r\nCALL M(1 : p)\r\nCALL M(2 : q)\r\nCALL M(3 : r)");
  ASSERT_TRUE(form->TabControl()->isVisible());
  // One tab per program unit, not per call: M is called three times but has a single tab beside
  // Main.
  ASSERT_EQ(form->TabControl()->count(), 2);
  EXPECT_EQ(form->TabControl()->tabText(0).toStdString(), "Main");
  EXPECT_EQ(form->TabControl()->tabText(1).toStdString(), "M");
  form->TabControl()->setCurrentIndex(1);
  Paint(form);
  int blocks = 0;
  // Headings are plain items of the listing, so they are counted by their first words, one per
  // call of M.
  for (const TSolutionItem& item : form->LastListing().Items)
    blocks += item.Text.rfind("Local variables in Module M\\", 0) == 0 ? 1 : 0;
  EXPECT_EQ(blocks, 3);
  const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "solution_window_module.png");
}

// With the program's real fonts no two entries overlap, for an example with
// units and for 400 array values in a wide window, and the columns reflow
// when the window narrows.
std::string CaseText(const std::string& name) {
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/../tests/cases/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int OverlappingPairs(const TSolutionListing& listing) {
  const std::vector<const TSolutionItem*> entries = listing.Entries();
  int overlaps = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const TScreenRect& a = entries[i]->Rect;
      const TScreenRect& b = entries[j]->Rect;
      // Rectangles that only share an edge count as apart: 10 to 50 beside 50 to 90 is fine, while
      // 10 to 51 beside 50 to 90 is an overlap if their heights meet too.
      const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      if (!apart) ++overlaps;
    }
  }
  return overlaps;
}

// With the program's start settings a module's values are shown: the
// heat-exchanger case has the "HX" tab with one block per call.
TEST_F(SolutionWindowTest, ModuleValuesAreShownWithTheStartSettings) {
  EXPECT_EQ(TPreferencesRecord{}.ShowLocalVariables, 1);
  ModelState.Preferences.ShowLocalVariables = TPreferencesRecord{}.ShowLocalVariables;
  TSolutionForm* form = Solve(CaseText("heat_exchanger_modules.txt"));
  ASSERT_TRUE(form->TabControl()->isVisible());
  ASSERT_EQ(form->TabControl()->count(), 2);
  EXPECT_EQ(form->TabControl()->tabText(1).toStdString(), "HX");
  form->TabControl()->setCurrentIndex(1);
  Paint(form);
  int blocks = 0;
  std::set<std::string> names;
  for (const TSolutionItem& item : form->LastListing().Items)
    blocks += item.Text.rfind("Local variables in Module HX\\", 0) == 0 ? 1 : 0;
  for (const TSolutionItem* e : form->LastListing().Entries()) names.insert(e->Name);
  EXPECT_EQ(blocks, 3);
  // Each name belongs to all three blocks but stands once in the set, so 1 is the right count
  // here.
  for (const char* name : {"UA", "C_min", "C_max", "Cr", "NTU", "eps", "q", "Th_out", "Tc_out"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(SolutionWindowTest, EntriesNeverOverlapAndReflowOnResize) {
  struct Case {
    const char* Name;
    std::string Text;
    int Width;
    int Height;
  };
  std::ostringstream array;
  array << "DUPLICATE i=1,400\r\nx[i] = i/406.7\r\nEND\r\n";
  const Case cases[] = {{"rankine steam", CaseText("rankine_steam.txt"), 640, 360},
                        {"400 array values", array.str(), 1600, 1000}};
  const int saved = ModelState.Preferences.UseArraysWindow;
  // Off, so that the 400 array elements stand in this listing as entries of their own.
  ModelState.Preferences.UseArraysWindow = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.Text.empty());
    TSolutionForm* form = Solve(c.Text);
    form->resize(c.Width, c.Height);
    Paint(form);
    // A copy, because the window lists anew when it is narrowed and both listings are compared
    // afterwards.
    const TSolutionListing wide = form->LastListing();
    ASSERT_GT(wide.Entries().size(), 3u);
    EXPECT_GT(wide.Columns, 1);
    EXPECT_EQ(OverlappingPairs(wide), 0);
    // Half the width, 640 to 320 and 1600 to 800, must cost at least one column without pushing
    // entries into each other.
    form->resize(c.Width / 2, c.Height);
    Paint(form);
    const TSolutionListing narrow = form->LastListing();
    EXPECT_LT(narrow.Columns, wide.Columns);
    EXPECT_EQ(OverlappingPairs(narrow), 0);
    if (std::string(c.Name) == "rankine steam") {
      form->resize(c.Width, c.Height);
      Paint(form);
      testing::SaveTestPicture(form->grab().toImage(), "solution_window_steam.png");
    }
  }
  ModelState.Preferences.UseArraysWindow = saved;
}

}  // namespace
}  // namespace voq
