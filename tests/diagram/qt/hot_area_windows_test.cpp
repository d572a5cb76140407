// Drop-down inputs, hot areas and their child windows on the offscreen
// platform: the main diagram with a drop-down and a hot area, the child
// window a click on it opens (both kept as PNGs), choices made through the
// list, the Modify Hot Area and string-list dialogs, and the real message
// boxes a person meets when drawing a hot area.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "core/program_flags.h"
#include "core/string_constants.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "diagram/drop_down.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_strings_dlg.h"
#include "diagram/qt/diagram_tool_bar.h"
#include "diagram/hot_areas.h"
#include "diagram/qt/drop_down.h"
#include "diagram/qt/hot_area_dlg.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/problem_summary.h"

namespace voq {
namespace {

class HotAreaWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    SetEquationsEditor(&editor_);
  }
  void TearDown() override {
    SetDiagramInputs(nullptr);
    SetProblemSummaryEnvironment(nullptr);
    SetEquationsEditor(nullptr);
    CoreState.DistributableMode = false;
  }

  int32_t VariableIndex(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    return FindVariable(name);
  }

  void Compile(const std::string& text) {
    editor_.SetText(text);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }

  // A pump model: the material as an owner-drawn drop-down, the power as
  // an output, and a box with a hot area "Pump" over it.
  void BuildModel() {
    Compile("P = 2*k\nU$ = UpperCase$(Mat$)");
    TDiagramItemRecord* title = NewDiagramText("Pump station", kDiagramTextItem, 0);
    title->Pending = 0;
    title->Bounds.Left = 20;
    title->Bounds.Top = 10;
    title->FontSize = 14;
    title->FontStyle = 1;
    mat_ = NewDiagramText("", kDiagramInputItem, 0);
    mat_->VarIndex = int16_t(VariableIndex("Mat$"));
    mat_->Pending = 0;
    mat_->Bounds.Left = 20;
    mat_->Bounds.Top = 50;
    mat_->FormatDisplay = 1;
    mat_->Control = std::make_shared<TDiagramDropDown>();
    mat_->Control->Entries = {"Steel // k=45", "Copper // k=390", "Custom // k=?", "H_2O // k=0.6"};
    mat_->ChoiceIndex = 0;
    mat_->Text = mat_->Control->Entries[0];
    p_ = NewDiagramText("", kDiagramOutputItem, 0);
    p_->VarIndex = int16_t(VariableIndex("P"));
    p_->Pending = 0;
    p_->Bounds.Left = 20;
    p_->Bounds.Top = 100;
    k_ = NewDiagramText("", kDiagramOutputItem, 0);
    k_->VarIndex = int16_t(VariableIndex("k"));
    k_->Pending = 0;
    k_->Bounds.Left = 20;
    k_->Bounds.Top = 130;
    TGraphicObjectRecord box;
    box.ObjectKind = 1;
    box.ObjectRect = {240, 40, 370, 120};
    box.FillStyle = 1;
    box.FillColor = 0xFFE0C0;  // 00BBGGRR: light blue
    box.LineColor = 0x800000;
    DiagramState.MainDiagram.ObjectList.push_back(box);
    TDiagramItemRecord* label = NewDiagramText("Pump", kDiagramTextItem, 0);
    label->Pending = 0;
    label->Bounds.Left = 280;
    label->Bounds.Top = 70;
    label->Opaque = 0;
    THotAreaRecord pump;
    pump.Name = "Pump";
    pump.Area = {240, 40, 370, 120};
    DiagramState.MainDiagram.HotAreaList.push_back(pump);
    // The child window's own content.
    TDiagramItemRecord* inner = NewDiagramText("Impeller and casing", kDiagramTextItem, 1);
    inner->Pending = 0;
    inner->Bounds.Left = 20;
    inner->Bounds.Top = 20;
    inner->FontSize = 14;
  }

  static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  static int NonWhite(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
      for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() < 200 || c.green() < 200 || c.blue() < 200 ? 1 : 0;
      }
    return n;
  }

  InMemoryEquationsEditor editor_;
  TDiagramItemRecord* mat_ = nullptr;
  TDiagramItemRecord* p_ = nullptr;
  TDiagramItemRecord* k_ = nullptr;
};

TEST_F(HotAreaWindowsTest, TheMainDiagramAndTheChildWindowOfItsHotArea) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  SetDiagramInputs(&form.Inputs());
  SetProblemSummaryEnvironment(&form.Summary());
  BuildModel();
  form.Show();
  form.FormActivate();
  ASSERT_TRUE(WaitFor([&] { return form.isVisible() && form.DropDownOf(mat_) != nullptr; }));
  TDropDown* box = form.DropDownOf(mat_);
  ASSERT_TRUE(WaitFor([&] { return box->isVisible() && box->pos().x() > mat_->Bounds.Left; }));
  // The owner-drawn list shows the entry's text before "//".
  EXPECT_EQ(box->currentText().trimmed(), QStringLiteral("Steel"));
  EXPECT_EQ(box->count(), 4);
  // The opened list draws every entry formatted on the fill colour.
  box->showPopup();
  ASSERT_TRUE(WaitFor([&] { return box->view()->isVisible(); }));
  QTest::qWait(30);
  const QImage list = box->view()->grab().toImage();
  testing::SaveTestPicture(list, "diagram_drop_down_list.png");
  const int rowHeight = box->view()->visualRect(box->model()->index(3, 0)).height();
  EXPECT_GT(NonWhite(list, box->view()->visualRect(box->model()->index(3, 0)).adjusted(0, 0, 0, -1)), 10)
      << "the last entry (H2O) is drawn, rows of " << rowHeight;
  box->hidePopup();
  QTest::qWait(30);
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_hot_area_main.png");
  ASSERT_FALSE(picture.isNull());
  const QRect boxRect = box->geometry().adjusted(2, 2, -20, -2);  // the text part, not the arrow
  EXPECT_GT(NonWhite(picture, boxRect), 15) << "the selected entry is drawn inside the list's box";
  // The hot area's box is drawn; the hot area itself is not outlined.
  EXPECT_EQ(picture.pixelColor(250, 110), QColor(0xC0, 0xE0, 0xFF));

  // A click in the hot area opens its child window: number 1, titled with
  // its name, the home button shown and no up-a-level button (the hot area
  // lies in the main diagram).
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
  TDiagramForm* child = form.DiagramWindow(1);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(WaitFor([&] { return child->isVisible(); }));
  EXPECT_TRUE(child->IsChild());
  EXPECT_EQ(child->Model.WindowNumber, 1);
  EXPECT_EQ(child->Model.ParentWindow, 0);
  EXPECT_EQ(child->windowTitle(), QStringLiteral("Pump"));
  ASSERT_NE(child->GotoDBtn(), nullptr);
  EXPECT_TRUE(child->GotoDBtn()->isVisible());
  EXPECT_FALSE(child->UpaLevelBtn()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return DiagramState.MainDiagram.ItemList.back()->Bounds.Right < 9999; }));
  QTest::qWait(30);
  const QImage childPicture = child->View()->grab().toImage();
  testing::SaveTestPicture(childPicture, "diagram_hot_area_child.png");
  EXPECT_GT(NonWhite(childPicture, QRect(20, 20, 150, 20)), 30) << "the child's own text";
  EXPECT_EQ(NonWhite(childPicture, QRect(240, 40, 100, 60)), 0) << "none of the main diagram's content";
  const QRect home = child->GotoDBtn()->geometry();
  EXPECT_GT(NonWhite(childPicture, home.adjusted(3, 3, -3, -3)), 20) << "the home button is drawn";

  // A hot area inside the child window: its window has both buttons, and
  // up a level leads back to window 1.
  THotAreaRecord casing;
  casing.Name = "Casing";
  casing.Area = {10, 10, 200, 60};
  casing.ParentWindow = 1;
  DiagramState.MainDiagram.HotAreaList.push_back(casing);
  QTest::mouseClick(child->View(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  TDiagramForm* grandchild = form.DiagramWindow(2);
  ASSERT_TRUE(WaitFor([&] { return grandchild->isVisible(); }));
  EXPECT_EQ(grandchild->Model.ParentWindow, 1);
  EXPECT_TRUE(grandchild->UpaLevelBtn()->isVisible());
  child->Hide();
  QTest::mouseClick(grandchild->UpaLevelBtn(), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return child->isVisible(); })) << "up a level";
  QTest::mouseClick(grandchild->GotoDBtn(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());

  // A disabled hot area does not react.
  grandchild->Hide();
  DiagramState.MainDiagram.HotAreaList[1].Enabled = false;
  QTest::mouseClick(child->View(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  QTest::qWait(20);
  EXPECT_FALSE(grandchild->isVisible());

  // Closing a child only hides it.
  child->close();
  EXPECT_FALSE(child->isVisible());
  EXPECT_EQ(form.DiagramWindow(1), child);
  form.ResetWindow();
}

// A child window opens at the frame, tool-bar place and visibility its
// document stored, and writes back what the user changes: a moved and
// sized window, a dragged tool bar, the tool bar closed; the hot area's
// document entry carries the new values.
TEST_F(HotAreaWindowsTest, AChildWindowOpensAtItsStoredFrameAndKeepsTheNewOne) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  QMdiArea area;
  area.resize(900, 700);
  auto* form = new TDiagramForm();
  area.addSubWindow(form);
  area.show();
  SetDiagramInputs(&form->Inputs());
  SetProblemSummaryEnvironment(&form->Summary());
  BuildModel();
  // As a document stores it (the reader marks the frame as the window's).
  THotAreaRecord& stored = DiagramState.MainDiagram.HotAreaList[0];
  ASSERT_TRUE(UnpackHotAreaEntry(PackHotAreaEntry(stored), stored));
  stored.WindowLeft = 130;
  stored.WindowTop = 40;
  stored.WindowWidth = 520;
  stored.WindowHeight = 330;
  stored.ToolBarVisible = true;
  stored.ToolBarLeft = 60;
  stored.ToolBarTop = 70;
  form->Show();
  ASSERT_TRUE(form->ShowDiagramWindow(1));
  TDiagramForm* child = form->DiagramWindow(1);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(WaitFor([&] { return child->isVisible(); }));
  EXPECT_EQ(child->geometry(), QRect(130, 40, 520, 330));
  ASSERT_NE(child->ToolBar(), nullptr);
  EXPECT_TRUE(child->ToolBar()->isVisible());
  EXPECT_EQ(child->ToolBar()->pos(), QPoint(60, 70));
  EXPECT_TRUE(child->Edit.EditMode) << "a shown tool bar is edit mode";
  QTest::qWait(30);
  testing::SaveTestPicture(area.grab().toImage(), "diagram_child_stored_frame.png");

  // Moved and sized by the user.
  child->move(200, 90);
  child->resize(460, 280);
  EXPECT_EQ(stored.WindowLeft, 200);
  EXPECT_EQ(stored.WindowTop, 90);
  EXPECT_EQ(stored.WindowWidth, 460);
  EXPECT_EQ(stored.WindowHeight, 280);
  // The tool bar dragged 20 right and 10 down.
  TDiagramToolBar* bar = child->ToolBar();
  const QPoint grip(4, 4);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(20, 10)), bar->mapToGlobal(QPointF(grip + QPoint(20, 10))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, grip + QPoint(20, 10));
  EXPECT_EQ(stored.ToolBarLeft, 80);
  EXPECT_EQ(stored.ToolBarTop, 80);
  // Its close box ends edit mode and hides it.
  child->CloseToolBarClick();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(stored.ToolBarVisible);

  // What the document writes now, read back.
  THotAreaRecord again;
  ASSERT_TRUE(UnpackHotAreaEntry(PackHotAreaEntry(stored), again));
  EXPECT_EQ(again.WindowLeft, 200);
  EXPECT_EQ(again.WindowTop, 90);
  EXPECT_EQ(again.WindowWidth, 460);
  EXPECT_EQ(again.WindowHeight, 280);
  EXPECT_EQ(again.ToolBarLeft, 80);
  EXPECT_EQ(again.ToolBarTop, 80);
  EXPECT_FALSE(again.ToolBarVisible);
  testing::SaveTestPicture(area.grab().toImage(), "diagram_child_moved_frame.png");
  form->ResetWindow();
}

TEST_F(HotAreaWindowsTest, AChoiceInTheListSwitchesInputsAndGreysTheOutputs) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  SetDiagramInputs(&form.Inputs());
  BuildModel();
  mat_->FormatDisplay = 0;  // a plain list: whole entries
  form.Show();
  form.FormActivate();
  ASSERT_TRUE(WaitFor([&] { return form.DropDownOf(mat_) != nullptr; }));
  TDropDown* box = form.DropDownOf(mat_);
  EXPECT_EQ(box->currentText(), QStringLiteral("Steel // k=45"));
  ModelState.SolutionAvailable = true;
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // Copper
  EXPECT_EQ(mat_->ChoiceIndex, 1);
  EXPECT_EQ(mat_->Text, "Copper // k=390");
  EXPECT_FALSE(ModelState.SolutionAvailable);
  // The update ran: P = 2 k = 780 (hand calculation), shown grey.
  EXPECT_EQ(DiagramItemText(*p_, true), std::string("P=") + char(1) + "780" + char(1));
  QTest::keyClick(box, Qt::Key_Down);  // Custom: k becomes an input
  EXPECT_EQ(k_->Kind, kDiagramInputItem);
  EXPECT_EQ(k_->Text, "390");
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(k_->Kind, kDiagramOutputItem);
  // Edit mode disables the list; a distributable program never enters it.
  form.doToolBars(true);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(form.Model.ToolBarVisible);
  form.doToolBars(false);
  EXPECT_TRUE(box->isEnabled());
  CoreState.DistributableMode = true;
  form.DiagramWindow(1);
  form.doToolBars(true);
  EXPECT_FALSE(form.Model.ToolBarVisible);
  EXPECT_FALSE(form.DiagramWindow(1)->Model.ToolBarVisible);
  EXPECT_FALSE(form.Edit.EditMode);
  form.ResetWindow();
}

// Typing a long value widens the edit box; deleting text never narrows it.
TEST_F(HotAreaWindowsTest, TheEditBoxWidensAndNeverShrinksWhileTyping) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  SetDiagramInputs(&form.Inputs());
  Compile("y = 2*x");
  TDiagramItemRecord* x = NewDiagramText("", kDiagramInputItem, 0);
  x->VarIndex = int16_t(VariableIndex("x"));
  x->Pending = 0;
  form.Show();
  form.FormActivate();
  ASSERT_TRUE(WaitFor([&] { return form.isVisible(); }));
  form.LoadShow(x);
  QLineEdit* edit = form.EditBox();
  ASSERT_TRUE(edit->isVisible());
  edit->selectAll();
  const int start = edit->width();
  QTest::keyClicks(edit, "123456789012345678901234567890");
  const int wide = edit->width();
  EXPECT_GT(wide, start);
  EXPECT_GE(wide, QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 5);
  for (int i = 0; i < 20; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->width(), wide);
  form.ResetWindow();
}

// Holding Ctrl and Shift outlines the hot areas in every window; letting
// go of either ends it. Select All takes this window's items only.
TEST_F(HotAreaWindowsTest, OutlinesWhileCtrlAndShiftAreHeldAndSelectAll) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  BuildModel();
  form.Show();
  TDiagramForm* child = form.DiagramWindow(1);
  ASSERT_TRUE(WaitFor([&] { return form.isVisible(); }));
  QTest::keyPress(&form, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(form.HotAreaOutlines);
  EXPECT_TRUE(child->HotAreaOutlines);
  QTest::qWait(30);
  const QImage outlined = form.View()->grab().toImage();
  testing::SaveTestPicture(outlined, "diagram_hot_area_outlined.png");
  // The red dotted frame along the hot area's left edge.
  int red = 0;
  for (int y = 40; y <= 120; ++y) {
    const QColor c = outlined.pixelColor(240, y);
    red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
  }
  EXPECT_GT(red, 10);
  QTest::keyRelease(&form, Qt::Key_Control, Qt::ShiftModifier);
  EXPECT_FALSE(form.HotAreaOutlines);
  EXPECT_FALSE(child->HotAreaOutlines);

  child->doSelectAll();
  for (const auto& item : DiagramState.MainDiagram.ItemList) EXPECT_EQ(item->Selected, item->WindowNumber == 1 ? 1 : 0);
  form.doToolBars(false);
  for (const auto& item : DiagramState.MainDiagram.ItemList) EXPECT_EQ(item->Selected, 0) << "edit mode deselects";
  form.ResetWindow();
}

// Drawing a hot area over another meets the real question 401; the name
// box follows when the user goes on, and an empty name creates nothing.
TEST_F(HotAreaWindowsTest, AnOverlappingHotAreaMeetsTheRealQuestion) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  THotAreaRecord a;
  a.Name = "Boiler";
  a.Area = {10, 10, 110, 110};
  DiagramState.MainDiagram.HotAreaList.push_back(a);
  form.Show();
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::No, &text);
  EXPECT_EQ(form.CreateHotArea(QRect(50, 50, 100, 100)), THotAreaCreation::Refused);
  EXPECT_EQ(text, "The area you have defined overlaps the area created for Boiler.  Continue?");

  testing::AnswerNextMessageBox(QMessageBox::Yes);
  testing::ActOnNextDialog("HotAreaNameBox", [](QDialog* d) {
    auto* box = static_cast<QInputDialog*>(d);
    EXPECT_EQ(box->labelText(), QStringLiteral("Enter a name for this hot area"));
    box->setTextValue(QStringLiteral("Turbine"));
    box->accept();
  });
  EXPECT_EQ(form.CreateHotArea(QRect(50, 50, 100, 100)), THotAreaCreation::Created);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].Name, "Turbine");
  ASSERT_NE(form.DiagramWindow(2), nullptr);
  EXPECT_FALSE(form.DiagramWindow(2)->isVisible()) << "made hidden";

  testing::ActOnNextDialog("HotAreaNameBox", [](QDialog* d) { static_cast<QInputDialog*>(d)->accept(); });
  EXPECT_EQ(form.CreateHotArea(QRect(300, 10, 50, 50)), THotAreaCreation::Cancelled);
  EXPECT_EQ(form.CreateHotArea(QRect(300, 10, 5, 9)), THotAreaCreation::TooSmall);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 2u);
  form.ResetWindow();
}

// The dialog over a hot area: a box without a whole number beeps and
// keeps the focus; "Accessed from" moves the area; Delete takes its window.
TEST_F(HotAreaWindowsTest, TheModifyHotAreaDialog) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  for (const char* name : {"Boiler", "Turbine", "Condenser"}) {
    THotAreaRecord h;
    h.Name = name;
    h.Area = {10, 10, 110, 60};
    DiagramState.MainDiagram.HotAreaList.push_back(h);
  }
  form.Show();
  TDiagramForm* third = form.DiagramWindow(3);
  {
    TModifyHotAreaDlg dialog(1);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Hot Area Information"));
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 222);
    EXPECT_EQ(dialog.NameBox->text(), QStringLiteral("Turbine"));
    EXPECT_EQ(dialog.WidthBox->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.HeightBox->text(), QStringLiteral("50"));
    EXPECT_EQ(dialog.AccessedFromBox->count(), 3) << "main, Boiler and Condenser";
    QTest::qWait(30);
    const QImage picture = dialog.grab().toImage();
    testing::SaveTestPicture(picture, "modify_hot_area_dlg.png");
    EXPECT_GT(NonWhite(picture, dialog.NameBox->geometry()), 10);
    dialog.hide();
  }
  TModifyHotAreaDlg dialog(1, &form);
  testing::ActOnNextDialog("TModifyHotAreaDlg", [](QDialog* d) {
    auto* m = static_cast<TModifyHotAreaDlg*>(d);
    m->HeightBox->setText(QStringLiteral("5.5"));
    m->OKBtn->click();
    EXPECT_TRUE(m->isVisible()) << "refused: the dialog stays";
    EXPECT_EQ(m->focusWidget(), m->HeightBox) << "the refused box takes the focus";
    EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].Area.Bottom, 60) << "nothing changed yet";
    m->HeightBox->setText(QStringLiteral("40"));
    m->NameBox->setText(QStringLiteral("Steam turbine"));
    m->AccessedFromBox->setCurrentIndex(2);  // Condenser, window 3
    m->OKBtn->click();
  });
  EXPECT_EQ(dialog.Run(), TModifyHotAreaDlg::Changed);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].Name, "Steam turbine");
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].Area.Bottom, 50);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].ParentWindow, 3);

  // Delete through the form: window 2 goes, the Condenser window is 2 now.
  testing::ActOnNextDialog("TModifyHotAreaDlg",
                           [](QDialog* d) { static_cast<TModifyHotAreaDlg*>(d)->DeleteBtn->click(); });
  form.ModifyHotArea(1);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[1].Name, "Condenser");
  EXPECT_EQ(form.DiagramWindow(2), third);
  EXPECT_EQ(third->Model.WindowNumber, 2);
  form.ResetWindow();
}

TEST_F(HotAreaWindowsTest, TheStringListDialog) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramStringsFields fields;
  fields.Caption = "Enter allowable strings for Material$";
  fields.Lines = {"Steel // k=45", "Copper // k=390", "Aluminium"};
  TGetDiagramStrings dialog(fields);
  dialog.show();
  ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
  QTest::qWait(30);
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_strings_dlg.png");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter allowable strings for Material$"));
  EXPECT_GT(NonWhite(picture, dialog.theChoices->geometry()), 50);
  // The buttons lie inside the dialog, below the entries box.
  EXPECT_LE(dialog.CancelBtn->geometry().right(), dialog.width());
  EXPECT_GT(dialog.OKBtn->y(), dialog.theChoices->geometry().bottom());
  EXPECT_GT(dialog.CB1->y(), dialog.theChoices->geometry().bottom());
  EXPECT_FALSE(dialog.theChoices->isReadOnly());
  EXPECT_FALSE(dialog.FileNameEdit->isEnabled());
  dialog.theChoices->setPlainText(QStringLiteral("a\n\nb"));
  const TDiagramStringsFields back = dialog.Fields();
  EXPECT_EQ(back.Lines, (std::vector<std::string>{"a", "", "b"}));
  dialog.CB1->setChecked(true);
  EXPECT_TRUE(dialog.theChoices->isReadOnly());
  EXPECT_TRUE(dialog.FileNameEdit->isEnabled());
  // It never gets smaller than 220 x 180.
  dialog.resize(50, 50);
  EXPECT_GE(dialog.width(), 220);
  EXPECT_GE(dialog.height(), 180);
}

}  // namespace
}  // namespace voq
