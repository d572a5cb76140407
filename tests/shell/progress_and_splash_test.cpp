#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <ctime>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/about_box.h"
#include "shell/progress_view.h"
#include "solver/progress.h"
#include "qt_app.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

TEST(ProgressWindow, FiguresAbortAndContinue) {
  testing::EnsureApplication();
  TProgressView view;
  SetProgressView(&view);
  {
    TProgressDlg dialog;
    SolverState.ProgressDlg = &dialog;
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.Abort->isVisible());
    EXPECT_FALSE(view.Continue->isVisible());
    TProgressFigures f;
    f.Caption = "Calculation progress in Run 3";
    f.Block = "2   ";
    f.Iteration = "14";
    f.Residual = "1.2345E-07 ";
    f.VariableChange = "3.0000E-04 ";
    f.Seconds = "1.5 sec";
    view.Present(f);
    view.adjustSize();
    const QImage image = view.grab().toImage();
    testing::SaveTestPicture(image, "progress_window.png");
    // The figures are drawn: dark text pixels, and blue ones for the block.
    int dark = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.lightness() < 80) ++dark;
        if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
      }
    }
    EXPECT_GT(dark, 200);
    EXPECT_GT(blue, 20);
    EXPECT_EQ(view.windowTitle().toStdString(), "Calculation progress in Run 3");
    EXPECT_EQ(view.LabelRight->text().toStdString(), "14");
    EXPECT_EQ(view.seconds->text().toStdString(), "1.5 sec");
    CoreState.AbortRequested = false;
    QTest::mouseClick(view.Abort, Qt::LeftButton);
    EXPECT_TRUE(CoreState.AbortRequested);
    CoreState.AbortRequested = false;

    view.PresentFinal(f, "5 equations in 2 blocks");
    EXPECT_TRUE(view.Continue->isVisible());
    EXPECT_FALSE(view.Abort->isVisible());
    EXPECT_EQ(view.Summary->text().toStdString(), "5 equations in 2 blocks");
    QTest::mouseClick(view.Continue, Qt::LeftButton);
    EXPECT_EQ(dialog.ContinueClicked, 1);
    SolverState.ProgressDlg = nullptr;
  }
  EXPECT_FALSE(view.isVisible());
  RestoreInstalledHost();
}

// The final display takes the keyboard from the window that had it, so
// Enter answers Continue.
TEST(ProgressWindow, TheFinalDisplayTakesTheKeyboard) {
  testing::EnsureApplication();
  QWidget main;
  main.resize(300, 200);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  TProgressView view;
  SetProgressView(&view);
  {
    TProgressDlg dialog;
    SolverState.ProgressDlg = &dialog;
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    view.PresentFinal(TProgressFigures{}, "2 equations in 1 block");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(QApplication::focusWidget(), view.Continue);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.ContinueClicked, 1);
    SolverState.ProgressDlg = nullptr;
  }
  RestoreInstalledHost();
}

// The final display waits up to ten seconds for Continue when a person
// solved; a data-exchange command's client waits for its answer, a macro
// played from the Macro window for its next line, and a solve started from
// the Diagram window for its results instead, so the wait is skipped (the
// window shown all the same).
TEST(ProgressWindow, TheFinalWaitIsSkippedForADataExchangeCommandAMacroOrTheDiagram) {
  testing::EnsureApplication();
  // The real clock, which the wait measures its ten seconds by.
  QtPlatform platform;
  ScopedPlatform scoped(platform);
  TProgressView view;
  SetProgressView(&view);
  const struct {
    const char* What;
    bool* Flag;
  } cases[] = {
      {"a data-exchange command", &CoreState.DdeCommandActive},
      {"a macro from the Macro window", &CoreState.MacroPlayingFromWindow},
      {"a solve from the Diagram window", &CoreState.SolveFromDiagram},
  };
  {
    TProgressDlg dialog;
    SolverState.ProgressDlg = &dialog;
    ASSERT_TRUE(view.isVisible());
    QElapsedTimer clock;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      *c.Flag = true;
      clock.start();
      dialog.WaitEvent();
      EXPECT_LT(clock.elapsed(), 2000);
      *c.Flag = false;
    }
    // A person's solve still waits for Continue.
    QTimer::singleShot(300, &view, [&] { QTest::mouseClick(view.Continue, Qt::LeftButton); });
    clock.restart();
    dialog.WaitEvent();
    EXPECT_EQ(dialog.ContinueClicked, 1);
    EXPECT_GE(clock.elapsed(), 250);
    SolverState.ProgressDlg = nullptr;
  }
  RestoreInstalledHost();
}

// The grid of integration variables appears below the figures when the
// figures carry one, one row per variable with its name and value, and goes
// away again for a solve without integrals.
TEST(ProgressWindow, GridOfIntegrationVariables) {
  testing::EnsureApplication();
  TProgressView view;
  SetProgressView(&view);
  {
    TProgressDlg dialog;
    EXPECT_FALSE(view.Grid->isVisible());
    view.adjustSize();
    const int heightWithoutGrid = view.height();
    TProgressFigures f;
    f.Block = "1   ";
    f.Iteration = "3";
    f.Seconds = "2.5 sec";
    f.GridLabel1 = "Integration Variable";
    f.GridLabel2 = "Value";
    f.Grid = {{"time", "0.25"}, {"x", "1500"}};
    view.Present(f);
    view.adjustSize();
    ASSERT_TRUE(view.Grid->isVisible());
    EXPECT_TRUE(view.GridLabel1->isVisible());
    EXPECT_EQ(view.GridLabel1->text().toStdString(), "Integration Variable");
    EXPECT_EQ(view.GridLabel2->text().toStdString(), "Value");
    ASSERT_EQ(view.Grid->rowCount(), 2);
    ASSERT_EQ(view.Grid->columnCount(), 2);
    EXPECT_EQ(view.Grid->item(0, 0)->text().toStdString(), "time");
    EXPECT_EQ(view.Grid->item(0, 1)->text().toStdString(), "0.25");
    EXPECT_EQ(view.Grid->item(1, 0)->text().toStdString(), "x");
    EXPECT_EQ(view.Grid->item(1, 1)->text().toStdString(), "1500");
    EXPECT_TRUE(view.Grid->item(1, 1)->font().bold());
    // The window grew by the grid, which shows all its rows.
    EXPECT_GT(view.height(), heightWithoutGrid + view.Grid->rowHeight(0));
    EXPECT_GE(view.Grid->height(), view.Grid->rowHeight(0) + view.Grid->rowHeight(1));

    const QImage image = view.grab().toImage();
    testing::SaveTestPicture(image, "progress_window_grid.png");
    // Text is drawn inside both columns of the grid's first row.
    const QRect grid = view.Grid->geometry();
    for (int column = 0; column < 2; ++column) {
      const QRect cell = view.Grid->visualItemRect(view.Grid->item(0, column)).translated(grid.topLeft());
      int dark = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
          if (image.pixelColor(x, y).lightness() < 80) ++dark;
        }
      }
      EXPECT_GT(dark, 10) << "column " << column;
    }

    view.Present(TProgressFigures{});
    EXPECT_FALSE(view.Grid->isVisible());
    EXPECT_FALSE(view.GridLabel1->isVisible());
    EXPECT_EQ(view.Grid->rowCount(), 0);
  }
  RestoreInstalledHost();
}

// An optimisation: the caption names it, the objective and its best value
// are green in place of the solve's figures, and the solves are counted.
TEST(ProgressWindow, OptimisationFigures) {
  testing::EnsureApplication();
  TProgressView view;
  SetProgressView(&view);
  {
    TProgressDlg dialog;
    TProgressFigures f;
    f.Caption = "Minimization of y";
    f.Seconds = ".5 sec";
    f.MinMaxVar = "y = ";
    f.MinMaxVal = "1.0000 ";
    f.FuncCalls = "17 ";
    f.GridLabel1 = "Independent Variable";
    f.GridLabel2 = "Value";
    f.Grid = {{"x", "2.000"}};
    view.Present(f);
    view.adjustSize();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.MinMaxVal->isVisible(); }, 2000));
    EXPECT_EQ(view.windowTitle().toStdString(), "Minimization of y");
    EXPECT_EQ(view.MinMaxVar->text().toStdString(), "y = ");
    EXPECT_EQ(view.FuncCalls->text().toStdString(), "Function calls = ");
    EXPECT_EQ(view.FuncCallsV->text().toStdString(), "17 ");
    EXPECT_FALSE(view.residualV->isVisible());
    EXPECT_FALSE(view.BlockV->isVisible());
    const QImage image = view.grab().toImage();
    const std::string path = testing::SaveTestPicture(image, "progress_window_min_max.png");
    // The best value is drawn in green.
    const QRect value = view.MinMaxVal->geometry();
    int green = 0;
    for (int y = value.top(); y <= value.bottom(); ++y)
      for (int x = value.left(); x <= value.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.green() > 80 && c.red() < 90 && c.blue() < 90) ++green;
      }
    EXPECT_GT(green, 5) << path;
    // A plain solve's figures come back.
    view.Present(TProgressFigures{});
    EXPECT_FALSE(view.MinMaxVal->isVisible());
    EXPECT_FALSE(view.FuncCalls->isVisible());
  }
  RestoreInstalledHost();
}

// The box names the program and its version; a distributable program's
// box shows the three lines entered for it instead.
TEST(SplashBox, ShowsTheVersionOrADistributablesOwnLines) {
  testing::EnsureApplication();
  const auto texts = [](const TAboutBox& box) {
    std::vector<std::string> shown;
    for (const QLabel* label : box.findChildren<QLabel*>())
      if (label->isVisibleTo(&box) && label != box.LoadingLabel) shown.push_back(label->text().toStdString());
    return shown;
  };
  {
    TAboutBox box;
    const std::vector<std::string> shown = texts(box);
    const auto version =
        std::find_if(shown.begin(), shown.end(), [](const std::string& t) { return t.rfind("Version ", 0) == 0; });
    ASSERT_NE(version, shown.end()) << ::testing::PrintToString(shown);
    // The one version the program names everywhere (printed page headers,
    // voq-solve --version, the LaTeX report) and writes into its files.
    EXPECT_EQ(*version, "Version 6.462");
  }
  CoreState.DistributableMode = true;
  DocumentsState.DistributableInfo.SplashLines = {"", "Boiler sizing", "Acme Thermal, 2026", "for course ME 341"};
  {
    TAboutBox box;
    box.show();
    EXPECT_EQ(texts(box), (std::vector<std::string>{"Boiler sizing", "Acme Thermal, 2026", "for course ME 341"}));
    testing::SaveTestPicture(box.grab().toImage(), "splash_box_distributable.png");
  }
  CoreState.DistributableMode = false;
  DocumentsState.DistributableInfo = {};
}

TEST(SplashBox, CtrlDoesNotEndTheWaitAnotherKeyDoes) {
  testing::EnsureApplication();
  TAboutBox box;
  box.show();
  const QImage image = box.grab().toImage();
  testing::SaveTestPicture(image, "splash_box.png");
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
  bool ctrlSent = false;
  QTimer::singleShot(20, testing::TestScope(), [&] {
    QTest::keyClick(&box, Qt::Key_Control);
    ctrlSent = true;
  });
  QTimer::singleShot(150, testing::TestScope(), [&] {
    EXPECT_TRUE(box.OKButton->isVisible());
    QTest::keyClick(&box, Qt::Key_Space);
  });
  QElapsedTimer clock;
  clock.start();
  box.WaitEvent();
  EXPECT_TRUE(ctrlSent);
  // Only the second key ended it.
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_FALSE(box.LoadingLabel->isVisible());
}

// While the box waits for its key nothing happens, and the program uses no
// processor for it: a loop that polled kept a core busy until OK (93 %).
// The process's CPU time over half a second of waiting stays far below the
// time waited (the bound is generous: a sanitizer build idles as well).
TEST(SplashBox, WaitingForAKeyUsesNoProcessorTime) {
  testing::EnsureApplication();
  TAboutBox box;
  box.show();
  QTimer::singleShot(500, testing::TestScope(), [&] { QTest::keyClick(&box, Qt::Key_Space); });
  const auto cpuSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  QElapsedTimer clock;
  clock.start();
  const double before = cpuSeconds();
  box.WaitEvent();
  const double used = cpuSeconds() - before;
  EXPECT_GE(clock.elapsed(), 490);
  EXPECT_LT(used, 0.2) << "seconds of processor time while the box waited for half a second";
  // Closed another way, the box ends its wait as well.
  QTimer::singleShot(20, testing::TestScope(), [&] { box.hide(); });
  box.show();
  box.WaitEvent();
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace voq
