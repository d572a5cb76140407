// The print selection dialog over the windows' print flags and the start-up
// library list, and the print progress dialog's Abort.
#include "shell/print_select_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "documents/library_manager_list.h"
#include "output/solution_listing.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "qt_app.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// A diagram with child windows whose flags live here.
class FakeDiagramWindows : public PrintDiagramWindows {
 public:
  // The tests read and write these fields directly, so a test can see what the dialog did to the
  // flags without going through the interface.
  bool main = false;
  std::vector<std::string> names;
  // Runs parallel to names: flags[i] belongs to names[i]. A test must fill both to the same
  // length, because at() throws on an index past the end.
  std::vector<bool> flags;
  bool MainDiagramFlag() const override { return main; }
  void SetMainDiagramFlag(bool on) override { main = on; }
  std::vector<std::string> ChildNames() const override { return names; }
  bool ChildFlag(size_t child) const override { return flags.at(child); }
  void SetChildFlag(size_t child, bool on) override { flags.at(child) = on; }
};

// Gives one entry per row in list order. Only a fully checked row counts as true.
std::vector<bool> ShownChecks(const TPrintSelectDlg& dialog) {
  std::vector<bool> checks;
  for (int i = 0; i < dialog.ListBox()->count(); ++i)
    checks.push_back(dialog.ListBox()->item(i)->checkState() == Qt::Checked);
  return checks;
}

// Reads the captions from the list widget itself, so the row order is checked along with the text.
std::vector<std::string> ShownNames(const TPrintSelectDlg& dialog) {
  std::vector<std::string> names;
  for (int i = 0; i < dialog.ListBox()->count(); ++i) names.push_back(dialog.ListBox()->item(i)->text().toStdString());
  return names;
}

// Binary mode keeps the \r\n line ends as they are on disk. A missing file gives an empty string,
// the same as an empty file, so a test that cares about the difference must check existence first.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The dialog works on program-wide state. The fixture puts back the program directory and the
// registered diagram windows after each test; the solution, plot and table state that some tests
// change stays changed.
class PrintSelectDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed.
    testing::EnsureApplication();
    savedProgramDirectory_ = CoreState.ProgramDirectory;
  }
  void TearDown() override {
    // The registered diagram is a local of the test body and is gone by now, so the pointer must
    // be cleared before another test opens a dialog.
    SetPrintDiagramWindows(nullptr);
    CoreState.ProgramDirectory = savedProgramDirectory_;
    // Only tests that called MakeProgramFolder have a folder to delete; for the others the path is
    // still empty.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // A program folder with USERLIB; gives USERLIB's path with its separator.
  std::string MakeProgramFolder() {
    folder_ = testing::MakeTempFolder("print_select");
    // Must be set before UserlibPrefix() is called below, so that the path returned lies in the
    // temporary folder and not in the real program folder.
    CoreState.ProgramDirectory = folder_;
    std::filesystem::create_directories(std::filesystem::path(folder_) / "USERLIB");
    return UserlibPrefix();
  }
  // Shows the dialog in mode and waits until it is up.
  void Open(TPrintSelectDlg& dialog, int32_t mode, int32_t tableKind = 0) {
    // Mode and kind are set before show(), so the dialog is shown with them already in place.
    // show() does not block as a modal run would, which lets the test go on to drive the widgets
    // itself.
    dialog.Mode = mode;
    dialog.TableKind = tableKind;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }

  // Empty until MakeProgramFolder is called; TearDown relies on that.
  std::string folder_;
  std::string savedProgramDirectory_;
};

TEST_F(PrintSelectDlgTest, LibraryListShowsBareNamesAndWritesEachLineWithItsOwnPrefix) {
  const std::string userlib = MakeProgramFolder();
  // Lies outside USERLIB, so its file is listed with the full path while USERLIB files appear by
  // bare name.
  const std::string other = "/home/user/MyLibs/";
  // Unsorted on purpose: the list shows the lines sorted. "xy" is too short
  // to be an entry and must not shift the ticks after it.
  const std::string text = userlib + "Steam.lib Y\r\n" + "xy\r\n" + other + "Pumps.lib N\r\n" + userlib +
                           "Air.lib n\r\n" + userlib + "Bolts.lib y\r\n";
  { std::ofstream(LibraryManagerPath(), std::ios::binary) << text; }

  TPrintSelectDlg dialog;
  Open(dialog, kSelectLibraryFiles);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Indicate files in \\USERLIB that automatically load");
  // The full path comes first because '/' sorts before the letters. The four rows also show that
  // the short "xy" line was dropped.
  EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{other + "Pumps.lib", "Air.lib", "Bolts.lib", "Steam.lib"}));
  // Follows the sorted rows, not the file: Pumps N, Air n, Bolts y, Steam Y. Lower and upper case
  // letters are both accepted on reading.
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(dialog.CheckedAtOpen, 2);

  // Tick the additional folder's file, untick Steam.
  dialog.ListBox()->item(0)->setCheckState(Qt::Checked);
  // Row 3 is Steam after sorting, although it is the first line of the file.
  dialog.ListBox()->item(3)->setCheckState(Qt::Unchecked);
  dialog.OKBtn()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // ResultState is 0 when nothing is ticked, 1 when all rows are and 2 when only some are. Here
  // Pumps and Bolts are ticked out of four, so 2.
  EXPECT_EQ(dialog.ResultState, 2);
  // The additional folder's line keeps its own path, with no USERLIB path
  // before it; the USERLIB files get their full path back.
  EXPECT_EQ(ReadFile(LibraryManagerPath()), other + "Pumps.lib Y\r\n" + userlib + "Air.lib N\r\n" + userlib +
                                                "Bolts.lib Y\r\n" + userlib + "Steam.lib N\r\n");
}

TEST_F(PrintSelectDlgTest, LibraryListMissingGivesAnEmptyListAndCancelWritesNothing) {
  MakeProgramFolder();
  {
    // The inner block destroys the cancelled dialog before the second one opens on the same
    // folder.
    TPrintSelectDlg dialog;
    Open(dialog, kSelectLibraryFiles);
    EXPECT_EQ(dialog.ListBox()->count(), 0);
    dialog.CancelBtn()->click();
    // With no rows there is nothing ticked, so the state is 0 and not the "all" value 1.
    EXPECT_EQ(dialog.ResultState, 0);
    EXPECT_FALSE(std::filesystem::exists(LibraryManagerPath()));
  }
  // OK over the empty list writes an empty file.
  TPrintSelectDlg dialog;
  Open(dialog, kSelectLibraryFiles);
  dialog.OKBtn()->click();
  // Existence is asserted first because ReadFile would give "" for a missing file as well.
  ASSERT_TRUE(std::filesystem::exists(LibraryManagerPath()));
  EXPECT_EQ(ReadFile(LibraryManagerPath()), "");
}

// Auto Load of the Function Information dialog reads and writes the file
// itself and hands the dialog its list: OK leaves the ticks in the list and
// writes no file; Cancel leaves the list as it was.
TEST_F(PrintSelectDlgTest, LibraryListHandedInKeepsTheTicksInTheListAndWritesNoFile) {
  MakeProgramFolder();
  // The first entry keeps its folder in Prefix and shows only the name. The second has no prefix
  // and carries its whole path in the name.
  std::vector<TLibraryListItem> items{{"/u/", "Air.lib", true}, {"", "/home/user/Pumps.lib", false}};
  {
    TPrintSelectDlg dialog;
    // Must be set before Open. The dialog works on the caller's vector, so items is declared ahead
    // of both dialogs and outlives them.
    dialog.LibraryItems = &items;
    Open(dialog, kSelectLibraryFiles);
    EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{"Air.lib", "/home/user/Pumps.lib"}));
    dialog.ListBox()->item(0)->setCheckState(Qt::Unchecked);
    dialog.ListBox()->item(1)->setCheckState(Qt::Checked);
    dialog.CancelBtn()->click();
  }
  // Checked after the dialog is destroyed, so a late write on closing would show up too.
  EXPECT_TRUE(items[0].Load);
  EXPECT_FALSE(items[1].Load);

  TPrintSelectDlg dialog;
  dialog.LibraryItems = &items;
  // The same two changes as before are made on the untouched list, so only OK against Cancel can
  // explain a different result.
  Open(dialog, kSelectLibraryFiles);
  dialog.ListBox()->item(0)->setCheckState(Qt::Unchecked);
  dialog.ListBox()->item(1)->setCheckState(Qt::Checked);
  dialog.OKBtn()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(items[0].Load);
  EXPECT_TRUE(items[1].Load);
  EXPECT_EQ(items[0].Prefix, "/u/");
  // The program folder started without this file, so finding one would mean the dialog had written
  // it.
  EXPECT_FALSE(std::filesystem::exists(LibraryManagerPath()));
}

TEST_F(PrintSelectDlgTest, DiagramWindowsSecondChildOnlyGivesSomeAndMainOff) {
  FakeDiagramWindows diagram;
  diagram.main = true;
  diagram.names = {"Pump", "Turbine", "Boiler"};
  diagram.flags = {true, false, true};
  SetPrintDiagramWindows(&diagram);

  TPrintSelectDlg dialog;
  Open(dialog, kSelectDiagramWindows);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Diagram Windows to print");
  // Row 0 is the main window, so child i sits in row i + 1.
  EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{"Main Diagram Window", "Pump", "Turbine", "Boiler"}));
  // Clears all four rows, so the one tick set next is the only one left. Row 2 is Turbine, which
  // is flags[1].
  dialog.NoneButton()->click();
  dialog.ListBox()->item(2)->setCheckState(Qt::Checked);
  dialog.OKBtn()->click();
  // One of four rows is ticked, which is "some".
  EXPECT_EQ(dialog.ResultState, 2);
  EXPECT_FALSE(diagram.main);
  EXPECT_EQ(diagram.flags, (std::vector<bool>{false, true, false}));
}

TEST_F(PrintSelectDlgTest, CancelAfterNoneRestoresFlagsAndGivesTheStateAtOpening) {
  // The main window counts as a row: 3 of 3 ticked gives 1, 2 of 3 gives 2, and 0 of 3 gives 0.
  struct Case {
    bool main;
    std::vector<bool> children;
    uint8_t state;  // at opening
  } cases[] = {
      {true, {true, true}, 1},
      {true, {false, true}, 2},
      {false, {false, false}, 0},
  };
  for (const Case& c : cases) {
    FakeDiagramWindows diagram;
    diagram.main = c.main;
    diagram.names = {"A", "B"};
    diagram.flags = c.children;
    // Registered before the dialog opens. The diagram is also declared before the dialog, so it is
    // destroyed after it.
    SetPrintDiagramWindows(&diagram);
    TPrintSelectDlg dialog;
    Open(dialog, kSelectDiagramWindows);
    dialog.NoneButton()->click();
    EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, false, false}));
    dialog.CancelBtn()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The list shows no ticks at this moment, yet the state reported is the one found at opening.
    EXPECT_EQ(dialog.ResultState, c.state);
    EXPECT_EQ(diagram.main, c.main);
    EXPECT_EQ(diagram.flags, c.children);
  }
}

TEST_F(PrintSelectDlgTest, SolutionTabsTakeTheTicks) {
  // A reference to shared state, so what is set here is what the dialog sees. The two checks that
  // follow need a state that no earlier test has touched.
  TSolutionState& state = SolutionState();
  // A fresh Solution window prints its first tab only.
  EXPECT_TRUE(SolutionTabPrints(state, 0));
  EXPECT_FALSE(SolutionTabPrints(state, 1));
  state.Tabs = {{"Main", 0}, {"Pump", -1}, {"Fan", -2}};
  // The functions take the tab's position, not the second number in Tabs: position 1 is Pump, the
  // second row.
  SetSolutionTabPrints(state, 1, true);

  TPrintSelectDlg dialog;
  Open(dialog, kSelectSolutionTabs);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Solution Windows to print");
  EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{"Main", "Pump", "Fan"}));
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{true, true, false}));
  dialog.ListBox()->item(1)->setCheckState(Qt::Unchecked);
  dialog.OKBtn()->click();
  // Main alone stays ticked out of three.
  EXPECT_EQ(dialog.ResultState, 2);
  EXPECT_TRUE(SolutionTabPrints(state, 0));
  EXPECT_FALSE(SolutionTabPrints(state, 1));
  EXPECT_FALSE(SolutionTabPrints(state, 2));
}

TEST_F(PrintSelectDlgTest, PlotsStoreTicksAndCancelPutsTheSavedCopiesBack) {
  TPlotRecord* first = CreateMPRPtr();
  TPlotRecord* second = CreateMPRPtr();
  ASSERT_NE(second, nullptr);
  first->PlotName = "T-s";
  second->PlotName = "";  // shown by its number
  first->PrintSelected = true;

  {
    TPrintSelectDlg dialog;
    Open(dialog, kSelectPlots);
    // The number counts from 1, so the second record without a name becomes "Plot 2".
    EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{"T-s", "Plot 2"}));
    EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{true, false}));
    dialog.AllButton()->click();
    dialog.OKBtn()->click();
    EXPECT_EQ(dialog.ResultState, 1);
    EXPECT_TRUE(first->PrintSelected);
    EXPECT_TRUE(second->PrintSelected);
  }
  // The flags change behind the open dialog (a single-plot click of the
  // Print dialog would); Cancel gives back what the dialog found.
  TPrintSelectDlg dialog;
  Open(dialog, kSelectPlots);
  first->PrintSelected = false;
  second->PrintSelected = false;
  dialog.CancelBtn()->click();
  // Both plots were ticked at opening, so the state is still 1 although the flags were cleared in
  // between.
  EXPECT_EQ(dialog.ResultState, 1);
  EXPECT_TRUE(first->PrintSelected);
  EXPECT_TRUE(second->PrintSelected);
}

TEST_F(PrintSelectDlgTest, TablesOfTheKindAndIntegralTabs) {
  // Both kinds get three tables, so that a dialog writing to the wrong list would be noticed.
  for (int32_t kind : {1, 2}) {
    TablesState.TableLists[size_t(kind)] = std::make_unique<std::vector<std::unique_ptr<TTableHeaderRecord>>>();
    for (const char* name : {"Table 1", "Table 2", "Table 3"}) {
      auto header = std::make_unique<TTableHeaderRecord>();
      // The suffix tells the kinds apart: had the dialog read list 1, the captions would end in P.
      header->Name = std::string(name) + (kind == 1 ? " P" : " L");
      TablesState.TableLists[size_t(kind)]->push_back(std::move(header));
    }
  }
  (*TablesState.TableLists[2])[2]->PrintSelected = 1;
  TPrintSelectDlg dialog;
  Open(dialog, kSelectLookupTables, 2);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Lookup Tables to print");
  EXPECT_EQ(dialog.property("helpContext").toInt(), 174);
  EXPECT_EQ(ShownNames(dialog), (std::vector<std::string>{"Table 1 L", "Table 2 L", "Table 3 L"}));
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, false, true}));
  dialog.ListBox()->item(0)->setCheckState(Qt::Checked);
  dialog.OKBtn()->click();
  EXPECT_EQ(dialog.ResultState, 2);
  EXPECT_EQ((*TablesState.TableLists[2])[0]->PrintSelected, 1);
  // The saved copy holds the flag as it was at opening, and this table was already selected then.
  EXPECT_EQ((*TablesState.TableLists[2])[2]->PrintSelectedSaved, 1);
  for (auto& header : *TablesState.TableLists[1]) EXPECT_EQ(header->PrintSelected, 0) << "the other kind is left alone";

  // Integral tables: the window's tab captions and PrintSelection[1..].
  TablesState.TableForms[size_t(kIntegralTableKind)] = std::make_unique<TTableForm>(kIntegralTableKind);
  TablesState.TableForms[size_t(kIntegralTableKind)]->TabCaptions = {"Run 1", "Run 2"};
  SessionState.PrintSelection.fill(false);
  // Slot 0 stands for no tab, so row i uses slot i + 1. Slot 2 is therefore "Run 2", the second
  // row.
  SessionState.PrintSelection[2] = true;
  TPrintSelectDlg integral;
  Open(integral, kSelectIntegralTables);
  EXPECT_EQ(ShownChecks(integral), (std::vector<bool>{false, true}));
  integral.AllButton()->click();
  integral.OKBtn()->click();
  EXPECT_EQ(integral.CheckedAtOpen, 2);  // after OK: the number checked
  EXPECT_TRUE(SessionState.PrintSelection[1]);
  EXPECT_TRUE(SessionState.PrintSelection[2]);
  // The All button ticks rows only, so slot 0 stays false.
  EXPECT_FALSE(SessionState.PrintSelection[0]);
}

TEST_F(PrintSelectDlgTest, ClickOnTextTogglesOnceAndOnTheCheckMarkIsNotCountedTwice) {
  FakeDiagramWindows diagram;
  diagram.names = {"Pump"};
  diagram.flags = {false};
  SetPrintDiagramWindows(&diagram);
  TPrintSelectDlg dialog;
  Open(dialog, kSelectDiagramWindows);
  QListWidget* list = dialog.ListBox();
  // The rectangle is in viewport coordinates, which is why the clicks below go to the viewport and
  // not to the list.
  const QRect row = list->visualItemRect(list->item(1));
  // On the text, well right of the check mark.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 60, row.center().y()));
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, true}));
  QTest::qWait(150);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 60, row.center().y()));
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, false}));
  // On the check mark: the list toggles it and the click on the item that
  // follows must not toggle it back.
  QTest::qWait(150);
  QStyleOptionViewItem option;
  // Takes state, font and palette from the list, so the style works out the check mark's place for
  // this very widget.
  option.initFrom(list);
  const QRect mark = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  const QPoint onMark(row.left() + mark.left() + mark.width() / 2 + 3, row.center().y());
  // Guards the test itself: a click further right could land on the text and would no longer test
  // the check mark.
  ASSERT_LE(onMark.x(), 16) << "the check mark lies in the first 16 pixels";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onMark);
  EXPECT_EQ(ShownChecks(dialog), (std::vector<bool>{false, true}));
  dialog.OKBtn()->click();
  // Three clicks with one toggle each, off to on to off to on, leave the child flag set.
  EXPECT_EQ(diagram.flags, (std::vector<bool>{true}));
}

TEST_F(PrintSelectDlgTest, PictureShowsTheListAndTheFourButtons) {
  TSolutionState& state = SolutionState();
  state.Tabs = {{"Main", 0}, {"Function FLOW", -1}, {"Module Pump", 2}};
  TPrintSelectDlg dialog;
  Open(dialog, kSelectSolutionTabs);
  // grab() renders the dialog into an image, so the check needs no screen capture.
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "print_select_dlg.png");
  EXPECT_GE(picture.width(), 340);
  EXPECT_GE(picture.height(), 168);
  for (QPushButton* button : {dialog.OKBtn(), dialog.CancelBtn(), dialog.AllButton(), dialog.NoneButton()}) {
    EXPECT_TRUE(button->isVisible());
    // geometry() is relative to the parent widget, so comparing it with the dialog's own rectangle
    // works for direct children of the dialog.
    EXPECT_TRUE(dialog.rect().contains(button->geometry())) << button->text().toStdString();
    EXPECT_GE(button->geometry().top(), dialog.ListBox()->geometry().bottom()) << "buttons under the list";
  }
  // The first item's check mark is drawn: a dark pixel inside its row.
  const QRect row = dialog.ListBox()->visualItemRect(dialog.ListBox()->item(0));
  // The row is in viewport coordinates and the picture in dialog coordinates, so the corner has to
  // be mapped. The two match pixel for pixel at a device pixel ratio of 1.
  const QPoint origin = dialog.ListBox()->viewport()->mapTo(&dialog, row.topLeft());
  bool dark = false;
  // Scans the first 20 pixels of the row over its full height. Gray runs from 0 for black to 255
  // for white, so below 100 is clearly dark.
  for (int x = origin.x(); x < origin.x() + 20; ++x) {
    for (int y = origin.y(); y < origin.y() + row.height(); ++y) dark = dark || qGray(picture.pixel(x, y)) < 100;
  }
  EXPECT_TRUE(dark);
}

TEST_F(PrintSelectDlgTest, RunGivesTheOutcomeOfTheModalDialog) {
  FakeDiagramWindows diagram;
  diagram.main = true;
  diagram.names = {"Pump"};
  diagram.flags = {true};
  SetPrintDiagramWindows(&diagram);
  testing::ActOnNextDialog("PrintSelectDlg", [](QDialog* d) {
    auto* dialog = static_cast<TPrintSelectDlg*>(d);
    dialog->ListBox()->item(1)->setCheckState(Qt::Unchecked);
    dialog->OKBtn()->click();
  });
  // Blocks until the dialog closes, so the action that clicks in it must be registered beforehand.
  const TPrintSelectOutcome ok = RunPrintSelectDialog(kSelectDiagramWindows, 0, nullptr);
  EXPECT_TRUE(ok.Ok);
  EXPECT_EQ(ok.ResultState, 2);
  EXPECT_FALSE(diagram.flags[0]);

  testing::ActOnNextDialog("PrintSelectDlg", [](QDialog* d) {
    // Escape rejects a QDialog, so this takes the same way out as Cancel.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  const TPrintSelectOutcome cancelled = RunPrintSelectDialog(kSelectDiagramWindows, 0, nullptr);
  EXPECT_FALSE(cancelled.Ok);
  // The first run left the main window on and Pump off, so the second opens with one of two ticked
  // and reports 2.
  EXPECT_EQ(cancelled.ResultState, 2);
}

TEST(PrintProgressDlg, AbortButtonOrAKeyCountsOnceAndNothingElseDoes) {
  // This test does not use the fixture, so it has to provide the application object itself.
  testing::EnsureApplication();
  TPrintProgressDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Printing in progress...");
  EXPECT_EQ(dialog.Panel()->text().toStdString(), "Printing in progress...");
  EXPECT_EQ(dialog.OKBtn()->text().toStdString(), "Abort");
  EXPECT_FALSE(dialog.Aborted());
  // Moving the mouse over the dialog sends it an event, but only a key or the button may count as
  // an abort.
  QTest::mouseMove(&dialog, dialog.Panel()->geometry().center());
  EXPECT_FALSE(dialog.Aborted());
  QTest::keyClick(&dialog, Qt::Key_A);
  // Aborted() clears the request as it reports it. Each true below therefore needs its own new key
  // or click, and the reads must stay in this order.
  EXPECT_TRUE(dialog.Aborted());
  EXPECT_FALSE(dialog.Aborted()) << "one key, one abort";
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Aborted());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.Aborted());
  // A plain QDialog would close on Escape, so the dialog has to handle that key itself.
  EXPECT_TRUE(dialog.isVisible()) << "Escape aborts the run, it does not close the dialog";
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "print_progress_dlg.png");
}

}  // namespace
}  // namespace voq
