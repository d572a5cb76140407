// The Modify Plot dialog on the offscreen platform: its picture with three
// curves (kept as a PNG), the symbol list's drawn samples, a refused width
// under the real platform, and Cancel.
#include "plots/qt/mod_plot_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "../../shell/qt_app.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class ModPlotDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt widgets cannot be created before the application object exists.
    testing::EnsureApplication();
    ResetPlotsState();
    TPlotRecord* r = CreateMPRPtr();
    ASSERT_NE(r, nullptr);
    r->Axes.PixelsPerInchX = r->Axes.PixelsPerInchY = 96;
    r->Axes.FrameRect = {100, 50, 604, 386};
    r->FrameLeft = 100;
    r->FrameTop = 50;
    r->FrameRight = 604;
    r->FrameBottom = 386;
    r->PlotName = "Rankine cycle";
    const char* names[] = {"T", "P", "h"};
    // Points at the link to fill next: first the head of the chain, then each curve's Next. The
    // curves thus keep the order T, P, h, with no special case for the first.
    TPlotLineRecord** at = &r->Axes.FirstCurve;
    for (int k = 0; k < 3; ++k) {
      auto* c = new TPlotLineRecord;
      // The third curve gets 1 - 1000 = -999, and the dialog's list shows it as "Poly fit of h".
      // The second one's YAxis of 2 appears there as "(Y2)".
      c->TableKind = int16_t(k == 2 ? 1 - 1000 : 1);
      c->XName = "s";
      c->YName = names[k];
      c->YAxis = int16_t(k == 1 ? 2 : 1);
      c->XValues = {1, 2, 3, 4};
      c->YValues = {1, 4, 9, 16};
      c->NPoints = 4;
      c->LineType = 1;
      c->Symbol = int16_t(k + 1);
      c->SymbolSize = 8;
      c->Color = int16_t(k);
      *at = c;
      at = &c->Next;
    }
    ShowPlot(1);
  }
  void TearDown() override { ResetPlotsState(); }
};

TEST_F(ModPlotDlgTest, PictureShowsTheThreeCurvesAndDrawnSymbols) {
  TModPlotModel model;
  // The model has to be opened before the dialog is built on it, as the dialog takes its curves
  // and sizes from there.
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Plot 1: Rankine cycle"));
  QListWidget* list = dialog.PlotListBox();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("1.  T vs s"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("2.  P (Y2) vs s"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("3.  Poly fit of h vs s"));
  EXPECT_TRUE(list->item(2)->isSelected());
  EXPECT_EQ(dialog.WidthE()->text(), QStringLiteral("6.00"));

  // The symbol list: item 0 reads "None", the others are drawn samples.
  QComboBox* symbols = dialog.SymbolBox();
  // "None" plus 21 samples. The loop below takes the first, the last and a few between, and counts
  // dark pixels, so an empty icon fails.
  ASSERT_EQ(symbols->count(), 22);
  EXPECT_EQ(symbols->itemText(0), QStringLiteral("None"));
  for (int k : {1, 5, 15, 16, 21}) {
    const QImage icon = symbols->itemIcon(k).pixmap(symbols->iconSize()).toImage();
    int dark = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x)
        if (qGray(icon.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 3) << "symbol " << k << " is drawn";
  }

  QImage picture;
  // The grab is repeated for up to 5 seconds until it gives a picture wider than 300 pixels, so a
  // dialog that has not reached its size yet does not fail the test.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        picture = dialog.grab().toImage();
        return !picture.isNull() && picture.width() > 300;
      },
      5000));
  testing::SaveTestPicture(picture, "modify_plot_dialog.png");
  // The curve list's area holds dark text pixels.
  const QRect listArea(list->mapTo(&dialog, QPoint(0, 0)), list->size());
  int dark = 0;
  for (int y = listArea.top(); y < listArea.bottom(); ++y)
    for (int x = listArea.left(); x < listArea.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50);
  dialog.CancelBtnClick();
}

TEST_F(ModPlotDlgTest, SymbolChoiceControlsSizeAndLine) {
  TModPlotModel model;
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  // Setting the index from code emits the box's change signal as a user's choice would, and that
  // is what sets the line box to 0.
  dialog.SymbolBox()->setCurrentIndex(17);  // a bar fill has no line
  EXPECT_EQ(dialog.LineBox()->currentIndex(), 0);
  dialog.CancelBtnClick();
}

class ModPlotDlgRealPlatformTest : public ModPlotDlgTest {
 protected:
  QtPlatform platform_;
  // Declared after platform_ so that it is constructed later and destroyed first, never outliving
  // the platform it refers to. As members, both are in place before SetUp and until after
  // TearDown.
  ScopedPlatform scoped_{platform_};
};

TEST_F(ModPlotDlgRealPlatformTest, RefusedWidthKeepsTheDialogOpenAndCancelRestores) {
  TModPlotModel model;
  ASSERT_TRUE(model.Open(true));
  TModPlot dialog(model, nullptr);
  // Starts at a value that is neither Accepted (1) nor Rejected (0), so the check cannot pass by
  // accident.
  int result = -1;
  // The actions must be registered before exec(), which blocks in its own event loop until the
  // dialog closes. They run inside that loop, and the Cancel click at their end is what lets
  // exec() return.
  testing::ActOnNextDialog("TModPlot", [&](QDialog* d) {
    auto* m = static_cast<TModPlot*>(d);
    m->WidthE()->setText(QStringLiteral("0.5"));
    QTest::mouseClick(m->OKBtn(), Qt::LeftButton);
    EXPECT_TRUE(m->isVisible()) << "a refused width keeps the dialog open";
    // The dialog's own focus widget: whether the window is the active one
    // (and so hasFocus()) depends on the load of the machine.
    EXPECT_EQ(m->focusWidget(), m->WidthE());
    EXPECT_EQ(m->WidthE()->selectedText(), QStringLiteral("0.5"));
    // Delete the focused last curve, then think better of it.
    QTest::mouseClick(m->DeleteBtn(), Qt::LeftButton);
    EXPECT_EQ(m->PlotListBox()->count(), 2);
    QTest::mouseClick(m->CancelBtn(), Qt::LeftButton);
  });
  result = dialog.exec();
  EXPECT_EQ(result, QDialog::Rejected);
  int curves = 0;
  // Counts the chain in the working copy, not the list box: the box was down to 2 after the
  // deletion, while the plot must have its 3 curves again.
  for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next) ++curves;
  EXPECT_EQ(curves, 3);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 604);
}

}  // namespace
}  // namespace voq
