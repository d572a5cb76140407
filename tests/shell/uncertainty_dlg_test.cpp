// The uncertainty dialogs in the program: TUncert and
// TMeasuredUncertainties over their models, reached through the Calculate
// menu's Uncertainty Propagation with real message boxes.
#include "shell/uncertainty_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "help_key_press.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "main_window_fixture.h"
#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "qtbase/gform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Types text into the grid's cell (row and column of the grid, from 0).
void TypeInto(QTableWidget* table, int row, int column, const QString& text) {
  table->setCurrentCell(row, column);
  table->item(row, column)->setText(text);
}

class UncertaintyDlgTest : public testing::MainWindowTest {
 protected:
  UncertaintyDlgTest() : MainWindowTest("voq_uncert") {}
  void TearDown() override {
    MainWindowTest::TearDown();
    ModelState.UncertaintyMode = false;
  }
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
    // F1 asks for the dialog's help and leaves it open.
    EXPECT_EQ(testing::PressF1In(form), std::vector<int32_t>{203});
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
        EXPECT_EQ(testing::PressF1In(grid), std::vector<int32_t>{203});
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
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(Var("y")->Uncertainty), 0.5, 1E-6);
  EXPECT_NEAR(double(Var("z")->Value), 5.0, 1E-9);
  ASSERT_NE(ShellState.WindowList[kSolutionWindow], nullptr);
  EXPECT_EQ(ShellState.WindowList[kSolutionWindow]->windowTitle().toStdString(),
            "Results of uncertainty analysis for y");
}

// The program makes its main window, which installs the dialogs, and then
// starts the engine, whose reset of the session state runs after that: the
// command must still show its dialog (it did nothing when the reset dropped
// the dialog view).
TEST_F(UncertaintyDlgTest, TheDialogSurvivesTheEnginesStartUpReset) {
  ResetSessionState();
  window_->EquationForm()->SetText("y = a*b\r\na = 2\r\nb = 3");
  bool seen = false;
  testing::ActOnNextDialog("TUncert", [&seen](QDialog* d) {
    seen = true;
    d->reject();
  });
  window_->Action("UncertaintyPropagation1")->trigger();
  EXPECT_TRUE(seen);
}

// F6 as a person presses it: the key is let go while the dialog is up, and
// nothing else happens after the analysis. The Save button follows the
// change the analysis made at once (Ctrl+N would ask to save it), not at
// the next click.
TEST_F(UncertaintyDlgTest, TheSaveButtonFollowsWhatF6Changed) {
  window_->EquationForm()->SetText("y = a*b\r\na = 2\r\nb = 3");
  MarkDocumentUnchanged();
  QAction* save = window_->Action("SaveButton1");
  QTest::mouseClick(window_->EquationForm()->Editor()->viewport(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([save] { return !save->isEnabled(); }, 2000));
  int shown = 0;
  std::function<void(QDialog*)> choose = [&](QDialog* d) {
    auto* form = static_cast<TUncertForm*>(d);
    if (++shown > 1) {
      QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
      return;
    }
    QTest::keyRelease(d, Qt::Key_F6);
    for (const char* name : {"a", "b"}) {
      const auto items = form->ListBox2()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << name;
      items.front()->setSelected(true);
    }
    form->ListBox1()->setCurrentRow(0);
    testing::ActOnNextDialog("TMeasuredUncertainties", [](QDialog* g) {
      QTableWidget* table = static_cast<TMeasuredUncertaintiesForm*>(g)->Grid();
      TypeInto(table, 0, 3, QStringLiteral("0.1"));
      TypeInto(table, 1, 3, QStringLiteral("0.2"));
      table->setCurrentCell(0, 2);
      QTest::mouseClick(static_cast<TMeasuredUncertaintiesForm*>(g)->OKBtn(), Qt::LeftButton);
    });
    testing::ActOnNextDialog("TUncert", choose);
    QTest::mouseClick(form->SetUncertB(), Qt::LeftButton);
  };
  testing::ActOnNextDialog("TUncert", choose);
  QTest::keyPress(window_->EquationForm()->Editor(), Qt::Key_F6);
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_FALSE(SessionState.DocumentUnchanged) << "the analysis changes the document";
  EXPECT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }, 500));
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
  EXPECT_FALSE(ModelState.UncertaintyMode);
  EXPECT_EQ(Var("z")->MeasuredMark, 0);  // the marks go with the dialog
}


// The mime data a drag from the calculated list carries for item name.
QMimeData* DragOf(QListWidget* list, const char* name) {
  const auto items = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
  if (items.size() != 1) return nullptr;
  return list->model()->mimeData({list->indexFromItem(items.front())});
}

// Sends a drag entering target's viewport and, when it is accepted, the
// drop; true when the drop was taken.
bool DragAndDrop(QListWidget* target, QMimeData* data) {
  const QPoint at = target->viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target->viewport(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target->viewport(), &drop);
  return drop.isAccepted();
}

// Dragging a red variable onto the measured list moves it there like
// IncludeBtn; the calculated list takes no drop, and its last item cannot
// go. The grid "Uncertainties of Measured Variables" of the three measured
// variables is grabbed to a picture.
TEST_F(UncertaintyDlgTest, DraggingMovesARedVariableAndTheGridShowsTheMeasured) {
  window_->EquationForm()->SetText("y = a*b\r\nz = a + b\r\na = 2\r\nb = 3");
  int shown = 0;
  bool gridSeen = false;
  std::function<void(QDialog*)> choose = [&](QDialog* d) {
    auto* form = static_cast<TUncertForm*>(d);
    ++shown;
    if (shown > 1) {
      QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
      return;
    }
    QListWidget* calculated = form->ListBox1();
    QListWidget* measured = form->ListBox2();
    // Nothing is dropped on the list it came from.
    std::unique_ptr<QMimeData> back(DragOf(calculated, "z"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(DragAndDrop(calculated, back.get()));
    std::unique_ptr<QMimeData> data(DragOf(calculated, "z"));
    ASSERT_TRUE(DragAndDrop(measured, data.get()));
    EXPECT_TRUE(calculated->findItems(QStringLiteral("z"), Qt::MatchExactly).isEmpty());
    const auto moved = measured->findItems(QStringLiteral("z"), Qt::MatchExactly);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(moved.front()->isSelected());
    EXPECT_TRUE(form->OKBtn()->isEnabled());
    // y is the last calculated variable: it stays.
    ASSERT_EQ(calculated->count(), 1);
    std::unique_ptr<QMimeData> last(DragOf(calculated, "y"));
    EXPECT_FALSE(DragAndDrop(measured, last.get()));
    EXPECT_EQ(calculated->count(), 1);
    for (int i = 0; i < measured->count(); ++i) measured->item(i)->setSelected(true);
    testing::ActOnNextDialog("TMeasuredUncertainties", [&gridSeen](QDialog* g) {
      auto* grid = static_cast<TMeasuredUncertaintiesForm*>(g);
      gridSeen = true;
      QTableWidget* table = grid->Grid();
      ASSERT_EQ(table->rowCount(), 3);
      EXPECT_EQ(table->item(2, 0)->text().toStdString(), "z");
      // Moved, z is fixed by z = a + b: its value, not the guess 1.
      EXPECT_EQ(table->item(2, 1)->text().toStdString(), "5");
      EXPECT_EQ(table->item(2, 3)->text().toStdString(), "unspecified");
      const QImage image = grid->grab().toImage();
      const std::string path = testing::SaveTestPicture(image, "measured_uncertainties.png");
      ASSERT_FALSE(image.isNull()) << path;
      // Every header and every row's name cell holds dark text; the whole
      // grid, five columns, lies inside the dialog.
      const QPoint origin = table->mapTo(grid, QPoint(0, 0));
      EXPECT_LE(origin.x() + table->horizontalHeader()->length(), image.width()) << path;
      auto darkIn = [&image, &origin](QRect r) {
        r.translate(origin);
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y) && image.pixelColor(x, y).lightness() < 90) ++dark;
        return dark;
      };
      QHeaderView* header = table->horizontalHeader();
      for (int c = 0; c < 5; ++c) {
        const QRect cell(header->sectionViewportPosition(c) + table->frameWidth(), table->frameWidth(),
                         header->sectionSize(c), header->height());
        EXPECT_GT(darkIn(cell), 10) << "header " << c << " " << path;
      }
      for (int r = 0; r < 3; ++r) {
        QRect cell = table->visualRect(table->model()->index(r, 0));
        cell.translate(table->viewport()->mapTo(table, QPoint(0, 0)));
        EXPECT_GT(darkIn(cell), 5) << "row " << r << " " << path;
      }
      QTest::mouseClick(grid->CancelBtn(), Qt::LeftButton);
    });
    testing::ActOnNextDialog("TUncert", choose);
    QTest::mouseClick(form->SetUncertB(), Qt::LeftButton);
  };
  testing::ActOnNextDialog("TUncert", choose);
  window_->Action("UncertaintyPropagation1")->trigger();
  EXPECT_TRUE(gridSeen);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(ModelState.UncertaintyMode);
}

// The table variant lists the Parametric table's tabs; choosing one shows
// that table and lists its columns: entered ones measured, the others
// calculated, with its run range in the run fields.
TEST_F(UncertaintyDlgTest, TableChoiceShowsTheChosenTablesColumns) {
  window_->EquationForm()->SetText("y = a*b");
  platform_.SetScriptedAnswer(kResultOk);
  window_->Action("ChecKFormat1")->trigger();
  platform_.SetScriptedAnswer(0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  auto index = [](const char* name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return int16_t(FindVariable(name));
  };
  // Table 1: a and b entered in runs 1-2; table 2: only a entered, 3 runs.
  TablesState.ParametricColumnOrder = {0, index("a"), index("b"), index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 3;
  TTableForm* table = CreateTableForm(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  table->TableName = "Pumps";
  for (int r = 1; r <= 2; ++r) {
    table->SetmyCell(0, 1, 2, r, 1, 1);
    table->SetmyCell(0, 1, 3, r, 2, 1);
  }
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 2;
  table->MultipleTableRefresh();
  TablesState.ParametricColumnOrder = {0, index("a"), index("y")};
  TablesState.TableRowCounts[kParametricTableKind] = 3;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  table->MultipleTableSetup();
  table->TableName = "Fans";
  for (int r = 1; r <= 3; ++r) table->SetmyCell(0, 1, 4, r, 1, 1);
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 3;
  table->MultipleTableRefresh();
  ASSERT_EQ(table->CurrentTable, 2);
  TGForm standIn;  // the Parametric table window over the table model
  ShellState.WindowList[kParametricTableWindow] = &standIn;
  auto names = [](QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  };
  bool seen = false;
  testing::ActOnNextDialog("TUncert", [&](QDialog* d) {
    auto* form = static_cast<TUncertForm*>(d);
    seen = true;
    QComboBox* box = form->TableIDBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(testing::PressF1In(form), std::vector<int32_t>{204}) << "F1 opens the table variant's help";
    EXPECT_EQ(box->itemText(0).toStdString(), "Pumps");
    EXPECT_EQ(box->itemText(1).toStdString(), "Fans");
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(names(form->ListBox2()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(form->LastRunEdit()->value(), 3);
    box->setCurrentIndex(0);
    EXPECT_EQ(ParametricTable().CurrentTable(), 1);
    EXPECT_EQ(names(form->ListBox1()), (std::vector<std::string>{"y"}));
    EXPECT_EQ(names(form->ListBox2()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(form->FirstRunEdit()->value(), 1);
    EXPECT_EQ(form->LastRunEdit()->value(), 2);
    EXPECT_FALSE(form->MovableLabel()->isVisible());
    EXPECT_FALSE(form->IncludeBtn()->isVisible());
    const QImage image = form->grab().toImage();
    const std::string path = testing::SaveTestPicture(image, "uncertainty_table_dialog.png");
    // The table choice shows the chosen table's name in dark text.
    const QRect boxRect(box->mapTo(form, QPoint(0, 0)), box->size());
    int dark = 0;
    for (int y = boxRect.top(); y <= boxRect.bottom(); ++y)
      for (int x = boxRect.left(); x <= boxRect.right(); ++x)
        if (image.valid(x, y) && image.pixelColor(x, y).lightness() < 90) ++dark;
    EXPECT_GT(dark, 20) << path;
    QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
  });
  window_->Action("UncertaintyPropagationTable1")->trigger();
  ShellState.WindowList[kParametricTableWindow] = nullptr;
  EXPECT_TRUE(seen);
  EXPECT_FALSE(ModelState.UncertaintyTableMode);
}

}  // namespace
}  // namespace voq
