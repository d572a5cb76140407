// The main window's remaining commands as a user meets them: the tool
// buttons that run a menu command or start a new table, the Diagram
// button, the File and Help menus' opening, Check Units, the report
// command up to its dialog, Warnings, the manual and the keys of the
// items. The program's window families are all made, as at start-up, and
// message boxes are the real QtPlatform's.
#include "platform/help_viewer.h"
#include "shell/main_window_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMimeData>
#include <QClipboard>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "output/debug_listing.h"
#include "platform/host.h"
#include "plots/plots_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "kept_record.h"
#include "picture_files.h"
#include "diagram/diagram_model.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class MainWindowCommandsTest : public ::testing::Test {
 protected:
  // The report dialog a test installs goes back to what was there.
  testing::KeptRecord<std::function<void(TVOQ_D&)>> keptReport_{LatexReportDialog()};
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_mwcmds");
    window_ = std::make_unique<TVOQ_D>();
    tables_ = std::make_unique<TTableWindows>(*window_);
    plots_ = std::make_unique<TPlotWindows>(*window_);
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    SetDocumentWindows(tables_.get());
    window_->InstallHostServices(platform_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    window_->FormCreate(dir_);
    InstallMainWindowCommands(*window_);
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    for (QMenu* menu : window_->findChildren<QMenu*>()) menu->close();
    CoreState.DistributableMode = false;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    ModelState.WarningsPending = false;
    ModelState.Preferences.ComplexMode = 0;
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    menu_.reset();
    diagrams_.reset();
    plots_.reset();
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  void SetEquations(const std::string& text) {
    window_->EquationForm()->Editor()->setPlainText(QString::fromStdString(text));
    ModelState.EquationsCompiled = false;
  }
  // Runs a command by its item or button name as a click would, also when
  // the idle pass has disabled the button.
  void Run(const std::string& name) {
    std::function<void()> handler = window_->Handler(name);
    ASSERT_TRUE(handler) << name;
    handler();
  }
  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TFileMenu> menu_;
};

// Every command of the main window this file installs has a handler, so
// none of them answers "... is not yet available." any more; the items
// that have keys show them.
TEST_F(MainWindowCommandsTest, CommandsHaveHandlersAndTheirKeys) {
  for (const char* name :
       {"OpenButton", "SaveButton1", "Cutbutton1", "CopyButton1", "PasteButton1", "SolnWindowButton1",
        "AddPlotTextButton1", "ArraysButton", "ParametricWindowButton1", "IntegralButton", "PlotWindowButton",
        "LookupButton", "DiagramWindowButton1", "CreateLaTEXreport1", "CheckUnits1", "XYPlot1", "BarPlot1",
        "ContourPlot1", "IntegralTable1", "PlotWindows1", "Warnings1", "ShowDiagramToolBar", "ShowHideToolbars1",
        "VOQManualAcrobat1", "VOQwebsite1", "InsertModifyArray1", "UnitConversionInfo1", "Constants1",
        "LinearRegression1", "StoreParametricTable1", "RetrieveParametricTable1"}) {
    EXPECT_TRUE(window_->Handler(name)) << name;
  }
  const struct {
    const char* item;
    const char* key;
  } keys[] = {{"CheckUnits1", "F8"},
              {"IntegralTable1", "Ctrl+I"},
              {"PlotWindows1", "Ctrl+Alt+P"},
              {"ShowHideToolbars1", "Ctrl+Shift+D"}};
  for (const auto& k : keys) {
    QAction* a = window_->Action(k.item);
    ASSERT_NE(a, nullptr) << k.item;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(k.key))) << k.item;
  }
}

// The new items sit in their menus; the New Plot Window item opens the
// submenu of the three plot kinds; the Diagram tool-bar switch is in no
// menu and only reachable by its key.
TEST_F(MainWindowCommandsTest, ItemsSitInTheirMenus) {
  auto names = [](const QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) out.push_back(a->objectName().toStdString());
    return out;
  };
  auto contains = [](const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  EXPECT_TRUE(contains(names(window_->Menu("File1")), "CreateLaTEXreport1"));
  EXPECT_TRUE(contains(names(window_->Menu("Calculate1")), "CheckUnits1"));
  EXPECT_TRUE(contains(names(window_->Menu("Help1")), "VOQwebsite1"));
  QAction* newPlot = window_->Action("NewPlotWindow1");
  ASSERT_NE(newPlot->menu(), nullptr);
  EXPECT_EQ(names(newPlot->menu()), (std::vector<std::string>{"XYPlot1", "BarPlot1", "ContourPlot1"}));
  EXPECT_FALSE(contains(names(window_->Menu("Plot1")), "BarPlot1"));
  for (QMenu* menu : window_->findChildren<QMenu*>())
    EXPECT_FALSE(contains(names(menu), "ShowHideToolbars1")) << menu->objectName().toStdString();
}

// The buttons that run another command reach it (a command is replaced by
// a recorder here, as a later part would set it).
TEST_F(MainWindowCommandsTest, ButtonsRunTheirMenuCommands) {
  const struct {
    const char* button;
    const char* target;
  } cases[] = {{"OpenButton", "Open1"},         {"SaveButton1", "Save1"},
               {"XYPlot1", "NewPlotWindow1"},   {"SolnWindowButton1", "Solution1"},
               {"AddPlotTextButton1", "ShowToolBar1"}};
  for (const auto& c : cases) {
    int ran = 0;
    window_->SetHandler(c.target, [&ran] { ++ran; });
    Run(c.button);
    EXPECT_EQ(ran, 1) << c.button;
  }
}

// Lookup and Parametric start a new table without their window and show
// it when there is one; Arrays and Integral only ever show their window.
TEST_F(MainWindowCommandsTest, TableButtonsShowOrStartTables) {
  const struct {
    const char* button;
    int32_t kind;
    const char* shows;   // the command run when the table exists
    const char* starts;  // the command run without it (nullptr: nothing)
  } cases[] = {{"LookupButton", kLookupTableKind, "LookupTable1", "NewLookupTable1"},
               {"ParametricWindowButton1", kParametricTableKind, "ParametricTable1", "NewParametricTable1"},
               {"ArraysButton", kArraysTableKind, "Arrays1", nullptr}};
  for (const auto& c : cases) {
    int shown = 0;
    int started = 0;
    window_->SetHandler(c.shows, [&shown] { ++shown; });
    if (c.starts != nullptr) window_->SetHandler(c.starts, [&started] { ++started; });
    const int alerts = platform_.AlertCount();
    Run(c.button);
    EXPECT_EQ(shown, 0) << c.button;
    EXPECT_EQ(started, c.starts != nullptr ? 1 : 0) << c.button;
    TablesState.TableRowCounts[size_t(c.kind)] = 3;
    TablesState.TableColumnCounts[size_t(c.kind)] = 2;
    ASSERT_NE(CreateTableForm(c.kind), nullptr);
    Run(c.button);
    EXPECT_EQ(shown, 1) << c.button;
    EXPECT_EQ(started, c.starts != nullptr ? 1 : 0) << c.button;
    EXPECT_EQ(platform_.AlertCount(), alerts) << c.button;
  }
  // No integral table: the button and the menu item do nothing, and a
  // macro being recorded gets no line.
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  for (const char* name : {"IntegralButton", "IntegralTable1"}) Run(name);
  EXPECT_EQ(TablesState.MacroText, "");
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), ShellState.WindowList[kEquationsWindow]);
}

// Windows > Integral Tables on a made table shows its window and leaves
// its line in the macro being recorded.
TEST_F(MainWindowCommandsTest, IntegralTablesShowsTheWindowAndRecordsItsLine) {
  TablesState.TableRowCounts[kIntegralTableKind] = 3;
  TablesState.TableColumnCounts[kIntegralTableKind] = 2;
  ASSERT_NE(CreateTableForm(kIntegralTableKind), nullptr);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  window_->Action("IntegralTable1")->trigger();
  EXPECT_EQ(TablesState.MacroText, "Show IntegralTable\r\n");
  ASSERT_NE(ShellState.WindowList[kIntegralTableWindow], nullptr);
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), ShellState.WindowList[kIntegralTableWindow]);
}

// A solve whose equations hold $IntegralTable makes the Integral table:
// its window comes up beside the Solution window, and Windows > Integral
// Tables, its tool button and Ctrl+I bring it back once it is closed.
TEST_F(MainWindowCommandsTest, TheIntegralTableOfASolveIsShownAndReachable) {
  SetEquations("$IntegralTable t:0.25 y\ny = INTEGRAL(2*t, t, 0, 1, 0.1)");
  // No progress window waiting for Continue after the solve.
  ProgressView quiet;
  SetProgressView(&quiet);
  window_->Action("Solve1")->trigger();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_TRUE(ModelState.SolutionAvailable);
  TGForm* integral = ShellState.WindowList[kIntegralTableWindow];
  ASSERT_NE(integral, nullptr);
  EXPECT_TRUE(integral->isVisible());
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), ShellState.WindowList[kSolutionWindow]);
  integral->Hide();
  emit window_->Menu("Window1")->aboutToShow();
  EXPECT_TRUE(window_->Action("IntegralTable1")->isEnabled());
  window_->Idle();
  EXPECT_TRUE(window_->Action("IntegralButton")->isEnabled());
  window_->ShowAndFocus(kEquationsWindow);
  QTest::keyClick(window_->EquationForm()->Editor(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(integral->isVisible());
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), integral);
}

// Plot Windows without a plot does nothing.
TEST_F(MainWindowCommandsTest, PlotWindowsWithoutAPlotDoesNothing) {
  ASSERT_TRUE(PlotsState.PlotList.empty());
  const int alerts = platform_.AlertCount();
  window_->Action("PlotWindows1")->trigger();
  Run("PlotWindowButton");
  EXPECT_EQ(platform_.AlertCount(), alerts);
  EXPECT_FALSE(ShellState.WindowList[kPlotWindow]->isVisible());
}

// Check Units compiles and opens the Debug window in its unit-check mode;
// in complex mode it does nothing at all; a compile error opens nothing.
// Its compile puts the guesses back: a solution of the text before the
// compile is no longer offered.
TEST_F(MainWindowCommandsTest, CheckUnitsOpensTheDebugWindowInUnitMode) {
  SetEquations("x = 3\ny = 2*x");
  ModelState.Preferences.ComplexMode = 1;
  window_->Action("CheckUnits1")->trigger();
  EXPECT_EQ(ShellState.WindowList[kDebugWindow], nullptr);
  ModelState.Preferences.ComplexMode = 0;
  ModelState.SolutionAvailable = true;
  // By its key, F8, as the menu shows it.
  QTest::keyClick(window_->EquationForm()->Editor(), Qt::Key_F8);
  ASSERT_TRUE(QTest::qWaitFor([] { return ShellState.WindowList[kDebugWindow] != nullptr; }, 5000));
  EXPECT_EQ(DebugState().Mode, 2);
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), ShellState.WindowList[kDebugWindow]);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_FALSE(window_->EquationForm()->Editor()->document()->isUndoAvailable());
}

TEST_F(MainWindowCommandsTest, CheckUnitsAfterACompileErrorOpensNothing) {
  SetEquations("x = (3");
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  window_->Action("CheckUnits1")->trigger();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(ShellState.WindowList[kDebugWindow], nullptr);
  EXPECT_FALSE(SessionState.LenientCompile);
}

// The Edit menu over the Diagram window with nothing selected names its
// Cut item for the diagram, also right after a table window's menu named
// it "Cut Table".
TEST_F(MainWindowCommandsTest, EditMenuOverTheDiagramAfterATable) {
  TablesState.TableRowCounts[kLookupTableKind] = 3;
  TablesState.TableColumnCounts[kLookupTableKind] = 2;
  ASSERT_NE(CreateTableForm(kLookupTableKind), nullptr);
  Run("LookupTable1");
  QMenu* edit = window_->Menu("Edit1");
  emit edit->aboutToShow();
  EXPECT_EQ(window_->Action("Cut1")->text().toStdString(), GetMessageText(kMsgMenuCutTable));
  Run("DiagramWindowButton1");
  ASSERT_EQ(window_->MdiArea()->activeSubWindow(), DiagramFormWindow());
  emit edit->aboutToShow();
  EXPECT_EQ(window_->Action("Cut1")->text().toStdString(), "Cut");
  EXPECT_FALSE(window_->Action("Cut1")->isEnabled());
}

// Ctrl+C in the Diagram window with nothing selected copies the whole
// window, its text items with it: the Ctrl of the key is not a Ctrl held
// over the command. Edit > Copy chosen with Ctrl held leaves them out.
TEST_F(MainWindowCommandsTest, CtrlCCopiesTheDiagramWithItsItems) {
  Run("DiagramWindowButton1");
  TDiagramForm* diagram = DiagramFormWindow();
  ASSERT_NE(diagram, nullptr);
  TDiagramItemRecord* item = NewDiagramText("Head", kDiagramTextItem, 0);
  item->Bounds = {40, 40, 9999, 9999};
  item->Pending = 0;
  item->FontSize = 14;
  diagram->View()->repaint();  // the item is measured
  const TSmallRect b = item->Bounds;
  const QRect text(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
  const auto copied = [] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
  };
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(diagram->View(), Qt::Key_C, Qt::ControlModifier);
  const QImage byKey = copied();
  ASSERT_FALSE(byKey.isNull());
  EXPECT_GT(testing::PixelsDarkerThan(byKey, text, 160), 10) << "Ctrl+C left the text item out";
  QGuiApplication::clipboard()->clear();
  QTest::keyPress(diagram->View(), Qt::Key_Control, Qt::ControlModifier);
  window_->Action("Copy1")->trigger();
  QTest::keyRelease(diagram->View(), Qt::Key_Control);
  const QImage withCtrl = copied();
  ASSERT_FALSE(withCtrl.isNull());
  EXPECT_EQ(testing::PixelsDarkerThan(withCtrl, text, 160), 0);
  DiagramState.MainDiagram.ItemList.clear();
}

// Ctrl+C in the Solution and Residuals windows puts the listing on the
// clipboard as text and as a picture: the Ctrl of the key is not a Ctrl
// held over the command. Edit > Copy chosen with Ctrl held copies the text
// alone.
TEST_F(MainWindowCommandsTest, CtrlCCopiesTheSolutionAndResidualsWithTheirPicture) {
  SetEquations("x = 3\ny = 2*x");
  Run("Solve1");
  ASSERT_TRUE(ModelState.SolutionAvailable);
  const struct {
    const char* item;
    int32_t window;
    const char* textPiece;  // what the window's own listing copies
  } cases[] = {{"Solution1", kSolutionWindow, "y=6"}, {"Residuals1", kResidualsWindow, "y=2*x"}};
  for (const auto& c : cases) {
    Run(c.item);
    QWidget* form = ShellState.WindowList[c.window];
    ASSERT_NE(form, nullptr) << c.item;
    ASSERT_EQ(window_->MdiArea()->activeSubWindow(), form) << c.item;
    QWidget* target = form->focusWidget() != nullptr ? form->focusWidget() : form;
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* byKey = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(byKey, nullptr) << c.item;
    EXPECT_TRUE(byKey->text().contains(QString::fromLatin1(c.textPiece)))
        << c.item << ": " << byKey->text().toStdString();
    EXPECT_TRUE(byKey->hasImage()) << c.item << ": Ctrl+C left the picture out";
    if (byKey->hasImage()) {
      const QImage picture = qvariant_cast<QImage>(byKey->imageData());
      testing::SaveTestPicture(picture, std::string("ctrl_c_") + c.item + ".png");
      // Nothing runs into the right edge: the last column's values whole.
      int rightmost = -1;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (picture.pixelColor(x, y).lightness() < 128) rightmost = std::max(rightmost, x);
      EXPECT_GT(rightmost, 0) << c.item;
      EXPECT_LT(rightmost, picture.width() - 10) << c.item << ": the picture cuts its last column";
    }
    QGuiApplication::clipboard()->clear();
    QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
    window_->Action("Copy1")->trigger();
    QTest::keyRelease(target, Qt::Key_Control);
    const QMimeData* withCtrl = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(withCtrl, nullptr) << c.item;
    EXPECT_TRUE(withCtrl->hasText()) << c.item;
    EXPECT_FALSE(withCtrl->hasImage()) << c.item;
  }
}

// The Diagram button from another window shows the Diagram window and
// keeps the solution; pressed while the Diagram window is active it
// switches its tool bar, except in a distributable program.
TEST_F(MainWindowCommandsTest, DiagramButtonShowsTheWindowThenSwitchesItsToolBar) {
  SetEquations("x = 3");
  ProgressView quiet;
  SetProgressView(&quiet);
  window_->Action("Solve1")->trigger();
  ASSERT_TRUE(ModelState.SolutionAvailable);
  Run("DiagramWindowButton1");
  TDiagramForm* diagram = DiagramFormWindow();
  ASSERT_NE(diagram, nullptr);
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), diagram);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_FALSE(diagram->Edit.EditMode);
  Run("DiagramWindowButton1");
  EXPECT_TRUE(diagram->Edit.EditMode);
  Run("DiagramWindowButton1");
  EXPECT_FALSE(diagram->Edit.EditMode);
  CoreState.DistributableMode = true;
  Run("DiagramWindowButton1");
  EXPECT_FALSE(diagram->Edit.EditMode);
}

// Ctrl+Shift+D, the key of the item no menu shows, switches the Diagram
// window's tool bars on and off.
TEST_F(MainWindowCommandsTest, CtrlShiftDSwitchesTheDiagramToolBars) {
  TDiagramForm* diagram = DiagramFormWindow();
  ASSERT_NE(diagram, nullptr);
  ASSERT_FALSE(diagram->Edit.EditMode);
  QTest::keyClick(window_->EquationForm()->Editor(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(diagram->Edit.EditMode);
  QTest::keyClick(window_->EquationForm()->Editor(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(diagram->Edit.EditMode);
}

// The File menu's opening: Save's check mark follows the unchanged
// document; a distributable program has none of the document commands;
// the macro item's caption follows the recording.
TEST_F(MainWindowCommandsTest, FileMenuOpening) {
  const struct {
    bool distributable;
    bool recording;
    bool unchanged;
    const char* macroCaption;
    bool standAlone;
    bool textbook;
  } cases[] = {
      {false, false, true, "Open or Create Macro", true, true},
      {false, false, false, "Open or Create Macro", true, true},
      {false, true, true, "Close Macro", false, false},
      {true, false, true, "Open or Create Macro", false, true},
  };
  QMenu* file = window_->Menu("File1");
  for (const auto& c : cases) {
    CoreState.DistributableMode = c.distributable;
    TablesState.MacroRecording = c.recording;
    RestoreDocumentUnchanged(c.unchanged);
    emit file->aboutToShow();
    const std::string label = std::to_string(c.distributable) + std::to_string(c.recording);
    EXPECT_EQ(window_->Action("Save1")->isChecked(), c.unchanged) << label;
    // A changed document's Save is a plain command: no empty check box.
    EXPECT_EQ(window_->Action("Save1")->isCheckable(), c.unchanged) << label;
    EXPECT_EQ(window_->Action("MakeMacro1")->text().toStdString(), c.macroCaption) << label;
    EXPECT_EQ(window_->Action("StandAlone1")->isEnabled(), c.standAlone) << label;
    EXPECT_EQ(window_->Action("LoadTextbook1")->isEnabled(), c.textbook) << label;
    if (!c.distributable) continue;
    for (const char* name : {"CreateLaTEXreport1", "Open1", "New1", "Merge1", "Save1", "SaveAs1", "LoadLibrary1"})
      EXPECT_FALSE(window_->Action(name)->isEnabled()) << name;
  }
}

// Warnings shows the waiting warnings modally, and nothing without them.
TEST_F(MainWindowCommandsTest, WarningsShowOnlyWhilePending) {
  ModelState.WarningsPending = false;
  bool shown = false;
  testing::ActOnNextDialog("AddHelpDlg", [&shown](QDialog* d) {
    shown = true;
    d->reject();
  });
  window_->Action("Warnings1")->trigger();
  EXPECT_FALSE(shown);
  ModelState.WarningsPending = true;
  window_->Action("Warnings1")->trigger();
  EXPECT_TRUE(shown);
}

// The report command compiles, writes the autosave copy beside a named
// document and opens the report dialog once; the editor's undo is gone.
// The copy is no step of a macro being recorded, for a problem file or an
// equations text alike. After a compile error the dialog does not open.
TEST_F(MainWindowCommandsTest, ReportCommandSavesAsideAndOpensTheDialog) {
  int opened = 0;
  LatexReportDialog() = [&opened](TVOQ_D&) { ++opened; };
  SetEquations("x = 3");
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  window_->FileName = dir_ + "/boiler.VOQ";
  window_->Action("CreateLaTEXreport1")->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(fs::exists(dir_ + "/~boiler.VOQ"));
  EXPECT_EQ(window_->AutoSaveFileName, dir_ + "/~boiler.VOQ");
  EXPECT_FALSE(window_->EquationForm()->Editor()->document()->isUndoAvailable());
  window_->FileName = dir_ + "/doc.txt";
  window_->Action("CreateLaTEXreport1")->trigger();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(fs::exists(dir_ + "/~doc.txt"));
  EXPECT_EQ(TablesState.MacroText, "");
  TablesState.MacroRecording = false;
  SetEquations("x = (3");
  testing::AnswerNextMessageBox(QMessageBox::Ok);
  window_->Action("CreateLaTEXreport1")->trigger();
  EXPECT_EQ(opened, 2);
  // Without a dialog installed the command opens nothing and says nothing.
  LatexReportDialog() = nullptr;
  SetEquations("x = 3");
  const int alerts = platform_.AlertCount();
  window_->Action("CreateLaTEXreport1")->trigger();
  EXPECT_EQ(platform_.AlertCount(), alerts);
}

// Help > VOQ Manual opens the program's own manual from its first page in
// the help window.
TEST_F(MainWindowCommandsTest, ManualOpensTheWholeManual) {
  ScriptedHelpViewer help;
  SetHelpViewer(&help);
  QAction* item = window_->Action("VOQManualAcrobat1");
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  SetHelpViewer(nullptr);
  EXPECT_EQ(help.Shown, std::vector<int32_t>{kHelpManual});
  EXPECT_TRUE(item->isEnabled());
}

// The web page's address is the first line of VOQ_WEB.ini, without the
// blanks around it; the item is off while there is none.
TEST_F(MainWindowCommandsTest, WebPageAddressFromItsSetting) {
  const struct {
    const char* content;  // nullptr: no file
    const char* address;
  } cases[] = {{nullptr, ""},
               {"", ""},
               {"   \r\n", ""},
               {"  https://voq.example.org/  \r\nsecond line\r\n", "https://voq.example.org/"},
               {"https://voq.example.org", "https://voq.example.org"}};
  for (const auto& c : cases) {
    fs::remove(dir_ + "/VOQ_WEB.ini");
    if (c.content != nullptr) std::ofstream(dir_ + "/VOQ_WEB.ini", std::ios::binary) << c.content;
    EXPECT_EQ(ReadWebPageAddress(dir_), c.address) << (c.content ? c.content : "(none)");
  }
  WebPageAddress().clear();
  emit window_->Menu("Help1")->aboutToShow();
  EXPECT_FALSE(window_->Action("VOQwebsite1")->isEnabled());
  WebPageAddress() = "https://voq.example.org";
  emit window_->Menu("Help1")->aboutToShow();
  EXPECT_TRUE(window_->Action("VOQwebsite1")->isEnabled());
  WebPageAddress().clear();
}

// The diagram refresh leaves no error and no compiled equations behind,
// whatever the compile found.
TEST_F(MainWindowCommandsTest, DiagramUpdateLeavesNoErrorBehind) {
  for (const char* text : {"x = 3\ny = x + 1", "x = (3"}) {
    SetEquations(text);
    testing::AnswerNextMessageBox(QMessageBox::Ok);
    DoDiagramUpdate();
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << text;
    EXPECT_FALSE(ModelState.EquationsCompiled) << text;
  }
}

// The dialogs of other windows' commands open from their menu items, as
// the user chooses them (each dialog is closed again unanswered).
TEST_F(MainWindowCommandsTest, MenuItemsOpenTheirDialogs) {
  SetEquations("x = 3\ny = 2*x");
  // A parametric table in its window, for the table commands.
  TablesState.TableRowCounts[kParametricTableKind] = 3;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  ASSERT_NE(CreateTableForm(kParametricTableKind), nullptr);
  Run("ParametricTable1");
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  const struct {
    const char* menu;
    const char* item;
    const char* title;  // the dialog's caption
  } cases[] = {{"Edit1", "InsertModifyArray1", nullptr},
               {"Options1", "UnitConversionInfo1", "Unit Conversion Information"},
               {"Options1", "Constants1", "Constants"},
               {"Tables1", "LinearRegression1", "Linear Regression"},
               {"Tables1", "StoreParametricTable1", "Store Parametric Table in File"},
               {"Tables1", "RetrieveParametricTable1", "Retrieve Parametric Table from File"}};
  for (const auto& c : cases) {
    emit window_->Menu(c.menu)->aboutToShow();
    QAction* item = window_->Action(c.item);
    ASSERT_TRUE(item->isEnabled()) << c.item;
    std::string title;
    std::string name;
    bool seen = false;
    auto* poll = new QTimer(testing::TestScope());
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll, tries = 0]() mutable {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        seen = true;
        title = d->windowTitle().toStdString();
        name = d->objectName().toStdString();
        d->reject();
        poll->stop();
      } else if (++tries >= 500) {
        poll->stop();
      }
    });
    poll->start(10);
    item->trigger();
    poll->stop();
    EXPECT_TRUE(seen) << c.item;
    if (c.title != nullptr) {
      EXPECT_EQ(title, c.title) << c.item;
    } else {
      EXPECT_EQ(name, "InsertArrayDlg") << c.item;
    }
  }
}

// The end of the run frees the window's and the shell's lists and writes
// nothing into the program folder.
TEST_F(MainWindowCommandsTest, FormDestroyFreesAndWritesNothing) {
  window_->RecentFiles = {dir_ + "/a.VOQ", dir_ + "/b.VOQ"};
  ShellState.DirectorySettings = {"x", "y", "z"};
  auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  FormDestroy(*window_);
  EXPECT_TRUE(window_->RecentFiles.empty());
  EXPECT_TRUE(ShellState.DirectorySettings.empty());
  EXPECT_EQ(listing(), before);
}

// The Plots menu with its New Plot Window submenu open, as the user sees
// it: the three plot kinds side by side with the menu.
TEST_F(MainWindowCommandsTest, PlotsMenuPicture) {
  // With a table, so that the plot kinds can be chosen.
  TablesState.TableRowCounts[kParametricTableKind] = 3;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  ASSERT_NE(CreateTableForm(kParametricTableKind), nullptr);
  Run("ParametricTable1");
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  QMenu* plots = window_->Menu("Plot1");
  plots->popup(window_->mapToGlobal(QPoint(200, 40)));
  ASSERT_TRUE(QTest::qWaitFor([plots] { return plots->isVisible(); }, 3000));
  QMenu* kinds = window_->Action("NewPlotWindow1")->menu();
  kinds->popup(plots->mapToGlobal(plots->actionGeometry(window_->Action("NewPlotWindow1")).topRight()));
  ASSERT_TRUE(QTest::qWaitFor([kinds] { return kinds->isVisible(); }, 3000));
  QTest::qWait(50);
  QImage left = plots->grab().toImage();
  QImage right = kinds->grab().toImage();
  QImage picture(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
  }
  const std::string path = testing::SaveTestPicture(picture, "main_window_plots_menu.png");
  EXPECT_TRUE(fs::exists(path));
  // The submenu has three items, enabled with the table: their text is
  // drawn dark.
  EXPECT_TRUE(window_->Action("XYPlot1")->isEnabled());
  int dark = 0;
  for (int y = 0; y < right.height(); ++y)
    for (int x = 0; x < right.width(); ++x) dark += qGray(right.pixel(x, y)) < 100 ? 1 : 0;
  EXPECT_GT(dark, 50);
  EXPECT_GE(right.height(), 3 * plots->actionGeometry(window_->Action("XYPlot1")).height());
  // And the Calculate menu, where Check Units shows its key.
  plots->close();
  kinds->close();
  QMenu* calc = window_->Menu("Calculate1");
  calc->popup(window_->mapToGlobal(QPoint(100, 40)));
  ASSERT_TRUE(QTest::qWaitFor([calc] { return calc->isVisible(); }, 3000));
  QTest::qWait(50);
  testing::SaveTestPicture(calc->grab().toImage(), "main_window_calculate_menu.png");
  calc->close();
}

}  // namespace
}  // namespace voq
