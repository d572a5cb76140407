// The text item dialog in the program, with the real platform: the
// Diagram window's text tool compiles the equations and adds an input
// item; a double click on it in edit mode opens the dialog to modify it,
// and Cancel leaves it as it was (the main window kept as a PNG); its
// colour button works on the document's custom colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "../../shell/shown_main_window.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diag_text_dlg.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_tool_bar.h"
#include "diagram/qt/rich_edit.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {
namespace diag_text_dlg_program_test {

int DarkPixels(const QImage& image, const QRect& r) {
  int dark = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  return dark;
}

TEST(DiagTextDlgInTheProgram, TheTextToolAddsAnInputAndADoubleClickModifiesIt) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_text");
  QtPlatform platform;
  {
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EquationForm()->Editor()->setPlainText(QStringLiteral("x = 2\ny = 3*x"));
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->doToolBars(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBar() != nullptr && form->ToolBar()->isVisible(); }, 5000));
    auto* tool = form->ToolBar()->findChild<QToolButton*>(QStringLiteral("TextButton"));
    ASSERT_NE(tool, nullptr);

    QString caption;
    bool inputEnabled = false;
    bool open = false;
    testing::ActOnNextDialog("TDiagTextDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TDiagTextDlg*>(d);
      caption = dialog->windowTitle();
      open = ShellState.DialogOpen;
      inputEnabled = dialog->InputRB->isEnabled();
      dialog->InputRB->click();
      const auto found = dialog->ListBox1->findItems(QStringLiteral("x"), Qt::MatchExactly);
      if (!found.isEmpty()) dialog->ListBox1->setCurrentItem(found.first());
      dialog->OKBtn->click();
    });
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Add Diagram Text Item"));
    EXPECT_TRUE(open) << "the main window routes no keys while the dialog is open";
    EXPECT_FALSE(ShellState.DialogOpen);
    EXPECT_TRUE(inputEnabled) << "the equations were compiled first";
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
    TDiagramItemRecord* item = DiagramState.MainDiagram.ItemList[0].get();
    EXPECT_EQ(item->Kind, kDiagramInputItem);
    EXPECT_EQ(item->Pending, 0);
    EXPECT_EQ(ModelState.MainProgramUnit->Variable(item->VarIndex)->Name, "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->Bounds.Right < 9999; }, 5000)) << "drawn and measured";

    QString modify;
    testing::ActOnNextDialog("TDiagTextDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TDiagTextDlg*>(d);
      modify = dialog->windowTitle();
      dialog->SFontBox->setCurrentIndex(2);
      dialog->CancelBtn->click();
    });
    const QPoint at(item->Bounds.Left + 3, item->Bounds.Top + 3);
    QTest::mouseDClick(form->View(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modify.isEmpty(); }, 5000));
    EXPECT_EQ(modify, QStringLiteral("Modify Diagram Text Item"));
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u) << "Cancel keeps the item";
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->FontIndex, 0);
    QTest::qWait(20);
    const QImage picture = window.grab().toImage();
    testing::SaveTestPicture(picture, "diagram_text_item_program.png");
    // The new input "x=2" is drawn where the dialog put it.
    const TSmallRect& b = DiagramState.MainDiagram.ItemList[0]->Bounds;
    const QRect drawn(form->View()->mapTo(&window, QPoint(b.Left, b.Top)), QSize(b.Right - b.Left, b.Bottom - b.Top));
    EXPECT_GT(DarkPixels(picture, drawn), 10);
    form->doToolBars(false);
  }
  RestoreInstalledHost();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// "Formatted text" in the Add dialog: the text composed in the dialog's box,
// with its bold word, becomes a formatted-text object of the window whose
// own control and stored stream hold it.
TEST(DiagTextDlgInTheProgram, FormattedTextComposedInTheDialogBecomesAnObject) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_rich_text");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    window.EquationForm()->Editor()->setPlainText(QStringLiteral("x = 2"));
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->doToolBars(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBar() != nullptr && form->ToolBar()->isVisible(); }, 5000));
    auto* tool = form->ToolBar()->findChild<QToolButton*>(QStringLiteral("TextButton"));
    ASSERT_NE(tool, nullptr);
    bool offered = false;
    bool composed = false;
    testing::ActOnNextDialog("TDiagTextDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TDiagTextDlg*>(d);
      offered = dialog->FormattedTextRB->isEnabled();
      dialog->FormattedTextRB->click();
      if (auto* box = qobject_cast<QTextEdit*>(dialog->aRichEdit)) {
        composed = true;
        box->setHtml(QStringLiteral("Pump <b>outlet</b>"));
      }
      dialog->OKBtn->click();
    });
    const size_t before = DiagramState.MainDiagram.ObjectList.size();
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_TRUE(offered) << "the formatted-text editor is installed";
    ASSERT_TRUE(composed) << "the dialog made its rich-text box";
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), before + 1);
    TGraphicObjectRecord& object = DiagramState.MainDiagram.ObjectList.back();
    EXPECT_EQ(object.ObjectKind, kFormattedTextObjectKind);
    ASSERT_NE(object.RichText, nullptr);
    const std::string stream(object.RichText->Stream.begin(), object.RichText->Stream.end());
    EXPECT_NE(stream.find("outlet"), std::string::npos) << stream;
    EXPECT_NE(stream.find("\\b"), std::string::npos) << "the bold word keeps its format: " << stream;
    TmyRichEdit* control = RichEditFor(*form, object);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toPlainText(), QStringLiteral("Pump outlet"));
    form->doToolBars(false);
    // Out of edit mode the object is drawn from its stream: ink in its rectangle.
    QTest::qWait(20);
    const QImage picture = window.grab().toImage();
    testing::SaveTestPicture(picture, "diagram_formatted_text_program.png");
    const TSmallRect& r = object.ObjectRect;
    const QRect drawn(form->View()->mapTo(&window, QPoint(r.Left, r.Top)), QSize(r.Right - r.Left, 40));
    EXPECT_GT(DarkPixels(picture, drawn), 10);
  }
  RestoreInstalledHost();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Answers the next colour dialog that comes up: reads what its custom slot 1
// offers, sets its custom slot 2 to custom as the user would, and picks
// colour.
void AnswerColorDialog(QColor colour, QColor custom, QColor* offeredSlot1) {
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, colour, custom, offeredSlot1, tries = 0]() mutable {
    if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      poll->stop();
      *offeredSlot1 = QColorDialog::customColor(1);
      QColorDialog::setCustomColor(2, custom);
      d->setCurrentColor(colour);
      d->accept();
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

// The text dialog's colour button in the program: the colour dialog the main
// window made offers the open document's custom colours, and a custom colour
// the user sets there becomes the document's, which its next save writes.
// The dialog sits below the documents and reaches their list only through
// what the main window installed.
TEST(DiagTextDlgInTheProgram, TheColourButtonWorksOnTheDocumentsCustomColours) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_text_colours");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    window.EquationForm()->Editor()->setPlainText(QStringLiteral("x = 2"));
    // A document read brings its own list: slot 2 ("ColorB") is the colour
    // value 123456, red 0x56, green 0x34, blue 0x12. The section holds the
    // count, then each entry's int32 size and its short string.
    std::vector<uint8_t> section{2, 0, 0, 0};
    for (const std::string entry : {"ColorA=000000", "ColorB=123456"}) {
      section.insert(section.end(), {14, 0, 0, 0, 13});
      section.insert(section.end(), entry.begin(), entry.end());
    }
    size_t pos = 0;
    ASSERT_TRUE(ReadCustomColors(section.data(), section.size(), pos));
    ASSERT_EQ(DocumentsState.CustomColors, (std::vector<std::string>{"ColorA=000000", "ColorB=123456"}));
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->doToolBars(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBar() != nullptr && form->ToolBar()->isVisible(); }, 5000));
    auto* tool = form->ToolBar()->findChild<QToolButton*>(QStringLiteral("TextButton"));
    ASSERT_NE(tool, nullptr);

    QColor offered;
    testing::ActOnNextDialog("TDiagTextDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TDiagTextDlg*>(d);
      dialog->InputRB->click();
      const auto found = dialog->ListBox1->findItems(QStringLiteral("x"), Qt::MatchExactly);
      if (!found.isEmpty()) dialog->ListBox1->setCurrentItem(found.first());
      AnswerColorDialog(QColor(0, 0, 255), QColor(0xAB, 0xCD, 0xEF), &offered);
      dialog->TextColorBox->click();
      dialog->OKBtn->click();
    });
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(offered, QColor(0x56, 0x34, 0x12)) << "the dialog offered the document's list";
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
    // Pure blue as a colour value (blue-green-red): 0xFF0000.
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->TextColor, 0xFF0000);
    // The sixteen slots the dialog closed with are the document's list now,
    // the user's new colour among them, and a save writes them.
    ASSERT_EQ(DocumentsState.CustomColors.size(), 16u);
    EXPECT_EQ(DocumentsState.CustomColors[1], "ColorB=123456");
    EXPECT_EQ(DocumentsState.CustomColors[2], "ColorC=EFCDAB");
    std::vector<uint8_t> saved;
    WriteCustomColors(saved);
    const std::string text(saved.begin(), saved.end());
    EXPECT_EQ(saved[0], 16);
    EXPECT_NE(text.find("ColorC=EFCDAB"), std::string::npos);
    form->doToolBars(false);
  }
  RestoreInstalledHost();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace diag_text_dlg_program_test
}  // namespace voq
