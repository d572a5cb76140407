// The curve-fit dialogs on screen with the real platform: the equation box
// in red after a fit and in blue as a template, the order spinner, the
// clipboard copies, "Guess values" with its message box, and Plots > Curve
// Fit in the program fitting a quadratic to noisy points of a plot, with
// pictures of the dialog and the Plot window.
#include "plotcalc/qt/curve_fit_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/document_settings.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/canvas.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/curve_fit_guess_dlg.h"
#include "plotcalc/qt/curve_fit_stats_dlg.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "session/document_reset.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/plot_windows_fixture.h"
#include "shell/qt_app.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Pixels of a picture that are clearly red, or clearly blue.
int CountColour(const QImage& image, bool red, const QRect& area = QRect()) {
  const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int main = red ? c.red() : c.blue();
      const int other = red ? std::max(c.green(), c.blue()) : std::max(c.red(), c.green());
      if (main > 180 && other < 110) ++n;
    }
  }
  return n;
}

TPlotRecord* MakePlot(const std::vector<Extended>& xs, const std::vector<Extended>& ys) {
  TPlotRecord* r = CreateMPRPtr();
  r->Axes.FrameRect = {60, 40, 564, 376};
  r->FrameLeft = 60;
  r->FrameTop = 40;
  r->FrameRight = 564;
  r->FrameBottom = 376;
  auto* c = new TPlotLineRecord;
  c->TableKind = 2;  // a Lookup-table curve: the names come from the curve
  c->XName = "X";
  c->YName = "Y";
  c->XValues = xs;
  c->YValues = ys;
  c->NPoints = int16_t(xs.size());
  c->XMin = 0;
  c->XMax = 6;
  c->YMin = 0;
  c->YMax = 14;
  c->XIntervals = 6;
  c->YIntervals = 7;
  c->XStyle = 1;
  c->YStyle = 1;
  c->SymbolSize = 6;
  c->SymbolStep = 1;
  c->FirstRow = 1;
  c->LastRow = int16_t(xs.size());
  c->LineType = 0;
  c->Symbol = 1;
  c->Color = 0;
  c->CurveNumber = 1;
  r->Axes.FirstCurve = c;
  return r;
}

class CurveFitDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    SetCurveFitDefaults();
    EnsureMainProgramUnit();
  }
  void TearDown() override {
    ResetPlotsState();
    SetCurveFitDefaults();
  }
  void ShowLine() {
    MakePlot({0, 1, 2, 3}, {1, 3, 5, 7});  // y = 1 + 2x
    ShowPlot(int32_t(PlotsState.PlotList.size()));
  }
  std::string Clipboard() {
    std::string text;
    platform_.GetClipboardText(text);
    return text;
  }
  QImage Shown(QWidget* w, const std::string& png) {
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 5000));
    QTest::qWait(20);
    const QImage image = w->grab().toImage();
    testing::SaveTestPicture(image, png);
    return image;
  }

  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

// Order 1 on y = 1 + 2x: the fitted equation in red, Plot copies it with
// "*" and adds the curve; the Stats button waits for a fit.
TEST_F(CurveFitDlgTest, StraightLineInRedAndCopiedWithStars) {
  ShowLine();
  TCurveFitDlg d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Curve Fit Plotted Data"));
  EXPECT_EQ(d.ListBox()->count(), 1);
  EXPECT_TRUE(d.FormButton(201)->isChecked());
  EXPECT_EQ(d.XName()->text(), QStringLiteral("X"));
  EXPECT_FALSE(d.StatsBtn()->isEnabled());
  EXPECT_FALSE(d.RetryBtn()->isVisible());
  QImage before = Shown(&d, "curve_fit_template.png");
  const QRect box = d.PaintEqn()->geometry().translated(d.PaintEqn()->parentWidget()->pos());
  EXPECT_GT(CountColour(before, false, box), 20) << "the template is blue";
  EXPECT_EQ(CountColour(before, true, box), 0);

  QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(d.OKBtn()->text(), QStringLiteral("Plot"));
  EXPECT_TRUE(d.StatsBtn()->isEnabled());
  EXPECT_EQ(d.Model().Fit.EquationDisplay, "Y=1 + 2\xB7X");
  const QImage fitted = Shown(&d, "curve_fit_line.png");
  EXPECT_GT(CountColour(fitted, true, box), 20) << "the fitted equation is red";

  QTest::mouseClick(d.CopyBox(), Qt::LeftButton);
  ASSERT_TRUE(d.CopyBox()->isChecked());
  QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(Clipboard(), "Y=1 + 2*X");
  ASSERT_NE(PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next, nullptr);
}

// The spinner wraps 6 -> 0 and 0 -> 6 and the order box shows it.
TEST_F(CurveFitDlgTest, SpinnerWrapsBothWays) {
  ShowLine();
  SessionState.CurveFitSettings.PolyOrder = 6;
  TCurveFitDlg d;
  Shown(&d, "curve_fit_spinner.png");
  QTest::mouseClick(d.SpinUpBtn(), Qt::LeftButton);
  EXPECT_EQ(d.Model().SpinnerOrder, 0);
  const QImage zero = d.PaintDIG()->grab().toImage();
  QTest::mouseClick(d.SpinDownBtn(), Qt::LeftButton);
  EXPECT_EQ(d.Model().SpinnerOrder, 6);
  const QImage six = d.PaintDIG()->grab().toImage();
  EXPECT_NE(zero, six) << "the order box is repainted";
  EXPECT_EQ(zero.pixelColor(zero.width() - 3, zero.height() - 3), QColor(Qt::white));
  EXPECT_EQ(zero.pixelColor(0, 0), QColor(Qt::black)) << "framed in black";
}

// Exponential before any fit: Y=a0·exp(a1·X) with the coefficient digits
// as blue subscripts, placed where the renderer puts them.
TEST_F(CurveFitDlgTest, ExponentialTemplateHasBlueSubscriptDigits) {
  ShowLine();
  TCurveFitDlg d;
  Shown(&d, "curve_fit_expo_before.png");
  QTest::mouseClick(d.FormButton(202), Qt::LeftButton);
  ASSERT_EQ(d.Model().Fit.FitType, 2);
  const QImage image = d.PaintEqn()->grab().toImage();
  testing::SaveTestPicture(image, "curve_fit_expo_template.png");
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  const auto width = [&](char c, int32_t size) {
    QFont f = font;
    f.setPointSize(size);
    return int32_t(QFontMetrics(f).horizontalAdvance(QChar(c == '\xB7' ? QChar(0xB7) : QChar::fromLatin1(c))));
  };
  font.setPointSize(10);
  const int32_t h = QFontMetrics(font).height();
  const auto glyphs = LayoutEquationText("Y=a\\d0\\\xB7" "exp(a\\d1\\\xB7X)", 0, image.width(), 0, h, width);
  int digits = 0;
  for (const TEquationGlyph& g : glyphs) {
    if (g.Char != '0' && g.Char != '1') continue;
    ++digits;
    EXPECT_EQ(g.PointSize, 8);
    QFont f = font;
    f.setPointSize(8);
    const QRect cell(g.X, g.Y, width(g.Char, 8), QFontMetrics(f).height());
    EXPECT_GT(CountColour(image, false, cell), 3) << "subscript " << g.Char;
    EXPECT_EQ(CountColour(image, true, cell), 0);
  }
  EXPECT_EQ(digits, 2);
}

// The user form: the memo replaces the equation box; Enter in it does not
// break the line.
TEST_F(CurveFitDlgTest, UserEquationMemo) {
  ShowLine();
  TCurveFitDlg d;
  Shown(&d, "curve_fit_user_before.png");
  QTest::mouseClick(d.FormButton(205), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.UserEqn()->isVisible(); }, 5000));
  EXPECT_FALSE(d.PaintEqn()->isVisible());
  EXPECT_TRUE(d.UserEqn()->toPlainText().startsWith(QStringLiteral("Enter your equation here in the form Y = f(X).")));
  d.UserEqn()->setPlainText(QStringLiteral("Y = a0 + a1*X"));
  d.UserEqn()->moveCursor(QTextCursor::End);
  // Enter presses Fit: the equation compiles and "Guess values" comes up
  // (cancelled here).
  bool guessed = false;
  testing::ActOnNextDialog("TcfGuessDlg", [&](QDialog* g) {
    guessed = true;
    g->reject();
  });
  QTest::keyClick(d.UserEqn(), Qt::Key_Return);
  EXPECT_TRUE(guessed);
  EXPECT_EQ(d.UserEqn()->toPlainText(), QStringLiteral("Y = a0 + a1*X"));
  EXPECT_TRUE(d.RetryBtn()->isVisible());
  EXPECT_EQ(d.OKBtn()->text(), QStringLiteral("Fit"));
  Shown(&d, "curve_fit_user.png");
}

// "Guess values" with ten coefficient rows; a guess outside its limits
// brings message 595 in a real message box and keeps the dialog open on
// that cell.
TEST_F(CurveFitDlgTest, GuessValuesRefusesAGuessOutsideItsLimits) {
  ShowLine();
  TCurveFitModel fit;
  fit.GetSelectedPlotPtr(0);
  fit.XNameText = "X";
  fit.UserEqnText = "Y=a0+a1*X+a2*X^2+a3*X^3+a4*X^4+a5*X^5+a6*X^6+a7*X^7+a8*X^8+a9*X^9";
  ASSERT_TRUE(fit.CheckUserEqn());
  TcfGuessDlg g(fit);
  EXPECT_EQ(g.Grid()->rowCount(), 11);
  EXPECT_EQ(g.Grid()->item(10, 0)->text(), QStringLiteral("    a9"));
  EXPECT_FALSE(g.Grid()->item(10, 1)->text().trimmed().isEmpty());
  const QImage image = Shown(&g, "curve_fit_guess.png");
  EXPECT_NE(image.pixelColor(g.Grid()->geometry().center()), QColor(Qt::black));
  g.Grid()->item(3, 1)->setText(QStringLiteral("50"));
  g.Grid()->item(3, 2)->setText(QStringLiteral("0"));
  g.Grid()->item(3, 3)->setText(QStringLiteral("10"));
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(g.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(text, "The guess value for a2 (50) is not within the specified lower (0) and upper (10) limits.");
  EXPECT_NE(g.result(), QDialog::Accepted);
  EXPECT_EQ(g.Grid()->currentRow(), 3);
  EXPECT_EQ(g.Grid()->currentColumn(), 1);
  g.Grid()->item(3, 1)->setText(QStringLiteral("5"));
  g.MaxIt()->setText(QStringLiteral("1"));
  QTest::mouseClick(g.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(g.MaxIt()->hasFocus() || g.focusWidget() == g.MaxIt()) << "at least two iterations";
  g.MaxIt()->setText(QStringLiteral("40"));
  QTest::mouseClick(g.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(g.result(), QDialog::Accepted);
  EXPECT_EQ(SessionState.CurveFitSettings.MaxIterations, 40);
}

// y = 2 exp(x) at x = 0..4 fitted by Y = a0*exp(a1*X) from a1 = 3 with two
// iterations allowed: the fit cannot converge, says so in a real message
// box, and the dialog stays in Fit mode with the template in blue, no
// Plot and no Stats.
TEST_F(CurveFitDlgTest, FitThatDoesNotConvergeStaysInFitMode) {
  MakePlot({0, 1, 2, 3, 4}, {2, 5.4365636569L, 14.7781121979L, 40.1710738464L, 109.196300066L});
  ShowPlot(int32_t(PlotsState.PlotList.size()));
  TCurveFitDlg d;
  Shown(&d, "curve_fit_before_limit.png");
  QTest::mouseClick(d.FormButton(205), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.UserEqn()->isVisible(); }, 5000));
  d.UserEqn()->setPlainText(QStringLiteral("Y = a0*exp(a1*X)"));
  std::string text;
  bool guessed = false;
  testing::ActOnNextDialog("TcfGuessDlg", [&](QDialog* dialog) {
    guessed = true;
    auto* g = static_cast<TcfGuessDlg*>(dialog);
    g->Grid()->item(2, 1)->setText(QStringLiteral("3"));
    g->MaxIt()->setText(QStringLiteral("2"));
    testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
    QTest::mouseClick(g->OKBtn(), Qt::LeftButton);
  });
  QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
  ASSERT_TRUE(guessed);
  EXPECT_EQ(text, "Maximum number of iterations exceeded.");
  EXPECT_EQ(d.OKBtn()->text(), QStringLiteral("Fit"));
  EXPECT_FALSE(d.StatsBtn()->isEnabled());
  EXPECT_FALSE(d.Model().ShowResult);
  const QImage image = Shown(&d, "curve_fit_not_converged.png");
  const QRect box = d.PaintEqn()->geometry().translated(d.PaintEqn()->parentWidget()->pos());
  EXPECT_EQ(CountColour(image, true, box), 0) << "no fitted equation in red";
}

// "Curve Fit Statistics" after a parabola through (0,1), (1,2), (2,5),
// (3,10) (y = 1 + x^2 exactly): R^2 100 %; dragging over three value cells
// checks "Copy to Clipboard" and OK copies three lines joined by carriage
// returns.
TEST_F(CurveFitDlgTest, StatisticsCopyThreeValueCells) {
  MakePlot({0, 1, 2, 3}, {1, 2, 5, 10});
  ShowPlot(int32_t(PlotsState.PlotList.size()));
  TCurveFitModel fit;
  fit.GetSelectedPlotPtr(0);
  fit.XNameText = "X";
  fit.CheckedFormTag = 201;
  fit.SpinnerOrder = 2;
  fit.doCurveFit();
  ASSERT_TRUE(fit.HaveStatistics);
  TCFStatsDlg s(fit);
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Curve Fit Statistics"));
  EXPECT_EQ(s.R2()->text(), QStringLiteral("R^2 = 100.00%"));
  EXPECT_EQ(s.NoPts()->text(), QStringLiteral("No. points = 4"));
  EXPECT_EQ(s.Grid()->rowCount(), 11);
  Shown(&s, "curve_fit_stats.png");
  EXPECT_FALSE(s.Clipbox()->isChecked());
  s.Grid()->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 1), true);
  QTest::mouseRelease(s.Grid()->viewport(), Qt::LeftButton, {},
                      s.Grid()->visualItemRect(s.Grid()->item(3, 1)).center());
  EXPECT_TRUE(s.Clipbox()->isChecked());
  const QImage selected = Shown(&s, "curve_fit_stats_selected.png");
  QTest::mouseClick(s.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(s.result(), QDialog::Accepted);
  const std::string clip = Clipboard();
  EXPECT_EQ(std::count(clip.begin(), clip.end(), '\r'), 2) << clip;
  EXPECT_EQ(clip.find('\t'), std::string::npos);
  EXPECT_EQ(clip.substr(0, 16), "  1.000000E+00\r ");
}

// --- Plots > Curve Fit in the program ------------------------------------------------

// y = 1 + x/2 + x^2/4 plus noise at x = 0..6. The least-squares quadratic,
// from the exact rational solution of the normal equations (Python
// fractions): a0 = 839/840, a1 = 143/280, a2 = 26/105.
const std::vector<Extended> kNoisyX = {0, 1, 2, 3, 4, 5, 6};
const std::vector<Extended> kNoisyY = {1.1L, 1.55L, 3.05L, 4.9L, 6.9L, 9.8L, 12.95L};
constexpr double kA0 = 839.0 / 840, kA1 = 143.0 / 280, kA2 = 26.0 / 105;

class CurveFitMenuTest : public testing::PlotWindowsTest {
 protected:
  CurveFitMenuTest() : PlotWindowsTest("voq_curvefit", {1000, 700}) {}
  void SetUp() override {
    PlotWindowsTest::SetUp();
    ResetPlotsState();
    SetCurveFitDefaults();
    MakePlot(kNoisyX, kNoisyY);
    PlotsState.CurrentPlotNumber = 1;
    plots_->ShowPlotWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  }
  void TearDown() override {
    PlotWindowsTest::TearDown();
    SetCurveFitDefaults();
  }
};

TEST_F(CurveFitMenuTest, QuadraticThroughNoisyPointsOnThePlot) {
  QAction* command = window_->Action("CurveFit1");
  ASSERT_NE(command, nullptr);
  bool seen = false;
  int redInBox = 0;
  testing::ActOnNextDialog("TCurveFitDlg", [&](QDialog* dialog) {
    seen = true;
    auto* d = static_cast<TCurveFitDlg*>(dialog);
    QTest::mouseClick(d->SpinUpBtn(), Qt::LeftButton);  // order 1 -> 2
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
    EXPECT_EQ(d->OKBtn()->text(), QStringLiteral("Plot"));
    EXPECT_NEAR(double(d->Model().Fit.Coefficients[0]), kA0, 1e-12);
    EXPECT_NEAR(double(d->Model().Fit.Coefficients[1]), kA1, 1e-12);
    EXPECT_NEAR(double(d->Model().Fit.Coefficients[2]), kA2, 1e-12);
    QTest::qWait(20);
    const QImage image = d->grab().toImage();
    testing::SaveTestPicture(image, "curve_fit_dialog_plot_mode.png");
    const QRect box = d->PaintEqn()->geometry().translated(d->PaintEqn()->parentWidget()->pos());
    redInBox = CountColour(image, true, box);
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
    if (d->isVisible()) d->reject();  // never left open by a failed step
  });
  command->trigger();
  ASSERT_TRUE(seen);
  EXPECT_GT(redInBox, 30) << "the fitted equation in red";
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // The fitted curve: 31 red points from x = 0 to 6 on the polynomial.
  const TPlotLineRecord* fitted = PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next;
  ASSERT_NE(fitted, nullptr);
  ASSERT_EQ(fitted->NPoints, 31);
  EXPECT_EQ(fitted->Color, 2);
  EXPECT_EQ(fitted->TableKind, 2 - 1000);
  // Its equation on the plot, tied to the curve.
  const TPlotRecord* plot = PlotsState.PlotWorkingCopy.Record();
  ASSERT_NE(plot, nullptr);
  bool equation = false;
  for (const auto& t : plot->TextItems) equation |= t->LegendCurve == 2 && t->Text.rfind("Y=", 0) == 0;
  EXPECT_TRUE(equation);

  // Drawn: the red polyline's corners are the mapped points of the
  // polynomial, p = o + round(d (v - min) / (max - min)) on the curve's
  // scales.
  RecordingCanvas canvas;
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes);
  painter.Frame = TPlotFrame{PlotsState.PlotWorkingCopy.FrameLeft, PlotsState.PlotWorkingCopy.FrameTop,
                             PlotsState.PlotWorkingCopy.FrameRight, PlotsState.PlotWorkingCopy.FrameBottom};
  DisplayPlotWithCurves(painter);
  const TPlotFrame f = painter.Frame;
  std::vector<std::pair<int, int>> corners;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation != TCanvasOperation::kLine || op.Colour != kRgbRed) continue;
    if (corners.empty()) corners.push_back({op.X, op.Y});
    corners.push_back({op.X2, op.Y2});
  }
  ASSERT_EQ(corners.size(), 31u);
  for (int i = 0; i < 31; ++i) {
    const double x = 6.0 * i / 30;
    const double y = kA0 + kA1 * x + kA2 * x * x;
    const int px = f.Left + int(std::lround((f.Right - f.Left) * (x - double(fitted->XMin)) /
                                            double(fitted->XMax - fitted->XMin)));
    const int py = f.Bottom + int(std::lround(-(f.Bottom - f.Top) * (y - double(fitted->YMin)) /
                                              double(fitted->YMax - fitted->YMin)));
    EXPECT_NEAR(corners[size_t(i)].first, px, 1) << i;
    EXPECT_NEAR(corners[size_t(i)].second, py, 1) << i;
  }

  // The Plot window in front with the curve and its equation.
  ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  // Room for the whole 504 x 336 frame.
  plots_->Form()->resize(720, 520);
  ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->width() >= 640; }, 5000));
  QTest::qWait(50);
  const QImage shown = plots_->Form()->grab().toImage();
  testing::SaveTestPicture(shown, "curve_fit_plot_window.png");
  EXPECT_GT(CountColour(shown, true), 200) << "the red curve and equation";
}

// Too few points for the order: the warning in a real message box, and no
// fit.
TEST_F(CurveFitMenuTest, TooFewPointsWarnsInAMessageBox) {
  SessionState.CurveFitSettings.PolyOrder = 6;
  PlotsState.PlotWorkingCopy.Axes.FirstCurve->NPoints = 6;
  std::string text;
  bool fitMode = false;
  testing::ActOnNextDialog("TCurveFitDlg", [&](QDialog* dialog) {
    auto* d = static_cast<TCurveFitDlg*>(dialog);
    testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
    fitMode = d->OKBtn()->text() == QStringLiteral("Fit");
    QTest::mouseClick(d->CancelBtn(), Qt::LeftButton);
  });
  window_->Action("CurveFit1")->trigger();
  EXPECT_EQ(text, "A mininum of 7 data points are required.");
  EXPECT_TRUE(fitMode);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next, nullptr);
}

// With the Plot window closed the command shows it on the current plot
// first: the dialog lists that plot's curves.
TEST_F(CurveFitMenuTest, ClosedPlotWindowIsShownForTheFit) {
  ClosePlotWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !plots_->Form()->isVisible(); }, 5000));
  int curves = -1;
  bool windowShown = false;
  testing::ActOnNextDialog("TCurveFitDlg", [&](QDialog* dialog) {
    auto* d = static_cast<TCurveFitDlg*>(dialog);
    curves = d->ListBox()->count();
    windowShown = plots_->Form()->isVisible();
    QTest::mouseClick(d->CancelBtn(), Qt::LeftButton);
  });
  window_->Action("CurveFit1")->trigger();
  EXPECT_EQ(curves, 1);
  EXPECT_TRUE(windowShown);
}

}  // namespace
}  // namespace voq
