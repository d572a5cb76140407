// The Plot window in the program, with the real QtPlatform: the Plot Window
// tool button, the real tab dialog (TTabInfoDlg in plot mode) a person
// meets on a right click of a tab, Enter committing the focused edit, File
// > New closing the window, and a saved document's plots coming back on
// the tab its layout names, with a frame edit no tab change wrote back.
#include "shell/plot_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <memory>

#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/xyz_grid.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "plot_windows_fixture.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class PlotWindowTest : public testing::PlotWindowsTest {
 protected:
  PlotWindowTest() : PlotWindowsTest("voq_plotwindow", {900, 640}) {}
  void TearDown() override {
    files_.reset();
    PlotWindowsTest::TearDown();
  }
  // n plots with one curve each on the frame (60, 50)-(300, 250).
  void MakePlots(int n) {
    for (int k = 0; k < n; ++k) {
      TPlotRecord* p = CreateMPRPtr();
      ASSERT_NE(p, nullptr);
      p->Axes.FrameRect = {60, 50, 300, 250};
      p->FrameLeft = 60;
      p->FrameTop = 50;
      p->FrameRight = 300;
      p->FrameBottom = 250;
      p->Axes.WhiteBackground = 1;
      p->Axes.WindowWidth = 380;
      p->Axes.WindowHeight = 330;
      auto* c = new TPlotLineRecord;
      c->CurveNumber = 1;
      c->XMax = 10;
      c->XInterval = 5;
      c->XStyle = 1;
      c->YStyle = 1;
      c->YMax = 10;
      c->YInterval = 5;
      p->Axes.FirstCurve = c;
    }
    PlotsState.CurrentPlotNumber = 1;
  }
  TPlotForm* Form() { return plots_->Form(); }
  void ShowByButton() {
    window_->Action("PlotWindowButton")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form()->isVisible(); }, 5000));
  }

  std::unique_ptr<TFileMenu> files_;
};

TEST_F(PlotWindowTest, ToolButtonShowsTheWindowInItsSlot) {
  EXPECT_EQ(ShellState.WindowList[kPlotWindow], Form());
  EXPECT_FALSE(Form()->isVisible());
  window_->Action("PlotWindowButton")->trigger();  // no plot: nothing
  EXPECT_FALSE(Form()->isVisible());
  MakePlots(2);
  ShowByButton();
  EXPECT_EQ(Form()->PlotTabControl()->count(), 2);
  EXPECT_EQ(Form()->windowTitle(), QStringLiteral("Plot 1"));
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), Form());
  // The window in the main window: its frame painted, tabs above it.
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = window_->grab().toImage();
        const QPoint frame = Form()->View()->viewport()->mapTo(window_.get(), QPoint(180, 250));
        return image.pixelColor(frame) == QColor(Qt::black);
      },
      5000));
  EXPECT_FALSE(testing::SaveTestPicture(image, "plot_window_in_program.png").empty());
}

// Each plot keeps the window size it was left at: plot 1's window made
// larger, plot 2 shown at its own size, plot 1 again at the larger size.
TEST_F(PlotWindowTest, EachPlotTabComesBackAtTheWindowSizeItWasLeftAt) {
  MakePlots(2);
  ShowByButton();
  Form()->resize(640, 480);
  ASSERT_TRUE(QTest::qWaitFor([this] { return Form()->size() == QSize(640, 480); }, 5000));
  Form()->PlotTabControl()->setCurrentIndex(1);
  ASSERT_EQ(Form()->windowTitle(), QStringLiteral("Plot 2"));
  EXPECT_NE(Form()->size(), QSize(640, 480)) << "plot 2 at its own size";
  Form()->PlotTabControl()->setCurrentIndex(0);
  ASSERT_EQ(Form()->windowTitle(), QStringLiteral("Plot 1"));
  EXPECT_EQ(Form()->size(), QSize(640, 480));
}

// Plots > Show/Hide Plot Tool Bar: nothing without a plot; with one, the
// shown tool bar hides, and shown again it comes back inside the client
// area although the plot kept it far to the right and below.
TEST_F(PlotWindowTest, ShowHideToolBarSwitchesItInsideTheWindow) {
  QAction* item = window_->Action("ShowToolBar1");
  ASSERT_NE(item, nullptr);
  PlotsState.CurrentPlotNumber = 3;
  item->trigger();
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 0) << "no plot";
  MakePlots(1);
  PlotsState.PlotList[0]->Axes.ToolBarVisible = 1;
  PlotsState.PlotList[0]->Axes.ToolBarLeft = 60;
  PlotsState.PlotList[0]->Axes.ToolBarTop = 60;
  ShowByButton();
  QWidget* bar = Form()->ToolBarPanel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
  MarkDocumentUnchanged();
  item->trigger();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.ToolBarVisible, 0);

  PlotsState.PlotWorkingCopy.Axes.ToolBarLeft = 3000;
  PlotsState.PlotWorkingCopy.Axes.ToolBarTop = 3000;
  window_->Action("Equations1")->trigger();  // another window in front
  item->trigger();
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), Form()) << "the Plot window in front";
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
  const QWidget* client = bar->parentWidget();
  EXPECT_GE(bar->x(), 0);
  EXPECT_GE(bar->y(), 0);
  EXPECT_LE(bar->x() + bar->width(), client->width());
  EXPECT_LE(bar->y() + bar->height(), client->height());
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.ToolBarVisible, 1);
  EXPECT_LT(PlotsState.PlotList[0]->Axes.ToolBarLeft, 3000) << "the plot keeps the place it was shown at";
}

// The Plots menu over the Plot window: "Show Tool Bar" reads "Hide Tool
// Bar" while the tool bar is up, and Curve Fit is off while an X-Y-Z plot
// (here its contour lines) is shown.
TEST_F(PlotWindowTest, PlotsMenuFollowsTheToolBarAndTheKindOfPlot) {
  MakePlots(2);
  PlotsState.PlotList[0]->Axes.ToolBarVisible = 1;
  PlotsState.PlotList[0]->Axes.ToolBarLeft = 60;
  PlotsState.PlotList[0]->Axes.ToolBarTop = 60;
  PlotsState.PlotList[1]->Axes.ToolBarVisible = 0;
  PlotsState.PlotList[1]->Axes.FirstCurve->CurveKind = kContourLinesKind;
  TablesState.TableRowCounts[kParametricTableKind] = 3;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  ASSERT_NE(CreateTableForm(kParametricTableKind), nullptr);
  ShowByButton();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Form()->ToolBarPanel()->isVisible(); }, 5000));
  QMenu* plots = window_->Menu("Plot1");
  emit plots->aboutToShow();
  EXPECT_EQ(window_->Action("ShowToolBar1")->text().toStdString(), GetMessageText(kMsgMenuHideToolBar));
  EXPECT_TRUE(window_->Action("CurveFit1")->isEnabled());
  Form()->PlotTabControl()->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Form()->ToolBarPanel()->isVisible(); }, 5000));
  emit plots->aboutToShow();
  EXPECT_EQ(window_->Action("ShowToolBar1")->text().toStdString(), GetMessageText(kMsgMenuShowToolBar));
  EXPECT_FALSE(window_->Action("CurveFit1")->isEnabled());
}

TEST_F(PlotWindowTest, RealTabDialogRenamesThePlot) {
  MakePlots(2);
  ShowByButton();
  MarkDocumentUnchanged();
  std::string path;
  bool seen = false;
  testing::ActOnNextDialog("TTabInfoDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TTabInfoDlg*>(d);
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Information for Plot 2"));
    EXPECT_EQ(dialog->TitleEdit()->text(), QStringLiteral("Plot 2"));
    EXPECT_EQ(dialog->SpinPos()->value(), 2);
    EXPECT_EQ(dialog->SpinPos()->maximum(), 2);
    EXPECT_TRUE(ShellState.DialogOpen);  // the main window routes no keys meanwhile
    dialog->TitleEdit()->selectAll();
    QTest::keyClicks(dialog->TitleEdit(), QStringLiteral("Pressure"));
    path = testing::SaveTestPicture(dialog->grab().toImage(), "plot_tab_dialog.png");
    QTest::keyClick(dialog->TitleEdit(), Qt::Key_Return);  // OK is the default button
  });
  QTabBar* tabs = Form()->PlotTabControl();
  QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(1).center());
  EXPECT_TRUE(seen);
  EXPECT_FALSE(path.empty());
  EXPECT_FALSE(ShellState.DialogOpen);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Pressure"));
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(Form()->windowTitle(), QStringLiteral("Pressure"));
  EXPECT_EQ(PlotsState.PlotList[1]->PlotName, "Pressure");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

TEST_F(PlotWindowTest, EditUndoExchangesThePlotWithItsUndoCopy) {
  MakePlots(1);
  NewText(1, "label", 0, 0, 0, 12, 0, 0, 0);
  ShowByButton();
  window_->MdiArea()->setActiveSubWindow(Form());
  QMenu* edit = window_->Menu("Edit1");
  QAction* undo = window_->Action("Undo1");
  emit edit->aboutToShow();
  EXPECT_FALSE(undo->isEnabled());  // no undo copy yet
  TPlotTextRecord& item = *PlotsState.PlotList[0]->TextItems[0];
  const int16_t left = item.TextRect.Left;
  PlotsState.PlotWorkingCopy.MakeUndo(1);
  PlotsState.PlotList[0]->TextItems[0]->TextRect.Left = int16_t(left + 40);  // the item moved
  emit edit->aboutToShow();
  EXPECT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[0]->TextRect.Left, left);
  undo->trigger();  // a second Undo redoes
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[0]->TextRect.Left, left + 40);
  PlotsState.PlotWorkingCopy.ClearUndo();
  emit edit->aboutToShow();
  EXPECT_FALSE(undo->isEnabled());
}

TEST_F(PlotWindowTest, EnterCommitsTheFocusedEditAndGoesNoFurther) {
  MakePlots(1);
  ShowByButton();
  // An edit in the window, as the text item editor is one.
  QLineEdit* edit = Form()->TheEdit();
  edit->setGeometry(80, 80, 120, 24);
  edit->show();
  int finished = 0, returned = 0;
  QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++finished; });
  QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returned; });
  window_->MdiArea()->setActiveSubWindow(Form());
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
  QTest::keyClicks(edit, QStringLiteral("abc"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(finished, 1);  // the focus went away and back
  EXPECT_EQ(returned, 0);  // the key itself reached nothing
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  // With a dialog open Enter is the dialog's.
  ShellState.DialogOpen = true;
  QTest::keyClick(edit, Qt::Key_Return);
  ShellState.DialogOpen = false;
  EXPECT_EQ(returned, 1);
  edit->hide();
}

TEST_F(PlotWindowTest, NewClosesTheWindowAndAReadDocumentShowsItsTab) {
  files_ = std::make_unique<TFileMenu>(*window_);
  tables_->FollowDocumentFiles(*files_);
  MakePlots(3);
  ShowByButton();
  Form()->PlotTabControl()->setCurrentIndex(1);
  // A frame edit that no tab change wrote back.
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Right = 277;
  // The layout shows the Plot window at (20, 60)-(440, 440), in front.
  DocumentsState.WindowLayoutEntries.assign(9, std::vector<uint8_t>(kWindowLayoutEntrySize, 0));
  std::vector<uint8_t>& entry = DocumentsState.WindowLayoutEntries[kPlotWindow - 1];
  const int16_t place[] = {20, 60, 440, 440};
  for (int k = 0; k < 4; ++k) {
    entry[size_t(2 * k)] = uint8_t(place[k] & 0xFF);
    entry[size_t(2 * k + 1)] = uint8_t(place[k] >> 8);
  }
  entry[13] = 1;
  const std::string path = (std::filesystem::path(dir_) / "plots.VOQ").string();
  ASSERT_TRUE(SaveDocumentFile(path, false, false, false));

  ResetDocument();  // File > New
  EXPECT_FALSE(Form()->isVisible());
  EXPECT_EQ(Form()->PlotTabControl()->count(), 0);
  EXPECT_TRUE(PlotsState.PlotList.empty());

  ASSERT_TRUE(files_->ReadaFile(path));
  ASSERT_EQ(PlotsState.PlotList.size(), 3u);
  EXPECT_TRUE(QTest::qWaitFor([this] { return Form()->isVisible(); }, 5000));
  EXPECT_EQ(Form()->PlotTabControl()->count(), 3);
  EXPECT_EQ(Form()->PlotTabControl()->currentIndex(), 1);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 277);
  EXPECT_EQ(PlotsState.PlotList[1]->Axes.FrameRect.Right, 277);
}

// A read document's plot with its tool bar up: the tool bar comes up
// after the plot's paint, not from inside it (shown there, its buttons were
// left unpainted until the mouse passed over them).
TEST_F(PlotWindowTest, TheToolBarOfAReadPlotComesUpOutsideThePlotsPaint) {
  files_ = std::make_unique<TFileMenu>(*window_);
  tables_->FollowDocumentFiles(*files_);
  MakePlots(1);
  PlotsState.PlotList[0]->Axes.ToolBarVisible = 1;
  PlotsState.PlotList[0]->Axes.ToolBarLeft = 60;
  PlotsState.PlotList[0]->Axes.ToolBarTop = 60;
  ShowByButton();
  const std::string path = (std::filesystem::path(dir_) / "toolbar.VOQ").string();
  ASSERT_TRUE(SaveDocumentFile(path, false, false, false));
  ResetDocument();
  // Every Show of the tool bar, and whether the plot was painting then.
  struct Watch : QObject {
    QWidget* viewport = nullptr;
    int shows = 0, insidePaint = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) {
        ++shows;
        if (viewport->testAttribute(Qt::WA_WState_InPaintEvent)) ++insidePaint;
      }
      return false;
    }
  } watch;
  watch.viewport = Form()->View()->viewport();
  QWidget* bar = Form()->ToolBarPanel();
  bar->installEventFilter(&watch);
  ASSERT_TRUE(files_->ReadaFile(path));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Form()->isVisible(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 5000));
  bar->removeEventFilter(&watch);
  EXPECT_GE(watch.shows, 1);
  EXPECT_EQ(watch.insidePaint, 0);
  EXPECT_FALSE(testing::SaveTestPicture(window_->grab().toImage(), "plot_toolbar_after_open.png").empty());
}

}  // namespace
}  // namespace voq
