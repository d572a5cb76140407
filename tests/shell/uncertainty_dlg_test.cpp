// The uncertainty dialogs in the program: TUncert and
// TMeasuredUncertainties over their models, reached through the Calculate
// menu's Uncertainty Propagation with real message boxes.
#include "shell/uncertainty_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"

namespace voq {
namespace {

TVariableRecord* Var(const std::string& name) {
  CurrentProgramUnit = MainProgramUnit;
  const int32_t saved = CalcErrorCode;
  const int32_t i = FindVariable(name);
  CalcErrorCode = saved;
  return MainProgramUnit->Variable(i);
}

// Types text into the grid's cell (row and column of the grid, from 0).
void TypeInto(QTableWidget* table, int row, int column, const QString& text) {
  table->setCurrentCell(row, column);
  table->item(row, column)->setText(text);
}

class UncertaintyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_uncert");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    SetProgressView(&quietProgress_);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
    UncertaintyMode = false;
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  std::unique_ptr<TVOQ_D> window_;
};

TEST_F(UncertaintyDlgTest, ProductOfTwoMeasurementsThroughBothDialogs) {
  // y = a*b, a = 2 +- 0.1, b = 3 +- 0.2: U = sqrt((3*0.1)^2 + (2*0.2)^2) = 0.5
  // (hand calculation).
  window_->EquationForm()->SetText("y = a*b\r\nz = a + b\r\na = 2\r\nb = 3");
  int shown = 0;
  bool gridSeen = false;
  std::function<void(QDialog*)> choose = [&](QDialog* d) {
    auto* form = static_cast<TUncertForm*>(d);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(form->windowTitle().toStdString(), "Determine Propagation of Uncertainty");
      const QImage image = form->grab().toImage();
      const std::string path = testing::SaveTestPicture(image, "uncertainty_dialog.png");
      // The movable variables are drawn in red in the first list.
      const QRect box = form->ListBox1()->geometry();
      int red = 0;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
      EXPECT_GT(red, 10) << path;
      EXPECT_TRUE(form->MovableLabel()->isVisible());
      // a and b are measured; y and z, each alone in an equation with
      // measured variables, are the red movable ones.
      for (const char* name : {"a", "b"}) {
        const auto items = form->ListBox2()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        items.front()->setSelected(true);
      }
      EXPECT_TRUE(form->SetUncertB()->isEnabled());
      const auto y = form->ListBox1()->findItems(QStringLiteral("y"), Qt::MatchExactly);
      ASSERT_EQ(y.size(), 1);
      form->ListBox1()->setCurrentItem(y.front());
      testing::ActOnNextDialog("TMeasuredUncertainties", [&gridSeen](QDialog* g) {
        auto* grid = static_cast<TMeasuredUncertaintiesForm*>(g);
        gridSeen = true;
        QTableWidget* table = grid->Grid();
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 3)->text().toStdString(), "unspecified");
        TypeInto(table, 0, 3, QStringLiteral("0.1"));
        TypeInto(table, 1, 3, QStringLiteral("0.2"));
        table->setCurrentCell(0, 2);
        QTest::mouseClick(grid->OKBtn(), Qt::LeftButton);
      });
      testing::ActOnNextDialog("TUncert", choose);
      QTest::mouseClick(form->SetUncertB(), Qt::LeftButton);
    } else {
      QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
    }
  };
  testing::ActOnNextDialog("TUncert", choose);
  window_->Action("UncertaintyPropagation1")->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(gridSeen);
  ASSERT_EQ(CalcErrorCode, 0);
  EXPECT_NEAR(double(Var("y")->Uncertainty), 0.5, 1E-6);
  EXPECT_NEAR(double(Var("z")->Value), 5.0, 1E-9);
  ASSERT_NE(WindowList[kSolutionWindow], nullptr);
  EXPECT_EQ(WindowList[kSolutionWindow]->windowTitle().toStdString(), "Results of uncertainty analysis for y");
}

TEST_F(UncertaintyDlgTest, IncludeMovesARedVariableToTheMeasuredList) {
  window_->EquationForm()->SetText("y = a*b\r\nz = a + b\r\na = 2\r\nb = 3");
  bool seen = false;
  testing::ActOnNextDialog("TUncert", [&seen](QDialog* d) {
    auto* form = static_cast<TUncertForm*>(d);
    seen = true;
    const auto z = form->ListBox1()->findItems(QStringLiteral("z"), Qt::MatchExactly);
    ASSERT_EQ(z.size(), 1);
    form->ListBox1()->setCurrentItem(z.front());
    ASSERT_TRUE(form->IncludeBtn()->isEnabled());
    QTest::mouseClick(form->IncludeBtn(), Qt::LeftButton);
    EXPECT_TRUE(form->ListBox1()->findItems(QStringLiteral("z"), Qt::MatchExactly).isEmpty());
    const auto moved = form->ListBox2()->findItems(QStringLiteral("z"), Qt::MatchExactly);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(moved.front()->isSelected());
    EXPECT_TRUE(form->OKBtn()->isEnabled());
    // The last calculated variable cannot go.
    form->ListBox1()->setCurrentRow(0);
    EXPECT_FALSE(form->IncludeBtn()->isEnabled());
    QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
  });
  window_->Action("UncertaintyPropagation1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(UncertaintyMode);
  EXPECT_EQ(Var("z")->MeasuredMark, 0);  // the marks go with the dialog
}

}  // namespace
}  // namespace voq
