// The Min/Max dialog in the program: TMinMaxDlg's view over its model,
// reached through the Calculate menu, with real message boxes.
#include "shell/min_max_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "help_key_press.h"
#include "main_window_fixture.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "output/var_info.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "qtbase/gform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/var_info_dlg.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Clicks the item named name of list.
void ClickItem(QListWidget* list, const std::string& name) {
  const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << name;
  const QRect r = list->visualItemRect(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

class MinMaxDlgTest : public testing::MainWindowTest {
 protected:
  MinMaxDlgTest() : MainWindowTest("voq_minmax") {}
  // The equations checked, so the variables exist for their bounds.
  void Check(const std::string& text) {
    window_->EquationForm()->SetText(text);
    // The check's summary is answered; later boxes are real.
    platform_.SetScriptedAnswer(kResultOk);
    window_->Action("ChecKFormat1")->trigger();
    platform_.SetScriptedAnswer(0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
};

TEST_F(MinMaxDlgTest, MinimisingFromTheMenuFindsTheVertex) {
  // y = (x-2)^2 + 1 is smallest at its vertex x = 2 (hand calculation).
  Check("y = (x-2)^2 + 1");
  Var("x")->LowerLimit = 0;
  Var("x")->UpperLimit = 5;
  SessionState.MinMaxSetup.IndependentCount = 3;  // more than the one degree of freedom
  MarkDocumentUnchanged();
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
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(Var("x")->Value), 2.0, 1E-4);
  EXPECT_NEAR(double(Var("y")->Value), 1.0, 1E-8);
  EXPECT_EQ(SessionState.MinMaxSign, 1.0L);
  EXPECT_EQ(SessionState.MinMaxSetup.IndependentCount, 1);  // cut to the degrees of freedom on opening
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

// F1 in the dialog, on the list that has the focus and on a button, asks
// for the dialog's help; the dialog stays open for the user to go on.
TEST_F(MinMaxDlgTest, F1InTheDialogOpensItsHelp) {
  Check("y = (x-2)^2 + 1");
  bool seen = false;
  testing::ActOnNextDialog("TMinMaxDlg", [&seen](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    seen = true;
    EXPECT_EQ(testing::PressF1In(form), std::vector<int32_t>{46});
    form->CancelBtn()->setFocus();
    EXPECT_EQ(testing::PressF1In(form), std::vector<int32_t>{46});
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
  });
  window_->Action("MinMax1")->trigger();
  EXPECT_TRUE(seen);
}

// The program makes its main window, which installs the dialog, and then
// starts the engine, whose reset of the session state runs after that: the
// command must still show its dialog (Min/Max ran on the stored settings
// unasked when the reset dropped the dialog view).
TEST_F(MinMaxDlgTest, TheDialogSurvivesTheEnginesStartUpReset) {
  ResetSessionState();
  Check("y = (x-2)^2 + 1");
  bool seen = false;
  testing::ActOnNextDialog("TMinMaxDlg", [&seen](QDialog* d) {
    seen = true;
    d->reject();
  });
  // Without its dialog the command asks about bounds in a real box: No
  // ends it, so the test fails rather than waits.
  testing::AnswerNextMessageBox(QMessageBox::No);
  window_->Action("MinMax1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(ModelState.MinMaxMode);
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
  EXPECT_FALSE(ModelState.MinMaxMode);
}


// Without limits on x the bounds check asks message 240; No keeps the
// dialog open (it comes up again) and nothing is optimised.
TEST_F(MinMaxDlgTest, NoBoundsAsks240AndNoKeepsTheDialogOpen) {
  Check("y = (x-2)^2 + 1");
  int shown = 0;
  std::string question;
  std::function<void(QDialog*)> act = [&](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    ++shown;
    if (shown == 1) {
      ClickItem(form->ObjectiveList(), "y");
      ClickItem(form->IndependentList(), "x");
      testing::AnswerNextMessageBox(QMessageBox::No, &question);
      testing::ActOnNextDialog("TMinMaxDlg", act);
      QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
    } else {
      // The choices made before No are still there.
      EXPECT_EQ(form->IndependentList()->selectedItems().size(), 1);
      QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
    }
  };
  testing::ActOnNextDialog("TMinMaxDlg", act);
  window_->Action("MinMax1")->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(question, "The lower and upper bounds of each independepent variable must be set.  Set bounds?");
  EXPECT_FALSE(ModelState.MinMaxMode);
}

// Maximize: y = 5 - (x-2)^2 is largest at x = 2, y = 5 (by hand), and the
// optimiser's sign is -1.
TEST_F(MinMaxDlgTest, MaximizeSetsTheSignAndFindsTheTop) {
  Check("y = 5 - (x-2)^2");
  Var("x")->LowerLimit = 0;
  Var("x")->UpperLimit = 5;
  testing::ActOnNextDialog("TMinMaxDlg", [](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    ClickItem(form->ObjectiveList(), "y");
    ClickItem(form->IndependentList(), "x");
    QTest::mouseClick(form->MaximizeBtn(), Qt::LeftButton);
    QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  });
  window_->Action("MinMax1")->trigger();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(SessionState.MinMaxSign, -1.0L);
  EXPECT_EQ(SessionState.MinMaxSetup.Maximise, 1);
  EXPECT_NEAR(double(Var("x")->Value), 2.0, 1E-4);
  EXPECT_NEAR(double(Var("y")->Value), 5.0, 1E-8);
}

// Min/Max Table over runs 1-3 of y = (x - c)^2 + 1 with c entered per run:
// each run's optimum is x = c, y = 1 (by hand).
TEST_F(MinMaxDlgTest, MinMaxTableFillsEachRunsOptimum) {
  Check("y = (x - c)^2 + 1");
  Var("x")->LowerLimit = -10;
  Var("x")->UpperLimit = 10;
  auto index = [](const char* name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return int16_t(FindVariable(name));
  };
  TablesState.ParametricColumnOrder = {0, index("c"), index("x"), index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 3;
  TablesState.TableColumnCounts[kParametricTableKind] = 3;
  TTableForm* table = CreateTableForm(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  const double c[] = {-2, 0.5, 3};
  for (int r = 1; r <= 3; ++r) table->SetmyCell(0, 1, c[r - 1], r, 1, 1);
  TGForm standIn;  // the Parametric table window over the table model
  ShellState.WindowList[kParametricTableWindow] = &standIn;
  bool seen = false;
  testing::ActOnNextDialog("TMinMaxDlg", [&seen](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    seen = true;
    ASSERT_NE(form->FirstRunEdit(), nullptr);
    EXPECT_EQ(testing::PressF1In(form), std::vector<int32_t>{47}) << "F1 opens the table variant's help";
    ClickItem(form->ObjectiveList(), "y");
    ClickItem(form->IndependentList(), "x");
    form->FirstRunEdit()->setText(QStringLiteral("1"));
    form->LastRunEdit()->setText(QStringLiteral("3"));
    QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  });
  window_->Action("MinMaxTable1")->trigger();
  ShellState.WindowList[kParametricTableWindow] = nullptr;
  EXPECT_TRUE(seen);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  std::string text;
  uint8_t entered = 0;
  for (int r = 1; r <= 3; ++r) {
    EXPECT_NEAR(double(table->GetMyCell(0, r, 2, text, 30, entered, 0)), c[r - 1], 1E-3) << r;
    EXPECT_NEAR(double(table->GetMyCell(0, r, 3, text, 30, entered, 0)), 1.0, 1E-6) << r;
  }
}

// No degrees of freedom (385) or more than ten (386): the message offers
// the Debug window, which Yes opens; no dialog comes up.
TEST_F(MinMaxDlgTest, DegreesOfFreedomErrorsOfferTheDebugWindow) {
  struct Case {
    const char* equations;
    QMessageBox::StandardButton answer;
    const char* start;
  };
  const Case cases[] = {
      {"y = 2\r\nx = y", QMessageBox::Yes, "The number of degrees of freedom is 0.  Optimization is not possible."},
      {"y = a+b+c+d+e+f+g+h+i+j+k+l", QMessageBox::No,
       "The number of degrees of freedom is 12.  The maximum degrees of freedom is 10."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.equations);
    Check(k.equations);
    std::string text;
    bool dialogShown = false;
    testing::AnswerNextMessageBox(k.answer, &text);
    testing::ActOnNextDialog("TMinMaxDlg", [&dialogShown](QDialog* d) {
      dialogShown = true;
      d->reject();
    });
    window_->Action("MinMax1")->trigger();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(text.rfind(k.start, 0), 0u) << text;
    EXPECT_EQ(ShellState.WindowList[kDebugWindow] != nullptr, k.answer == QMessageBox::Yes);
    EXPECT_FALSE(ModelState.MinMaxMode);
  }
}


// Yes to message 240 opens the Variable Information dialog over the
// independent variable alone; a guess outside the limits set there names
// the variable (error 52) and opens the dialog again; with the guess inside
// the optimisation runs (vertex x = 2 by hand).
TEST_F(MinMaxDlgTest, BoundsOpenTheVariableInformationOverTheIndependentVariables) {
  Check("y = (x-2)^2 + 1");
  const int16_t usedBefore = ModelState.MainProgramUnit->UsedVariableCount;
  int infoShown = 0;
  std::string question, error52;
  std::vector<std::string> rows;
  std::function<void(QDialog*)> info = [&](QDialog* d) {
    auto& dialog = static_cast<TVarInfoDlg&>(*d);
    ++infoShown;
    for (int32_t r = 0; r < dialog.Model().RowCount(); ++r) rows.push_back(dialog.Model().RowRecord(r)->Name);
    EXPECT_FALSE(dialog.BlocksBox()->isVisible());
    if (infoShown == 1) {
      dialog.Model().Commit(0, 1, "7");
      dialog.Model().Commit(0, 2, "0");
      dialog.Model().Commit(0, 3, "5");
      testing::AnswerNextMessageBox(QMessageBox::Ok, &error52);
      testing::ActOnNextDialog("TVarInfoDlg", info);
    } else {
      dialog.Model().Commit(0, 1, "1");
    }
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  };
  testing::ActOnNextDialog("TMinMaxDlg", [&](QDialog* d) {
    auto* form = static_cast<TMinMaxDlgForm*>(d);
    ClickItem(form->ObjectiveList(), "y");
    ClickItem(form->IndependentList(), "x");
    testing::AnswerNextMessageBox(QMessageBox::Yes, &question);
    testing::ActOnNextDialog("TVarInfoDlg", info);
    QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  });
  window_->Action("MinMax1")->trigger();
  EXPECT_EQ(question, "The lower and upper bounds of each independepent variable must be set.  Set bounds?");
  EXPECT_EQ(infoShown, 2);
  EXPECT_EQ(rows, (std::vector<std::string>{"x", "x"}));
  EXPECT_EQ(error52.rfind("The guess value for x (7", 0), 0u) << error52;
  EXPECT_EQ(error52.find("Variable Info"), std::string::npos) << error52;
  EXPECT_EQ(error52.back(), '.') << error52;
  // The display list is the whole program's again.
  EXPECT_EQ(ModelState.MainProgramUnit->UsedVariableCount, usedBefore);
  EXPECT_FALSE(OutputState.VarInfoRestricted);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Var("x")->LowerLimit, 0);
  EXPECT_EQ(Var("x")->UpperLimit, 5);
  EXPECT_NEAR(double(Var("x")->Value), 2.0, 1E-4);
}

}  // namespace
}  // namespace voq
