// The Edit menu on the active Plot window with the real QtPlatform (Copy,
// Paste, Cut and Delete on text items and objects, the menu's captions from
// the clipboard, Ctrl+V against Ctrl held over Paste) and the Print
// dialog's Plots entry: the plots' flags, the
// shown plot, and a plot printed into a recorded job at the page-fitting
// scale (95 % of the printable width, at most 8/7 of the screen size).
#include "shell/plot_edit_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_clipboard.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_export_qt.h"
#include "plots/qt/plot_form.h"
#include "plot_windows_fixture.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_print.h"
#include "shell/plot_window.h"
#include "shell/print_dlg.h"
#include "output/print_order.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class PlotEditCommandsTest : public testing::PlotWindowsTest {
 protected:
  PlotEditCommandsTest() : PlotWindowsTest("voq_plotedit", {900, 640}) {}
  void SetUp() override {
    testing::EnsureApplication();
    QApplication::clipboard()->clear();
    PlotWindowsTest::SetUp();
  }
  void TearDown() override {
    PlotWindowsTest::TearDown();
    QApplication::clipboard()->clear();
  }
  TPlotRecord* MakePlot(TSmallRect frame) {
    TPlotRecord* p = CreateMPRPtr();
    p->Axes.FrameRect = frame;
    p->FrameLeft = frame.Left;
    p->FrameTop = frame.Top;
    p->FrameRight = frame.Right;
    p->FrameBottom = frame.Bottom;
    p->Axes.WhiteBackground = 1;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->XMax = 10;
    c->XInterval = 5;
    c->YMax = 10;
    c->YInterval = 5;
    p->Axes.FirstCurve = c;
    PlotsState.CurrentPlotNumber = 1;
    return p;
  }
  void ShowActive() {
    window_->Action("PlotWindowButton")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
    window_->MdiArea()->setActiveSubWindow(plots_->Form());
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->PlotWindowActive(); }, 5000));
  }
  QString Caption(const char* name) {
    emit window_->Menu("Edit1")->aboutToShow();
    return window_->Action(name)->text();
  }
};

TEST_F(PlotEditCommandsTest, CopyPasteAndCutThroughTheEditMenu) {
  TPlotRecord* p = MakePlot({60, 50, 300, 250});
  ShowActive();
  NewText(1, "label", 0, 0, 0, 12, 0, 0, 0);
  p->TextItems[0]->TextRect = {100, 100, 150, 116};
  p->TextItems[0]->Selected = 1;
  EXPECT_EQ(Caption("Copy1"), QStringLiteral("&Copy Text Item"));
  EXPECT_FALSE(window_->Action("Paste1")->isEnabled());
  window_->Action("Copy1")->trigger();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(PlotBlockMimeType(kPlotTextFormat)));
  EXPECT_EQ(Caption("Paste1"), QStringLiteral("&Paste Text Item"));
  EXPECT_TRUE(window_->Action("Paste1")->isEnabled());
  window_->Action("Paste1")->trigger();
  ASSERT_EQ(p->TextItems.size(), 2u);
  EXPECT_EQ(p->TextItems[1]->TextRect.Left, 110);
  EXPECT_EQ(p->TextItems[1]->TextRect.Top, 110);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // Cut of a selected object: gone from the plot, on the clipboard as 768.
  auto box = std::make_unique<TGraphicObjectRecord>();
  box->ObjectKind = 1;
  box->ObjectRect = {70, 60, 120, 90};
  box->Selected = 1;
  p->Objects.push_back(std::move(box));
  EXPECT_EQ(Caption("Cut1"), QStringLiteral("C&ut Object"));
  window_->Action("Cut1")->trigger();
  EXPECT_TRUE(p->Objects.empty());
  const QMimeData* data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->hasFormat(PlotBlockMimeType(kPlotObjectsFormat)));
  EXPECT_FALSE(data->hasFormat(PlotBlockMimeType(kPlotTextFormat)));
  EXPECT_EQ(Caption("Paste1"), QStringLiteral("&Paste Object"));
  window_->Action("Paste1")->trigger();
  ASSERT_EQ(p->Objects.size(), 1u);
  EXPECT_EQ(p->Objects[0]->ObjectRect, (TSmallRect{80, 70, 130, 100}));

  // A picture of another program is pasted as a picture object at (20, 20).
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QApplication::clipboard()->setImage(picture);
  window_->Action("Paste1")->trigger();
  ASSERT_EQ(p->Objects.size(), 2u);
  EXPECT_EQ(p->Objects[1]->ObjectKind, kPictureObjectKind);
  EXPECT_EQ(p->Objects[1]->ObjectRect, (TSmallRect{20, 20, 60, 50}));
  EXPECT_EQ(PictureFormatOf(p->Objects[1]->Picture), TPictureFormat::Png);
  const QMimeData* after = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(after == nullptr || after->formats().isEmpty()) << "the clipboard is emptied";
}

// A picture larger than the window pasted by Ctrl+V is fitted into the
// window: the Ctrl of the key is not a Ctrl held over the command. Paste
// chosen with Ctrl held keeps the picture's size.
TEST_F(PlotEditCommandsTest, CtrlVFitsALargePictureAndCtrlOverPasteKeepsItsSize) {
  TPlotRecord* p = MakePlot({60, 50, 300, 250});
  ShowActive();
  QImage picture(3000, 2000, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QWidget* viewport = plots_->Form()->View()->viewport();
  const QSize client = viewport->size();
  QApplication::clipboard()->setImage(picture);
  QWidget* target = plots_->Form()->View();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  target->setFocus();
  // The menu's states follow the clipboard as the idle pass finds it.
  EXPECT_EQ(Caption("Paste1"), QStringLiteral("&Paste Object"));
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(p->Objects.size(), 1u) << "Ctrl+V pasted nothing";
  const TSmallRect fitted = p->Objects[0]->ObjectRect;
  EXPECT_LE(fitted.Right - fitted.Left, client.width());
  EXPECT_LE(fitted.Bottom - fitted.Top, client.height());
  EXPECT_GT(fitted.Right - fitted.Left, 0);

  QApplication::clipboard()->setImage(picture);
  QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
  window_->Action("Paste1")->trigger();
  QTest::keyRelease(target, Qt::Key_Control);
  ASSERT_EQ(p->Objects.size(), 2u);
  EXPECT_EQ(p->Objects[1]->ObjectRect, (TSmallRect{20, 20, 3020, 2020}));
}

TEST_F(PlotEditCommandsTest, DeleteWithTwoTextItemsPutsThemOnTheClipboard) {
  TPlotRecord* p = MakePlot({60, 50, 300, 250});
  ShowActive();
  for (int k = 0; k < 3; ++k) {
    NewText(1, "t" + std::to_string(k), 0, 0, 0, 12, 0, 0, 0);
    p->TextItems.back()->Selected = k != 1 ? 1 : 0;
  }
  PlotsState.LastSelectedKind = 1;
  // The Delete key in the plot cuts them, with an undo copy.
  QTest::keyClick(plots_->Form()->View(), Qt::Key_Delete);
  ASSERT_EQ(p->TextItems.size(), 1u);
  EXPECT_EQ(p->TextItems[0]->Text, "t1");
  const QByteArray block = QApplication::clipboard()->mimeData()->data(PlotBlockMimeType(kPlotTextFormat));
  ASSERT_EQ(block.size(), qsizetype(4 + 2 * kPlotTextRecordSize));
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(Caption("Undo1"), window_->Action("Undo1")->text());
  EXPECT_TRUE(window_->Action("Undo1")->isEnabled());
  window_->Action("Undo1")->trigger();
  EXPECT_EQ(p->TextItems.size(), 3u);
}

TEST_F(PlotEditCommandsTest, CtrlAndShiftInThePlotStartTheReadoutAndTheReleaseEndsIt) {
  TPlotRecord* p = MakePlot({60, 50, 300, 250});
  p->Axes.FirstCurve->CurveKind = 1;
  p->Axes.FirstCurve->XStyle = p->Axes.FirstCurve->YStyle = 1;
  ShowActive();
  TPlotForm* form = plots_->Form();
  const QString caption = form->windowTitle();
  QWidget* viewport = form->View()->viewport();
  QTest::keyPress(form->View(), Qt::Key_Control, Qt::ControlModifier);
  QTest::keyPress(form->View(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  // The middle of the frame reads half of each 0..10 range.
  const QPoint middle(180, 150);
  QMouseEvent move(QEvent::MouseMove, middle, viewport->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                   Qt::ShiftModifier | Qt::ControlModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("X=5"))) << form->windowTitle().toStdString();
  QTest::keyRelease(form->View(), Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_EQ(form->windowTitle(), caption);
  QTest::keyRelease(form->View(), Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(form->windowTitle(), caption);
}

TEST_F(PlotEditCommandsTest, PrintDialogOffersThePlotsAndPrintsThemFitted) {
  MakePlot({50, 40, 3050, 340});  // much wider than a page at 8/7
  MakePlot({100, 40, 300, 240});  // small
  ShowActive();
  std::unique_ptr<PrintDialogWindows> windows = MakeShellPrintWindows(*window_);
  EXPECT_EQ(windows->SetupInput().Windows[kPrintPlots].ShownItem, 0);
  TPrintFlags flags = windows->ReadFlags();
  ASSERT_EQ(flags.Plots.size(), 2u);
  flags.Plots = {false, true};
  windows->WriteFlags(flags);
  EXPECT_TRUE(PlotsState.PlotList[1]->PrintSelected);
  EXPECT_FALSE(PlotsState.PlotList[0]->PrintSelected);

  struct Devices : PrintDevices {
    PrintSurface* Printer() override { return &printer; }
    PrintSurface* Preview() override { return nullptr; }
    RecordingPrintSurface printer;
  };
  // The frame's top edge: the longest horizontal stroke of the job.
  const auto frameWidth = [](const RecordingPrintSurface& s) {
    int32_t widest = 0;
    for (const auto& l : s.Lines)
      if (l.Y1 == l.Y2) widest = std::max(widest, std::abs(l.X2 - l.X1));
    return widest;
  };
  struct Case {
    int32_t plot;
    int32_t screenWidth;
    bool fitted;
  };
  for (const Case c : {Case{0, 3000, true}, Case{1, 200, false}}) {
    Devices devices;
    SetPrintDevices(&devices);
    OutputState.PrintPageState = 0;
    OutputState.Printing = true;
    ASSERT_TRUE(BeginPrintJob("PLOT.VOQ", 1));
    const double printable =
        OutputState.PrintState.PageWidth - OutputState.PrintRightMargin - 2.0 * OutputState.PrintLeftMargin;
    windows->PrintPlot(c.plot);
    EndPrintJob();
    OutputState.Printing = false;
    SetPrintDevices(nullptr);
    // Wide: 95 % of the printable width; small: 8/7 of the screen size at
    // the printer's 300 dots per inch (3.5714 dots a pixel).
    const double expected = c.fitted ? printable * 0.95 : c.screenWidth * 300.0 * 8 / 7 / 96;
    EXPECT_NEAR(frameWidth(devices.printer), expected, 2.0) << c.plot;
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 1) << "the shown plot is shown again";
  }
  EXPECT_EQ(PlotsState.PlotDrawScale, 1);
}

}  // namespace
}  // namespace voq
