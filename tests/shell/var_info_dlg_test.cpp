// The Variable Information dialog on the offscreen platform: opened by the
// Options menu item and the tool button, its picture for the bundled
// example, the unit selector, and a refused rename answered in a real
// message box.
#include "shell/var_info_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/print_engine.h"
#include "output/print_surface.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "plot_windows_fixture.h"
#include "qt_app.h"
#include "shell/arrays_window.h"
#include "tables/table_model.h"

namespace voq {
namespace {

class RecordingDevices : public PrintDevices {
 public:
  PrintSurface* Printer() override { return &printer; }
  PrintSurface* Preview() override { return &printer; }
  RecordingPrintSurface printer;
};

class VarInfoDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_varinfo");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    platform_.SetScriptedAnswer(0);
  }
  void TearDown() override {
    SetPrintDevices(nullptr);
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  void Compile(const std::string& text) {
    window_->EquationForm()->SetText(text);
    ModelState.EquationsCompiled = false;
    EnsureCompiled(true);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  }
  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  VarInfoWindows windows_;
};

TEST_F(VarInfoDlgTest, MenuItemAndToolButtonOpenTheDialog) {
  window_->EquationForm()->SetText("x = 1\r\ny = x + 1\r\n");
  for (const char* name : {"VariableInformation1", "VariableInfo1"}) {
    int rows = -1;
    // Polled: the command compiles the equations before the dialog comes up,
    // which on a busy machine takes longer than any fixed delay.
    auto* poll = new QTimer(testing::TestScope());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &rows] {
      if (auto* dialog = dynamic_cast<TVarInfoDlg*>(QApplication::activeModalWidget())) {
        poll->stop();
        rows = dialog->Grid()->rowCount();
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
      }
    });
    poll->start(10);
    window_->Action(name)->trigger();
    EXPECT_EQ(rows, 2) << name;
  }
}

TEST_F(VarInfoDlgTest, PictureOfTheBundledExample) {
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Compile(text.str());
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TVarInfoDlg dialog(window_.get(), windows_, nullptr, 0, "");
  // One row per variable of the example (it has no strings or arrays).
  EXPECT_EQ(dialog.Grid()->rowCount(), ModelState.MainProgramUnit->UsedVariableCount);
  EXPECT_FALSE(dialog.BlocksBox()->isVisibleTo(&dialog));  // one program unit
  dialog.show();
  QTest::qWait(50);
  const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "var_info_dialog.png");
  auto darkPixels = [&image](QRect area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return dark;
  };
  // The "Variable" caption and the first row's name are drawn.
  const QLabel* caption = dialog.findChildren<QLabel*>().at(1);
  const QRect captionArea(caption->mapTo(&dialog, QPoint(0, 0)), caption->size());
  EXPECT_GT(darkPixels(captionArea), 10);
  QRect nameCell = dialog.Grid()->visualItemRect(dialog.Grid()->item(0, 0));
  nameCell.moveTopLeft(dialog.Grid()->viewport()->mapTo(&dialog, nameCell.topLeft()));
  EXPECT_GT(darkPixels(nameCell.adjusted(1, 1, -1, -1)), 10);
}

TEST_F(VarInfoDlgTest, RefusedRenameIsAnsweredByKeyAndPrintStaysOpen) {
  Compile("x = 1\r\ny = x + 1\r\n");
  RecordingDevices devices;
  SetPrintDevices(&devices);
  TVarInfoDlg dialog(window_.get(), windows_, nullptr, 0, "");
  dialog.show();
  dialog.Model().Commit(0, 0, "X");
  // The real message box says why and is closed by Enter.
  std::string shown;
  QTimer::singleShot(100, testing::TestScope(), [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text().toStdString();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  EXPECT_EQ(shown, "Variable x cannot be changed to X because variable X is already defined.");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(devices.printer.Texts.empty());
  // The record keeps the old name where the equations still use it.
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(FindVariable("x"))->UpperName, "X");
}

// Enter in the grid moves to the next row, in the same column, whether a
// cell is being edited (its text is taken first) or not; the dialog stays
// open, and on the last row Enter stays there.
TEST_F(VarInfoDlgTest, EnterMovesToTheNextRow) {
  Compile("x = 1\r\ny = x + 1\r\nz = y + 1\r\n");
  TVarInfoDlg dialog(window_.get(), windows_, nullptr, 0, "");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTableWidget* grid = dialog.Grid();
  ASSERT_EQ(grid->rowCount(), 3);
  grid->setFocus();
  grid->setCurrentCell(0, 1);
  // Typing opens the guess cell's editor; Enter takes it and moves down.
  QTest::keyClicks(grid, "5");
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "the cell's editor is open";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->currentRow() == 1; }, 10000)) << grid->currentRow();
  EXPECT_EQ(grid->currentColumn(), 1);
  EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "5");
  EXPECT_EQ(dialog.Model().RowRecord(0)->Guess, 5);
  // Without an editor, and with the keypad's Enter.
  QTest::keyClick(grid, Qt::Key_Enter);
  EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->currentRow() == 2; }, 10000)) << grid->currentRow();
  // Enter on the last row moves nothing and closes nothing (the events it
  // posts run first).
  QTest::keyClick(grid, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
}

// OK reaches the table windows that show the variables: after a rename the
// Parametric table's column carries the new name at once, and the Arrays
// table is built again with an array's new units.
class VarInfoProgramWindowsTest : public testing::PlotWindowsTest {
 protected:
  VarInfoProgramWindowsTest() : PlotWindowsTest("voq_varinfo_windows", QSize(900, 600)) {}
  void SetUp() override {
    PlotWindowsTest::SetUp();
    SetDirectiveWindows(tables_.get());
    arrays_ = std::make_unique<TArraysWindow>(*tables_, window_.get());
    savedUseArrays_ = ModelState.Preferences.UseArraysWindow;
    ModelState.Preferences.UseArraysWindow = 1;
  }
  void TearDown() override {
    ModelState.Preferences.UseArraysWindow = savedUseArrays_;
    arrays_.reset();
    SetDirectiveWindows(nullptr);
    PlotWindowsTest::TearDown();
  }
  int32_t Row(const TVarInfoModel& model, const std::string& name) {
    for (int32_t r = 0; r < model.RowCount(); ++r)
      if (model.RowRecord(r)->Name == name) return r;
    return -1;
  }
  std::unique_ptr<TArraysWindow> arrays_;
  uint8_t savedUseArrays_ = 0;
};

TEST_F(VarInfoProgramWindowsTest, OkRefreshesTheTablesThatShowTheVariables) {
  window_->EquationForm()->SetText("y = 2*T\r\nT = 1\r\nX[1] = 3\r\nX[2] = 4");
  window_->Action("Solve1")->trigger();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  ASSERT_NE(ShellState.WindowList[kArraysTableWindow], nullptr);
  // A Parametric table over T and y, shown.
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("y")};
  TablesState.TableRowCounts[1] = 2;
  TablesState.TableColumnCounts[1] = 2;
  TTableForm* parametric = CreateTableForm(kParametricTableKind);
  parametric->TabCaptions = {"Table 1"};
  parametric->TabIndex = 0;
  parametric->MultipleTableRefresh();
  window_->Action("ParametricTable1")->trigger();
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  platform_.SetScriptedAnswer(kResultYes);
  {
    ProgramVarInfoWindows windows(window_.get(), true);
    TVarInfoDlg dialog(window_.get(), windows, nullptr, 0, "");
    TVarInfoModel& model = dialog.Model();
    model.Commit(Row(model, "y"), 0, "z");
    model.Commit(Row(model, "X[1]"), 7, "m");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Equations().GetText(), "z = 2*T\r\nT = 1\r\nX[1] = 3\r\nX[2] = 4");
  EXPECT_EQ(FindColumn(TablesState.TableForms[kParametricTableKind]->Columns, 2)->Name, "z");
  const TTableColumnRecord* x =
      TablesState.TableForms[kArraysTableKind] ? TablesState.TableForms[kArraysTableKind]->Columns : nullptr;
  ASSERT_NE(x, nullptr);
  EXPECT_NE(x->Name.find("[m]"), std::string::npos) << x->Name;
}

}  // namespace
}  // namespace voq
