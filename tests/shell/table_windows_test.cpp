// The table windows in the program: the Windows menu item makes and shows
// the Parametric table's window in its slot, Solve Table finds it, a
// refused cell edit stops the Solve, $SUMROW adds and removes the sum row
// of the open window, a document reset closes the windows, and the
// lookup commands run with the real file dialogs and message boxes.
#include "shell/table_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "documents/document_files.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tables/qt/alter_values_dlg.h"
#include "tables/qt/linear_regression_dlg.h"
#include "tables/qt/new_table_dlg.h"
#include "tables/qt/save_append_dlg.h"
#include "tables/qt/solve_table_dlg.h"
#include "tables/qt/table_edit_dlgs.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/qt/table_window.h"
#include "results/solution_form.h"
#include "tables/lookup_table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class TableWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_tables");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    window_->resize(900, 600);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
  }
  void TearDown() override {
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  // "y = 2*T" checked and a Parametric table of rows runs over T and y,
  // T entered as 1..rows.
  TTableForm* Parametric(int32_t rows, const std::string& equations = "y = 2*T") {
    Equations().SetText(equations);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("y")};
    ModelState.CurrentProgramUnit = saved;
    TablesState.TableRowCounts[1] = rows;
    TablesState.TableColumnCounts[1] = 2;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TabCaptions = {"Table 1"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    LanguageState.FirstRun = 1;
    TablesState.LastRun = rows;
    for (int32_t r = 1; r <= rows; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
    return f;
  }
  Extended Y(int32_t row) { return FindColumn(TablesState.TableForms[1]->Columns, 2)->Cell(row); }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
};

// A document reset reaches a registered family through its number: the
// Formatted Equations window in its slot is hidden, the Solution window
// too (the result windows' own hook), with no hook named for either.
TEST_F(TableWindowsTest, ADocumentResetHidesTheRegisteredFormattedEquationsWindow) {
  TGForm formatted;
  TGForm solution;
  TGForm* const kept[] = {ShellState.WindowList[kFormattedEquationsWindow], ShellState.WindowList[kSolutionWindow]};
  ShellState.WindowList[kFormattedEquationsWindow] = &formatted;
  ShellState.WindowList[kSolutionWindow] = &solution;
  formatted.IsShown = solution.IsShown = true;
  ResetDocument();
  EXPECT_FALSE(formatted.IsShown);
  EXPECT_FALSE(solution.IsShown);
  ShellState.WindowList[kFormattedEquationsWindow] = kept[0];
  ShellState.WindowList[kSolutionWindow] = kept[1];
}

TEST_F(TableWindowsTest, MenuItemShowsTheWindowAndSolveTableFindsIt) {
  Parametric(3);
  ASSERT_EQ(ShellState.WindowList[kParametricTableWindow], nullptr);
  window_->Action("ParametricTable1")->trigger();
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  EXPECT_TRUE(ShellState.WindowList[kParametricTableWindow]->isVisible());
  EXPECT_EQ(CoreState.ActiveChildWindow, kParametricTableWindow);
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  EXPECT_EQ(platform_.AlertCount(), 0) << "no 304: the window exists";
  for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(Y(r), 2.0L * r) << r;
}

// Ctrl+T pressed in the Equations window brings the Parametric table up
// with the keyboard in its grid: the arrow keys move the selected cell at
// once, without a click in a cell first (they reached nothing before).
TEST_F(TableWindowsTest, CtrlTGivesTheTablesGridTheKeys) {
  TTableForm* f = Parametric(3);  // the selection as the table was made: nobody has clicked a cell
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  window_->ShowAndFocus(kEquationsWindow);
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000));
  QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier);
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kParametricTableWindow]);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CoreState.ActiveChildWindow, kParametricTableWindow);
  EXPECT_TRUE(QTest::qWaitFor([table] { return table->View()->hasFocus(); }, 5000))
      << "the keys go to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                            : "nothing");
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  // Without a current cell the first key makes the first run's cell current.
  const bool current = f->Selection.Left >= 1 && f->Selection.Top >= 1;
  if (!current) {
    QTest::keyClick(keys, Qt::Key_Down);
    ASSERT_EQ(f->Selection, (TGridRect{1, 1, 1, 1}));
  }
  const int32_t row = f->Selection.Top;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(f->Selection.Top, row + 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(f->Selection.Top, row);
}

// The values of a Solve Table run are drawn at once, also when the table
// window is maximized in the work area.
TEST_F(TableWindowsTest, SolvedValuesAreDrawnRightAfterSolveTable) {
  Parametric(3);
  window_->Action("ParametricTable1")->trigger();
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kParametricTableWindow]);
  ASSERT_NE(table, nullptr);
  table->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->isMaximized() && table->View()->isVisible(); }, 5000));
  QTest::qWait(50);
  const auto darkInYColumn = [&] {
    // What the screen shows (a grab of the widget would paint it afresh).
    const QPoint at = table->View()->mapTo(window_.get(), QPoint(0, 0));
    const QImage image = window_->screen()
                             ->grabWindow(window_->winId(), at.x(), at.y(), table->View()->width(),
                                          table->View()->height())
                             .toImage();
    int dark = 0;
    // The y column lies right of the run labels and the T column; its
    // cells are blank before the run.
    for (int y = image.height() / 6; y < image.height(); ++y)
      for (int x = image.width() / 10; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
  };
  const int before = darkInYColumn();
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  ASSERT_EQ(Y(3), 6.0L);
  int after = 0;
  (void)QTest::qWaitFor([&] { return (after = darkInYColumn()) > before + 20; }, 10000);
  EXPECT_GT(after, before + 20) << "the solved y values are not drawn (" << before << " dark pixels before)";
}

TEST_F(TableWindowsTest, SolveTableAsksItsDialogAndRunsTheChosenRange) {
  TTableForm* f = Parametric(5);
  f->TableName = "Table 1";
  f->MultipleTableRefresh();
  window_->Action("ParametricTable1")->trigger();
  // Cancel solves nothing.
  testing::AnswerNextDialog("SolveTableDlg", false);
  window_->Action("SolveTable1")->trigger();
  EXPECT_TRUE(IsBlank(Y(1)));
  EXPECT_FALSE(ShellState.DialogOpen);
  // A Last Run below the First Run solves the single first run.
  bool shown = false;
  std::string picture;
  testing::ActOnNextDialog("SolveTableDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TSolveTableDlg*>(d);
    shown = ShellState.DialogOpen && dialog->windowTitle() == "Solve Table" && dialog->FirstRunSpin()->value() == 1 &&
            dialog->LastRunSpin()->value() == 5 && dialog->TableBox()->currentText() == "Table 1" &&
            dialog->TableBox()->itemText(1) == "All Parametric Tables";
    const QImage image = dialog->grab().toImage();
    picture = testing::SaveTestPicture(image, "solve_table_dlg.png");
    // The "First Run" label is drawn in dark text at the top left.
    int dark = 0;
    for (int y = 0; y < std::min(image.height(), 30); ++y)
      for (int x = 0; x < std::min(image.width(), 60); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++dark;
    shown = shown && dark > 20;
    dialog->FirstRunSpin()->setValue(3);
    dialog->LastRunSpin()->setValue(2);
    dialog->OKBtn()->click();
  });
  // The question where the results go, declined.
  testing::AnswerNextDialog("SaveAppendDlg", false);
  TablesState.MacroRecording = true;
  window_->Action("SolveTable1")->trigger();
  TablesState.MacroRecording = false;
  EXPECT_TRUE(shown);
  EXPECT_FALSE(picture.empty());
  EXPECT_EQ(Y(3), 6.0L);
  EXPECT_TRUE(IsBlank(Y(2)));
  EXPECT_TRUE(IsBlank(Y(4)));
  EXPECT_EQ(TablesState.MacroText, "SolveTable 'Table 1' Rows=3..2\r\n");
  TablesState.MacroText.clear();
  // OK over runs 1-5 fills the column.
  testing::ActOnNextDialog("SolveTableDlg", [](QDialog* d) {
    auto* dialog = static_cast<TSolveTableDlg*>(d);
    dialog->FirstRunSpin()->setValue(1);
    dialog->LastRunSpin()->setValue(5);
    dialog->OKBtn()->click();
  });
  window_->Action("SolveTable1")->trigger();
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Y(r), 2.0L * r) << r;
}

TEST_F(TableWindowsTest, TablesMenuDialogsInsertRunsAndDeleteEveryTable) {
  Parametric(3);
  window_->Action("ParametricTable1")->trigger();
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  // The dialogs are modal: a poll of the test's scope drives each once up.
  auto drive = [](std::function<void(QDialog*)> act) {
    auto* poll = new QTimer(testing::TestScope());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, tries = 0]() mutable {
      if (auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) {
        poll->stop();
        act(dialog);
        poll->deleteLater();
      } else if (++tries >= 500) {
        poll->stop();
        poll->deleteLater();
      }
    });
    poll->start(10);
  };
  std::string caption;
  drive([&caption](QDialog* d) {
    caption = d->windowTitle().toStdString();
    auto* runs = dynamic_cast<TInsertRunsDlg*>(d);
    ASSERT_NE(runs, nullptr);
    QTest::mouseClick(runs->EndButton(), Qt::LeftButton);
    runs->RowsEdit()->setValue(2);
    QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  MarkDocumentUnchanged();
  window_->Action("InsertDeleteRuns1")->trigger();
  EXPECT_FALSE(SessionState.DocumentUnchanged) << "the runs changed";
  EXPECT_EQ(caption, "Insert or Delete Parametric Table Runs");
  EXPECT_EQ(TablesState.TableRowCounts[1], 5);
  EXPECT_EQ(TablesState.LastRun, 5);

  drive([&caption](QDialog* d) {
    caption = d->windowTitle().toStdString();
    auto* del = dynamic_cast<TDeleteTableDlg*>(d);
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del->DeleteBtn(), Qt::LeftButton);
  });
  MarkDocumentUnchanged();
  window_->Action("DeleteParametricTable1")->trigger();
  EXPECT_FALSE(SessionState.DocumentUnchanged) << "the table was deleted";
  EXPECT_EQ(caption, "Delete 1 Parametric  table");
  EXPECT_EQ(TablesState.TableForms[1], nullptr);
  EXPECT_EQ(ShellState.WindowList[kParametricTableWindow], nullptr) << "the window went with its last table";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TableWindowsTest, EditMenuDeletesAColumnOfTheActiveTableAndUndoSwaps) {
  TTableForm* f = Parametric(3);
  window_->Action("ParametricTable1")->trigger();
  ASSERT_EQ(CoreState.ActiveChildWindow, kParametricTableWindow);
  f->Selection = TGridRect{2, 1, 2, f->GridRowCount - 1};  // column y over every row
  window_->Action("Clear1")->trigger();
  EXPECT_EQ(TablesState.TableColumnCounts[1], 1);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Next, nullptr);
  window_->Action("Undo1")->trigger();
  EXPECT_EQ(TablesState.TableColumnCounts[1], 2);
  EXPECT_NE(FindColumn(TablesState.TableForms[1]->Columns, 2), nullptr);
  window_->Action("Undo1")->trigger();
  EXPECT_EQ(TablesState.TableColumnCounts[1], 1) << "a second Undo deletes it again";
}

TEST_F(TableWindowsTest, LinearRegressionOpensOverTheShownTable) {
  // Without a table window the command is disabled.
  emit window_->Menu("Tables1")->aboutToShow();
  EXPECT_FALSE(window_->Action("LinearRegression1")->isEnabled());
  Parametric(5);
  window_->Action("ParametricTable1")->trigger();
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  emit window_->Menu("Tables1")->aboutToShow();
  ASSERT_TRUE(window_->Action("LinearRegression1")->isEnabled());
  // The dialog is modal: a timer drives it once it is up.
  std::vector<std::string> names;
  std::string equation;
  Extended slope = 0;
  auto* timer = new QTimer(window_.get());
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [&, timer, tries] {
    auto* dialog = dynamic_cast<TLinearRegressionDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++*tries > 250) timer->stop();
      return;
    }
    timer->stop();
    TLinearRegressionModel& model = dialog->Model();
    names = model.VariableNames;
    model.ClickDependent(1);
    model.ClickIndependents({true, false});
    model.SetOrder(1);
    dialog->Refresh();
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
    equation = model.EquationText;
    slope = model.Coefficients[1];
    QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton);
  });
  timer->start(20);
  window_->Action("LinearRegression1")->trigger();
  EXPECT_EQ(names, (std::vector<std::string>{"T", "y"}));
  EXPECT_NEAR(double(slope), 2.0, 1e-15);
  // a0 is zero up to rounding; the fitted equation ends in the slope term.
  EXPECT_EQ(equation.substr(0, 2), "y=");
  EXPECT_EQ(equation.substr(equation.size() - 4), "+2*T") << equation;
}

TEST_F(TableWindowsTest, RefusedCellEditStopsTheSolve) {
  Parametric(3);
  TTableWindow* table = tables_->Window(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  table->Grid().SelectCell(1, 2, false);
  table->Grid().GridSetEditText(1, 2, "2x");
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  for (int32_t r = 1; r <= 3; ++r) EXPECT_TRUE(IsBlank(Y(r))) << r;
  table->Grid().GridSetEditText(1, 2, "5");
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  EXPECT_EQ(Y(2), 10.0L);
}

TEST_F(TableWindowsTest, SumRowDirectiveAndDocumentReset) {
  Parametric(3);
  TTableWindow* table = tables_->Window(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  ModelState.Preferences.TableSumRow = 1;
  DirectiveWindowServices().ApplyTableSumRow(true);
  EXPECT_EQ(TablesState.TableForms[1]->GridRowCount, 5);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(4), 6.0L);
  ModelState.Preferences.TableSumRow = 0;
  DirectiveWindowServices().ApplyTableSumRow(false);
  EXPECT_EQ(TablesState.TableForms[1]->GridRowCount, 4);
  DocumentResetWindows().CloseTableWindows();
  EXPECT_EQ(ShellState.WindowList[kParametricTableWindow], nullptr);
  EXPECT_EQ(TablesState.TableForms[1], nullptr);
}

// The reader's window services as the File menu would get them.
class RecordingFileWindows : public DocumentFileWindows {
 public:
  void ArrangeWindows(const TWindowArrangement&) override {
    arranged++;
    parametricWindowThen = ShellState.WindowList[kParametricTableWindow] != nullptr;
  }
  int arranged = 0;
  bool parametricWindowThen = false;
};

TEST_F(TableWindowsTest, ReadDocumentOpensItsTableWindowsBeforeTheyAreArranged) {
  Parametric(4);
  ASSERT_NE(tables_->Window(kParametricTableKind), nullptr);
  testing::AnswerNextDialog("SolveTableDlg", true);
  window_->CalculateMenu()->Commands().SolveTable1Click();
  const std::string path = dir_ + "/tables.VOQ";
  ASSERT_TRUE(SaveDocumentFile(path, false, false, false));
  DocumentResetWindows().CloseTableWindows();
  ASSERT_EQ(ShellState.WindowList[kParametricTableWindow], nullptr);

  RecordingFileWindows files;
  tables_->FollowDocumentFiles(files);
  ASSERT_EQ(&DocumentFiles(), tables_.get());
  ASSERT_TRUE(ReadDocumentFile(path, false));
  EXPECT_EQ(files.arranged, 1);
  EXPECT_TRUE(files.parametricWindowThen) << "the window exists when the windows are arranged";
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kParametricTableWindow]);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->Grid().Form(), nullptr);
  EXPECT_EQ(TablesState.TableRowCounts[1], 4);
  EXPECT_EQ(Y(3), 6.0L);
  // Every column has its width in the window.
  EXPECT_GT(table->Grid().ColWidth(1), 0);
  SetDocumentFileWindows(nullptr);
}

// Tables > Store Parametric Table proposes the tab's caption with ".par";
// Retrieve reads the file back into a fresh document's window.
TEST_F(TableWindowsTest, StoreAndRetrieveParametricTableFromTheTablesMenu) {
  TTableForm* form = Parametric(3);
  form->TableName = "Table 1";
  form->MultipleTableRefresh();
  QMenu* menu = window_->Menu("Tables1");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_FALSE(window_->Action("StoreParametricTable1")->isEnabled()) << "no window yet";
  EXPECT_TRUE(window_->Action("RetrieveParametricTable1")->isEnabled());
  window_->Action("ParametricTable1")->trigger();
  emit menu->aboutToShow();
  ASSERT_TRUE(window_->Action("StoreParametricTable1")->isEnabled());
  EXPECT_EQ(window_->Action("RetrieveParametricTable1")->text(), "Retrieve Parametic Table");

  // The stored rectangle is the table window's own, and Retrieve puts the
  // window back there (not the work area's viewport).
  QWidget* shown = ShellState.WindowList[kParametricTableWindow];
  ASSERT_NE(shown, nullptr);
  QWidget* viewport = shown->parentWidget();
  ASSERT_NE(viewport, nullptr);
  const QRect viewportBefore = viewport->geometry();
  shown->setGeometry(30, 20, 420, 260);
  const QRect stored = shown->geometry();

  const std::string file = dir_ + "/Table 1.par";
  std::string proposed;
  std::vector<std::string> titles;
  tables_->AskParametricTableFile = [&](const std::string& title, std::string& path, bool save) {
    titles.push_back(title);
    if (save) proposed = path;
    path = file;
    return true;
  };
  window_->Action("StoreParametricTable1")->trigger();
  EXPECT_EQ(proposed, "Table 1.par");
  ASSERT_TRUE(std::filesystem::exists(file));

  tables_->CloseTableWindows();
  ASSERT_EQ(ShellState.WindowList[kParametricTableWindow], nullptr);
  window_->Action("RetrieveParametricTable1")->trigger();
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Store Parametric Table in File", "Retrieve Parametric Table from File"}));
  EXPECT_EQ(platform_.AlertCount(), 0);
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  QWidget* table = ShellState.WindowList[kParametricTableWindow];
  EXPECT_TRUE(QTest::qWaitFor([table] { return table->isVisible(); }, 10000));
  EXPECT_EQ(table->geometry(), stored);
  EXPECT_EQ(viewport->geometry(), viewportBefore);
  ASSERT_TRUE(TablesState.TableForms[1]);
  EXPECT_EQ(TablesState.TableForms[1]->TableName, "Table 1");
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(2), 2.0L);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // The picture of the retrieved table: the grid is drawn, not blank.
  const QImage image = table->grab().toImage();
  testing::SaveTestPicture(image, "retrieved_parametric_table.png");
  ASSERT_FALSE(image.isNull());
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3u);

  // Stored from an untitled document, retrieved into a named one: asked
  // first; No leaves the table as it is.
  window_->FileName = dir_ + "/Other.voq";
  FindColumn(TablesState.TableForms[1]->Columns, 1)->SetCell(2, 7);
  platform_.SetScriptedAnswer(kResultNo);
  window_->Action("RetrieveParametricTable1")->trigger();
  EXPECT_EQ(platform_.AlertCount(), 1);
  EXPECT_EQ(platform_.LastAlertKind(), kAlertWarningYesNo);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(2), 7.0L);
}

// A person's road through a new table: New Parametric Table after a failed
// check shows the error box and no dialog; then the dialog makes the table,
// Alter Values fills the inputs, and a recorded Solve Table asks where the
// results go.
TEST_F(TableWindowsTest, NewTableAlterValuesAndARecordedSolveFromTheMenus) {
  platform_.SetScriptedAnswer(0);  // the real message boxes
  Equations().SetText("y = = 2");
  ModelState.EquationsCompiled = false;
  std::string error;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &error);
  // A dialog that came up would be closed and noted by this guard, which
  // goes before the next dialog is awaited.
  bool opened = false;
  auto* guard = new QTimer(testing::TestScope());
  QObject::connect(guard, &QTimer::timeout, guard, [&opened] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->objectName() == QLatin1String("NewTableDlg")) {
      opened = true;
      dialog->reject();
    }
  });
  guard->start(10);
  window_->Action("NewParametricTable1")->trigger();
  delete guard;
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(opened);
  EXPECT_EQ(TablesState.TableForms[1], nullptr);

  Equations().SetText("y = 2*x");
  ModelState.EquationsCompiled = false;
  std::string caption;
  testing::ActOnNextDialog("NewTableDlg", [&caption](QDialog* d) {
    auto* dialog = static_cast<TNewTableDlg*>(d);
    caption = dialog->windowTitle().toStdString();
    for (int i = 0; i < dialog->VarList()->count(); ++i)
      QTest::mouseClick(dialog->VarList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        dialog->VarList()->visualItemRect(dialog->VarList()->item(i)).center());
    QTest::mouseClick(dialog->IncludeBtn(), Qt::LeftButton);
    dialog->SpinRuns()->setValue(5);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("NewParametricTable1")->trigger();
  EXPECT_EQ(caption, "New Parametric Table");
  ASSERT_NE(TablesState.TableForms[1], nullptr);
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  EXPECT_TRUE(QTest::qWaitFor([] { return ShellState.WindowList[kParametricTableWindow]->isVisible(); }, 3000));
  EXPECT_EQ(TablesState.TableRowCounts[1], 5);
  EXPECT_EQ(TablesState.TableColumnCounts[1], 2);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Title(), "x");

  // x := 10, 20, ..., 50 through Tables > Alter Values.
  testing::ActOnNextDialog("AlterValuesDlg", [](QDialog* d) {
    auto* dialog = static_cast<TAlterValuesDlg*>(d);
    dialog->SpinFirst()->setValue(1);
    dialog->SpinLast()->setValue(5);
    dialog->FirstValue()->setText("10");
    dialog->ModeBox()->setCurrentIndex(1);  // Increment
    dialog->SecondValue()->setText("10");
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("AlterValues1")->trigger();
  for (int32_t r = 1; r <= 5; ++r)
    EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(r), 10.0L * r) << r;

  // Solve Table over runs 1-5 while recording: the save question follows.
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  testing::AnswerNextDialog("SolveTableDlg", true);
  std::string question;
  testing::ActOnNextDialog("SaveAppendDlg", [&question](QDialog* d) {
    auto* dialog = static_cast<TSaveAppendDlg*>(d);
    question = dialog->windowTitle().toStdString();
    dialog->FileNameEdit()->setText("results.txt");
    dialog->doAppendCB()->setChecked(true);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("SolveTable1")->trigger();
  TablesState.MacroRecording = false;
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Y(r), 20.0L * r) << r;
  EXPECT_EQ(question, "Save Parametric Table Results in File");
  EXPECT_EQ(TablesState.MacroText, "SolveTable 'Table 1' Rows=1..5\r\nSaveTable 'Table 1' results.txt  /APPEND\r\n");
  TablesState.MacroText.clear();
}

// The parametric window's Insert Column to the Left opens the dialog in
// insert mode on the shown table only; the added variable becomes the
// first column.
TEST_F(TableWindowsTest, InsertColumnOfTheParametricWindowAddsVariables) {
  Parametric(3, "y = 2*T + z\nz = 1");
  window_->Action("ParametricTable1")->trigger();
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kParametricTableWindow]);
  ASSERT_NE(table, nullptr);
  bool tableChoice = true;
  std::string caption;
  testing::ActOnNextDialog("NewTableDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TNewTableDlg*>(d);
    caption = dialog->windowTitle().toStdString();
    tableChoice = dialog->TableBox()->isEnabled();
    QListWidget* vars = dialog->VarList();
    for (int i = 0; i < vars->count(); ++i)
      if (vars->item(i)->text() == "z")
        QTest::mouseClick(vars->viewport(), Qt::LeftButton, Qt::NoModifier,
                          vars->visualItemRect(vars->item(i)).center());
    QTest::mouseClick(dialog->IncludeBtn(), Qt::LeftButton);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  TTableForm* f = table->Grid().Form();
  f->Selection = TGridRect{1, 1, 1, 1};
  table->Dialogs().TableEdit(table->Grid(), "InsertColumntotheLeft1", "Insert Column to the Left");
  EXPECT_EQ(caption, "Insert/Delete Variables");
  EXPECT_FALSE(tableChoice);
  std::vector<std::string> titles;
  for (TTableColumnRecord* c = TablesState.TableForms[1]->Columns; c != nullptr; c = c->Next)
    titles.push_back(c->Title());
  EXPECT_EQ(titles, (std::vector<std::string>{"z", "T", "y"}));
  EXPECT_EQ(TablesState.TableForms[1]->GridColCount, 4);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 2)->Cell(3), 3.0L);
  EXPECT_EQ(platform_.AlertCount(), 0) << platform_.LastAlertText();
}

// A table window's dialog tells the main window it is open, which routes
// no wheel or keys elsewhere meanwhile, and that it closed.
TEST_F(TableWindowsTest, ATableDialogTellsTheMainWindowItIsOpen) {
  Parametric(2);
  window_->Action("ParametricTable1")->trigger();
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kParametricTableWindow]);
  ASSERT_NE(table, nullptr);
  bool seen = false;
  bool open = false;
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [&seen, &open, poll, tries = 0]() mutable {
    if (auto* dialog = dynamic_cast<TTabInfoDlg*>(QApplication::activeModalWidget())) {
      poll->stop();
      seen = true;
      open = ShellState.DialogOpen;
      dialog->reject();
    } else if (++tries >= 500) {
      poll->stop();
    }
  });
  poll->start(10);
  std::string title = "Table 1";
  int32_t position = 1;
  table->Dialogs().TabInfo("Information for Table 1", title, position, 1);
  poll->stop();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(open);
  EXPECT_FALSE(ShellState.DialogOpen);
}

// Answers the next file dialog that comes up within about five seconds
// by typing path into its file name field and pressing Return, keeping
// its caption.
void TypeIntoNextFileDialog(const std::string& path, std::string* caption) {
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path, caption, tries = 0]() mutable {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (name != nullptr && name->isVisible()) {
      poll->stop();
      if (caption != nullptr) *caption = dialog->windowTitle().toStdString();
      // Set whole, so no completion list takes the Return.
      name->setText(QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

// Keeps the name the next file dialog proposes and closes it with Esc.
void CancelNextFileDialog(std::string* proposed) {
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, proposed, tries = 0]() mutable {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (name != nullptr && name->isVisible()) {
      poll->stop();
      *proposed = name->text().toStdString();
      QTest::keyClick(dialog, Qt::Key_Escape);
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

// The Tables menu's lookup commands with the real dialogs: a new table
// from the New Lookup Table dialog, saved as ".LKT" through the real save
// dialog (the window's outer bounds in the file), read back through the
// real open dialog into a new window of that outer size, and read again
// into the real message box about the name, whose Cancel removes the new
// tab.
TEST_F(TableWindowsTest, NewSaveAndOpenLookupTableWithTheRealDialogs) {
  platform_.SetScriptedAnswer(0);
  // Without a lookup table the real box says so, and no file is made.
  std::string refusal;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &refusal);
  TypeIntoNextFileDialog(dir_ + "/None.lkt", nullptr);
  window_->Action("SaveLookupTable1")->trigger();
  EXPECT_EQ(refusal, GetMessageText(kMsgNoLookupTable));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/None.lkt"));

  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  testing::ActOnNextDialog("NewLookupDlg", [](QDialog* d) {
    auto* title = d->findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    ASSERT_NE(title, nullptr);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Pumps"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
  });
  window_->Action("NewLookupTable1")->trigger();
  ASSERT_TRUE(TablesState.TableForms[kLookupTableKind]);
  EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->TableName, "Pumps");
  EXPECT_EQ(TablesState.MacroText, "NewLookup 'Pumps'  Rows=20  Cols=2\r\n");
  for (int32_t r = 1; r <= 20; ++r)
    FindColumn(TablesState.TableForms[kLookupTableKind]->Columns, 2)->SetCell(r, 1.5L * r);
  auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kLookupTableWindow]);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->mdiArea(), nullptr);
  table->move(50, 40);
  table->resize(table->width(), 260);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->isVisible() && table->widget()->height() < table->height(); }));
  QTest::qWait(50);
  const QRect bounds = table->geometry();

  const std::string file = dir_ + "/Pumps.lkt";
  std::string caption;
  TypeIntoNextFileDialog(file, &caption);
  window_->Action("SaveLookupTable1")->trigger();
  EXPECT_EQ(caption, "Save Lookup Table");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(platform_.AlertCount(), 1) << "only the refusal above";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 24u);
  auto word = [&](size_t from) { return int(int16_t(uint8_t(bytes[from]) | uint8_t(bytes[from + 1]) << 8)); };
  const size_t at = bytes.size() - 8;
  EXPECT_EQ(QRect(QPoint(word(at), word(at + 2)), QPoint(word(at + 4) - 1, word(at + 6) - 1)), bounds)
      << "the window's outer bounds";
  EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->Caption, "Lookup Table: " + file);
  std::string found;
  EXPECT_TRUE(FileExistsOnPath("Pumps.lkt", &found)) << "the folder joined the search path";

  // A fresh window for the file read back takes its stored outer size.
  tables_->CloseTableWindows();
  TypeIntoNextFileDialog(file, &caption);
  window_->Action("OpenLookupTable1")->trigger();
  EXPECT_EQ(caption, "Open Lookup Table");
  ASSERT_TRUE(TablesState.TableForms[kLookupTableKind]);
  EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->TableName, "Pumps");
  EXPECT_EQ(FindColumn(TablesState.TableForms[kLookupTableKind]->Columns, 2)->Cell(20), 30.0L);
  EXPECT_EQ(TablesState.MacroText, "NewLookup 'Pumps'  Rows=20  Cols=2\r\nOpenLookup " + file + "\r\n");
  table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kLookupTableWindow]);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->isVisible(); }));
  EXPECT_EQ(table->size(), bounds.size());
  // Save proposes the table's own file; Esc writes nothing.
  std::string proposed;
  CancelNextFileDialog(&proposed);
  window_->Action("SaveLookupTable1")->trigger();
  EXPECT_EQ(proposed, "Pumps.lkt");

  // Read again: the real box asks about the name; Cancel drops the new tab.
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Cancel, &text);
  TypeIntoNextFileDialog(file, nullptr);
  window_->Action("OpenLookupTable1")->trigger();
  EXPECT_EQ(text, "A Lookup table with name Pumps exists.  Delete the existing table?");
  EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->TabCaptions, std::vector<std::string>{"Pumps"});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(TablesState.MacroText, "NewLookup 'Pumps'  Rows=20  Cols=2\r\nOpenLookup " + file + "\r\n")
      << "a cancelled read records nothing";
  TablesState.MacroRecording = false;
  TablesState.MacroText.clear();
}


// Open Lookup Table of a file it cannot read (a CSV file whose header line
// is no row of numbers, a ".LKT" file cut short): the real box tells of
// the error, and no table is left behind, neither beside a table the
// window had nor as a window of its own whose empty table the document
// would save.
TEST_F(TableWindowsTest, AFailedOpenLookupTableLeavesNoTable) {
  platform_.SetScriptedAnswer(0);
  const std::string csv = dir_ + "/pumps.csv";
  { std::ofstream(csv, std::ios::binary) << "Flow,Head\r\n1,2\r\n3,4\r\n"; }
  // A saved table cut in its section.
  TablesState.TableRowCounts[kLookupTableKind] = 3;
  TablesState.TableColumnCounts[kLookupTableKind] = 2;
  ASSERT_NE(CreateTableForm(kLookupTableKind), nullptr);
  const std::string lkt = dir_ + "/cut.lkt";
  ASSERT_TRUE(SaveLookupTableAs(lkt));
  std::filesystem::resize_file(lkt, 40);
  for (const std::string& file : {csv, lkt}) {
    for (const bool hadTable : {false, true}) {
      SCOPED_TRACE(file + (hadTable ? ", beside a table" : ", no window yet"));
      tables_->CloseTableWindows();
      if (hadTable) {
        ASSERT_NE(CreateTableForm(kLookupTableKind), nullptr);
        TablesState.TableForms[kLookupTableKind]->TableName = "Pumps";
        TablesState.TableForms[kLookupTableKind]->MultipleTableRefresh();
        window_->Action("LookupTable1")->trigger();
      }
      std::string told;
      testing::AnswerNextMessageBox(QMessageBox::Ok, &told);
      TypeIntoNextFileDialog(file, nullptr);
      window_->Action("OpenLookupTable1")->trigger();
      EXPECT_FALSE(told.empty());
      if (!hadTable) {
        EXPECT_FALSE(TablesState.TableForms[kLookupTableKind]);
        EXPECT_TRUE(!TablesState.TableLists[kLookupTableKind] || TablesState.TableLists[kLookupTableKind]->empty());
        EXPECT_EQ(ShellState.WindowList[kLookupTableWindow], nullptr);
        continue;
      }
      ASSERT_TRUE(TablesState.TableForms[kLookupTableKind]);
      EXPECT_EQ(TablesState.TableForms[kLookupTableKind]->TabCaptions, std::vector<std::string>{"Pumps"});
      ASSERT_TRUE(TablesState.TableLists[kLookupTableKind]);
      EXPECT_EQ(TablesState.TableLists[kLookupTableKind]->size(), 1u);
      auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[kLookupTableWindow]);
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->TabControl()->count(), 1);
    }
  }
}

// Open Lookup Table discards the compiled equations (they may read the
// new table): the Solution window of the last solve, which then has no
// values left to list, goes, and the Windows menu no longer offers it.
TEST_F(TableWindowsTest, OpenLookupTableTakesTheStaleSolutionAway) {
  Equations().SetText("x = 2\r\ny = 3*x");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = false;
  CoreState.HiddenMode = true;
  CompileEquations(false, true);
  CoreState.HiddenMode = false;
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ShowSolutionWindow();
  TGForm* solution = ShellState.WindowList[kSolutionWindow];
  ASSERT_NE(solution, nullptr);
  ASSERT_TRUE(solution->isVisible());
  const std::string file = dir_ + "/steam.csv";
  { std::ofstream(file, std::ios::binary) << "1,2\r\n3,4\r\n"; }
  TypeIntoNextFileDialog(file, nullptr);
  window_->Action("OpenLookupTable1")->trigger();
  ASSERT_TRUE(TablesState.TableForms[kLookupTableKind]);
  EXPECT_FALSE(solution->isVisible());
  EXPECT_FALSE(ModelState.SolutionAvailable);
  emit window_->Menu("Window1")->aboutToShow();
  EXPECT_FALSE(window_->Action("Solution1")->isEnabled());
}

}  // namespace
}  // namespace voq
