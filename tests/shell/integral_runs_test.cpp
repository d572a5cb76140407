// The Integral table after a Parametric table's runs: one tab per run, each
// showing that run's integration, and the Print dialog naming the run shown;
// the Print dialog's Residuals box after a solve. The program made as it
// starts, with the real QtPlatform and its dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/shell_commands.h"
#include "output/print_order.h"
#include "qt_app.h"
#include "shell/main_window.h"
#include "shell/print_dlg.h"
#include "shell/shell_state.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "whole_program.h"

namespace voq {
namespace {

class IntegralRunsTest : public testing::WholeProgramTest<> {
 protected:
  void RunMacro(const std::string& lines) {
    std::ofstream(Path("step.vmf"), std::ios::binary) << lines;
    ShellCommands().RunMacro(Path("step.vmf"), false);
    ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  }
  // The Print dialog as Ctrl+P opens it: the caption and state of a box,
  // then Cancel.
  void OpenPrintDialog(std::string& caption, bool& enabled, int32_t box) {
    testing::ActOnNextDialog("PrintDlg", [&caption, &enabled, box](QDialog* d) {
      QCheckBox* b = static_cast<TPrintDlg*>(d)->Box(box);
      if (b != nullptr) {
        caption = b->text().toStdString();
        enabled = b->isEnabled();
      }
      d->reject();
    });
    window_->Action("Print1")->trigger();
  }
  static TTableWindow* IntegralWindow() {
    return dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(TableKindToWindowTag(kIntegralTableKind))]);
  }
  // The cell of column y in the row where t = 1.
  static double YAtTOne(TTableForm* f) {
    const TTableColumnRecord* t = FindColumn(f->Columns, 1);
    const TTableColumnRecord* y = FindColumn(f->Columns, 2);
    if (t == nullptr || y == nullptr) return NAN;
    for (int32_t r = 1; r <= TablesState.TableRowCounts[kIntegralTableKind]; ++r) {
      if (std::fabs(double(t->Cell(r)) - 1.0) < 1e-9) return double(y->Cell(r));
    }
    return NAN;
  }
};

// y(t) = integral of 2 x s ds from 0 to t = x t^2 (by hand), so at t = 1
// each run's table shows y = x, the run's own value of x.
TEST_F(IntegralRunsTest, EveryRunOfAParametricTableHasItsTab) {
  Equations().SetText("$IntegralTable t:0.25 y\r\ny = INTEGRAL(2*x*t, t, 0, 1, 0.05)");
  RunMacro(
      "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
      "SOLVETABLE 'Table 1' 1..3\r\n");
  TTableForm* f = TablesState.TableForms[size_t(kIntegralTableKind)].get();
  ASSERT_NE(f, nullptr) << "no Integral table";
  window_->Action("IntegralTable1")->trigger();
  TTableWindow* table = IntegralWindow();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->isVisible());
  QTabBar* tabs = table->TabControl();
  ASSERT_NE(tabs, nullptr) << "the Integral table has no tab strip";
  EXPECT_TRUE(tabs->isVisible());
  ASSERT_EQ(tabs->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), "Run " + std::to_string(i + 1));
  EXPECT_EQ(tabs->currentIndex(), 2) << "the last run is shown";
  const struct {
    int tab;
    double x;
  } shown[] = {{2, 3.0}, {0, 1.0}, {1, 2.0}, {2, 3.0}};
  for (const auto& s : shown) {
    SCOPED_TRACE(s.tab);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(s.tab).center());
    EXPECT_EQ(tabs->currentIndex(), s.tab);
    EXPECT_NEAR(YAtTOne(f), s.x, 1e-6);
    // The Print dialog names the run the window shows.
    std::string caption;
    bool enabled = false;
    OpenPrintDialog(caption, enabled, kPrintIntegral);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(caption, "Integral Table (Run " + std::to_string(s.tab + 1) + ")");
  }
}

// A right press on a run's tab shows that run and opens the tab's
// information dialog. Its title may change (Enter); Escape keeps it. The
// tab stays where its run is and the dialog offers neither Duplicate nor
// Delete: no table stands behind a run's tab, only its run's values.
TEST_F(IntegralRunsTest, RightPressOnARunsTabOpensItsInformation) {
  Equations().SetText("$IntegralTable t:0.25 y\r\ny = INTEGRAL(2*x*t, t, 0, 1, 0.05)");
  RunMacro(
      "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
      "SOLVETABLE 'Table 1' 1..3\r\n");
  window_->Action("IntegralTable1")->trigger();
  TTableWindow* table = IntegralWindow();
  ASSERT_NE(table, nullptr);
  QTabBar* tabs = table->TabControl();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  // What the screen shows of each run's values, each tab chosen by a left
  // press: under the box of a right press the grid must show the pressed
  // run's, not those of the tab shown before.
  QWidget* grid = table->View()->viewport();
  std::vector<QImage> runs;
  for (int tab = 0; tab < 3; ++tab) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(grid) == Painted(grid); }, 5000));
    runs.push_back(Painted(grid));
  }
  const auto differing = [](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
  };
  const struct {
    int tab;
    int before;
    int key;
    const char* after;
  } cases[] = {{1, 2, Qt::Key_Escape, "Run 2"},
               {0, 1, Qt::Key_Return, "First run"},
               {2, 0, Qt::Key_Return, "First run"}};
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    struct {
      bool seen = false;
      std::string caption, title;
      int position = 0, maximum = 0;
      bool spin = true, duplicate = true, remove = true;
      int tabUnder = -1;
      bool runUnder = false;
    } shown;
    testing::ActOnNextDialog("TabInfoDlg", [&, &c = c](QDialog* d) {
      auto* dialog = static_cast<TTabInfoDlg*>(d);
      shown.seen = true;
      // Behind the box: the pressed tab in front, its run's values on the
      // screen (nearer to them than to the run shown before the press).
      shown.tabUnder = tabs->currentIndex();
      shown.runUnder = QTest::qWaitFor(
          [&] {
            const QImage now = OnScreen(grid);
            return differing(now, runs[size_t(c.tab)]) < differing(now, runs[size_t(c.before)]);
          },
          3000);
      shown.caption = dialog->windowTitle().toStdString();
      shown.title = dialog->TitleEdit()->text().toStdString();
      shown.position = dialog->SpinPos()->value();
      shown.maximum = dialog->SpinPos()->maximum();
      shown.spin = dialog->SpinPos()->isEnabled();
      shown.duplicate = dialog->DuplicateBtn()->isEnabled();
      shown.remove = dialog->DeleteButton()->isEnabled();
      dialog->TitleEdit()->setText(QStringLiteral("First run"));
      QTest::keyClick(dialog->TitleEdit(), Qt::Key(c.key));
    });
    const std::string before = tabs->tabText(c.tab).toStdString();
    QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(c.tab).center());
    ASSERT_TRUE(shown.seen) << "no dialog";
    EXPECT_EQ(shown.tabUnder, c.tab) << "the box stood over another tab";
    EXPECT_TRUE(shown.runUnder) << "the box stood over the values of run " << c.before + 1;
    EXPECT_EQ(shown.caption, "Information for Integral Table " + std::to_string(c.tab + 1));
    EXPECT_EQ(shown.title, before);
    EXPECT_EQ(shown.position, c.tab + 1);
    EXPECT_EQ(shown.maximum, 3);
    EXPECT_FALSE(shown.spin);
    EXPECT_FALSE(shown.duplicate);
    EXPECT_FALSE(shown.remove);
    // The pressed tab is shown with its own run's values.
    EXPECT_EQ(tabs->currentIndex(), c.tab);
    EXPECT_NEAR(YAtTOne(table->Grid().Form()), c.tab + 1.0, 1e-6);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(c.tab).toStdString(), c.after);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Run 2");
  }
  // A renamed tab still holds its run: the Print dialog names it by run.
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
  EXPECT_NEAR(YAtTOne(table->Grid().Form()), 1.0, 1e-6);
  std::string caption;
  bool enabled = false;
  OpenPrintDialog(caption, enabled, kPrintIntegral);
  EXPECT_EQ(caption, "Integral Table (Run 1)");
}

// Runs 2 to 3 of a table: the first tab is run 2.
TEST_F(IntegralRunsTest, TabsOfARunRangeNameTheirRuns) {
  Equations().SetText("$IntegralTable t:0.25 y\r\ny = INTEGRAL(2*x*t, t, 0, 1, 0.05)");
  RunMacro(
      "NEWTABLE 'Table 1' 3 x y\r\nALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\n"
      "SOLVETABLE 'Table 1' 2..3\r\n");
  window_->Action("IntegralTable1")->trigger();
  TTableWindow* table = IntegralWindow();
  ASSERT_NE(table, nullptr);
  QTabBar* tabs = table->TabControl();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0).toStdString(), "Run 2");
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
  EXPECT_NEAR(YAtTOne(table->Grid().Form()), 2.0, 1e-6);
  std::string caption;
  bool enabled = false;
  OpenPrintDialog(caption, enabled, kPrintIntegral);
  EXPECT_EQ(caption, "Integral Table (Run 2)");
}

// A plain solve keeps one integration: no tabs, and the Print dialog's box
// is the table's alone.
TEST_F(IntegralRunsTest, ASolveWithoutTableRunsHasNoTabs) {
  Equations().SetText("$IntegralTable t:0.25 y\r\nx = 2\r\ny = INTEGRAL(2*x*t, t, 0, 1, 0.05)");
  RunMacro("SOLVE\r\n");
  window_->Action("IntegralTable1")->trigger();
  TTableWindow* table = IntegralWindow();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->isVisible());
  EXPECT_TRUE(table->TabControl() == nullptr || !table->TabControl()->isVisible());
  std::string caption;
  bool enabled = false;
  OpenPrintDialog(caption, enabled, kPrintIntegral);
  EXPECT_EQ(caption, "Integral Table");
}

// The Residuals box follows the solution, not whether its window was ever
// opened; the Solution box likewise.
TEST_F(IntegralRunsTest, PrintDialogOffersResidualsAfterASolve) {
  const struct {
    const char* when;
    const char* macro;
    bool enabled;
  } cases[] = {
      {"before any solve", "", false},
      {"after a solve, the Residuals window never opened", "SOLVE\r\n", true},
  };
  Equations().SetText("x = 2\r\ny = x^2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    if (*c.macro != '\0') RunMacro(c.macro);
    EXPECT_EQ(ShellState.WindowList[kResidualsWindow], nullptr) << "the Residuals window was made";
    for (int32_t box : {kPrintResiduals, kPrintSolution}) {
      std::string caption;
      bool enabled = !c.enabled;
      OpenPrintDialog(caption, enabled, box);
      EXPECT_EQ(enabled, c.enabled) << caption;
    }
  }
}

}  // namespace
}  // namespace voq
