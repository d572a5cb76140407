// The Diagram window's buttons in the program: the main window with its
// table, plot and diagram windows, the File menu and the real QtPlatform;
// the buttons are clicked as a user clicks them.
#include "shell/diagram_button_hosts.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/calc_state.h"
#include "core/help_text.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "diagram/button_editing.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/help_button_action.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/diagram_button_clicks.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/plot_button.h"
#include "documents/distributable_file.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/documents_state.h"
#include "documents/shell_commands.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "macros/macro_interpreter.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "plot_windows_fixture.h"
#include "plots/qt/plot_form.h"
#include "qtbase/gform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "session/solve_after_compile.h"
#include "shell/diagram_window.h"
#include "shell/distributable_program.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/shell_state.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Button widths here come from seven units per byte of caption, so they do not depend on the fonts
// of the machine: "Go" gives 14, "Beyond" gives 42. It counts bytes, not characters, so a caption
// outside ASCII would come out wider.
int32_t CharWidth(const std::string& s) { return int32_t(s.size()) * 7; }

// Answers the next file dialog within about five seconds: keeps the name it
// proposes in proposed and chooses path (an empty path cancels).
void AnswerNextFileDialog(std::string* proposed, const std::string& path) {
  auto* poll = new QTimer(testing::TestScope());
  // The lambda is mutable because tries is its own counter, kept from tick to tick. Passing poll
  // as the context object ends the connection when the timer is destroyed. A tick that finds no
  // file dialog, or some other modal widget, counts as a try: 500 tries of 10 ms make the five
  // seconds.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, proposed, path, tries = 0]() mutable {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      // The timer is stopped before the dialog is touched, so a later tick cannot answer it a
      // second time if accepting the file runs an event loop of its own. It is freed with
      // deleteLater because this code is running from the timer's own signal.
      poll->stop();
      // The proposal has to be read before selectFile, which replaces the dialog's selection with
      // path.
      if (proposed != nullptr && !dialog->selectedFiles().isEmpty())
        *proposed = dialog->selectedFiles().front().toStdString();
      if (path.empty()) {
        dialog->reject();
      } else {
        dialog->selectFile(QString::fromStdString(path));
        // QFileDialog makes accept protected while QDialog has it public. Going through the base
        // class lets the test call it, and the virtual call still runs the file dialog's own
        // checks on the chosen name.
        static_cast<QDialog*>(dialog)->accept();
      }
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

// Takes the place of the browser launcher: it keeps each target in order instead of opening it, so
// a test can compare both the path and the number of openings.
class RecordingLauncher : public HelpLauncher {
 public:
  void OpenInBrowser(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

class DiagramButtonsInProgram : public testing::PlotWindowsTest {
 protected:
  DiagramButtonsInProgram() : PlotWindowsTest("voq_diagbtn", QSize(1000, 700)) {}

  // The base comes first because window_ is needed by everything made here. The inputs and the
  // summary belong to the diagram form and are registered globally by pointer, so the form must
  // exist before they are set and must outlive their registration. The hosts are made last, since
  // they are given both the window and the File menu.
  void SetUp() override {
    PlotWindowsTest::SetUp();
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    SetDiagramInputs(&diagrams_->Form()->Inputs());
    SetProblemSummaryEnvironment(&diagrams_->Form()->Summary());
    files_ = std::make_unique<TFileMenu>(*window_);
    hosts_ = std::make_unique<TDiagramButtonHosts>(*window_, *files_);
  }
  // Takes things down in the reverse order: the hosts go before the File menu they were given, and
  // the two global pointers into the diagram form are cleared before diagrams_ destroys that form.
  // The help launcher pointer is cleared too, because a test sets it to an object on its own
  // stack. The main window goes last, with the base class.
  void TearDown() override {
    hosts_.reset();
    files_.reset();
    ResetDiagramState();
    SetDiagramInputs(nullptr);
    SetProblemSummaryEnvironment(nullptr);
    diagrams_.reset();
    ShellState.DistributableHelpLauncher = nullptr;
    PlotWindowsTest::TearDown();
  }

  TDiagramForm* Form() const { return diagrams_->Form(); }

  // "y = 2*x" read from dir/A.VOQ, with an input item x = 4 and an output
  // item y in the main diagram, which is shown.
  void OpenDoublingDocument() {
    const std::string text = "y = 2*x";
    ASSERT_TRUE(WriteDocumentBinary(dir_ + "/A.VOQ", text));
    ASSERT_TRUE(files_->ReadaFile(dir_ + "/A.VOQ"));
    // CheckOnlyMode is on just for this compile and is switched off straight after it, so that a
    // later click on Calculate finds it off. The compile has to come before the items below, which
    // look up x and y by name.
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    // The document has one equation and two unknowns, so the input item supplies what is missing:
    // x = 4 leaves y = 2*4 = 8. VarIndex ties an item to its variable, and an index taken before
    // the compile would not belong to this document.
    TDiagramItemRecord* x = NewDiagramText("4", kDiagramInputItem, 0);
    x->VarIndex = int16_t(FindVariable("x"));
    x->Value = 4;
    x->Pending = 0;
    TDiagramItemRecord* y = NewDiagramText("", kDiagramOutputItem, 0);
    y->VarIndex = int16_t(FindVariable("y"));
    y->Pending = 0;
    ShowDiagram();
  }
  // Showing a window takes effect through the event loop, hence the wait of up to five seconds.
  // The buttons are synchronised after that, so records changed before this call are reflected in
  // the widgets. The table test relies on this when it calls the method a second time with a new
  // Calculate record.
  void ShowDiagram() {
    diagrams_->ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form()->isVisible(); }, 5000));
    Form()->SyncButtons();
  }
  // Gives nullptr past the end, so that a test can assert on a missing button instead of reading
  // outside the list. Fetch the pointer again after each change to the records, rather than
  // keeping it over a SyncButtons call.
  TPlotButton* Placed(size_t k) const {
    const auto& placed = Form()->Buttons()->Placed;
    return k < placed.size() ? placed[k] : nullptr;
  }
  // The record is stored in the main diagram first and the widget follows from it through
  // SyncButtons. In an empty diagram the first record added is reached as Placed(0), the second as
  // Placed(1).
  void AddPlaced(const TPlotButtonRecord& b) {
    DiagramState.MainDiagram.ButtonList.push_back(b);
    Form()->SyncButtons();
  }

  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TFileMenu> files_;
  std::unique_ptr<TDiagramButtonHosts> hosts_;
};

TEST_F(DiagramButtonsInProgram, CalculateButtonSolvesOutsideEditMode) {
  OpenDoublingDocument();
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Action = kCalcSolve;
  // Without this the click could stop at a question that nothing in this test answers.
  DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
  Form()->SyncButtons();
  QPushButton* calc = Form()->Buttons()->CalcButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return calc->isVisible(); }, 5000));

  // In edit mode the click asks nothing and solves nothing.
  ModelState.SolutionAvailable = false;
  Form()->Edit.EditMode = true;
  QTest::mouseClick(calc, Qt::LeftButton);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // The same click is repeated with only EditMode changed, so the difference in SolutionAvailable
  // comes from that flag alone.
  Form()->Edit.EditMode = false;

  QTest::mouseClick(calc, Qt::LeftButton);
  // y = 2 x with x = 4 from the diagram: 8 by hand.
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_DOUBLE_EQ(double(Var("y")->Value), 8.0);
  // The flag that skips the confirmations is never left set for the menu.
  EXPECT_FALSE(CoreState.SolveFromDiagram);
}

// A calculation the Calculate button starts can fail: the error comes up
// in a real message box, which the user answers; the solve ends with its
// error, the diagram keeps its window and the menu's Solve is itself again.
TEST_F(DiagramButtonsInProgram, CalculateButtonErrorIsAnsweredInARealMessageBox) {
  OpenDoublingDocument();
  Equations().SetText("y = 2*x/(x - 4)");
  // The text has been replaced since the document was compiled. Clearing the flag keeps the solve
  // from going on with the old equation, which has no division and would give 8.
  ModelState.EquationsCompiled = false;
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Action = kCalcSolve;
  DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
  Form()->SyncButtons();
  QPushButton* calc = Form()->Buttons()->CalcButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return calc->isVisible(); }, 5000));
  ModelState.SolutionAvailable = false;
  std::string text;
  // The answer is arranged before the click, since the click returns only once the box is closed.
  // The box's words are written into text during that time, so they can be checked on the lines
  // after it.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(calc, Qt::LeftButton);
  // x = 4 from the diagram divides by zero.
  EXPECT_NE(text.find("division by zero"), std::string::npos) << "the box said: " << text;
  EXPECT_NE(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_FALSE(CoreState.SolveFromDiagram);
  // The box must be gone as well as answered: a modal widget left behind would block the diagram
  // and the menu.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Form()->isVisible());
}

// The Calculate button as Solve Table with "Skip confirmations": no dialog,
// the Parametric table's runs solved when its tab is chosen (0: every tab).
TEST_F(DiagramButtonsInProgram, CalculateButtonSolvesTheTableWithoutItsDialog) {
  OpenDoublingDocument();
  Equations().SetText("y = 2*T");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  // The order starts with an unused entry 0, so columns count from 1: T is column 1 and y column
  // 2. That is why y is read further down with FindColumn(..., 2).
  TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("y")};
  TablesState.TableRowCounts[1] = 3;
  TablesState.TableColumnCounts[1] = 2;
  TTableForm* f = CreateTableForm(kParametricTableKind);
  ASSERT_NE(f, nullptr);
  f->TabCaptions = {"Table 1"};
  f->TabIndex = 0;
  f->MultipleTableRefresh();
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 3;
  // Fills T with the run's own number, so T is 1, 2 and 3 in the three runs and y = 2*T should
  // come to 2, 4 and 6. LastRun was set to 3 above to cover all of them.
  for (int32_t r = 1; r <= 3; ++r) f->SetmyCell(0, 1, r, r, 1, 1);
  window_->Action("ParametricTable1")->trigger();
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  // Reads y in run 3. It finds the column again on each call, so it shows the table's present
  // content and not a pointer taken before the solve.
  const auto y = [] { return FindColumn(TablesState.TableForms[1]->Columns, 2)->Cell(3); };

  DiagramState.MainDiagram.CalcButton = TCalcButtonRecord{};
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Action = kCalcSolveTable;
  DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
  // The table has the single caption "Table 1", so index 2 lies just past it. Comparing the cell
  // before and after the click shows that the run was left alone, whatever value it held to begin
  // with.
  DiagramState.MainDiagram.CalcButton.CalcTableIndex = 2;  // no such tab: nothing runs
  ShowDiagram();
  QPushButton* calc = Form()->Buttons()->CalcButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return calc->isVisible(); }, 5000));
  const Extended before = y();
  QTest::mouseClick(calc, Qt::LeftButton);
  EXPECT_EQ(y(), before);

  // Every tab: y = 2 T at T = 3 is 6, without the Solve Table dialog.
  DiagramState.MainDiagram.CalcButton.CalcTableIndex = 0;
  QTest::mouseClick(calc, Qt::LeftButton);
  EXPECT_EQ(y(), 6.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(CoreState.SolveFromDiagram);
}

// A child window's Calculate button acts by its own record, not by the
// main window's: here the main button would ask for a table tab that does
// not exist (nothing solved), the child's solves.
TEST_F(DiagramButtonsInProgram, ChildWindowCalculateButtonActsByItsOwnRecord) {
  OpenDoublingDocument();
  DiagramState.MainDiagram.CalcButton = TCalcButtonRecord{};
  DiagramState.MainDiagram.CalcButton.Action = kCalcSolveTable;
  DiagramState.MainDiagram.CalcButton.CalcSkipConfirmations = true;
  DiagramState.MainDiagram.CalcButton.CalcTableIndex = 2;
  THotAreaRecord area;
  area.Name = "Pump detail";
  area.Area = {300, 300, 360, 340};
  area.CalcButton.Visible = true;
  area.CalcButton.Action = kCalcSolve;
  area.CalcButton.CalcSkipConfirmations = true;
  DiagramState.MainDiagram.HotAreaList.push_back(area);
  // Child windows are numbered from 1 in the order of HotAreaList, so the area just added to the
  // empty list is window 1.
  ASSERT_TRUE(Form()->ShowDiagramWindow(1));
  TDiagramForm* child = Form()->DiagramWindow(1);
  ASSERT_NE(child, nullptr);
  child->SyncButtons();
  QPushButton* calc = child->Buttons()->CalcButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return calc->isVisible(); }, 5000));
  // Cleared just before the click, so a true value afterwards can only come from the child's
  // button. If the click went by the main record, with its table index 2, the flag would stay
  // false.
  ModelState.SolutionAvailable = false;
  QTest::mouseClick(calc, Qt::LeftButton);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(ModelState.SolutionAvailable);
  // y = 2 x with x = 4 from the diagram: 8 by hand.
  EXPECT_DOUBLE_EQ(double(Var("y")->Value), 8.0);
}

TEST_F(DiagramButtonsInProgram, ChildWindowLinkOpensItsWindowAndNothingOutsideTheList) {
  OpenDoublingDocument();
  THotAreaRecord area;
  area.Name = "Pump detail";
  area.Area = {300, 300, 360, 340};
  DiagramState.MainDiagram.HotAreaList.push_back(area);
  AddPlaced(NewLinkButton(0, kChildWindowLink, "2", 2, "Beyond", CharWidth));  // no hot area 2
  AddPlaced(NewLinkButton(0, kChildWindowLink, "1", 2, "Pump", CharWidth));
  QTest::mouseClick(Placed(0), Qt::LeftButton);
  // The child's form can be fetched before it has been shown, so the test looks at visibility and
  // not at existence. The dead link is clicked first, while the child is still hidden; after the
  // good link had opened it, the check would say nothing.
  TDiagramForm* child = Form()->DiagramWindow(1);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->isVisible());
  QTest::mouseClick(Placed(1), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return child->isVisible(); }, 5000));
  EXPECT_EQ(child->windowTitle().toStdString(), "Pump detail");
}

TEST_F(DiagramButtonsInProgram, ModelFileLinkOpensTheDocumentUnlessKeptOrMissing) {
  OpenDoublingDocument();
  const std::string other = dir_ + "/Other.VOQ";
  ASSERT_TRUE(WriteDocumentBinary(other, "z = 5"));
  AddPlaced(NewLinkButton(0, kModelFileLink, other, 2, "Open", CharWidth));
  AddPlaced(NewLinkButton(0, kModelFileLink, dir_ + "/Gone.VOQ", 2, "Gone", CharWidth));
  // Placed gives nullptr for a missing button, and a click on that would crash. Checking the
  // second button covers the first as well.
  ASSERT_NE(Placed(1), nullptr);

  // A missing model: message 374 naming it, in a real box; nothing opens.
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(Placed(1), Qt::LeftButton);
  EXPECT_NE(text.find("Gone.VOQ"), std::string::npos) << text;
  EXPECT_EQ(window_->FileName, dir_ + "/A.VOQ");

  // Changes kept by Cancel in the save-changes question: the document stays.
  MarkDocumentChanged();
  text.clear();
  testing::AnswerNextMessageBox(QMessageBox::Cancel, &text);
  QTest::mouseClick(Placed(0), Qt::LeftButton);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(window_->FileName, dir_ + "/A.VOQ");

  // With nothing to save there is no question, so no answer is arranged for this click. It is the
  // same button as before, which shows that Cancel left the link usable.
  MarkDocumentUnchanged();
  QTest::mouseClick(Placed(0), Qt::LeftButton);
  EXPECT_EQ(window_->FileName, other);
  EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "z = 5");
}

TEST_F(DiagramButtonsInProgram, ShowPlotButtonShowsThePlotAndReturns) {
  ASSERT_NE(AddSamplePlot(), nullptr);
  ASSERT_NE(AddSamplePlot(), nullptr);
  PlotsState.PlotList[0]->PlotName = "Pressure";
  PlotsState.PlotList[1]->PlotName = "Flow";
  OpenDocumentPlotWindow();
  OpenDoublingDocument();
  // A button's Tag is the plot's number counted from 1. With two plots, 3 is the first number past
  // the end, and the click must not even set the plot window's return window.
  AddPlaced(NewShowPlotButton(0, 3, "None", true, CharWidth));  // Tag 3: no such plot
  AddPlaced(NewShowPlotButton(0, 2, "Flow", true, CharWidth));
  TPlotForm* plot = PlotWindow();
  ASSERT_NE(plot, nullptr);

  QTest::mouseClick(Placed(0), Qt::LeftButton);
  EXPECT_EQ(plot->ReturnWindow(), nullptr);

  QTest::mouseClick(Placed(1), Qt::LeftButton);
  // Tag 2 leads to CurrentPlotNumber 2 but to tab index 1, since the tabs count from 0. The return
  // button shows together with the plot, and ReturnWindow holds the form whose button was clicked,
  // which is where the way back leads.
  ASSERT_TRUE(QTest::qWaitFor([&] { return plot->isVisible() && plot->ReturntoDiagramBtn()->isVisible(); }, 5000));
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(plot->PlotTabControl()->currentIndex(), 1);
  EXPECT_EQ(plot->ReturnWindow(), Form());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->MdiArea()->activeSubWindow() == plot; }, 5000));

  QTest::mouseClick(plot->ReturntoDiagramBtn(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->MdiArea()->activeSubWindow() == Form(); }, 5000));
}

TEST_F(DiagramButtonsInProgram, ShowPlotPropertiesListThePlots) {
  ASSERT_NE(AddSamplePlot(), nullptr);
  ASSERT_NE(AddSamplePlot(), nullptr);
  PlotsState.PlotList[0]->PlotName = "Pressure";
  PlotsState.PlotList[1]->PlotName = "Flow";
  OpenDocumentPlotWindow();
  OpenDoublingDocument();
  AddPlaced(NewShowPlotButton(0, 2, "Flow", true, CharWidth));
  Form()->Edit.EditMode = true;
  // Building the diagram may have marked the document changed. Resetting the mark here means the
  // check after OK sees only what the dialog did.
  MarkDocumentUnchanged();

  std::vector<std::string> items;
  std::string png;
  // The lambda runs inside the click below, while the dialog is open, so it may write to items and
  // png by reference. The cast relies on the dialog being picked by this same class name. What it
  // collects is checked after the click, when the dialog has closed.
  testing::ActOnNextDialog("TDiagPlotButtonDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TDiagPlotButtonDlg*>(d);
    for (int k = 0; k < dialog->PlotNameList->count(); ++k)
      items.push_back(dialog->PlotNameList->itemText(k).toStdString());
    const QImage picture = dialog->grab().toImage();
    png = testing::SaveTestPicture(picture, "show_plot_button_dialog.png");
    // Index 0 of the list is plot 1, so OK should turn the button's Tag from 2 into 1.
    dialog->PlotNameList->setCurrentIndex(0);
    dialog->Edit1->setText("Pressure plot");
    dialog->OKBtn->click();
  });
  QTest::mouseClick(Placed(0), Qt::RightButton);
  EXPECT_EQ(items, (std::vector<std::string>{"1. Pressure", "2. Flow"}));
  EXPECT_FALSE(png.empty());
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Tag, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Pressure plot");
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // Delete removes the button.
  testing::ActOnNextDialog("TDiagPlotButtonDlg",
                           [](QDialog* d) { static_cast<TDiagPlotButtonDlg*>(d)->DeleteBtn->click(); });
  QTest::mouseClick(Placed(0), Qt::RightButton);
  EXPECT_TRUE(DiagramState.MainDiagram.ButtonList.empty());
}

TEST_F(DiagramButtonsInProgram, SaveAndLoadInputsThroughTheFileDialogs) {
  OpenDoublingDocument();
  DiagramState.MainDiagram.SaveButton = {"Save", {60, 120, 75, kButtonHeight}, true};
  DiagramState.MainDiagram.LoadButton = {"Load", {140, 120, 75, kButtonHeight}, true};
  Form()->SyncButtons();
  QPushButton* save = Form()->Buttons()->SaveButton;
  QPushButton* load = Form()->Buttons()->LoadButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return save->isVisible() && load->isVisible(); }, 5000));

  // Cancel writes nothing.
  const std::string inputs = dir_ + "/A.VAR";
  std::string proposed;
  // An empty path makes the helper cancel, after it has noted the proposed name. That name is the
  // document's own with another extension: A.VOQ gives A.VAR.
  AnswerNextFileDialog(&proposed, "");
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(fs::path(proposed).filename().string(), "A.VAR") << proposed;
  EXPECT_FALSE(fs::exists(inputs));

  // The solved value becomes the guess the file keeps.
  Var("x")->Value = 4;
  AnswerNextFileDialog(nullptr, inputs);
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(fs::exists(inputs));
  // Opened as binary so that the CR LF line ends arrive unchanged and can be compared.
  std::ifstream in(inputs, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The document's own path on the "//" line, CR LF ended.
  EXPECT_NE(bytes.str().find("//" + dir_ + "/A.VOQ\r\n"), std::string::npos) << bytes.str();
  EXPECT_NE(bytes.str().find("X\t4\t"), std::string::npos) << bytes.str();

  // The guess is moved away from 4 first, so the 4 found after loading can only have come from the
  // file.
  Var("x")->Guess = 7;
  AnswerNextFileDialog(&proposed, inputs);
  QTest::mouseClick(load, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(double(Var("x")->Guess), 4.0);

  // The dialog itself refuses a file that does not exist.
}

// The document's own folder is asked before the search path: a file of
// the same name in a folder the search path lists first (one another
// document came from) is not the one shown.
TEST_F(DiagramButtonsInProgram, HelpButtonShowsItsFileFromTheDocumentsFolder) {
  const std::string earlier = dir_ + "/earlier";
  fs::create_directories(earlier);
  std::ofstream(earlier + "/guide.htm") << "<html>another document's</html>";
  // Added before the document is opened so that this folder stays at the front of the search path.
  // The two assertions below confirm it; without that order the test would pass even if the search
  // path were asked first.
  AddSearchDirectory(earlier);
  OpenDoublingDocument();
  ASSERT_FALSE(CoreState.SearchPathList.empty());
  ASSERT_EQ(CoreState.SearchPathList.front(), earlier);
  std::ofstream(dir_ + "/guide.htm") << "<html></html>";
  THelpButtonRecord help;
  help.HelpFileName = "guide.htm";
  help.Visible = true;
  DiagramState.MainDiagram.HelpButtons.push_back(help);
  Form()->SyncButtons();
  RecordingLauncher launcher;
  // ShellState only borrows this local launcher, and TearDown clears the pointer again.
  ShellState.DistributableHelpLauncher = &launcher;
  QPushButton* button = Form()->Buttons()->HelpButton;
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(fs::path(launcher.opened[0]), fs::path(dir_) / "guide.htm");
}

TEST_F(DiagramButtonsInProgram, DistributableLinkOutsideAProgramShows611) {
  OpenDoublingDocument();
  AddPlaced(NewLinkButton(0, kDistributableModelLink, "2", 2, "Model", CharWidth));
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(Placed(0), Qt::LeftButton);
  EXPECT_NE(text.find("in the Distributable version"), std::string::npos) << text;
  EXPECT_EQ(window_->FileName, dir_ + "/A.VOQ");
}

TEST_F(DiagramButtonsInProgram, ProgramLinkStartsExecutablesAndOpensTheRest) {
  OpenDoublingDocument();
  const std::string tool = dir_ + "/tool.sh", sheet = dir_ + "/sheet.txt";
  std::ofstream(tool) << "#!/bin/sh\n";
  // The execute permission is added to those the file already has. A file written through ofstream
  // does not get it by itself, so of the two files here only tool.sh counts as executable.
  fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);
  std::ofstream(sheet) << "data";
  std::vector<std::string> started, opened;
  bool desktopAnswer = true;
  // Both ways out of the program are replaced by recorders, so nothing is started or opened for
  // real. desktopAnswer is captured by reference, so changing it further down changes what the
  // same handler returns. Nothing needs restoring, as each test gets its own hosts.
  hosts_->Link.StartProgram = [&](const std::string& p) { started.push_back(p); return true; };
  hosts_->Link.OpenWithDesktop = [&](const std::string& t) { opened.push_back(t); return desktopAnswer; };
  struct Case {
    std::string target;
    bool started;  // else handed to the desktop
  };
  for (const Case& c : {Case{tool, true}, Case{sheet, false}, Case{"https://example.org/a", false},
                        Case{dir_, false}}) {
    started.clear();
    opened.clear();
    // The action is called directly with a record, without placing a button. Each target must
    // reach exactly one of the two handlers, unchanged: the folder and the web address go to the
    // desktop, like the plain file.
    LinkButtonAction(NewLinkButton(0, kProgramLink, c.target, 2, "Go", CharWidth), hosts_->Link);
    EXPECT_EQ(started, c.started ? std::vector<std::string>{c.target} : std::vector<std::string>{}) << c.target;
    EXPECT_EQ(opened, c.started ? std::vector<std::string>{} : std::vector<std::string>{c.target}) << c.target;
  }
  // What the desktop cannot open: 374 naming it, in a real box.
  desktopAnswer = false;
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  LinkButtonAction(NewLinkButton(0, kProgramLink, dir_ + "/nothing.xyz", 2, "Go", CharWidth), hosts_->Link);
  EXPECT_NE(text.find("nothing.xyz"), std::string::npos) << text;
}

TEST_F(DiagramButtonsInProgram, MacroLinkRunsWithItsParametersOnlyWhileItRuns) {
  OpenDoublingDocument();
  std::ofstream(dir_ + "/RUN.VMF") << "";
  AddSearchDirectory(dir_);
  // These commands are global and outlive the test, so the real RunMacro is kept and put back. The
  // replacement must not stay behind, as it refers to locals of this test.
  const auto savedRun = ShellCommands().RunMacro;
  std::string ran;
  std::optional<std::vector<std::string>> seen;
  ShellCommands().RunMacro = [&](const std::string& file, bool terminate) {
    ran = file;
    // The parameters are copied while the macro is supposedly running, because afterwards they are
    // gone, as the last check demands.
    seen = MacrosState.MacroParameters;
    EXPECT_FALSE(terminate);
  };
  MacrosState.MacroParameters.reset();
  std::string alert;
  // No box is expected. The answer is there so that an unwanted one cannot hold up the test, and
  // its words would then show in alert.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &alert);
  // q names no variable: it goes as it stands, and 3 as it is.
  LinkButtonAction(NewLinkButton(0, kMacroLink, dir_ + "/RUN.VMF : q, 3", 2, "Run", CharWidth), hosts_->Link);
  ShellCommands().RunMacro = savedRun;
  EXPECT_EQ(alert, "");
  EXPECT_EQ(fs::path(ran).filename().string(), "RUN.VMF");
  ASSERT_TRUE(seen.has_value());
  ASSERT_GE(seen->size(), 2u);
  // Just the last two parameters are compared, since the check above asks for at least two and
  // leaves room for others before them.
  EXPECT_EQ((*seen)[seen->size() - 2], "Q");  // a name goes upper-cased
  EXPECT_EQ(seen->back(), "3");
  EXPECT_FALSE(MacrosState.MacroParameters.has_value()) << "the parameters outlived the run";
}

// The link plays its macro on the program's own macro host.
TEST_F(DiagramButtonsInProgram, MacroLinkPlaysTheMacro) {
  OpenDoublingDocument();
  std::ofstream(dir_ + "/UNITS.VMF", std::ios::binary) << "UNITS K\r\n";
  // Starts from the opposite setting, so the 1 found at the end shows that the UNITS line was
  // really carried out.
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  std::string alert;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &alert);
  LinkButtonAction(NewLinkButton(0, kMacroLink, dir_ + "/UNITS.VMF", 2, "Run", CharWidth), hosts_->Link);
  EXPECT_EQ(alert, "");
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 1);
}

// A window of the program that only counts how often it is closed.
class StandInWindow : public TGForm {
 public:
  // The windows are owned by the fixture's unique_ptr. Deleting on close would leave it with a
  // dangling pointer, and the same window has to be closed again in the next case.
  StandInWindow() { setAttribute(Qt::WA_DeleteOnClose, false); }
  int Closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    event->accept();
  }
};

// A recognised distributable program (three models, the file being a
// stand-in: the models are what matters) in the program's main window.
class DistributableLinkTest : public testing::MainWindowTest {
 protected:
  DistributableLinkTest() : MainWindowTest("voq_distlink") {}
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(WriteDocumentBinary(dir_ + "/One.VOQ", "a = 1"));
    ASSERT_TRUE(WriteDocumentBinary(dir_ + "/Two.VOQ", "b = 2"));
    std::ofstream(dir_ + "/stand-in", std::ios::binary) << std::string(777, 'p');
    TDistributableSetup setup;
    setup.ExeName = dir_ + "/Prog.EXE";
    setup.SplashLines = {"", "a", "b", "c"};
    for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
    // Pages count from 1, and only pages 1 and 2 get a model. Valid link targets are therefore "1"
    // and "2", while the File menu's items for them are 0 and 1.
    setup.Pages[1].FileName = dir_ + "/One.VOQ";
    setup.Pages[1].MenuText = "One";
    setup.Pages[2].FileName = dir_ + "/Two.VOQ";
    setup.Pages[2].MenuText = "Two";
    TDistributableInfo info;
    ASSERT_EQ(BuildDistributableProgram(setup, dir_ + "/stand-in", info), 0);
    ASSERT_EQ(RecognizeDistributableProgram(setup.ExeName), 0);
    // Where to read is worked out from the current DistributableFileIndex and not from the file
    // name passed in, so the index must already be that of the wanted model when the document is
    // read.
    DocumentFormatHooks().DistributableModelOffset = [](const std::string&) {
      return DistributableModelPosition(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex);
    };
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    files_ = std::make_unique<TFileMenu>(*window_);
    hosts_ = std::make_unique<TDiagramButtonHosts>(*window_, *files_);
    // Made once the application exists.
    plot_ = std::make_unique<StandInWindow>();
    lookup_ = std::make_unique<StandInWindow>();
    // The list holds plain pointers to windows the fixture owns. TearDown empties both entries
    // before it destroys the windows, so nothing can reach them through the list afterwards.
    ShellState.WindowList[kPlotWindow] = plot_.get();
    ShellState.WindowList[kLookupTableWindow] = lookup_.get();
  }
  void TearDown() override {
    ShellState.WindowList[kPlotWindow] = nullptr;
    ShellState.WindowList[kLookupTableWindow] = nullptr;
    plot_.reset();
    lookup_.reset();
    hosts_.reset();
    files_.reset();
    ResetDiagramState();
    diagrams_.reset();
    // The format hook, the recognised program and the file index are global. They are put back
    // here so that a following test does not start as if it ran inside a distributable program.
    DocumentFormatHooks().DistributableModelOffset = nullptr;
    ForgetDistributableProgram();
    ShellState.DistributableFileIndex = 1;
    MainWindowTest::TearDown();
  }

  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TFileMenu> files_;
  std::unique_ptr<TDiagramButtonHosts> hosts_;
  std::unique_ptr<StandInWindow> plot_, lookup_;
};

// Both ways into a model close the same windows: the plot option closes the
// Plot window, the lookup option the Lookup table window, each alone.
TEST_F(DistributableLinkTest, LinkAndFileMenuCloseTheSameWindows) {
  struct Case {
    bool plots, lookup;
    int plotCloses, lookupCloses;
  };
  for (const Case c : {Case{false, true, 1, 0}, Case{true, false, 0, 1}, Case{true, true, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.plots) + std::to_string(c.lookup));
    // The second index is the model number, so the options are set for model 2 alone. For the
    // first case, plots off and lookup on, entering model 2 must close the Plot window and leave
    // the Lookup table window open.
    DocumentsState.DistributableInfo.FileOptions[kOptPlotMenu][2] = c.plots ? 1 : 0;
    DocumentsState.DistributableInfo.FileOptions[kOptLookupTable][2] = c.lookup ? 1 : 0;

    plot_->Closes = lookup_->Closes = 0;
    files_->OpenFileItem(1);  // the File menu's second model
    ASSERT_EQ(ShellState.DistributableFileIndex, 2);
    EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "b = 2");
    const int menuPlot = plot_->Closes, menuLookup = lookup_->Closes;
    // The expected counts serve as yes or no: a window that should close may be closed more than
    // once on the way in, but one that should stay must have a count of 0.
    EXPECT_EQ(menuPlot >= 1, c.plotCloses == 1);
    EXPECT_EQ(menuLookup >= 1, c.lookupCloses == 1);

    files_->OpenFileItem(0);
    ASSERT_EQ(ShellState.DistributableFileIndex, 1);
    // The counters are cleared only after the return to model 1, since opening that model may
    // close windows too. What they hold later then belongs to the link alone, and both ways in
    // start from the same model.
    plot_->Closes = lookup_->Closes = 0;
    TPlotButtonRecord link = NewLinkButton(0, kDistributableModelLink, "2", 2, "Two", CharWidth);
    LinkButtonAction(link, hosts_->Link);
    ASSERT_EQ(ShellState.DistributableFileIndex, 2);
    EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "b = 2");
    EXPECT_EQ(plot_->Closes >= 1, c.plotCloses == 1);
    EXPECT_EQ(lookup_->Closes >= 1, c.lookupCloses == 1);
    EXPECT_EQ(window_->Menu("Plot1")->menuAction()->isEnabled(), c.plots);
  }
}

// A link to a model the program does not hold reads nothing.
TEST_F(DistributableLinkTest, LinkToAModelOutsideTheProgramReadsNothing) {
  files_->OpenFileItem(0);
  ASSERT_EQ(ShellState.DistributableFileIndex, 1);
  // The program's models are 1 and 2, so "0" and "3" lie just outside on either side; "-1" is
  // negative and "two" is no number at all. Both the index and the text must stay those of model
  // 1.
  for (const char* target : {"0", "3", "-1", "two"}) {
    LinkButtonAction(NewLinkButton(0, kDistributableModelLink, target, 2, "x", CharWidth), hosts_->Link);
    EXPECT_EQ(ShellState.DistributableFileIndex, 1) << target;
    EXPECT_EQ(window_->EquationForm()->Editor()->toPlainText().toStdString(), "a = 1") << target;
  }
}

}  // namespace
}  // namespace voq
