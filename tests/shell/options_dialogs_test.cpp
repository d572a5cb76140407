/*
 * Drives the tolerances and default variable information dialogs through clicks and keys, then
 * checks what they leave in the global ModelState, in the macro recorder and on disk. The fixture
 * installs a scripted platform that counts beeps and gives each test a temporary folder. Some
 * tests build a dialog and show it without blocking; those that go through a command or menu item
 * block in a modal loop, so their answer has to be scheduled beforehand. Screenshot tests grab a
 * dialog and count dark pixels to prove that text was drawn. The last test reaches both dialogs
 * through the main window's menu actions.
 */
#include "shell/options_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/default_var_info.h"
#include "documents/defaults_file.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"
#include "session/session_state.h"
#include "shell/dvar_info_dlg.h"
#include "shell/main_window.h"
#include "shell/stop_crit_dlg.h"
#include "tables/tables_state.h"
#include "qt_app.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Reports that recording is on, so a caller that asks first still hands over its lines, and keeps
// them in the order they came.
class OptionsRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Answers the save and the open question alike from one preset path. With no path set it behaves
// like a cancelled file dialog: it returns false and leaves the caller's path untouched.
class OptionsScriptedChooser : public DviFileChooser {
 public:
  bool AskSaveName(std::string& path) override { return Answer(path); }
  bool AskOpenName(std::string& path) override { return Answer(path); }
  bool Answer(std::string& path) {
    // Counted before the answer is looked at, so a cancelled question counts too, and 0 proves the
    // dialog never got as far as asking.
    ++asked;
    if (answer.empty()) return false;
    path = answer;
    return true;
  }
  std::string answer;
  int asked = 0;
};

// Runs action on the modal widget of type W once it is up (inside its exec).
template <typename W>
void OptionsWhenModal(std::function<void(W*)> action) {
  // Must be scheduled before the call that opens the dialog, since that call does not return until
  // the dialog closes; the timer fires inside its event loop. The TestScope object is the timer's
  // context, so Qt drops a pending shot once that object is destroyed.
  QTimer::singleShot(20, testing::TestScope(), [action] {
    // The cast gives null both when no modal widget is up and when one of another type is, and
    // either case tries again 20 ms later.
    if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget()))
      action(w);
    else
      OptionsWhenModal<W>(action);
  });
}

// Counts the pixels with a grey value under 110. Black text counts, while the 128,128,128 grey of
// disabled digits does not.
int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  // Clipping to the image keeps pixel() within valid coordinates. An area wholly outside gives an
  // empty rectangle, whose bottom lies above its top, so the loops do not run and the count is 0.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
  return dark;
}

class OptionsDialogsTest : public ::testing::Test {
 protected:
  // The application object comes first because no widget can be built without it.
  void SetUp() override {
    testing::EnsureApplication();
    platform_.ticks = 100000;
    // The tests that expect several beeps set this back to 0 between presses, which restores its
    // distance from the scripted clock.
    CoreState.LastBeepTicks = 0;
    SetPlatform(&platform_);
    // The page last shown is remembered from one dialog to the next, so a test that closed on page
    // 1 would otherwise decide where the next one opens.
    ShellState.StopCritPage = 0;
    dir_ = testing::MakeTempFolder("voq_options");
    // One test points the program directory at the temporary folder; the old value is kept here
    // for TearDown.
    savedDirectory_ = CoreState.ProgramDirectory;
  }
  // SetPlatform was given the address of platform_, so the host is put back here, while that
  // member still exists.
  void TearDown() override {
    CoreState.ProgramDirectory = savedDirectory_;
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  // The caption of a form layout's field.
  static std::string Caption(QWidget* field) {
    // The field's parent must have a layout. A layout that is no form, or a field without a label,
    // gives an empty string, which then fails the comparison with the expected caption.
    auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    if (form == nullptr) return {};
    auto* label = qobject_cast<QLabel*>(form->labelForField(field));
    return label == nullptr ? std::string() : label->text().toStdString();
  }
  // Every label and button shows its whole text.
  static void ExpectNoClippedText(QWidget* root) {
    // Visibility is asked relative to root, so widgets on the hidden page of a stacked widget are
    // skipped. To cover both pages, a caller has to switch pages and call this again.
    for (QLabel* label : root->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(root) || label->text().isEmpty()) continue;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(root) || button->text().isEmpty()) continue;
      // A button needs room for its frame as well as its text, so it is measured against its size
      // hint and not the text width alone.
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
  }

  ScriptedPlatform platform_;
  std::string dir_;
  std::string savedDirectory_;
};

TEST_F(OptionsDialogsTest, TolerancesIntegrationPageFollowsTheStoredStepControl) {
  // The sign picks the kind of step and the size gives the number of steps. Here -0.02 checks the
  // variable step button and puts 1 / 0.02 = 50 in the disabled fixed field.
  ModelState.IntegrationSettings.StepFraction = -0.02L;
  ModelState.IntegrationSettings.CheckInterval = 1;
  ModelState.IntegrationSettings.UseRichardson = 1;
  const Extended reduce = ModelState.IntegrationSettings.ReduceThreshold;
  // Marks the document unchanged and its equations compiled, so that the checks after OK can show
  // both flags being cleared.
  MarkDocumentUnchanged();
  ModelState.EquationsCompiled = true;
  TStopCritDlg dialog;
  dialog.show();
  dialog.TabSet()->setCurrentIndex(1);
  EXPECT_EQ(dialog.Notebook()->currentIndex(), 1);
  EXPECT_TRUE(dialog.VariableRB()->isChecked());
  EXPECT_EQ(dialog.FixedEdit()->value(), 50);
  EXPECT_FALSE(dialog.FixedEdit()->isEnabled());
  EXPECT_TRUE(dialog.IntervalEdit()->isEnabled());
  EXPECT_TRUE(dialog.VariableInfoGB()->isVisible());
  EXPECT_TRUE(dialog.UseRichardsonCB()->isChecked());

  // A check interval of 5 unticks Richardson extrapolation when the edit is left.
  dialog.IntervalEdit()->setFocus();
  // Selects the old value so that the typed 5 replaces it instead of being added to its digits.
  dialog.IntervalEdit()->selectAll();
  QTest::keyClicks(dialog.IntervalEdit(), QStringLiteral("5"));
  QTest::keyClick(dialog.IntervalEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.IntervalEdit()->value(), 5);
  EXPECT_FALSE(dialog.UseRichardsonCB()->isChecked());

  // A 0 in the halve field keeps the old threshold.
  dialog.HalveEdit()->setText(QStringLiteral("0"));
  // The minimum is entered as a number of steps but stored as its reciprocal: 20 becomes 1 / 20 =
  // 0.05.
  dialog.MinEdit()->setValue(20);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ModelState.IntegrationSettings.ReduceThreshold, reduce);
  // OK keeps the negative sign as well as the size, so the variable step survives a round trip
  // through the dialog.
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, -0.02L);
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, 5);
  EXPECT_EQ(ModelState.IntegrationSettings.UseRichardson, 0);
  EXPECT_EQ(ModelState.IntegrationSettings.MinStepsReciprocal, 0.05L);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(ModelState.EquationsCompiled);

  // The page shown at closing opens next time; fixed steps hide the group.
  ModelState.IntegrationSettings.StepFraction = 0.01L;
  // A positive fraction means fixed steps: 0.01 opens with the fixed button checked and 1 / 0.01 =
  // 100 in its field.
  TStopCritDlg again;
  again.show();
  EXPECT_EQ(again.Notebook()->currentIndex(), 1);
  EXPECT_TRUE(again.FixedRB()->isChecked());
  EXPECT_EQ(again.FixedEdit()->value(), 100);
  EXPECT_FALSE(again.VariableInfoGB()->isVisible());
  QTest::mouseClick(again.VariableRB(), Qt::LeftButton);
  EXPECT_TRUE(again.VariableInfoGB()->isVisible());
  EXPECT_FALSE(again.FixedEdit()->isEnabled());
  again.CancelBtnClick();
}

// OK stores the fields in turn and stops at the first it cannot read. The limits are therefore
// already partly changed while the dialog is still open, and Cancel has to put back the values it
// opened with.
TEST_F(OptionsDialogsTest, TolerancesRefusedFieldKeepsTheDialogOpenAndCancelRestores) {
  ModelState.StopCriteria.MaxIterations = 250;
  TStopCritDlg dialog;
  dialog.show();
  dialog.Iters()->setText(QStringLiteral("77"));
  dialog.RelResid()->setText(QStringLiteral("abc"));
  // Moves away from the page that holds the bad field, so that finding page 0 in front afterwards
  // shows that OK turned back to it.
  dialog.TabSet()->setCurrentIndex(1);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(platform_.beeps, 1);
  // The refused field is shown, selected and focused; the limit before it is stored.
  EXPECT_EQ(dialog.Notebook()->currentIndex(), 0);
  EXPECT_EQ(dialog.focusWidget(), dialog.RelResid());
  EXPECT_EQ(dialog.RelResid()->selectedText().toStdString(), "abc");
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 77);
  QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 250);
}

// The command returns true after OK and false after Cancel, and hands the recorder a line in the
// first case alone.
TEST_F(OptionsDialogsTest, TolerancesCommandRecordsTheMacroLineOnOk) {
  OptionsRecorder recorder;
  OptionsWhenModal<TStopCritDlg>([](TStopCritDlg* d) {
    d->Iters()->setText(QStringLiteral("250"));
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
  });
  EXPECT_TRUE(StopCriteria1Click(nullptr, recorder));
  ASSERT_EQ(recorder.lines.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix; the values after "Time=" are left open.
  EXPECT_EQ(recorder.lines[0].rfind("StopCrit  It=250  Time=", 0), 0u) << recorder.lines[0];
  // Cancel records nothing.
  OptionsWhenModal<TStopCritDlg>([](TStopCritDlg* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_FALSE(StopCriteria1Click(nullptr, recorder));
  EXPECT_EQ(recorder.lines.size(), 1u);
}

TEST_F(OptionsDialogsTest, TolerancesStoreWritesTheDefaultsFileAndCloses) {
  // Store writes the defaults file into the program directory, so this sends it to the temporary
  // folder.
  CoreState.ProgramDirectory = dir_;
  ModelState.DefaultsWritable = 0;
  {
    TStopCritDlg dialog;
    // This dialog is never shown, so isVisible() would be false for every child; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(dialog.Store()->isHidden());
  }
  ModelState.DefaultsWritable = 1;
  TStopCritDlg dialog;
  dialog.show();
  ASSERT_TRUE(dialog.Store()->isVisible());
  dialog.Iters()->setText(QStringLiteral("123"));
  QTest::mouseClick(dialog.Store(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Store accepts the dialog's values and also copies them into the stored defaults, the
  // integration step fraction included.
  EXPECT_EQ(ModelState.StoredStopCriteria.MaxIterations, 123);
  EXPECT_EQ(ModelState.StoredPreferences.IntegrationStepFraction, ModelState.IntegrationSettings.StepFraction);
  EXPECT_TRUE(fs::exists(fs::path(dir_) / kDefaultsFileName));
}

TEST_F(OptionsDialogsTest, ScreenshotsOfBothTolerancesPages) {
  // Makes the Store button part of the dialog, so the pictures and the clipping check include it.
  ModelState.DefaultsWritable = 1;
  TStopCritDlg dialog;
  dialog.show();
  const struct {
    QWidget* field;
    const char* caption;
  } captions[] = {
      {dialog.Iters(), "No. of Iterations > "},       {dialog.RelResid(), "Relative Residuals < "},
      {dialog.ChgVars(), "Change in Variables < "},   {dialog.Elapsed(), "Elapsed Time (sec) > "},
      {dialog.MinEdit(), "Minimum number of steps"},  {dialog.MaxEdit(), "Maximum number of steps"},
      {dialog.HalveEdit(), "Reduce step if rel. error >"}, {dialog.DoubleEdit(), "Increase step if rel. error <"},
  };
  for (const auto& c : captions) EXPECT_EQ(Caption(c.field), c.caption);
  EXPECT_EQ(dialog.FixedRB()->text().toStdString(), "Use fixed step size with");
  EXPECT_EQ(dialog.VariableRB()->text().toStdString(), "Vary step at intervals of ");
  EXPECT_EQ(dialog.UseRichardsonCB()->text().toStdString(), "Use Richardson Extrapolation");
  EXPECT_EQ(dialog.TabSet()->tabText(0).toStdString(), "Stop Criteria");
  EXPECT_EQ(dialog.TabSet()->tabText(1).toStdString(), "Integration");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Tolerances");
  ExpectNoClippedText(&dialog);
  for (int page : {0, 1}) {
    dialog.TabSet()->setCurrentIndex(page);
    // Lets the page change be laid out and painted before widths are measured and the picture is
    // taken.
    QApplication::processEvents();
    ExpectNoClippedText(dialog.Notebook()->currentWidget());
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveTestPicture(image, page == 0 ? "tolerances_stop_criteria.png" : "tolerances_integration.png");
    // Text in the page's group box.
    auto* group = dialog.Notebook()->currentWidget()->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    // The picture uses the dialog's coordinates, so the group box's corner is mapped to them from
    // its own.
    const QRect area(group->mapTo(&dialog, QPoint(0, 0)), group->size());
    EXPECT_GT(DarkPixels(image, area), 300) << page;
  }
}

// Adds grid helpers for the dialog with one row per letter, where row 0 is A, row 7 is H and row
// 19 is T.
class DefaultInfoDialogTest : public OptionsDialogsTest {
 protected:
  // The view gives a cell's rectangle relative to its viewport; mapping it to the dialog lets it
  // pick out the same cell in a grabbed picture.
  QRect CellRect(TDVarInfoDlg& dialog, int row, int column) {
    QTableView* view = dialog.Grid();
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return QRect(view->viewport()->mapTo(&dialog, cell.topLeft()), cell.size());
  }
  // Qt makes a cell editor a child of the viewport, which is where it is looked up. The result is
  // null if no line edit opened, so callers check it before typing.
  QLineEdit* OpenEditor(TDVarInfoDlg& dialog, int row, int column) {
    QTableView* view = dialog.Grid();
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    return view->viewport()->findChild<QLineEdit*>();
  }
  OptionsRecorder recorder_;
  OptionsScriptedChooser chooser_;
};

TEST_F(DefaultInfoDialogTest, ScreenshotOfTheGrid) {
  ModelState.LetterDefaults[7].Style = 2;
  ModelState.LetterDefaults[19].Units = "K";
  ModelState.LetterDefaults[19].LowerLimit = 0;
  TDVarInfoDlg dialog(nullptr, recorder_, &chooser_);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Default Variable Information");
  ExpectNoClippedText(&dialog);
  const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "default_variable_information.png");
  // All 26 rows are in view; the letters and numbers of A and Z are drawn.
  for (int row : {0, 25}) {
    const QRect letter = CellRect(dialog, row, kLetterColumn);
    // Row 0 and row 25 both lying inside the viewport means the grid needs no scrolling, as the
    // other rows lie between them.
    ASSERT_TRUE(dialog.Grid()->viewport()->rect().contains(dialog.Grid()->visualRect(
        dialog.Grid()->model()->index(row, kUnitsColumn))))
        << row;
    EXPECT_GT(DarkPixels(image, letter), 10) << row;
    EXPECT_GT(DarkPixels(image, CellRect(dialog, row, kGuessColumn)), 5) << row;
    EXPECT_GT(DarkPixels(image, CellRect(dialog, row, kUpperColumn)), 20) << row;
  }
  // No number is cut short: each fits its cell beside the margins.
  QTableView* view = dialog.Grid();
  for (int row = 0; row < kDviGridRows; ++row)
    for (int column : {kGuessColumn, kLowerColumn, kUpperColumn}) {
      // The 12 pixels stand for the cell's margins: a number 60 pixels wide needs a column of at
      // least 72.
      const QString text = view->model()->index(row, column).data().toString();
      EXPECT_LE(view->fontMetrics().horizontalAdvance(text) + 12, view->columnWidth(column)) << text.toStdString();
    }
  // The captions over the grid.
  const QRect captions(dialog.Captions()->mapTo(&dialog, QPoint(0, 0)), dialog.Captions()->size());
  EXPECT_GT(DarkPixels(image, captions), 100);
  // The style cell of H, and grey digits of an automatic row.
  EXPECT_EQ(dialog.Grid()->model()->index(7, kStyleColumn).data().toString().toStdString(), "H");
  EXPECT_EQ(dialog.Grid()->model()->index(0, kDigitsColumn).data(Qt::ForegroundRole).value<QColor>(),
            QColor(128, 128, 128));
}

TEST_F(DefaultInfoDialogTest, MenusSetStyleAndDigitsAndOkPushesThem) {
  // The two names fall under rows H and T by their first letter, whatever its case, and become
  // variables 1 and 2 in the checks at the end.
  AddVariable("h");
  AddVariable("T_1");
  TDVarInfoDlg dialog(nullptr, recorder_, &chooser_);
  dialog.show();
  // The style menu of row H: Hidden.
  dialog.GridMouseDown(7, kStyleColumn);
  EXPECT_TRUE(dialog.StyleMenu()->isVisible());
  for (QAction* a : dialog.StyleMenu()->actions())
    EXPECT_EQ(a->isChecked(), a->text() == "&Auto") << a->text().toStdString();
  for (QAction* a : dialog.StyleMenu()->actions())
    if (a->text() == "&Hidden") a->trigger();
  // Triggering an action from code does not close its menu, so the menu is hidden by hand before
  // the next press.
  dialog.StyleMenu()->hide();
  EXPECT_EQ(dialog.Grid()->model()->index(7, kStyleColumn).data().toString().toStdString(), "H");
  // The digits of an automatic row have no menu; of a fixed one they do.
  dialog.GridMouseDown(19, kDigitsColumn);
  EXPECT_FALSE(dialog.DigitMenu()->isVisible());
  dialog.GridMouseDown(19, kStyleColumn);
  for (QAction* a : dialog.StyleMenu()->actions())
    if (a->text() == "&Fixed decimal") a->trigger();
  dialog.StyleMenu()->hide();
  dialog.GridMouseDown(19, kDigitsColumn);
  EXPECT_TRUE(dialog.DigitMenu()->isVisible());
  // The entry at index 2 sets two digits, which the recorded line below shows as F2.
  dialog.DigitMenu()->actions().at(2)->trigger();
  dialog.DigitMenu()->hide();
  // A new lower limit for T typed into its cell.
  QLineEdit* editor = OpenEditor(dialog, 19, kLowerColumn);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("0"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits through a queued call.
  QApplication::processEvents();
  // The limit is in ModelState as soon as the editor commits, before OK is pressed, so Cancel has
  // to undo edits and not merely drop them.
  EXPECT_EQ(ModelState.LetterDefaults[19].LowerLimit, 0);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // There is one line for each changed letter, in alphabetical order, naming only what changed: H
  // has just its display, T its lower limit and display.
  EXPECT_EQ(recorder_.lines,
            (std::vector<std::string>{"DEFVARINFO H   DISPLAY=H0", "DEFVARINFO T  LOWER=0   DISPLAY=F2"}));
  // OK also carries the letter's new defaults over to variables that already exist.
  EXPECT_EQ(ModelState.CurrentProgramUnit->Variable(2)->LowerLimit, 0);
  EXPECT_EQ(ModelState.CurrentProgramUnit->Variable(2)->Style, 1);
  EXPECT_EQ(ModelState.CurrentProgramUnit->Variable(1)->DisplayCode, 0);
}

// "abc" typed into a guess cell: OK beeps and keeps the dialog open on that
// cell; Store then writes nothing and keeps it open.
TEST_F(DefaultInfoDialogTest, UnreadableGuessKeepsTheDialogOpenOnItsCell) {
  TDVarInfoDlg dialog(nullptr, recorder_, &chooser_);
  dialog.show();
  QLineEdit* editor = OpenEditor(dialog, 2, kGuessColumn);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("abc"));
  // OK straight from the open editor.
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(platform_.beeps, 1);
  EXPECT_EQ(dialog.Grid()->currentIndex().row(), 2);
  EXPECT_EQ(dialog.Grid()->currentIndex().column(), kGuessColumn);
  chooser_.answer = dir_ + "/x.dvi";
  CoreState.LastBeepTicks = 0;
  QTest::mouseClick(dialog.Store(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  // The unreadable cell is refused before the file chooser is asked, even though a usable path is
  // waiting.
  EXPECT_EQ(chooser_.asked, 0);
  EXPECT_FALSE(fs::exists(dir_ + "/x.dvi"));
  EXPECT_EQ(platform_.beeps, 2);
  // A press on another cell beeps and goes back to it, then lets go.
  CoreState.LastBeepTicks = 0;
  dialog.GridMouseDown(5, kUpperColumn);
  EXPECT_EQ(platform_.beeps, 3);
  EXPECT_EQ(dialog.Grid()->currentIndex().row(), 2);
  // The press on the other cell was the last refusal. The same button that was refused before now
  // writes a full-sized file and closes the dialog.
  QTest::mouseClick(dialog.Store(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(fs::file_size(dir_ + "/x.dvi"), kDviFileSize);
}

// With the real message boxes: Load of a 100-byte file shows the I/O
// error, answered with Enter; no row changes and the dialog stays open.
TEST_F(DefaultInfoDialogTest, LoadOfAShortFileIsReportedInARealMessageBox) {
  // Replaces the fixture's scripted platform, because this test needs a message box that really
  // opens and can be answered by key.
  QtPlatform qtPlatform;
  SetPlatform(&qtPlatform);
  std::vector<uint8_t> bytes = PackDviFile(ModelState.LetterDefaults);
  bytes.resize(100);
  bytes[11 + 30] = 1;
  const std::string file = dir_ + "/short.dvi";
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before Load reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);
  const auto opening = ModelState.LetterDefaults;
  TDVarInfoDlg dialog(nullptr, recorder_, &chooser_);
  dialog.show();
  chooser_.answer = file;
  std::string shown;
  // Scheduled before the click on Load, which does not return until the message box has been
  // answered.
  OptionsWhenModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = box->text().toStdString();
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::mouseClick(dialog.LoadBTN(), Qt::LeftButton);
  EXPECT_EQ(qtPlatform.AlertCount(), 1);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown, qtPlatform.LastAlertText());
  EXPECT_TRUE(dialog.isVisible());
  // The chosen file name is kept even though loading it failed.
  EXPECT_EQ(ModelState.DviFileName, file);
  for (size_t r = 0; r < 26; ++r) EXPECT_EQ(ModelState.LetterDefaults[r].Style, opening[r].Style) << r;
  EXPECT_EQ(dialog.Grid()->model()->index(0, kStyleColumn).data().toString().toStdString(), "A");
  dialog.CancelBtnClick();
}

TEST_F(DefaultInfoDialogTest, CommandOpensTheGridAndCancelKeepsTheDefaults) {
  const auto opening = ModelState.LetterDefaults;
  OptionsWhenModal<TDVarInfoDlg>([](TDVarInfoDlg* d) {
    // Writes through the grid's model, without opening an editor, so that Cancel has a changed
    // guess to take back.
    d->Model().SetEditText(0, kGuessColumn, "5");
    QTest::mouseClick(d->CancelBtn(), Qt::LeftButton);
  });
  EXPECT_FALSE(DefaultInfo1Click(nullptr, recorder_, &chooser_));
  EXPECT_EQ(ModelState.LetterDefaults[0].Guess, opening[0].Guess);
}

// The Options menu's items open the dialogs, and the main window's item
// reads "Tolerances"; the StopCrit line goes to the Macro window's text.
TEST_F(OptionsDialogsTest, OptionsMenuItemsOpenTheDialogs) {
  // Declared before the window, which is given a reference to it, so that it is destroyed after
  // the window.
  QtPlatform qtPlatform;
  qtPlatform.SetScriptedAnswer(kResultOk);
  TVOQ_D window;
  window.InstallHostServices(qtPlatform);
  window.FormCreate(dir_);
  QAction* tolerances = window.Action("StopCriteria1");
  ASSERT_NE(tolerances, nullptr);
  EXPECT_EQ(tolerances->text().toStdString(), "&Tolerances...");
  // Here the lines go through the window's own recording into the global macro text, not through
  // the test recorder; the text is emptied so that its start can be checked.
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  bool opened = false;
  OptionsWhenModal<TStopCritDlg>([&opened](TStopCritDlg* d) {
    opened = true;
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
  });
  tolerances->trigger();
  // The flag is set inside the scheduled action, so it shows that a dialog of the expected type
  // really came up.
  EXPECT_TRUE(opened);
  EXPECT_EQ(TablesState.MacroText.rfind("StopCrit  It=", 0), 0u) << TablesState.MacroText;
  opened = false;
  OptionsWhenModal<TDVarInfoDlg>([&opened](TDVarInfoDlg* d) {
    opened = true;
    QTest::mouseClick(d->CancelBtn(), Qt::LeftButton);
  });
  window.Action("DefaultInfo1")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(qtPlatform.AlertCount(), 0) << qtPlatform.LastAlertText();
  // The switch is global and would otherwise leave recording on for the tests that follow.
  TablesState.MacroRecording = false;
}

}  // namespace
}  // namespace voq
