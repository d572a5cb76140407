// The diagram's formatted-text objects on the offscreen platform: the
// pop-up menu's formats through our streams and back into QTextDocument,
// Subscript twice, the object drawn with its references substituted (a
// grab kept as a PNG), the clipboard's formatted-text paths (the question
// in a real message box), the arrow keys while the text has the focus, and
// the Insert Variable dialog (a grab kept as a PNG).
#include "diagram/qt/rich_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "../../tables/table_fixture.h"
#include "core/number_format.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/formatted_text.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/insert_variable_dlg.h"
#include "documents/diagram_section.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/plot_export_qt.h"
#include "session/document_reset.h"
#include "session/session_state.h"

namespace voq {
namespace {

// What a fragment of a document shows, for comparing two documents.
struct RichShown {
  QString text;
  QString family;
  double points;
  int weight;
  bool italic, underline;
  QColor colour;
  double baseline;
  bool operator==(const RichShown&) const = default;
};

std::vector<RichShown> RichFragments(const QTextDocument& doc) {
  std::vector<RichShown> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      out.push_back(RichShown{it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                          f.fontWeight(), f.fontItalic(), f.fontUnderline(),
                          f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(),
                          f.baselineOffset()});
    }
    out.push_back(RichShown{QStringLiteral("<par>"), {}, 0, 0, false, false, {}, 0});
  }
  return out;
}

int RichInk(const QImage& image, const QRect& area) {
  int ink = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      ink += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
  return ink;
}

class RichEditTest : public testing::TableTest {
 protected:
  void SetUp() override {
    testing::TableTest::SetUp();
    testing::EnsureApplication();
    ResetDiagramState();
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    ResetDiagramState();
    ModelState.SolutionAvailable = false;
    testing::TableTest::TearDown();
  }
  void Open(TDiagramForm& form, bool editMode) {
    form.Show();
    form.resize(560, 380);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (editMode) form.Editing().HideorShowToolBar();
    form.Editing().PopupsNonModal = true;
  }
  // A new object holding text in Arial 10, its control returned.
  TmyRichEdit* NewText(TDiagramForm& form, const std::string& text) {
    const size_t index = CreateFormattedTextObject(form);
    TmyRichEdit* edit = RichEditFor(form, DiagramState.MainDiagram.ObjectList[index]);
    LoadRtfDocument(*edit->document(), PlainTextDocument(text, "Arial", 20));
    edit->CopyfromLines();
    return edit;
  }
  static void Select(TmyRichEdit& edit, int from, int to) {
    QTextCursor c = edit.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
  }
  // Opens the control's pop-up menu (non-modal) and triggers the entry
  // path, e.g. {"Size", "14"}.
  static void Menu(TmyRichEdit& edit, const std::vector<QString>& path) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit.viewport(), &event);  // where a right click lands
    ASSERT_EQ(RichTextObject(), &edit);
    QMenu* menu = RichEdPopup(edit.Form());
    for (size_t i = 0; i < path.size(); ++i) {
      QAction* found = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == path[i]) found = a;
      ASSERT_NE(found, nullptr) << path[i].toStdString();
      if (i + 1 < path.size()) {
        ASSERT_NE(found->menu(), nullptr);
        menu = found->menu();
        emit menu->aboutToShow();
      } else {
        found->trigger();
      }
    }
    RichEdPopup(edit.Form())->hide();
  }
};

// Every format the pop-up menu gives a selection survives our writer and
// reader: the document loaded from the written stream shows the same
// fragments as the one written.
TEST_F(RichEditTest, MenuFormatsRoundTripThroughTheStream) {
  TDiagramForm form;
  Open(form, true);
  const std::vector<std::vector<QString>> entries = {
      {"Font", "Default"}, {"Font", "MS Sans Serif"}, {"Font", "Arial"}, {"Font", "Times New Roman"},
      {"Font", "Courier New"}, {"Font", "MS LineDraw"}, {"Font", "Century SchoolBk"},
      {"Font", "Bookman Old Style"}, {"Font", "Symbol"}, {"Style", "Bold"}, {"Style", "Italic"},
      {"Style", "Underline"}, {"Subscript"}, {"Superscript"}, {"Size", "8"}, {"Size", "10"}, {"Size", "12"},
      {"Size", "14"}, {"Size", "16"}, {"Size", "18"}, {"Size", "smaller"}, {"Size", "larger"}, {"Black"},
      {"Red"}, {"Green"}, {"Blue"}, {"Gray"}, {"White"}};
  for (const auto& entry : entries) {
    TmyRichEdit* edit = NewText(form, "Heat flow q\nsecond line");
    Select(*edit, 5, 16);  // across the paragraph end
    Menu(*edit, entry);
    const std::string stream = WriteRtf(SaveRtfDocument(*edit->document()));
    QTextDocument back;
    LoadRtfDocument(back, ReadRtf(stream));
    EXPECT_EQ(RichFragments(back), RichFragments(*edit->document())) << entry.back().toStdString() << "\n" << stream;
    EXPECT_EQ(back.toPlainText(), edit->document()->toPlainText()) << entry.back().toStdString();
  }
  // Spot checks of what the entries did, by hand: 14 points; bold; red.
  TmyRichEdit* edit = NewText(form, "abc");
  Select(*edit, 0, 2);
  Menu(*edit, {"Size", "14"});
  Menu(*edit, {"Style", "Bold"});
  Menu(*edit, {"Red"});
  QTextCursor c(edit->document());
  c.setPosition(1);
  EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 14.0);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
  c.setPosition(3);
  EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 10.0);
  // The Size menu checks the selection's size, the Style menu its style.
  Select(*edit, 0, 1);
  Menu(*edit, {"Size", "smaller"});  // 13 points: no entry checked
  QMenu* size = nullptr;
  for (QAction* a : RichEdPopup(form)->actions())
    if (a->text() == QStringLiteral("Size")) size = a->menu();
  ASSERT_NE(size, nullptr);
  emit size->aboutToShow();
  for (QAction* a : size->actions()) EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
  Select(*edit, 1, 2);
  emit size->aboutToShow();
  for (QAction* a : size->actions()) EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("14"));
  form.ResetWindow();
}

// Subscript twice gives back the size (to the integer steps' rounding) and
// the baseline; the first time it is 2/3 of the size, lowered.
TEST_F(RichEditTest, SubscriptTwiceRestoresSizeAndBaseline) {
  TDiagramForm form;
  Open(form, true);
  for (const char* entry : {"Subscript", "Superscript"}) {
    TmyRichEdit* edit = NewText(form, "T1 and x2");
    Select(*edit, 0, 9);
    Menu(*edit, {"Size", "12"});
    Select(*edit, 1, 2);
    Menu(*edit, {QString::fromLatin1(entry)});
    QTextCursor c(edit->document());
    c.setPosition(2);
    // 24 half-points: 16 (8 points), offset 8 half-points = 50 % of 16.
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 8.0) << entry;
    EXPECT_DOUBLE_EQ(c.charFormat().baselineOffset(), entry[1] == 'u' && entry[2] == 'b' ? -50.0 : 50.0) << entry;
    Menu(*edit, {QString::fromLatin1(entry)});
    c.setPosition(2);
    EXPECT_NEAR(c.charFormat().fontPointSize(), 12.0, 0.5) << entry;
    EXPECT_DOUBLE_EQ(c.charFormat().baselineOffset(), 0.0) << entry;
  }
  form.ResetWindow();
}

// An object written "#3DELTAP" and "#3T_1" shows, outside edit mode, the
// Greek capital, the names, values and units, T with its subscript; the
// grab of the window has ink in the object's rectangle.
TEST_F(RichEditTest, ObjectShowsSubstitutedReferences) {
  CompileOnly("DELTAP = 12.5\nT_1 = 300.15");
  TVariableRecord* p = ModelState.MainProgramUnit->Variable(VariableIndex("DELTAP"));
  TVariableRecord* t = ModelState.MainProgramUnit->Variable(VariableIndex("T_1"));
  p->Value = 12.5L;
  p->Style = kStyleFixed;
  p->Digits = 1;
  p->Units = "kPa";
  t->Value = 300.15L;
  t->Style = kStyleFixed;
  t->Digits = 2;
  t->Units = "K";
  ModelState.SolutionAvailable = true;
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "Drop #3DELTAP\nInlet #3T_1.");
  // Leaving edit mode stores the template and shows the values.
  form.Editing().HideorShowToolBar();
  ASSERT_FALSE(form.Edit.EditMode);
  form.View()->repaint();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return edit->document()->toPlainText().contains(QStringLiteral("300.15")); }, 3000));
  const QString shown = edit->document()->toPlainText();
  EXPECT_EQ(shown, QString::fromUtf8("Drop \u0394P=12.5 [kPa]\nInlet T1=300.15 [K]."));
  QTextCursor c(edit->document());
  c.setPosition(shown.indexOf(QStringLiteral("T1")) + 2);  // the "1"
  EXPECT_LT(c.charFormat().baselineOffset(), 0.0);
  EXPECT_LT(c.charFormat().fontPointSize(), 10.0);
  // The template keeps the references.
  EXPECT_NE(edit->Template.find("#3DELTAP"), std::string::npos);

  const QImage grab = form.View()->grab().toImage();
  const std::string path = testing::SaveTestPicture(grab, "diagram_formatted_text.png");
  const TSmallRect r = DiagramState.MainDiagram.ObjectList[0].ObjectRect;
  EXPECT_GT(RichInk(grab, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)), 80) << path;
  // Nothing is drawn below the two lines' height.
  EXPECT_EQ(RichInk(grab, QRect(r.Left, r.Top + 60, r.Right - r.Left, r.Bottom - r.Top - 60)), 0) << path;
  // Back in edit mode the template is shown again.
  form.Editing().HideorShowToolBar();
  EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Drop #3DELTAP\nInlet #3T_1."));
  form.ResetWindow();
}

// Copying a selection that holds a formatted-text object copies that
// object's text only: all of it with nothing selected in it, else the
// selected part. Cutting with nothing selected takes the object.
TEST_F(RichEditTest, CopyTakesTheObjectsTextOnly) {
  TDiagramForm form;
  Open(form, true);
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {300, 200, 400, 260};
  box.Selected = 1;
  DiagramState.MainDiagram.ObjectList.push_back(box);
  TmyRichEdit* edit = NewText(form, "Pump duty");
  DiagramState.MainDiagram.ObjectList[1].Selected = 1;
  DiagramCopytoClip(form, false, false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QStringLiteral("Pump duty"));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_FALSE(data->hasFormat(PlotBlockMimeType(768)));
  Select(*edit, 5, 9);
  DiagramCopytoClip(form, false, false);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("duty"));
  // Cut with nothing selected in it: the text goes to the clipboard and
  // the object goes; the box stays.
  QTextCursor c = edit->textCursor();
  c.clearSelection();
  edit->setTextCursor(c);
  DiagramCopytoClip(form, true, false);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Pump duty"));
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectKind, 1);
  form.ResetWindow();
}

// Text and a picture on the clipboard: Paste asks in a real message box;
// Cancel pastes nothing, Yes makes a formatted-text object of the text at
// (10, 20), No pastes the picture. Text pasted while a formatted-text
// object is selected goes into it.
TEST_F(RichEditTest, PasteAsksBetweenTextAndPicture) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  Open(form, true);
  auto putBoth = [] {
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("Boiler outlet"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime);
  };
  putBoth();
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Cancel, &text);
  DiagramPaste(form, false);
  EXPECT_EQ(text,
            "The clipboard contains information in both text and picture formats.  Do you wish to paste the text?");
  EXPECT_TRUE(DiagramState.MainDiagram.ObjectList.empty());

  putBoth();
  MarkDocumentUnchanged();
  testing::AnswerNextMessageBox(QMessageBox::Yes);
  DiagramPaste(form, false);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  const TGraphicObjectRecord& o = DiagramState.MainDiagram.ObjectList[0];
  EXPECT_EQ(o.ObjectKind, kFormattedTextObjectKind);
  EXPECT_EQ(o.ObjectRect.Left, 10);
  EXPECT_EQ(o.ObjectRect.Top, 20);
  const QWidget* client = form.View()->parentWidget();
  EXPECT_EQ(o.ObjectRect.Right, client->width() - 20);
  EXPECT_EQ(o.ObjectRect.Bottom, std::min(client->height() - 40, 200));
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  ASSERT_NE(o.RichText, nullptr);
  EXPECT_EQ(ReadRtf(std::string(o.RichText->Stream.begin(), o.RichText->Stream.end())).PlainText(), "Boiler outlet");

  putBoth();
  testing::AnswerNextMessageBox(QMessageBox::No);
  DiagramPaste(form, false);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectKind, kPictureObjectKind);

  // Text into the selected formatted-text object, at its cursor.
  for (auto& object : DiagramState.MainDiagram.ObjectList) object.Selected = 0;
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  TmyRichEdit* edit = RichEditFor(form, DiagramState.MainDiagram.ObjectList[0]);
  QTextCursor c = edit->textCursor();
  c.movePosition(QTextCursor::End);
  edit->setTextCursor(c);
  QGuiApplication::clipboard()->setText(QStringLiteral(" 2"));
  DiagramPaste(form, false);
  EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Boiler outlet 2"));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  form.ResetWindow();
}

// With one formatted-text object selected and its text focused, the arrows
// move the selected items but not the object.
TEST_F(RichEditTest, ArrowKeysLeaveTheFocusedObject) {
  TDiagramForm form;
  Open(form, true);
  TDiagramItemRecord* item = NewDiagramText("Flow", kDiagramTextItem, 0);
  item->Bounds = {40, 250, 80, 265};
  item->Pending = 0;
  item->Selected = 1;
  TmyRichEdit* edit = NewText(form, "Notes");
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  form.View()->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 3000)) << "shown while selected in edit mode";
  form.activateWindow();
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return FocusedRichEdit() == edit; }, 3000));
  const TSmallRect before = DiagramState.MainDiagram.ObjectList[0].ObjectRect;
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(item->Bounds.Left, 41);
  EXPECT_EQ(item->Bounds.Top, 251);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectRect.Left, before.Left);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectRect.Top, before.Top);
  // Select All in the focused text selects its text.
  form.doSelectAll();
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("Notes"));
  form.ResetWindow();
}

// A document written while a text is being written in edit mode saves the
// text as it stands, not as it was when edit mode began.
TEST_F(RichEditTest, DocumentWriteTakesTheTextBeingWritten) {
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "Inlet");
  QTextCursor c = edit->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral(" #1T_1"));
  std::vector<uint8_t> section;
  WriteDiagramObjectSection(section);
  const auto& stream = DiagramState.MainDiagram.ObjectList[0].RichText->Stream;
  EXPECT_EQ(ReadRtf(std::string(stream.begin(), stream.end())).PlainText(), "Inlet #1T_1");
  const std::string written(section.begin(), section.end());
  EXPECT_NE(written.find("Inlet #1T_1"), std::string::npos);
  form.ResetWindow();
}

// The Insert Variable dialog: the main program's names in name order,
// array elements hidden on demand, no module locals; OK inserts the
// reference for the chosen type in place of the selection.
TEST_F(RichEditTest, InsertVariableDialog) {
  CompileOnly("A[1] = 1\nA[2] = 2\nA = 3\nzeta = 4");
  EXPECT_EQ(InsertVariableNames(false), (std::vector<std::string>{"A", "A[1]", "A[2]", "ZETA"}));
  EXPECT_EQ(InsertVariableNames(true), (std::vector<std::string>{"A", "ZETA"}));
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "Value: X");
  Select(*edit, 7, 8);
  TInsertVarintoRTFDlg dialog(edit);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert Variable into Formatted Text"));
  EXPECT_EQ(dialog.property("HelpContext").toInt(), 396);
  EXPECT_EQ(dialog.ListBox1->count(), 4);
  EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
  EXPECT_TRUE(dialog.InsertionType[0]->isChecked());
  dialog.HideArrayElmtsCB->setChecked(true);
  EXPECT_EQ(dialog.ListBox1->count(), 2);
  dialog.ListBox1->setCurrentRow(1);
  dialog.InsertionType[2]->setChecked(true);
  const QImage grab = dialog.grab().toImage();
  const std::string path = testing::SaveTestPicture(grab, "insert_variable_dialog.png");
  EXPECT_GT(RichInk(grab, dialog.ListBox1->geometry()), 20) << path;
  EXPECT_EQ(dialog.Mode(), 3);
  EXPECT_EQ(dialog.VariableName(), "ZETA");
  InsertVariableReference(*edit, dialog.Mode(), dialog.VariableName());
  EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Value: #3ZETA "));
  form.ResetWindow();
}

// Text copied from one formatted-text object keeps its formats when pasted
// into another; plain text pasted takes the format where it lands.
TEST_F(RichEditTest, FormatsTravelThroughTheClipboard) {
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* from = NewText(form, "Hot pump");
  Select(*from, 4, 8);
  Menu(*from, {"Style", "Bold"});
  Menu(*from, {"Copy"});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pump"));
  TmyRichEdit* to = NewText(form, "Cold ");
  QTextCursor c = to->textCursor();
  c.movePosition(QTextCursor::End);
  to->setTextCursor(c);
  Menu(*to, {"Paste"});
  EXPECT_EQ(to->document()->toPlainText(), QStringLiteral("Cold pump"));
  QTextCursor probe(to->document());
  probe.setPosition(7);
  EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
  probe.setPosition(3);
  EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Normal);
  QGuiApplication::clipboard()->setText(QStringLiteral("!"));
  to->paste();
  probe.setPosition(10);
  EXPECT_EQ(to->document()->toPlainText(), QStringLiteral("Cold pump!"));
  EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
  form.ResetWindow();
}

// The whole window copied as a picture (nothing selected) has the object's
// text in it, drawn by the same renderer as the screen.
TEST_F(RichEditTest, WindowPictureHasTheText) {
  TDiagramForm form;
  Open(form, false);
  NewText(form, "Condenser duty and pressure");
  form.View()->repaint();
  DiagramCopytoClip(form, false, false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage picture = qvariant_cast<QImage>(data->imageData());
  const std::string path = testing::SaveTestPicture(picture, "formatted_text_window_picture.png");
  const TSmallRect r = DiagramState.MainDiagram.ObjectList[0].ObjectRect;
  // The first line: 5 pixels in, about 16 high at 10 points.
  EXPECT_GT(RichInk(picture, QRect(r.Left, r.Top, 250, 25)), 60) << path;
  form.ResetWindow();
}

// Selected in edit mode: the control shows the template inside the two
// frames (a grab kept as a PNG).
TEST_F(RichEditTest, SelectedInEditModeShowsTheControlInsideItsFrames) {
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "Outlet #2T_1");
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  form.View()->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 3000));
  const TSmallRect r = DiagramState.MainDiagram.ObjectList[0].ObjectRect;
  EXPECT_EQ(edit->geometry(), QRect(r.Left + 5, r.Top + 5, r.Right - r.Left - 10, r.Bottom - r.Top - 10));
  const QImage grab = form.View()->grab().toImage();
  const std::string path = testing::SaveTestPicture(grab, "formatted_text_edit_mode.png");
  // Both frames' top edges are dark along their length.
  EXPECT_GT(RichInk(grab, QRect(r.Left + 20, r.Top, 100, 1)), 90) << path;
  EXPECT_GT(RichInk(grab, QRect(r.Left + 20, r.Top + 4, 100, 1)), 90) << path;
  // The template's text, references and all, in the control.
  EXPECT_GT(RichInk(grab, QRect(r.Left + 5, r.Top + 5, 100, 18)), 40) << path;
  EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Outlet #2T_1"));
  form.ResetWindow();
}

// The pop-up menu as a right click opens it: its entries in order, the
// font list with the selection's face checked; a grab kept as a PNG.
TEST_F(RichEditTest, PopupMenuShowsItsEntries) {
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "Heat");
  Select(*edit, 0, 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit->viewport(), &event);
  QMenu* menu = RichEdPopup(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000));
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Properties", "Insert Variable", "Cut", "Copy", "Paste", "Undo", "Font", "Style",
                                "Subscript", "Superscript", "Size", "Black", "Red", "Green", "Blue", "Gray", "White"}));
  for (QAction* a : menu->actions()) {
    if (a->text() == QStringLiteral("Copy")) {
      EXPECT_TRUE(a->isEnabled());
    }
    if (a->text() == QStringLiteral("Undo")) {
      EXPECT_FALSE(a->isEnabled());
    }
  }
  QMenu* font = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == QStringLiteral("Font")) font = a->menu();
  ASSERT_NE(font, nullptr);
  emit font->aboutToShow();
  for (QAction* a : font->actions()) EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Arial"));
  const QImage grab = menu->grab().toImage();
  const std::string path = testing::SaveTestPicture(grab, "formatted_text_popup.png");
  EXPECT_GT(RichInk(grab, QRect(0, 0, grab.width(), grab.height())), 200) << path;
  menu->hide();
  form.ResetWindow();
}

// Insert Variable from the pop-up menu, the dialog run as a person meets it
// (modal) and closed with OK: the first name, value only.
TEST_F(RichEditTest, InsertVariableFromTheMenu) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  CompileOnly("B = 1\nA = 2");
  TDiagramForm form;
  Open(form, true);
  TmyRichEdit* edit = NewText(form, "x");
  Select(*edit, 0, 1);
  testing::AnswerNextDialog("TInsertVarintoRTFDlg", true);
  Menu(*edit, {"Insert Variable"});
  EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("#1A "));
  form.ResetWindow();
}

}  // namespace
}  // namespace voq
