// The Diagram window makes its buttons from the diagram's records: the
// main window shows its Calculate, Help and placed buttons (kept as a
// PNG), a child window's buttons stay out of it, and a placed button
// dragged in edit mode writes its place back; a right click on a link
// button in edit mode opens its dialog, whose OK and Delete reach the
// record.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../../shell/qt_app.h"
#include "diagram/button_editing.h"
#include "diagram/hot_areas.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Pixels of strong colour inside r: only the glyphs are coloured.
int ColouredPixels(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80) ++n;
    }
  return n;
}

TEST(DiagramFormButtons, TheMainWindowShowsItsOwnButtonsFromTheRecords) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);  // a new main diagram: the records are reset
  form.resize(560, 280);
  const ButtonTextWidth width = DiagramButtonTextWidth();
  MainDiagram.CalcButton.Visible = true;
  MainDiagram.CalcButton.Bounds.Width = DiagramButtonCaptionWidth("Calculate", false);
  MainDiagram.HelpButtons[0].Visible = true;
  MainDiagram.HelpButtons[0].Bounds.Width = DiagramButtonCaptionWidth("Help", false);
  TPlotButtonRecord plot = NewShowPlotButton(0, 1, "Show plot", true, width);
  plot.Bounds.Left = 20;
  plot.Bounds.Top = 160;
  TPlotButtonRecord pump = NewLinkButton(0, kModelFileLink, "pump.voq", 2, "Pump model", width);
  pump.Bounds.Left = 170;
  pump.Bounds.Top = 160;
  TPlotButtonRecord web = NewLinkButton(0, kProgramLink, "notes.txt", 9, "Notes", width);
  web.Bounds.Left = 340;
  web.Bounds.Top = 160;
  TPlotButtonRecord elsewhere = NewLinkButton(1, kModelFileLink, "other.voq", 3, "Elsewhere", width);
  MainDiagram.ButtonList = {plot, elsewhere, pump, web};
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TDiagramButtons* buttons = form.Buttons();
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->Placed.size(), 3u) << "the child window's link stays out";
  ASSERT_TRUE(QTest::qWaitFor([&] { return buttons->Placed.back()->isVisible(); }, 5000));
  EXPECT_EQ(buttons->CalcButton->geometry().topLeft(), QPoint(140, 80));
  EXPECT_EQ(buttons->HelpButton->geometry().topLeft(), QPoint(60, 80));
  EXPECT_FALSE(buttons->SaveButton->isVisible()) << "a reset diagram's Save button is hidden";
  EXPECT_FALSE(buttons->LoadButton->isVisible());

  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_form_buttons.png");
  for (QPushButton* b : {buttons->CalcButton, buttons->HelpButton, static_cast<QPushButton*>(buttons->Placed[0]),
                         static_cast<QPushButton*>(buttons->Placed[1]), static_cast<QPushButton*>(buttons->Placed[2])})
    EXPECT_GT(ColouredPixels(picture, b->geometry()), 10) << b->text().toStdString() << ": its glyph is drawn";

  // A drag in edit mode ends with the new place in the record; the
  // button's neighbours keep theirs.
  DocumentUnchanged = true;
  TPlotButton* dragged = buttons->Placed[1];
  ASSERT_EQ(dragged->Record.Caption, "Pump model");
  dragged->Record.Bounds.Left = 201;
  dragged->Record.Bounds.Top = 171;
  ASSERT_TRUE(dragged->Dragged);
  dragged->Dragged();
  EXPECT_EQ(MainDiagram.ButtonList[2].Bounds.Left, 201);
  EXPECT_EQ(MainDiagram.ButtonList[2].Bounds.Top, 171);
  EXPECT_EQ(MainDiagram.ButtonList[1].Bounds.Left, elsewhere.Bounds.Left);
  EXPECT_FALSE(DocumentUnchanged);

  // A new document takes the buttons away with the records.
  form.ResetWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return buttons->Placed.empty(); }, 5000));
  EXPECT_FALSE(buttons->CalcButton->isVisible());
}

TEST(DiagramFormButtons, ARightClickOnALinkButtonEditsOrDeletesIt) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(400, 200);
  TPlotButtonRecord link = NewLinkButton(0, kModelFileLink, "pump.voq", 2, "Pump", DiagramButtonTextWidth());
  const int32_t firstWidth = link.Bounds.Width;
  MainDiagram.ButtonList = {link};
  form.Edit.EditMode = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.Buttons()->Placed.size(), 1u);

  // OK with a longer caption: the record takes it and the button widens
  // to it; kind, target and glyph stay.
  DocumentUnchanged = true;
  std::string shownCaption;
  testing::ActOnNextDialog("TDiagLinkButtonDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TDiagLinkButtonDlg*>(d);
    shownCaption = dialog->Edit1->text().toStdString();
    dialog->Edit1->setText(QStringLiteral("Pump model with its data sheet"));
    dialog->OKBtn->click();
  });
  QTest::mouseClick(form.Buttons()->Placed[0], Qt::RightButton);
  EXPECT_EQ(shownCaption, "Pump") << "an existing link shows its own caption, not \"Link\"";
  ASSERT_EQ(MainDiagram.ButtonList.size(), 1u);
  const TPlotButtonRecord& edited = MainDiagram.ButtonList[0];
  EXPECT_EQ(edited.Caption, "Pump model with its data sheet");
  EXPECT_EQ(edited.LinkKind, kModelFileLink);
  EXPECT_EQ(edited.LinkTarget, "pump.voq");
  EXPECT_EQ(edited.ImageIndex, 2);
  EXPECT_GT(edited.Bounds.Width, firstWidth);
  EXPECT_FALSE(DocumentUnchanged);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Buttons()->Placed.size() == 1u; }, 5000));
  EXPECT_EQ(form.Buttons()->Placed[0]->text().toStdString(), "Pump model with its data sheet");

  // Delete removes the button and its widget.
  testing::ActOnNextDialog("TDiagLinkButtonDlg",
                           [](QDialog* d) { static_cast<TDiagLinkButtonDlg*>(d)->DeleteBtn->click(); });
  QTest::mouseClick(form.Buttons()->Placed[0], Qt::RightButton);
  EXPECT_TRUE(MainDiagram.ButtonList.empty());
  EXPECT_TRUE(form.Buttons()->Placed.empty());
}

}  // namespace
}  // namespace voq
