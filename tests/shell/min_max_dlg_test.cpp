// The Min/Max dialog in the program: TMinMaxDlg's view over its model,
// reached through the Calculate menu, with real message boxes.
#include "shell/min_max_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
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
#include "session/min_max.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

TVariableRecord* Var(const std::string& name) {
  CurrentProgramUnit = MainProgramUnit;
  const int32_t saved = CalcErrorCode;
  const int32_t i = FindVariable(name);
  CalcErrorCode = saved;
  return MainProgramUnit->Variable(i);
}

// Clicks the item named name of list.
void ClickItem(QListWidget* list, const std::string& name) {
  const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << name;
  const QRect r = list->visualItemRect(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

class MinMaxDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_minmax");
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
  }
  // The equations checked, so the variables exist for their bounds.
  void Check(const std::string& text) {
    window_->EquationForm()->SetText(text);
    // The check's summary is answered; later boxes are real.
    platform_.SetScriptedAnswer(kResultOk);
    window_->Action("ChecKFormat1")->trigger();
    platform_.SetScriptedAnswer(0);
    ASSERT_EQ(CalcErrorCode, 0);
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  std::unique_ptr<TVOQ_D> window_;
};

TEST_F(MinMaxDlgTest, MinimisingFromTheMenuFindsTheVertex) {
  // y = (x-2)^2 + 1 is smallest at its vertex x = 2 (hand calculation).
  Check("y = (x-2)^2 + 1");
  Var("x")->LowerLimit = 0;
  Var("x")->UpperLimit = 5;
  MinMaxSetup.IndependentCount = 3;  // more than the one degree of freedom
  DocumentUnchanged = true;
  bool seen = false;
  testing::ActOnNextDialog("TMinMaxDlg", [&seen](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    seen = true;
    EXPECT_EQ(form->windowTitle().toStdString(), "Find Minimum or Maximum");
    EXPECT_EQ(form->Method1()->text().toStdString(), "Golden Section search");
    EXPECT_EQ(form->Method2()->text().toStdString(), "Quadratic approximations");
    EXPECT_TRUE(form->Method2()->isChecked());
    EXPECT_TRUE(form->MinimizeBtn()->isChecked());
    // Sorted by name; x is both lists' candidate.
    ASSERT_EQ(form->ObjectiveList()->count(), 2);
    EXPECT_EQ(form->ObjectiveList()->item(0)->text().toStdString(), "x");
    EXPECT_EQ(form->ObjectiveList()->item(1)->text().toStdString(), "y");
    ClickItem(form->ObjectiveList(), "y");
    ClickItem(form->IndependentList(), "x");
    const QImage image = form->grab().toImage();
    const std::string path = testing::SaveTestPicture(image, "min_max_dialog.png");
    ASSERT_FALSE(image.isNull()) << path;
    // Both lists show their selection highlighted: y in the objective list,
    // x in the independent list.
    for (QListWidget* list : {form->ObjectiveList(), form->IndependentList()}) {
      const QRect box = list->geometry();
      int highlighted = 0;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.blue() > 150 && c.red() < 120) ++highlighted;
        }
      EXPECT_GT(highlighted, 200) << path;
    }
    QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  });
  window_->Action("MinMax1")->trigger();
  EXPECT_TRUE(seen);
  ASSERT_EQ(CalcErrorCode, 0);
  EXPECT_NEAR(double(Var("x")->Value), 2.0, 1E-4);
  EXPECT_NEAR(double(Var("y")->Value), 1.0, 1E-8);
  EXPECT_EQ(MinMaxSign, 1.0L);
  EXPECT_EQ(MinMaxSetup.IndependentCount, 1);  // cut to the degrees of freedom on opening
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(MinMaxDlgTest, TooFewIndependentVariablesKeepTheDialogOpen) {
  // Two degrees of freedom, one independent variable chosen.
  Check("y = (x-2)^2 + (z-1)^2");
  int shown = 0;
  std::string alert;
  std::function<void(QDialog*)> act = [&](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(form->Method1()->text().toStdString(), "Direct search method");
      ClickItem(form->ObjectiveList(), "y");
      for (int i = 0; i < form->IndependentList()->count(); ++i) form->IndependentList()->item(i)->setSelected(false);
      ClickItem(form->IndependentList(), "x");
      testing::AnswerNextMessageBox(QMessageBox::Ok, &alert);
      testing::ActOnNextDialog("TMinMaxDlg", act);
      QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
    } else {
      QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
    }
  };
  testing::ActOnNextDialog("TMinMaxDlg", act);
  window_->Action("MinMax1")->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(alert, "Select 2 independent variables");
  EXPECT_FALSE(MinMaxMode);
}

}  // namespace
}  // namespace voq
