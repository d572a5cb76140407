// The Arrays window in the program: a Solve of a model with arrays builds
// the Arrays table and shows its window with the arrays' columns; a later
// solve keeps the window's place; $ARRAY OFF frees it.
#include "shell/arrays_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Slot of ShellState.WindowList that Arrays() reads. The table's data is found separately, under
// kArraysTableKind in TablesState.
constexpr int kArraysWindow = 8;

// Puts together by hand what an Arrays table needs: the main window, the table windows built on
// it, then the arrays window built on both. TearDown takes them apart in the reverse order.
class ArraysWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_arrays");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    SetProgressView(&quietProgress_);
    window_->resize(900, 600);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
    arrays_ = std::make_unique<TArraysWindow>(*tables_, window_.get());
    // The preference sits in the global ModelState and the test's $ARRAY OFF turns it to 0, so the
    // old value is kept for TearDown.
    savedPreference_ = ModelState.Preferences.UseArraysWindow;
    ModelState.Preferences.UseArraysWindow = 1;
  }
  void TearDown() override {
    ModelState.Preferences.UseArraysWindow = savedPreference_;
    tables_->CloseTableWindows();
    // arrays_ was built on tables_ and so goes first; the two global pointers to tables_ are then
    // cleared before it is freed.
    arrays_.reset();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  void Solve(const std::string& text) {
    window_->EquationForm()->SetText(text);
    window_->Action("Solve1")->trigger();
  }
  // Gives nullptr both for an empty slot and for a window of another class.
  TTableWindow* Arrays() const { return dynamic_cast<TTableWindow*>(ShellState.WindowList[kArraysWindow]); }
  template <typename Cond>
  bool WaitFor(Cond cond) {
    // A bound in time, generous for a busy machine, not a count of polls.
    return QTest::qWaitFor(cond, 10000);
  }
  // Counts the pixels of one cell whose red, green and blue are all below 90. CellRect is in
  // viewport coordinates while the picture shows the whole widget, hence the added origin. The
  // cell's edge pixels are left out, so that a line drawn there does not pass for text.
  int CountDark(const QImage& image, TTableWindow* table, int32_t col, int32_t row) {
    const TRect r = table->Grid().CellRect(col, row);
    const QPoint origin = table->View()->viewport()->mapTo(table->widget(), QPoint(0, 0));
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom; ++y)
      for (int x = r.Left + 1; x < r.Right; ++x) {
        const QColor c = image.pixelColor(x + origin.x(), y + origin.y());
        if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++n;
      }
    return n;
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TArraysWindow> arrays_;
  uint8_t savedPreference_ = 0;
};

TEST_F(ArraysWindowTest, SolveShowsBothArraysInTheWindow) {
  Solve("X[1] = 1.5\r\nX[2] = 2.5\r\nX[3] = 3.5\r\nY[1] = 10\r\nY[2] = 20\r\nY[3] = X[3]*10");
  ASSERT_TRUE(WaitFor([this] { return Arrays() != nullptr && Arrays()->isVisible(); }));
  TTableForm* form = TablesState.TableForms[kArraysTableKind].get();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Columns, nullptr);
  EXPECT_EQ(form->Columns->Name, "X[i]");
  ASSERT_NE(form->Columns->Next, nullptr);
  EXPECT_EQ(form->Columns->Next->Name, "Y[i]");
  // Y[3] = X[3]*10 = 3.5*10 = 35: the column holds solved values, not only entered ones.
  EXPECT_EQ(form->Columns->Next->Cell(3), 35.0L);
  TTableWindow* table = Arrays();
  table->Refresh();
  const QImage image = table->Picture();
  const std::string path = testing::SaveTestPicture(image, "arrays_window.png");
  ASSERT_FALSE(image.isNull()) << path;
  // Row 0 is the header row, and the arrays start at column 1. The limits are low because they
  // only tell a drawn cell from an empty one.
  EXPECT_GT(CountDark(image, table, 1, 0), 10) << "header X[i] " << path;
  EXPECT_GT(CountDark(image, table, 2, 0), 10) << "header Y[i] " << path;
  for (int32_t row = 1; row <= 3; ++row) {
    EXPECT_GT(CountDark(image, table, 1, row), 3) << "X row " << row << " " << path;
    EXPECT_GT(CountDark(image, table, 2, row), 3) << "Y row " << row << " " << path;
  }

  // The next solve rebuilds the window where the user put it.
  table->move(50, 40);
  Solve("X[1] = 1\r\nX[2] = 2\r\nZ[1] = 4");
  // Arrays() is read anew because the solve rebuilds the window; the pointer in table is not used
  // past this point.
  ASSERT_TRUE(WaitFor([this] { return Arrays() != nullptr && Arrays()->isVisible(); }));
  EXPECT_EQ(Arrays()->pos(), QPoint(50, 40));
  // X and Z make the two columns: Y is gone with its equations, and Z counts although it has one
  // element.
  EXPECT_EQ(TablesState.TableColumnCounts[kArraysTableKind], 2);

  // $ARRAY OFF frees it; the arrays then go to the Solution window.
  Solve("$ARRAY OFF\r\nX[1] = 1");
  ASSERT_TRUE(WaitFor([this] { return Arrays() == nullptr || !Arrays()->isVisible(); }));
  // The directive writes the preference itself, which is why the fixture restores it.
  EXPECT_EQ(ModelState.Preferences.UseArraysWindow, 0);
}

}  // namespace
}  // namespace voq
