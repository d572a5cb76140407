// The Options menu's Preferences command in the program's main window: the
// dialog opens from the menu item, and what OK does to the windows: the
// tool bar, the autosave timer, the recent-file items, the Parametric
// table's sum row and the check of the equations again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "documents/shell_commands.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/options_dialogs.h"
#include "shell/preferences_dlg.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Runs action on the Preferences dialog once it is up (inside its exec);
// gives up after about five seconds.
void OnPreferencesDialog(std::function<void(TPreferencesDlg*)> action, int tries = 0) {
  // The timer is set before the dialog exists and fires inside the dialog's own event loop,
  // because the menu command does not return while the dialog is up. Each miss sets a new shot of
  // 20 ms, and 250 retries x 20 ms give the 5000 ms limit. A modal widget of another type counts
  // as a miss, so action never gets the wrong dialog.
  QTimer::singleShot(20, testing::TestScope(), [action, tries] {
    if (auto* dialog = dynamic_cast<TPreferencesDlg*>(QApplication::activeModalWidget())) {
      action(dialog);
    } else if (tries < 250) {
      OnPreferencesDialog(action, tries + 1);
    }
  });
}

// Brings up the real main window with its table windows and File menu over a QtPlatform, in a
// fresh temporary folder for each test. Tests drive the dialog through RunPreferences, or through
// OnPreferencesDialog where OK must not be clicked, and then look at the global state and the
// windows.
class PreferencesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_preferences_command");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    // A scripted answer stands in for the person, so an alert does not stop the test in a message
    // box. The test of the real message box sets it back to 0.
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    window_->resize(900, 600);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    // Both registrations take a plain pointer to the object tables_ owns, so TearDown has to clear
    // both before it destroys that object.
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
    menu_ = std::make_unique<TFileMenu>(*window_);
  }
  // The order matters: the menu and the table windows were built on the main window and go before
  // it. The tables close while they are still registered, and the pointers are cleared before
  // their object is destroyed. The folder goes last, once no window is left that was created on
  // it.
  void TearDown() override {
    menu_.reset();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    tables_.reset();
    window_.reset();
    ResetShellCommands();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  // "y = 2*T" checked and a Parametric table of `rows` runs over T and y,
  // T entered as 1..rows.
  TTableForm* ParametricTable(int32_t rows) {
    // The equations are compiled in check-only mode first, because FindVariable below needs T and
    // y to exist. The flag is put back at once so that later compiles are not check-only.
    Equations().SetText("y = 2*T");
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    // The lookups run with the main program as the current unit, and the unit that was current
    // before is restored afterwards.
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    // Entry 0 is a filler: T is column 1 and y is column 2, which matches the column count of 2
    // set below.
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
    // Run r gets the value r in column 1, so three rows hold 1, 2 and 3. The sum row test counts
    // on their total of 6.
    for (int32_t r = 1; r <= rows; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
    return f;
  }
  // The Preferences menu item, with `edit` run on the dialog before OK.
  bool RunPreferences(std::function<void(TPreferencesDlg*)> edit) {
    // Returns whether the dialog came up at all, so callers assert on it; otherwise a menu item
    // that did nothing would skip the expectations inside edit unnoticed. The action has to be
    // queued before trigger(), which returns only after the dialog has closed.
    bool opened = false;
    OnPreferencesDialog([&opened, edit](TPreferencesDlg* dialog) {
      opened = true;
      edit(dialog);
      QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
    });
    window_->Action("Preferences1")->trigger();
    return opened;
  }

  std::string dir_;
  // Declared before window_, which is handed this object as its host, so that it also outlives the
  // window when the members are destroyed in reverse order.
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TFileMenu> menu_;
};

TEST_F(PreferencesCommandTest, MenuItemOpensTheDialogAndOkChecksTheEquationsAgain) {
  Equations().SetText("x = 3\ny = x^2");
  // The compiled state is cleared and the speed bar set to shown, so the compiled flag and the
  // hidden bar found below can only come from OK.
  ClearCompiledEquations();
  ModelState.EquationsCompiled = false;
  ModelState.Preferences.SpeedBarHidden = 0;
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->SpeedbarCB()->setChecked(false); }));
  EXPECT_EQ(platform_.AlertCount(), 0) << platform_.LastAlertText();
  EXPECT_EQ(ModelState.Preferences.SpeedBarHidden, 1);
  // isHidden() reads the bar's own hidden state, whereas isVisible() would also depend on the
  // windows around it.
  EXPECT_TRUE(window_->Speedbar()->isHidden());
  // Checked again: the equations are compiled, and the flags of the
  // lenient check are gone again.
  EXPECT_TRUE(ModelState.EquationsCompiled);
  EXPECT_FALSE(ModelState.CheckOnlyMode);
  EXPECT_FALSE(SessionState.LenientCompile);
  EXPECT_FALSE(ShellState.DialogOpen);
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->SpeedbarCB()->setChecked(true); }));
  EXPECT_FALSE(window_->Speedbar()->isHidden());
}

TEST_F(PreferencesCommandTest, CancelKeepsTheCompiledEquations) {
  Equations().SetText("x = 3");
  // Starts from equations that are compiled, the opposite of the OK test, so that a Cancel which
  // dropped them would show.
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  ASSERT_TRUE(ModelState.EquationsCompiled);
  bool opened = false;
  OnPreferencesDialog([&opened](TPreferencesDlg* d) {
    opened = true;
    QTest::mouseClick(d->CancelBtn(), Qt::LeftButton);
  });
  // Called directly instead of through the menu item to get at the return value, which is false
  // after Cancel.
  EXPECT_FALSE(Preferences1Click(*window_));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ModelState.EquationsCompiled);
}

// A stored autosave interval of 1000 minutes is none; ticked with 10
// minutes the timer runs every 10 x 60000 ms.
TEST_F(PreferencesCommandTest, AutosaveTickedWithTenMinutesRunsTheTimerAt600000Ms) {
  ModelState.Preferences.AutosaveMinutes = 1000;
  // Stopped first, so an active timer further down must have been started by OK.
  window_->AutoSaveTimer.stop();
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) {
    EXPECT_FALSE(d->AutosaveCB()->isChecked());
    EXPECT_EQ(d->MinuteEd()->value(), 0);
    d->AutosaveCB()->setChecked(true);
    d->MinuteEd()->setValue(10);
  }));
  EXPECT_EQ(ModelState.Preferences.AutosaveMinutes, 10);
  EXPECT_TRUE(window_->AutoSaveTimer.isActive());
  EXPECT_EQ(window_->AutoSaveTimer.interval(), 600000);
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->AutosaveCB()->setChecked(false); }));
  EXPECT_FALSE(window_->AutoSaveTimer.isActive());
}

TEST_F(PreferencesCommandTest, NoRecentFilesKeptRemovesTheirItemsFromTheFileMenu) {
  ModelState.Preferences.RecentFileCount = 8;
  for (const char* name : {"a.txt", "b.txt"}) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before its path is listed.
    std::ofstream(path) << "x = 1";
    window_->RecentFiles.push_back(path);
  }
  menu_->FixFileNameList();
  // Up to 8 files may be kept but only two are listed, so two items appear. Without this check the
  // empty menu at the end would prove nothing.
  ASSERT_EQ(menu_->RecentFileActions().size(), 2u);
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) {
    EXPECT_TRUE(d->FileListBox()->isChecked());
    d->FileListBox()->setChecked(false);
  }));
  EXPECT_EQ(ModelState.Preferences.RecentFileCount, 0);
  EXPECT_TRUE(menu_->RecentFileActions().empty());
}

TEST_F(PreferencesCommandTest, SumRowFollowsTheBoxAtOnceAndOkWithoutAChangeLeavesTheTable) {
  ParametricTable(3);
  ASSERT_NE(tables_->Window(kParametricTableKind), nullptr);
  ModelState.Preferences.TableSumRow = 0;
  // Three runs make a grid of 4 rows, and the sum row makes it 5. In the column, cells 1 to 3 are
  // the runs and cell 4 is the sum.
  ASSERT_EQ(TablesState.TableForms[1]->GridRowCount, 4);
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->TableSumRowB()->setChecked(true); }));
  EXPECT_EQ(TablesState.TableForms[1]->GridRowCount, 5);
  EXPECT_EQ(TablesState.TableForms[1]->SumRowShown, 1);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(4), 6.0L) << "1 + 2 + 3";
  // OK without a change: the row and its sums stay as they are.
  FindColumn(TablesState.TableForms[1]->Columns, 1)->SetCell(4, 99);
  // 99 cannot be the sum of 1, 2 and 3, so it serves as a marker: had OK worked the sums out
  // again, the cell would be back at 6.
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg*) {}));
  EXPECT_EQ(TablesState.TableForms[1]->GridRowCount, 5);
  EXPECT_EQ(FindColumn(TablesState.TableForms[1]->Columns, 1)->Cell(4), 99.0L);
  ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->TableSumRowB()->setChecked(false); }));
  EXPECT_EQ(TablesState.TableForms[1]->GridRowCount, 4);
  EXPECT_EQ(TablesState.TableForms[1]->SumRowShown, 0);
}

// The program's directive services: the screen's density, and the
// Equations window's tab stops after $TABWIDTH.
TEST_F(PreferencesCommandTest, TabWidthDirectiveMovesTheEquationsWindowsFirstTabStop) {
  const int32_t ppi = Fonts().ScreenPixelsPerInch();
  EXPECT_EQ(DirectiveWindowServices().ScreenPixelsPerInch(), ppi);
  // The baseline is the first stop with no tab width stored. AppliedTabWidth is set to -1, which
  // differs from the stored 0, before FormResize runs.
  ModelState.Preferences.TabWidth = 0;
  window_->EquationForm()->AppliedTabWidth = -1;
  window_->EquationForm()->FormResize();
  const int32_t before = window_->EquationForm()->TabStopsPoints()[0];
  Equations().SetText("$TABWIDTH 1 in\nx = 1");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  EXPECT_EQ(platform_.AlertCount(), 0) << platform_.LastAlertText();
  // 1 in is 100 x ppi in the stored unit; the first stop lies at 7/8 of
  // the width: (7 x ppi / 8) x 96 / ppi points with every division truncated.
  EXPECT_EQ(ModelState.Preferences.TabWidth, 100 * ppi);
  const int32_t after = window_->EquationForm()->TabStopsPoints()[0];
  // At 96 pixels per inch this is 7 x 96 / 8 = 84, then 84 x 96 / 96 = 84 points. At 100 it is 700
  // / 8 = 87, then 8352 / 100 = 83. The order of the operations must stay as it is, since each
  // truncation affects the result.
  EXPECT_EQ(after, (7 * ppi / 8) * 96 / ppi);
  EXPECT_NE(after, before);
}

TEST_F(PreferencesCommandTest, FileNewGivesTheEquationsWindowTheEditorFont) {
  ModelState.Preferences.DisplayFont = 3;      // "Courier New"
  ModelState.Preferences.DisplayFontSize = 4;  // 14 points
  // The stored and the live preferences are made equal, so the expected font is the same whichever
  // of the two New works from.
  ModelState.StoredPreferences = ModelState.Preferences;
  CreateDisplayFonts();
  ASSERT_EQ(ModelState.EditorFontName, "Courier New");
  ASSERT_EQ(ModelState.EditorFontPoints, 14);
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  // A different font and size, so the editor cannot pass by already having the expected ones.
  editor->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  MarkDocumentUnchanged();
  menu_->New1Click();
  EXPECT_EQ(editor->font().pointSize(), 14);
  // An assertion, because first() on an empty list is not allowed.
  ASSERT_FALSE(editor->font().families().isEmpty());
  EXPECT_EQ(editor->font().families().first().toStdString(), "Courier New");
}

// The question a person meets: a real message box, answered by clicks.
TEST_F(PreferencesCommandTest, ComplexAlgebraInDegreesAsksInARealMessageBox) {
  platform_.SetScriptedAnswer(0);  // the user answers
  // The loop reads MainProgramUnit at its end, so the unit has to exist.
  EnsureMainProgramUnit();
  const struct {
    QMessageBox::StandardButton button;
    uint8_t angleUnit;
    Extended angleFactor;
  } cases[] = {{QMessageBox::No, 0, kDegreeAngleFactor}, {QMessageBox::Yes, 1, 1.0L}};
  // No keeps degrees and their factor, Yes changes to radians with factor 1. Complex mode comes on
  // in both cases.
  for (const auto& c : cases) {
    // Each pass starts again from degrees with complex mode off; otherwise the second pass would
    // find the box already ticked by the first.
    SetAngleUnit(ModelState.DocumentSettings, 0);
    ModelState.Preferences.ComplexMode = 0;
    std::string text;
    // Set up before the dialog opens, because the question comes up while RunPreferences is still
    // running.
    testing::AnswerNextMessageBox(c.button, &text);
    ASSERT_TRUE(RunPreferences([](TPreferencesDlg* d) { d->DoComplexBox()->setChecked(true); }));
    // rfind with position 0 matches only at the start, so the text must begin with this sentence.
    EXPECT_EQ(text.rfind("The unit setting for angles in the Unit System dialog is degrees.", 0), 0u) << text;
    EXPECT_NE(text.find("Change to radians?"), std::string::npos) << text;
    EXPECT_EQ(platform_.LastAlertKind(), kAlertWarningYesNo);
    EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, c.angleUnit);
    EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, c.angleFactor);
    EXPECT_EQ(ModelState.Preferences.ComplexMode, 1);
    EXPECT_EQ(ModelState.MainProgramUnit->UnitComplexMode, 1);
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace voq
