// The Diagram window's buttons on the offscreen platform: a diagram with
// Calculate, Help, a show-plot button and two link buttons (kept as a PNG,
// each glyph checked for drawn pixels), placed buttons dragged in edit mode
// and clicked outside it, and the link dialog of a new link (kept as a PNG).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "glyph_pixels.h"
#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "diagram/button_editing.h"
#include "diagram/diagram_buttons.h"
#include "diagram/qt/button_glyphs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"

namespace voq {
namespace {

// What the program's DialogOpen would be told.
bool LinkDialogOpenTold = false;
// Catches what the link dialog reports about being open, so a test can read it from
// LinkDialogOpenTold. Declare one before the dialog it watches, since the report already comes
// while the dialog is being constructed. The seam is a plain function pointer, so the lambda
// cannot capture and writes to a file-level flag instead.
struct LinkDialogOpenRecorder {
  LinkDialogOpenRecorder() {
    DiagramViewState.Seams.DiagramButtonDialogOpen = [](bool open) { LinkDialogOpenTold = open; };
  }
  // Members are initialised before the constructor body runs, so this is built from the seam's
  // earlier value although it is declared below the assignment. Moving that set-up into the body
  // after the assignment would hand it the recorder's own lambda.
  testing::KeptRecord<void (*)(bool)> kept{DiagramViewState.Seams.DiagramButtonDialogOpen};
};

// Applies Calculate and Help records, adds three placed buttons straight to a TDiagramButtons on
// the form's view, and then looks for coloured pixels inside each button's rectangle in one
// picture of the whole form.
TEST(DiagramButtonsView, GlyphsAreDrawnOnEveryButton) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(520, 260);
  TDiagramButtons buttons(form.View());
  const ButtonTextWidth width = DiagramButtonTextWidth();

  TCalcButtonRecord calc;
  calc.Visible = true;
  calc.Bounds.Width = DiagramButtonCaptionWidth(calc.Caption, false);
  buttons.ApplyCalc(calc);
  THelpButtonRecord help;
  help.Visible = true;
  help.Bounds.Left = 20;
  help.Bounds.Width = DiagramButtonCaptionWidth(help.Caption, false);
  buttons.ApplyHelp(help);
  // The three placed buttons share the row at top 140, with lefts 20, 150 and 300, so that their
  // rectangles stay apart and one button's glyph is not counted for its neighbour.
  TPlotButtonRecord plot = NewShowPlotButton(0, 1, "Show plot", true, width);
  plot.Bounds.Top = 140;
  plot.Bounds.Left = 20;
  TPlotButtonRecord pump = NewLinkButton(0, kModelFileLink, "pump.voq", 2, "Pump model", width);
  pump.Bounds.Left = 150;
  pump.Bounds.Top = 140;
  TPlotButtonRecord macro = NewLinkButton(0, kMacroLink, "RUN.VMF : A", 12, "Run macro", width);
  macro.Bounds.Left = 300;
  macro.Bounds.Top = 140;
  std::vector<TPlotButton*> placed;
  for (const TPlotButtonRecord& r : {plot, pump, macro}) placed.push_back(buttons.AddPlaced(r));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // An exposed window does not yet prove that its children are shown, so the last button added is
  // waited for before the picture is taken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return placed.back()->isVisible(); }, 5000));

  const QImage picture = form.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_buttons.png");
  std::vector<QPushButton*> all = {buttons.CalcButton, buttons.HelpButton};
  all.insert(all.end(), placed.begin(), placed.end());
  for (QPushButton* b : all) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_TRUE(b->isVisible());
    // The glyph sits left of the caption, inside the button.
    const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
    EXPECT_GT(testing::ColouredPixels(picture, r), 10);
    // The caption is measured in the buttons' own font; at least 20 pixels must remain beside it,
    // or glyph and text would run into each other.
    EXPECT_GE(b->width(), QFontMetrics(DiagramButtonFont()).horizontalAdvance(b->text()) + 20);
  }
  // A caption without glyph has no coloured pixels.
  TPlotButtonRecord bare = NewLinkButton(0, kProgramLink, "x", 0, "Plain", width);
  bare.Bounds.Top = 200;
  TPlotButton* plain = buttons.AddPlaced(bare);
  ASSERT_TRUE(QTest::qWaitFor([&] { return plain->isVisible(); }, 5000));
  // This picture is of the button alone, so its own rect fits without the mapping to the form used
  // above. The zero count also shows that the button's face and text add no colour, which gives
  // the counts above their meaning.
  EXPECT_EQ(testing::ColouredPixels(plain->grab().toImage(), plain->rect()), 0);
}

// One button goes through a drag and a right click in edit mode, then through both clicks outside
// it. The counters show which callback each gesture reached.
TEST(DiagramButtonsView, EditModeDragsAndUseModeActs) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(400, 240);
  TDiagramButtons buttons(form.View());
  TPlotButton* b = buttons.AddPlaced(NewLinkButton(0, kProgramLink, "x", 3, "Go", DiagramButtonTextWidth()));
  bool edit = true;
  int acted = 0;
  int properties = 0;
  int dragged = 0;
  // The callbacks hold the locals by reference, so setting edit to false further down changes the
  // button's mode without attaching anything again.
  b->EditMode = [&] { return edit; };
  b->Action = [&](TPlotButton&) { ++acted; };
  b->Properties = [&](TPlotButton&) { ++properties; };
  b->Dragged = [&] { ++dragged; };
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  // The move is built by hand so that it names the left button as held and no button as changing.
  // sendEvent delivers it before returning, so the release that follows finds the drag under way.
  QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), b->mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b, &move);
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(25, 15));
  // From (5, 5) to (25, 15) the mouse travels 20 right and 10 down. The record ends at (30, 20),
  // so the new link button began at (10, 10).
  EXPECT_EQ(b->Record.Bounds.Left, 30);
  EXPECT_EQ(b->Record.Bounds.Top, 20);
  EXPECT_EQ(dragged, 1);
  EXPECT_EQ(acted, 0);
  QTest::mousePress(b, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseRelease(b, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(properties, 1);

  edit = false;
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(acted, 1);
  QTest::mouseClick(b, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(properties, 1);
  EXPECT_EQ(b->Record.Bounds.Left, 30);
}

// A model left at its defaults stands for a new link: the dialog proposes a caption, the external
// kind and image 2, and offers no Delete. Fields of kinds that are not chosen are disabled.
TEST(DiagramButtonsView, NewLinkDialogProposesLink) {
  testing::EnsureApplication();
  LinkDialogOpenRecorder recorder;
  TLinkDialogModel fields;
  TDiagLinkButtonDlg dialog(fields, {"Pump", "Valve"});
  EXPECT_TRUE(LinkDialogOpenTold);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Link Button Properties"));
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Link"));
  EXPECT_TRUE(dialog.ExternalRB->isChecked());
  EXPECT_EQ(dialog.ImageBox->currentIndex(), 2);
  EXPECT_EQ(dialog.ImageBox->count(), 28);
  EXPECT_FALSE(dialog.DeleteBtn->isVisible());
  EXPECT_TRUE(dialog.ExternalEdit->isEnabled());
  EXPECT_FALSE(dialog.MacroInfoEdit->isEnabled());
  EXPECT_EQ(dialog.OpenVOQEdit->text(), QStringLiteral("*.VOQ"));
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_link_dialog.png");
  // The glyph of image 2 beside "2" in the closed list is drawn.
  const QRect box(dialog.ImageBox->mapTo(&dialog, QPoint(0, 0)), dialog.ImageBox->size());
  EXPECT_GT(testing::ColouredPixels(picture, box), 10);
}

TEST(DiagramButtonsView, LinkDialogChoosesAChildWindow) {
  testing::EnsureApplication();
  LinkDialogOpenRecorder recorder;
  TLinkDialogModel fields;
  fields.LinkKind = kMacroLink;
  fields.LinkTarget = "RUN.VMF : A";
  fields.Caption = "Run";
  fields.ImageIndex = 5;
  {
    TDiagLinkButtonDlg dialog(fields, {"Pump", "Valve"});
    // The dialog has not been shown yet, so isVisible would be false in any case; isVisibleTo asks
    // whether the button would appear together with the dialog.
    EXPECT_TRUE(dialog.DeleteBtn->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.PlayRB->isChecked());
    EXPECT_EQ(dialog.MacroInfoEdit->text(), QStringLiteral("RUN.VMF : A"));
    // The user picks the second child window and confirms.
    QTimer::singleShot(0, testing::TestScope(), [&dialog] {
      dialog.ChildWindowRB->click();
      dialog.ChildNameList->setCurrentIndex(1);
      dialog.OKBtn->click();
    });
    // Run returns after the dialog is closed. The clicks therefore had to be queued beforehand,
    // and the zero timer fires once the dialog's event loop is running.
    ASSERT_EQ(dialog.Run(), TDiagLinkButtonDlg::Confirmed);
    EXPECT_EQ(dialog.Fields.LinkKind, 4);
    // The target of a child window link is its number as text, counted from 1: list index 1,
    // "Valve", gives "2". The old macro target is replaced, while caption and image pass through
    // unchanged.
    EXPECT_EQ(dialog.Fields.LinkTarget, "2");
    EXPECT_EQ(dialog.Fields.Caption, "Run");
    EXPECT_EQ(dialog.Fields.ImageIndex, 5);
  }
  // The check stands outside the inner block so that the dialog is already destroyed and its
  // closing report has been made.
  EXPECT_FALSE(LinkDialogOpenTold);
}

}  // namespace
}  // namespace voq
