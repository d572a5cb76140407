// The text item dialog on the offscreen platform: what it shows for an
// input item and for several selected items (kept as PNGs), the symbol
// grid, and the real message box of an input without a variable.
#include "diagram/qt/diag_text_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "tables/table_fixture.h"
#include "tables/tables_state.h"

namespace voq {
namespace diag_text_dlg_test {

int DarkPixels(const QImage& image, const QRect& r) {
  int dark = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  return dark;
}

class DiagTextDlgView : public testing::TableTest {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    TableTest::SetUp();
    ResetDiagramState();
  }
  void TearDown() override {
    ResetDiagramState();
    TableTest::TearDown();
  }
  TDiagramItemRecord* Input(const std::string& var) {
    TDiagramItemRecord* item = NewDiagramText("1", kDiagramInputItem, 0);
    item->Pending = 0;
    item->VarIndex = int16_t(VariableIndex(var));
    return item;
  }
  TDiagTextWindow window;
};

// The dialog adding a new item, shown and active (a click then moves the
// focus as it does on the screen).
struct ActiveAddDialog {
  explicit ActiveAddDialog(TDiagTextWindow& window) : model(nullptr, window), dialog((model.Activate(), model)) {
    dialog.show();
    if (QTest::qWaitForWindowExposed(&dialog)) dialog.activateWindow();
    active = QTest::qWaitFor([this] { return dialog.isActiveWindow(); }, 5000);
  }
  ~ActiveAddDialog() {
    dialog.reject();
    model.Finish(nullptr);
  }
  TDiagTextDlgModel model;
  TDiagTextDlg dialog;
  bool active = false;
};

TEST_F(DiagTextDlgView, AnInputItemShowsItsVariableTabOrderAndFont) {
  CompileOnly("T_1 = 300.15\nP = 2*T_1\nMat$ = 'steel'");
  Input("P");
  TDiagramItemRecord* item = Input("T_1");
  item->Selected = 1;
  item->FontStyle = 1;
  TDiagTextDlgModel model(item, window);
  model.Activate();
  TDiagTextDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Diagram Text Item"));
  EXPECT_TRUE(dialog.InputRB->isChecked());
  EXPECT_FALSE(dialog.FormattedTextRB->isEnabled()) << "no formatted-text editor installed";
  EXPECT_TRUE(dialog.VariableList->isVisible());
  EXPECT_EQ(dialog.VariableList->title(), QStringLiteral("Select input variable"));
  ASSERT_GE(dialog.ListBox1->currentRow(), 0);
  EXPECT_EQ(dialog.ListBox1->currentItem()->text(), QStringLiteral("T_1"));
  EXPECT_FALSE(dialog.TextEdit->isVisible());
  EXPECT_TRUE(dialog.TabEdit->isVisible());
  EXPECT_EQ(dialog.TabEdit->value(), 2) << "the second input of the window";
  EXPECT_EQ(dialog.TabEdit->maximum(), 2);
  EXPECT_TRUE(dialog.BoldBox->isChecked());
  EXPECT_TRUE(dialog.DeleteBtn->isVisible());
  EXPECT_FALSE(dialog.ApplyBtn->isVisible());
  EXPECT_FALSE(dialog.HorizontalB->isEnabled());
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_text_item_dialog.png");
  // The list shows the variables' names in dark text.
  const QRect list(dialog.ListBox1->mapTo(&dialog, QPoint(0, 0)), dialog.ListBox1->size());
  EXPECT_GT(DarkPixels(picture, list.adjusted(3, 3, -3, -3)), 30);
  // No control runs into another: the list ends above the name box.
  EXPECT_LE(dialog.VariableList->geometry().bottom(), dialog.ShowVarNameB->geometry().top());
  dialog.reject();
}

TEST_F(DiagTextDlgView, SeveralSelectedItemsShowOnlyTheirCommonLook) {
  CompileOnly("x = 1");
  TDiagramItemRecord* a = Input("x");
  TDiagramItemRecord* b = NewDiagramText("label", kDiagramTextItem, 0);
  a->Selected = 1;
  b->Selected = 1;
  b->Pending = 0;
  TDiagTextDlgModel model(b, window);
  model.Activate();
  TDiagTextDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Selected Diagram Text Items"));
  for (QWidget* hidden : {static_cast<QWidget*>(dialog.TypeGroup), static_cast<QWidget*>(dialog.VariableList),
                          static_cast<QWidget*>(dialog.TextEdit), static_cast<QWidget*>(dialog.PositionBox),
                          static_cast<QWidget*>(dialog.TabEdit), static_cast<QWidget*>(dialog.DeleteBtn),
                          static_cast<QWidget*>(dialog.ApplyBtn), static_cast<QWidget*>(dialog.TextFormatBox)})
    EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
  EXPECT_TRUE(dialog.GroupBox3->isVisible());
  EXPECT_FALSE(dialog.VerticalB->isEnabled());
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_text_items_change.png");
  // The font group comes first and OK sits below it.
  EXPECT_LT(dialog.GroupBox3->geometry().top(), 20);
  EXPECT_GT(dialog.OKBtn->geometry().top(), dialog.GroupBox3->geometry().bottom());
  const QRect fonts(dialog.SFontBox->mapTo(&dialog, QPoint(0, 0)), dialog.SFontBox->size());
  EXPECT_GT(DarkPixels(picture, fonts), 20) << "the face's name is drawn";
  dialog.reject();
  model.Finish(nullptr);
}

TEST_F(DiagTextDlgView, TheSymbolGridInsertsAtTheCaret) {
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UsedVariableCount = 0;
  TDiagTextDlgModel model(nullptr, window);
  model.Activate();
  TDiagTextDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Diagram Text Item"));
  EXPECT_FALSE(dialog.InputRB->isEnabled());
  EXPECT_FALSE(dialog.OutputRB->isEnabled());
  EXPECT_TRUE(dialog.ApplyBtn->isVisible());
  EXPECT_FALSE(dialog.DeleteBtn->isVisible());
  dialog.TextEdit->setText(QStringLiteral("T"));
  dialog.TextEdit->setCursorPosition(1);
  dialog.SymbolPress(3);
  ASSERT_TRUE(dialog.Grid1->isVisible());
  QTest::qWait(20);
  const QImage grid = dialog.grab().toImage();
  testing::SaveTestPicture(grid, "diagram_text_item_symbols.png");
  // The hat of the last cell is drawn, not a letter.
  const int cell = dialog.CellSize();
  const QRect last(dialog.Grid1->mapTo(&dialog, QPoint(5 * cell, 3 * cell)), QSize(cell, cell));
  EXPECT_GT(DarkPixels(grid, last.adjusted(2, 2, -2, -2)), 3);
  // Cell 7 (second row, first column) is the degree sign.
  dialog.SymbolRelease(QPoint(cell / 2, cell + cell / 2));
  EXPECT_FALSE(dialog.Grid1->isVisible());
  EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("T\u00B0"));
  dialog.SymbolPress(1);
  dialog.SymbolRelease(QPoint(-5, 5));  // outside: nothing
  EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("T\u00B0"));
  dialog.reject();
  model.Finish(nullptr);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

// The subscript and superscript buttons clicked (through the dialog's
// window, as the mouse does) wrap the text's selection.
TEST_F(DiagTextDlgView, MarkupButtonsClickedWrapTheSelection) {
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UsedVariableCount = 0;
  ActiveAddDialog add(window);
  ASSERT_TRUE(add.active);
  TDiagTextDlg& dialog = add.dialog;
  const auto click = [&dialog](QPushButton* button) {
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&dialog, button->rect().center()));
  };
  dialog.TextEdit->setText(QStringLiteral("T1 x2"));
  dialog.TextEdit->setFocus();
  dialog.TextEdit->setSelection(1, 1);
  click(dialog.SubscriptB);
  EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("T\\d1\\ x2"));
  dialog.TextEdit->setSelection(7, 1);
  click(dialog.SuperscriptB);
  EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("T\\d1\\ x\\u2\\"));
}

// Choosing what a new item shows (text, an output, a string variable, an
// input) moves neither OK nor Apply, and every caption shows whole.
TEST_F(DiagTextDlgView, ChoosingTheKindOfItemKeepsTheButtonsInPlace) {
  CompileOnly("T_1 = 300.15\nP = 2*T_1\nMat$ = 'steel'");
  ActiveAddDialog add(window);
  TDiagTextDlg& dialog = add.dialog;
  const auto place = [&dialog](QWidget* w) { return w->mapTo(&dialog, QPoint(0, 0)); };
  const QPoint ok = place(dialog.OKBtn);
  const QPoint apply = place(dialog.ApplyBtn);
  const auto row = [&dialog](const char* name) {
    const auto found = dialog.ListBox1->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    return found.isEmpty() ? -1 : dialog.ListBox1->row(found.front());
  };
  struct Step {
    const char* Name;
    std::function<void()> Act;
  } steps[] = {
      {"output", [&] { dialog.OutputRB->setChecked(true); }},
      {"output string", [&] { dialog.ListBox1->setCurrentRow(row("Mat$")); }},
      {"output number", [&] { dialog.ListBox1->setCurrentRow(row("P")); }},
      {"input", [&] { dialog.InputRB->setChecked(true); }},
      {"input string", [&] { dialog.ListBox1->setCurrentRow(row("Mat$")); }},
      {"text", [&] { dialog.TextRB->setChecked(true); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Act();
    QApplication::processEvents();
    EXPECT_EQ(place(dialog.OKBtn), ok);
    EXPECT_EQ(place(dialog.ApplyBtn), apply);
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(&dialog) || b->text().isEmpty()) continue;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&dialog) || label->text().isEmpty()) continue;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    }
    if (std::string(step.Name) == "input string")
      testing::SaveTestPicture(dialog.grab().toImage(), "diagram_text_item_string_input.png");
  }
  testing::SaveTestPicture(dialog.grab().toImage(), "diagram_text_item_text.png");
}

TEST_F(DiagTextDlgView, AnInputWithoutAVariableMeetsTheRealWarning) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  CompileOnly("x = 2");
  TDiagTextDlgModel model(nullptr, window);
  model.Activate();
  TDiagTextDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.InputRB->click();
  EXPECT_TRUE(dialog.ListBox1->isVisible());
  EXPECT_EQ(dialog.ListBox1->currentRow(), 0) << "the first variable is taken";
  model.Controls.ListIndex = -1;
  dialog.ListBox1->setCurrentRow(-1);
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  dialog.OKBtn->click();
  EXPECT_EQ(text, "Please select a variable from the list.");
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
  // A refused size keeps the focus in the box with its text selected.
  dialog.TextRB->click();
  dialog.SizeV->setFocus();
  dialog.SizeV->setText(QStringLiteral("120"));
  dialog.OKBtn->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.SizeV->selectedText(), QStringLiteral("120"));
  dialog.reject();
  model.Finish(nullptr);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

TEST_F(DiagTextDlgView, TheButtonsAddApplyAndCancelItems) {
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UsedVariableCount = 0;
  {
    // Cancel on an empty diagram: the new item goes again.
    TDiagTextDlgModel model(nullptr, window);
    model.Activate();
    TDiagTextDlg dialog(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
    EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("new text"));
    EXPECT_EQ(dialog.LeftEdit->value(), 25);
    EXPECT_EQ(dialog.TopEdit->value(), 50);
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    model.Finish(nullptr);
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  }
  // Typed, applied, then OK without a further edit: one item.
  TDiagTextDlgModel model(nullptr, window);
  model.Activate();
  TDiagTextDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.TextEdit->selectAll();
  QTest::keyClicks(dialog.TextEdit, QStringLiteral("Pressure"));
  dialog.ApplyBtn->click();
  EXPECT_EQ(dialog.TextEdit->text(), QStringLiteral("new text"));
  EXPECT_EQ(dialog.TopEdit->value(), 50 + 24) << "the next item goes below";
  dialog.OKBtn->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  model.Finish(nullptr);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "Pressure");
}

TEST_F(DiagTextDlgView, AFormattedTextEditorComposesAnObject) {
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UsedVariableCount = 0;
  QWidget* made = nullptr;
  QWidget* committed = nullptr;
  testing::KeptRecord kept(DiagramViewState.Seams.DiagTextFormattedEditor);
  DiagramViewState.Seams.DiagTextFormattedEditor.Create = [&made](QWidget* parent, TGraphicObjectRecord&) {
    made = new QLabel(QStringLiteral("rich"), parent);
    return made;
  };
  DiagramViewState.Seams.DiagTextFormattedEditor.Commit = [&committed](QWidget* editor, TGraphicObjectRecord&,
                                                                       TDiagramForm&) { committed = editor; };
  TDiagramForm form;
  TDiagTextDlgModel model(nullptr, window);
  model.FormattedTextAvailable = true;
  model.Activate();
  {
    TDiagTextDlg dialog(model);
    dialog.Window = &form;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.FormattedTextRB->isEnabled());
    dialog.FormattedTextRB->click();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(dialog.GroupBox3->isVisible());
    EXPECT_FALSE(dialog.ApplyBtn->isVisible());
    dialog.OKBtn->click();
  }
  DiagramViewState.Seams.DiagTextFormattedEditor = {};
  model.Finish(nullptr);
  EXPECT_EQ(committed, made) << "the box's content goes into the new object";
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty()) << "no placeholder item stays";
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectKind, kFormattedTextObjectKind);
}

}  // namespace diag_text_dlg_test
}  // namespace voq
