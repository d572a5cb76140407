// The Diagram window makes its buttons from the diagram's records: the
// main window shows its Calculate, Help and placed buttons (kept as a
// PNG), a child window's buttons stay out of it, and a placed button
// dragged in edit mode writes its place back; a right click on a link
// button in edit mode opens its dialog, whose OK and Delete reach the
// record; the Save, Load and Help buttons' right clicks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

#include "diagram/diagram_state.h"
#include "glyph_pixels.h"
#include "../../shell/qt_app.h"
#include "diagram/button_editing.h"
#include "diagram/help_button_action.h"
#include "diagram/hot_areas.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Follows the records to the widgets and back: the form builds its buttons from DiagramState, a
// finished drag writes one place back, and a reset empties both sides.
TEST(DiagramFormButtons, TheMainWindowShowsItsOwnButtonsFromTheRecords) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);  // a new main diagram: the records are reset
  form.resize(560, 280);
  const ButtonTextWidth width = DiagramButtonTextWidth();
  // The records are filled after the form is made, because making it resets them, and before it is
  // shown. Filled any earlier, they would be lost.
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Bounds.Width = DiagramButtonCaptionWidth("Calculate", false);
  DiagramState.MainDiagram.HelpButtons[0].Visible = true;
  DiagramState.MainDiagram.HelpButtons[0].Bounds.Width = DiagramButtonCaptionWidth("Help", false);
  TPlotButtonRecord plot = NewShowPlotButton(0, 1, "Show plot", true, width);
  plot.Bounds.Left = 20;
  plot.Bounds.Top = 160;
  TPlotButtonRecord pump = NewLinkButton(0, kModelFileLink, "pump.voq", 2, "Pump model", width);
  pump.Bounds.Left = 170;
  pump.Bounds.Top = 160;
  TPlotButtonRecord web = NewLinkButton(0, kProgramLink, "notes.txt", 9, "Notes", width);
  web.Bounds.Left = 340;
  web.Bounds.Top = 160;
  // The first argument is the window the button belongs to: 1 here, 0 for the others. It sits
  // second in ButtonList on purpose, so that record indexes and widget indexes differ from there
  // on.
  TPlotButtonRecord elsewhere = NewLinkButton(1, kModelFileLink, "other.voq", 3, "Elsewhere", width);
  DiagramState.MainDiagram.ButtonList = {plot, elsewhere, pump, web};
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TDiagramButtons* buttons = form.Buttons();
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->Placed.size(), 3u) << "the child window's link stays out";
  ASSERT_TRUE(QTest::qWaitFor([&] { return buttons->Placed.back()->isVisible(); }, 5000));
  // The test sets only visibility and width for these two buttons, so the corners checked here are
  // the places the records start with.
  EXPECT_EQ(buttons->CalcButton->geometry().topLeft(), QPoint(140, 80));
  EXPECT_EQ(buttons->HelpButton->geometry().topLeft(), QPoint(60, 80));
  EXPECT_FALSE(buttons->SaveButton->isVisible()) << "a reset diagram's Save button is hidden";
  EXPECT_FALSE(buttons->LoadButton->isVisible());

  // The picture is of the view, not the form, so each button's geometry can be used as it stands;
  // this relies on the buttons being direct children of the view.
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_form_buttons.png");
  for (QPushButton* b : {buttons->CalcButton, buttons->HelpButton, static_cast<QPushButton*>(buttons->Placed[0]),
                         static_cast<QPushButton*>(buttons->Placed[1]), static_cast<QPushButton*>(buttons->Placed[2])})
    EXPECT_GT(testing::ColouredPixels(picture, b->geometry()), 10) << b->text().toStdString() << ": its glyph is drawn";

  // A drag in edit mode ends with the new place in the record; the
  // button's neighbours keep theirs.
  MarkDocumentUnchanged();
  // Placed leaves out the child window's button, so widget 1 is record 2: the list holds plot,
  // elsewhere, pump, web and the widgets are plot, pump, web.
  TPlotButton* dragged = buttons->Placed[1];
  ASSERT_EQ(dragged->Record.Caption, "Pump model");
  // The end of a drag is imitated by moving the widget's own copy of the record and calling the
  // callback. Nothing reaches DiagramState until Dragged runs.
  dragged->Record.Bounds.Left = 201;
  dragged->Record.Bounds.Top = 171;
  ASSERT_TRUE(dragged->Dragged);
  dragged->Dragged();
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[2].Bounds.Left, 201);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[2].Bounds.Top, 171);
  // Record 1 is the one that would be hit if the widget's index were used for the list by mistake.
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].Bounds.Left, elsewhere.Bounds.Left);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // A new document takes the buttons away with the records.
  form.ResetWindow();
  // The form outlives the reset and so does its TDiagramButtons, which is why the pointer taken
  // earlier may still be used here.
  EXPECT_TRUE(QTest::qWaitFor([&] { return buttons->Placed.empty(); }, 5000));
  EXPECT_FALSE(buttons->CalcButton->isVisible());
}

// The same button is right-clicked twice, first to confirm a longer caption and then to delete it.
// Both times the change is checked in the record and in the widgets.
TEST(DiagramFormButtons, ARightClickOnALinkButtonEditsOrDeletesIt) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(400, 200);
  TPlotButtonRecord link = NewLinkButton(0, kModelFileLink, "pump.voq", 2, "Pump", DiagramButtonTextWidth());
  // Kept as a number because the record in the list is changed by the dialog, and the widening is
  // measured against this first value.
  const int32_t firstWidth = link.Bounds.Width;
  DiagramState.MainDiagram.ButtonList = {link};
  form.Edit.EditMode = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.Buttons()->Placed.size(), 1u);

  // OK with a longer caption: the record takes it and the button widens
  // to it; kind, target and glyph stay.
  MarkDocumentUnchanged();
  std::string shownCaption;
  // The answer has to be arranged before the click: the dialog is modal, so mouseClick does not
  // return until it has been closed. The caption is copied out to be compared once the click is
  // over.
  testing::ActOnNextDialog("TDiagLinkButtonDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TDiagLinkButtonDlg*>(d);
    shownCaption = dialog->Edit1->text().toStdString();
    dialog->Edit1->setText(QStringLiteral("Pump model with its data sheet"));
    dialog->OKBtn->click();
  });
  QTest::mouseClick(form.Buttons()->Placed[0], Qt::RightButton);
  EXPECT_EQ(shownCaption, "Pump") << "an existing link shows its own caption, not \"Link\"";
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  // This refers into ButtonList itself, so it may be read only until the Delete below empties the
  // list.
  const TPlotButtonRecord& edited = DiagramState.MainDiagram.ButtonList[0];
  EXPECT_EQ(edited.Caption, "Pump model with its data sheet");
  EXPECT_EQ(edited.LinkKind, kModelFileLink);
  EXPECT_EQ(edited.LinkTarget, "pump.voq");
  EXPECT_EQ(edited.ImageIndex, 2);
  EXPECT_GT(edited.Bounds.Width, firstWidth);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  // The widget is looked up again through Placed after the edit instead of keeping the earlier
  // pointer, so the check holds even if the button was made anew.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Buttons()->Placed.size() == 1u; }, 5000));
  EXPECT_EQ(form.Buttons()->Placed[0]->text().toStdString(), "Pump model with its data sheet");

  // Delete removes the button and its widget.
  testing::ActOnNextDialog("TDiagLinkButtonDlg",
                           [](QDialog* d) { static_cast<TDiagLinkButtonDlg*>(d)->DeleteBtn->click(); });
  QTest::mouseClick(form.Buttons()->Placed[0], Qt::RightButton);
  EXPECT_TRUE(DiagramState.MainDiagram.ButtonList.empty());
  EXPECT_TRUE(form.Buttons()->Placed.empty());
}

// Runs both caption boxes with a text and with an empty answer. The two buttons differ on the
// empty one: Save goes back to its standard caption and disappears, Load keeps the empty caption
// and stays.
TEST(DiagramFormButtons, SaveAndLoadCaptionBoxes) {
  testing::EnsureApplication();
  // One row is one right click: which button, what is typed, and then the box title, the stored
  // caption and the visibility expected afterwards.
  struct Case {
    bool save;
    const char* answer;
    const char* title;  // the box's caption
    const char* caption;
    bool visible;
  };
  const Case cases[] = {
      {true, "Store inputs", "Save Inputs Button Caption", "Store inputs", true},
      {true, "", "Save Inputs Button Caption", "Save", false},  // an empty Save caption hides the button
      {false, "Read inputs", "Load Inputs Button Caption", "Read inputs", true},
      {false, "", "Load Inputs Button Caption", "", true},  // the Load button stays, without caption
  };
  // Each row gets a new form, which resets the records. A caption typed in one row therefore
  // cannot show up in the next, and the box starts from "Save" again.
  for (const Case& c : cases) {
    TDiagramForm form(nullptr, false);
    // Both buttons are hidden in a reset diagram, so they are switched on before the form is
    // shown; a hidden button could not be right-clicked.
    DiagramState.MainDiagram.SaveButton.Visible = true;
    DiagramState.MainDiagram.LoadButton.Visible = true;
    form.Edit.EditMode = true;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    MarkDocumentUnchanged();
    std::string title, label;
    testing::ActOnNextDialog("ButtonCaptionBox", [&](QDialog* d) {
      auto* box = static_cast<QInputDialog*>(d);
      title = box->windowTitle().toStdString();
      label = box->labelText().toStdString();
      // True for the first row alone, so the starting caption is checked and the picture kept just
      // once.
      if (c.save && *c.answer != 0) {
        // The box as the user meets it, with the current caption.
        box->adjustSize();
        EXPECT_EQ(box->textValue().toStdString(), "Save");
        testing::SaveTestPicture(box->grab().toImage(), "save_caption_box.png");
      }
      box->setTextValue(QString::fromUtf8(c.answer));
      box->accept();
    });
    QPushButton* button = c.save ? form.Buttons()->SaveButton : form.Buttons()->LoadButton;
    QTest::mouseClick(button, Qt::RightButton);
    // Read after the click, when the box has been accepted and the record holds its final caption,
    // visibility and width.
    const TInputsButtonRecord& r = c.save ? DiagramState.MainDiagram.SaveButton : DiagramState.MainDiagram.LoadButton;
    EXPECT_EQ(title, c.title) << c.answer;
    EXPECT_EQ(label, "Caption:");
    EXPECT_EQ(r.Caption, c.caption) << c.answer;
    EXPECT_EQ(r.Visible, c.visible) << c.answer;
    EXPECT_EQ(button->isVisible(), c.visible) << c.answer;
    // Holds for the empty answers too: each confirmed box counts as a change to the document.
    EXPECT_FALSE(SessionState.DocumentUnchanged);
    // An empty caption gives no width to compare with, so the widening is checked for the two rows
    // that type a text.
    if (c.visible && *c.answer != 0) {
      EXPECT_GE(r.Bounds.Width, DiagramButtonCaptionWidth(c.answer, true)) << "widened to the caption";
    }
  }
  // Outside edit mode a right click asks nothing.
  TDiagramForm form(nullptr, false);
  DiagramState.MainDiagram.SaveButton.Visible = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.Buttons()->SaveButton, Qt::RightButton);
  // No answer is arranged for a box here; the unchanged caption shows that the click left the
  // record alone.
  EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Caption, "Save");
}

// The first visit stores a caption and a file name, the second presses Delete. Both go through the
// right click on the Help button in edit mode.
TEST(DiagramFormButtons, TheHelpButtonsDialogTakesATrimmedFileOrHidesTheButton) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  DiagramState.MainDiagram.HelpButtons[0].Visible = true;
  form.Edit.EditMode = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  testing::ActOnNextDialog("THelpButtonInfoDlg", [](QDialog* d) {
    auto* dialog = static_cast<THelpButtonInfoDlg*>(d);
    dialog->Edit1->setText(QStringLiteral("Instructions"));
    // The blanks on both sides are there to be removed: the record must hold "guide.html", since a
    // name with blanks would not match the file later.
    dialog->Edit2->setText(QStringLiteral("  guide.html  "));
    dialog->OKBtn->click();
  });
  QTest::mouseClick(form.Buttons()->HelpButton, Qt::RightButton);
  const THelpButtonRecord& help = DiagramState.MainDiagram.HelpButtons[0];
  EXPECT_EQ(help.Caption, "Instructions");
  EXPECT_EQ(help.HelpFileName, "guide.html");
  EXPECT_TRUE(help.Visible);
  // The width follows the caption but does not go below 75, so a short caption still gives a
  // button of normal size.
  EXPECT_EQ(help.Bounds.Width, std::max(75, DiagramButtonCaptionWidth("Instructions", false)));

  // Delete empties the fields: the button goes, its file name stays.
  testing::ActOnNextDialog("THelpButtonInfoDlg",
                           [](QDialog* d) { static_cast<THelpButtonInfoDlg*>(d)->DeleteBtn->click(); });
  QTest::mouseClick(form.Buttons()->HelpButton, Qt::RightButton);
  EXPECT_FALSE(DiagramState.MainDiagram.HelpButtons[0].Visible);
  // Delete hides the button and leaves the file name in the record, so code that asks whether
  // there is a Help button must look at Visible and not at HelpFileName.
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].HelpFileName, "guide.html");
  EXPECT_FALSE(form.Buttons()->HelpButton->isVisible());
}

// Guards the rule that a Calculate button shows a caption or a glyph. Both are refused in the
// dialog, and the glyph is expected to come back.
TEST(DiagramFormButtons, ConfirmingTheCalculateDialogWithAnEmptyCaptionGivesTheGlyph) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  DiagramState.MainDiagram.CalcButton.Visible = true;
  // Starts without the glyph, so finding it set afterwards proves that confirming the dialog
  // turned it on and that it was not simply left over.
  DiagramState.MainDiagram.CalcButton.HasGlyph = false;
  form.Edit.EditMode = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  MarkDocumentUnchanged();
  testing::ActOnNextDialog("TCalcButtonDlg", [](QDialog* d) {
    auto* dialog = static_cast<TCalcButtonDlg*>(d);
    dialog->Edit1->setText(QString());
    dialog->ShowBitmapB->setChecked(false);
    // The radio button's index is the value stored: button 2 gives Action 2 in the record.
    dialog->ActionRB[2]->click();  // Min/Max
    dialog->OKBtn->click();
  });
  QTest::mouseClick(form.Buttons()->CalcButton, Qt::RightButton);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Caption, "");
  EXPECT_TRUE(DiagramState.MainDiagram.CalcButton.HasGlyph) << "a button with neither caption nor glyph would be blank";
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Action, 2);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  // The widget is checked as well as the record, because a record with HasGlyph set would not help
  // if the button's icon had not been refreshed.
  EXPECT_FALSE(form.Buttons()->CalcButton->icon().isNull());

  // Its Delete hides the button.
  testing::ActOnNextDialog("TCalcButtonDlg", [](QDialog* d) { static_cast<TCalcButtonDlg*>(d)->DeleteBtn->click(); });
  QTest::mouseClick(form.Buttons()->CalcButton, Qt::RightButton);
  EXPECT_FALSE(DiagramState.MainDiagram.CalcButton.Visible);
  EXPECT_FALSE(form.Buttons()->CalcButton->isVisible());
}

// Clicks the Help button three times: with a file that exists, with one that does not, and in edit
// mode. The shown list grows with the first click and must stay at one entry after that.
TEST(DiagramFormButtons, TheHelpButtonsClickShowsItsFileOrTheRealMessage374) {
  testing::EnsureApplication();
  QtPlatform platform;
  // The scope is declared after the platform it refers to, so it ends first and the platform is
  // still alive at that moment. The missing file's message then appears as a real box.
  ScopedPlatform scoped{platform};
  const std::string dir = testing::MakeTempFolder("voq_help_click");
  { std::ofstream(dir + "/guide.html") << "<p>guide</p>"; }
  std::vector<std::string> shown;
  // Takes the place of the help viewer and notes the path and subject it is given. It refers to
  // the local list, so it must not stay installed beyond this test.
  DiagramState.Seams.DiagramShowHelpFile = [&shown](const std::string& path, const std::string& subject) {
    shown.push_back(path + " | " + subject);
  };
  // The folder is captured by copy. The record holds a bare file name, and this seam supplies the
  // folder in which it is found.
  DiagramState.Seams.DiagramDocumentFolder = [dir] { return dir; };
  TDiagramForm form(nullptr, false);
  DiagramState.MainDiagram.HelpButtons[0].Visible = true;
  DiagramState.MainDiagram.HelpButtons[0].HelpFileName = "guide.html";
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.Buttons()->HelpButton, Qt::LeftButton);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], dir + "/guide.html | Diagram Window") << "found in the document's folder";

  // A file found nowhere: the error box a person meets, nothing shown.
  DiagramState.MainDiagram.HelpButtons[0].HelpFileName = "missing-guide.html";
  std::string text;
  // Arranged before the click, because the message box holds mouseClick until it is answered; its
  // text is copied out for the check.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(form.Buttons()->HelpButton, Qt::LeftButton);
  EXPECT_EQ(text, "File missing-guide.html was not found.");
  EXPECT_EQ(shown.size(), 1u);

  // In edit mode the click is the editor's, not the help's.
  DiagramState.MainDiagram.HelpButtons[0].HelpFileName = "guide.html";
  form.Edit.EditMode = true;
  // The file name is valid again, so edit mode is what keeps the help from opening here.
  form.Buttons()->HelpButton->click();
  EXPECT_EQ(shown.size(), 1u);
  // Both seams are global and would otherwise reach later tests, with the first one still pointing
  // at this test's list.
  DiagramState.Seams.DiagramShowHelpFile = nullptr;
  DiagramState.Seams.DiagramDocumentFolder = nullptr;
}

}  // namespace
}  // namespace voq
