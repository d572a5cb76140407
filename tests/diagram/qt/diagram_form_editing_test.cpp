// The mouse and key editing of a diagram window on the offscreen
// platform: quick clicks and delayed drags, the selection rectangle (kept
// as a PNG), hot areas drawn with Ctrl+Shift, groups moved and ungrouped,
// the pop-ups and stacking order, the background drag and run mode.
#include "diagram/qt/diagram_form_editing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <string>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "core/program_flags.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "output/canvas.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/allign_dlg.h"
#include "plots/qt/plot_box_dlg.h"
#include "session/menu_states.h"
#include "shell/diagram_edit_input.h"

namespace voq {
namespace {

class DiagramFormEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetDiagramState();
  }
  void TearDown() override { ResetDiagramState(); }
  // A test's own cut goes back to what was there.
  testing::KeptRecord<TDiagramEditingSeams> keptEditing_{DiagramViewState.Seams.Editing};

  TDiagramItemRecord* Item(TSmallRect bounds, uint8_t kind = kDiagramTextItem, const char* text = "Flow") {
    TDiagramItemRecord* item = NewDiagramText(text, kind, 0);
    item->Bounds = bounds;
    item->Pending = 0;
    return item;
  }
  int32_t Box(TSmallRect r, uint8_t kind = 1) {
    TGraphicObjectRecord o;
    o.ObjectKind = kind;
    o.ObjectRect = r;
    o.FillColor = 0xFFFFFF;
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return int32_t(DiagramState.MainDiagram.ObjectList.size() - 1);
  }
  TGraphicObjectRecord& Obj(int32_t k) { return DiagramState.MainDiagram.ObjectList[size_t(k)]; }

  // A shown window in edit mode.
  void Open(TDiagramForm& form) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Editing().HideorShowToolBar();
    ASSERT_TRUE(form.Edit.EditMode);
    // The first paint measures the items: their right and bottom follow
    // their texts.
    form.View()->repaint();
  }
  static TSmallRect Moved(TSmallRect r, int dx, int dy) {
    return TSmallRect{int16_t(r.Left + dx), int16_t(r.Top + dy), int16_t(r.Right + dx), int16_t(r.Bottom + dy)};
  }

  // A press, a wait, moves to each point and a release, as a hand does.
  void Drag(QWidget* view, QPoint from, QPoint to, int waitMs, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(view, Qt::LeftButton, keys, from);
    if (waitMs > 0) QTest::qWait(waitMs);
    const QPoint half = from + (to - from) / 2;
    QTest::mouseMove(view, half);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, keys, to);
  }
};

TEST_F(DiagramFormEditingTest, AQuickClickSelectsASlowDragMovesAndTheLeftEdgeStops) {
  TDiagramForm form;
  TDiagramItemRecord* item = Item({40, 40, 100, 56});
  Open(form);
  QWidget* view = form.View();
  const TSmallRect at = item->Bounds;
  const int width = at.Right - at.Left;
  ASSERT_GT(width, 10);
  // Moved 4 pixels within 250 ms: selected, not moved.
  Drag(view, QPoint(45, 45), QPoint(49, 47), 0);
  EXPECT_EQ(item->Selected, 1);
  EXPECT_EQ(item->Bounds, at);
  // Held past the delay, the item follows the whole way.
  Drag(view, QPoint(45, 45), QPoint(85, 65), 300);
  EXPECT_EQ(item->Bounds, Moved(at, 40, 20));
  // Past the left edge: stops at 0 and keeps its width.
  Drag(view, QPoint(85, 65), QPoint(-20, 65), 300);
  EXPECT_EQ(item->Bounds.Left, 0);
  EXPECT_EQ(item->Bounds.Right, width);
  form.ResetWindow();
}

// While a window prints, the mouse changes nothing: a click selects no
// item, a held drag moves none, a Ctrl+Shift drag draws no hot area; once
// the printing ends the same drag moves the item.
TEST_F(DiagramFormEditingTest, ClicksAreIgnoredWhileAWindowPrints) {
  TDiagramForm form;
  TDiagramItemRecord* item = Item({40, 40, 100, 56});
  Open(form);
  QWidget* view = form.View();
  const TSmallRect at = item->Bounds;
  struct PrintingFlag {
    PrintingFlag() { OutputState.Printing = true; }
    ~PrintingFlag() { OutputState.Printing = false; }
  };
  {
    PrintingFlag printing;
    Drag(view, QPoint(45, 45), QPoint(49, 47), 0);
    EXPECT_EQ(item->Selected, 0);
    Drag(view, QPoint(45, 45), QPoint(85, 65), 300);
    EXPECT_EQ(item->Bounds, at);
    Drag(view, QPoint(200, 100), QPoint(240, 140), 0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(DiagramState.MainDiagram.HotAreaList.empty());
  }
  Drag(view, QPoint(45, 45), QPoint(85, 65), 300);
  EXPECT_EQ(item->Bounds, Moved(at, 40, 20));
  form.ResetWindow();
}

// The hot area of a Ctrl+Shift drag of 20 x 20 pixels goes through the
// creation step, whose overlap question is the real message box.
TEST_F(DiagramFormEditingTest, CtrlShiftDragDrawsAHotArea) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  Open(form);
  testing::ActOnNextDialog("HotAreaNameBox", [](QDialog* d) {
    static_cast<QInputDialog*>(d)->setTextValue(QStringLiteral("Pump"));
    static_cast<QInputDialog*>(d)->accept();
  });
  Drag(form.View(), QPoint(200, 100), QPoint(220, 120), 0, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Name, "Pump");
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Left, 200);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Right, 220);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Bottom, 120);
  // 5 x 9 = 45 square pixels: dropped without a word.
  Drag(form.View(), QPoint(10, 10), QPoint(15, 19), 0, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  // Over the first one: the real question 401, answered No.
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::No, &text);
  Drag(form.View(), QPoint(210, 110), QPoint(240, 140), 0, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(text, "The area you have defined overlaps the area created for Pump.  Continue?");
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 1u);
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, CtrlClickDeselectsAndShiftClickKeepsTheReference) {
  TDiagramForm form;
  const int32_t box = Box({200, 20, 260, 60});
  Item({20, 20, 80, 36});
  Item({20, 80, 80, 96});
  Open(form);
  TDiagramSelection& s = form.Editing().Selection;
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 40));
  EXPECT_EQ(Obj(box).Selected, 1);
  EXPECT_EQ(s.AnchorKind, kAnchorObject);
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::ControlModifier, QPoint(230, 40));
  EXPECT_EQ(Obj(box).Selected, 0);
  EXPECT_EQ(s.AnchorIndex, -1);
  // A, then Shift+B: A is the reference.
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 85));
  EXPECT_EQ(s.AnchorKind, kAnchorItem);
  EXPECT_EQ(s.AnchorIndex, 0);
  // An object, then Shift+item: the item takes the reference over.
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 40));
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 85));
  EXPECT_EQ(Obj(box).Selected, 1);
  EXPECT_EQ(s.AnchorKind, kAnchorItem);
  EXPECT_EQ(s.AnchorIndex, 1);
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, GroupMoveUngroupAndTheGroupRules) {
  TDiagramForm form;
  Box({20, 20, 60, 50});
  Box({80, 20, 120, 50}, 2);
  TDiagramItemRecord* text = Item({20, 70, 80, 86});
  TDiagramItemRecord* input = Item({200, 200, 260, 216}, kDiagramInputItem);
  Open(form);
  TDiagramEditing& e = form.Editing();
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) o.Selected = 1;
  text->Selected = 1;
  input->Selected = 1;
  e.UpdateToolbarButtons();
  EXPECT_FALSE(e.ToolButtons.GroupBtn) << "an input in the selection";
  e.PopupsNonModal = true;
  QTest::mouseClick(form.View(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_TRUE(e.aPopup2()->isVisible());
  EXPECT_FALSE(e.GroupEntry()->isEnabled());
  e.aPopup2()->close();
  input->Selected = 0;
  e.UpdateToolbarButtons();
  EXPECT_TRUE(e.ToolButtons.GroupBtn);
  const TSmallRect textAt = text->Bounds;
  e.GroupBtnClick();
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  const TGraphicObjectRecord& group = DiagramState.MainDiagram.ObjectList[0];
  const TSmallRect groupAt = group.ObjectRect;
  EXPECT_EQ(groupAt.Left, 20);
  EXPECT_EQ(groupAt.Top, 20);
  EXPECT_EQ(groupAt.Right, std::max<int16_t>(120, textAt.Right));
  EXPECT_EQ(groupAt.Bottom, textAt.Bottom);
  // The snapshot is a PNG of the members.
  ASSERT_GT(group.Picture.size(), 8u);
  EXPECT_EQ(group.Picture[1], 'P');
  EXPECT_TRUE(e.ToolButtons.UnGroupBtn);
  // The group's body is its picture: a drag there moves it by (30, 20).
  Drag(form.View(), QPoint(70, 60), QPoint(100, 80), 300);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectRect, Moved(groupAt, 30, 20));
  e.UnGroupBtnClick();
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectRect, (TSmallRect{50, 40, 90, 70}));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectRect, (TSmallRect{110, 40, 150, 70}));
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.back().get(), text);
  EXPECT_EQ(text->Bounds, Moved(textAt, 30, 20));
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, SpaceEquallyNeedsThreeItems) {
  TDiagramForm form;
  Item({10, 10, 50, 26})->Selected = 1;
  Item({80, 40, 120, 56})->Selected = 1;
  Open(form);
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 1;
  for (const int count : {2, 3}) {
    if (count == 3) Item({150, 80, 190, 96})->Selected = 1;
    bool horizontal = true, vertical = true;
    testing::ActOnNextDialog("AllignDlg", [&](QDialog* d) {
      auto* dialog = static_cast<TAllignDlg*>(d);
      horizontal = dialog->HorzButton(kAlignSpaceEqually)->isEnabled();
      vertical = dialog->VertButton(kAlignSpaceEqually)->isEnabled();
      d->reject();
    });
    form.Editing().AlignButtonClick();
    EXPECT_EQ(horizontal, count == 3) << count;
    EXPECT_EQ(vertical, count == 3) << count;
    for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 1;
  }
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, StackingFromThePopUp) {
  TDiagramForm form;
  Box({10, 10, 50, 50});
  Box({100, 10, 140, 50});
  Item({10, 100, 70, 116});
  TDiagramItemRecord* last = Item({100, 100, 160, 116});
  Open(form);
  TDiagramEditing& e = form.Editing();
  e.PopupsNonModal = true;
  const auto entry = [&](const char* text) -> QAction* {
    for (QAction* a : e.aPopUp1()->actions())
      if (a->text() == QString::fromLatin1(text)) return a;
    return nullptr;
  };
  // Move Forward on the last object: the order stays.
  QTest::mouseClick(form.View(), Qt::RightButton, Qt::NoModifier, QPoint(120, 30));
  ASSERT_TRUE(e.aPopUp1()->isVisible());
  EXPECT_FALSE(e.UngroupEntry()->isEnabled()) << "a box is no group";
  // The menu as a person meets it: eight entries, Ungroup greyed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.aPopUp1()->width() > 50; }, 2000));
  const QImage menu = e.aPopUp1()->grab().toImage();
  testing::SaveTestPicture(menu, "diagram_item_popup.png");
  EXPECT_EQ(e.aPopUp1()->actions().size(), 8);
  int dark = 0;
  for (int y = 0; y < menu.height(); ++y)
    for (int x = 0; x < menu.width(); ++x)
      if (menu.pixelColor(x, y).lightness() < 80) ++dark;
  EXPECT_GT(dark, 100) << "the entries' texts";
  entry("Move Forward")->trigger();
  e.aPopUp1()->close();
  EXPECT_EQ(Obj(1).ObjectRect.Left, 100);
  EXPECT_EQ(Obj(1).Selected, 1);
  // Move to Back on an item: first in ItemList.
  QTest::mouseClick(form.View(), Qt::RightButton, Qt::NoModifier, QPoint(120, 105));
  entry("Move to Back")->trigger();
  e.aPopUp1()->close();
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0].get(), last);
  form.ResetWindow();
}

// Properties on a box opens the object dialog in its diagram mode; what
// OK applies lands in the diagram's list.
TEST_F(DiagramFormEditingTest, PropertiesOpensTheObjectDialogsInDiagramMode) {
  TDiagramForm form;
  Box({10, 10, 50, 50});
  const int32_t line = Box({100, 100, 150, 120}, 0);
  Open(form);
  TDiagramEditing& e = form.Editing();
  QString caption;
  testing::ActOnNextDialog("TPlotBoxDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPlotBoxDlg*>(d);
    caption = dialog->windowTitle();
    dialog->WidthE()->setText(QStringLiteral("80"));
    testing::SaveTestPicture(dialog->grab().toImage(), "diagram_object_dialog.png");
    dialog->OKBtnClick();
  });
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  e.ObjectProperties();
  EXPECT_EQ(caption, QStringLiteral("Diagram Object Characteristics"));
  EXPECT_EQ(Obj(0).ObjectRect.Right - Obj(0).ObjectRect.Left, 80);
  EXPECT_EQ(Obj(0).Selected, 0) << "the selection is cleared after the dialog";
  testing::ActOnNextDialog("TPlotLineDlg", [&](QDialog* d) {
    caption = d->windowTitle();
    d->reject();
  });
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(125, 110));
  ASSERT_EQ(Obj(line).Selected, 1);
  e.ObjectProperties();
  EXPECT_EQ(caption, QStringLiteral("Diagram Line Characteristics"));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, DraggingTheBackground) {
  TDiagramForm form;
  const int32_t box = Box({300, 10, 340, 40});
  TDiagramItemRecord* item = Item({300, 100, 360, 116});
  DiagramState.MainDiagram.PictureExtentX = 200;
  DiagramState.MainDiagram.PictureExtentY = 150;
  Open(form);
  // Everything follows.
  Drag(form.View(), QPoint(50, 50), QPoint(60, 70), 0);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginX, 10);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginY, 20);
  EXPECT_EQ(Obj(box).ObjectRect.Left, 310);
  EXPECT_EQ(item->Bounds.Top, 120);
  // With Ctrl only the picture.
  Drag(form.View(), QPoint(60, 70), QPoint(65, 70), 0, Qt::ControlModifier);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginX, 15);
  EXPECT_EQ(Obj(box).ObjectRect.Left, 310);
  EXPECT_EQ(item->Bounds.Left, 310);
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, RunModeSelectsAndMovesNothing) {
  TDiagramForm form;
  const int32_t box = Box({300, 10, 340, 40});
  TDiagramItemRecord* text = Item({20, 20, 80, 36});
  TDiagramItemRecord* input = Item({20, 60, 80, 76}, kDiagramInputItem);
  THotAreaRecord pump;
  pump.Name = "Pump";
  pump.Area = {200, 100, 260, 160};
  DiagramState.MainDiagram.HotAreaList.push_back(pump);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_FALSE(form.Edit.EditMode);
  Drag(form.View(), QPoint(310, 20), QPoint(350, 60), 300);
  Drag(form.View(), QPoint(30, 25), QPoint(60, 45), 300);
  EXPECT_EQ(Obj(box).Selected, 0);
  EXPECT_EQ(Obj(box).ObjectRect.Left, 300);
  EXPECT_EQ(text->Selected, 0);
  EXPECT_EQ(text->Bounds.Left, 20);
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 65));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.EditBox()->isVisible(); }, 2000)) << "the input's editor";
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, input);
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 130));
  TDiagramForm* child = form.DiagramWindow(1);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return child->isVisible(); }, 2000));
  form.ResetWindow();
}

TEST_F(DiagramFormEditingTest, KeysNudgeDeleteAndEscape) {
  TDiagramForm form;
  TDiagramItemRecord* item = Item({20, 20, 80, 36});
  Open(form);
  const TSmallRect at = item->Bounds;
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
  QTest::keyClick(form.View(), Qt::Key_Right);
  QTest::keyClick(form.View(), Qt::Key_Down);
  EXPECT_EQ(item->Bounds, Moved(at, 1, 1));
  bool withoutClipboard = false;
  DiagramViewState.Seams.Editing.CuttoClip = [&](TDiagramForm& f) {
    withoutClipboard = f.Editing().DeleteWithoutClipboard;
  };
  QTest::keyClick(form.View(), Qt::Key_Delete);
  EXPECT_TRUE(withoutClipboard);
  EXPECT_FALSE(form.Editing().DeleteWithoutClipboard) << "only around the cut";
  // Esc drops a selection rectangle.
  QTest::mousePress(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(form.View(), QPoint(150, 150));
  EXPECT_TRUE(form.Editing().TrackingSelection);
  QTest::keyClick(form.View(), Qt::Key_Escape);
  QTest::mouseRelease(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_EQ(item->Selected, 0);
  form.ResetWindow();
}

// A rubber band over two items and a box: all three selected, the items'
// red dotted frames and the box's eight handles drawn.
TEST_F(DiagramFormEditingTest, RubberBandSelectionPicture) {
  TDiagramForm form;
  TDiagramItemRecord* a = Item({30, 30, 110, 50}, kDiagramTextItem, "Inlet");
  TDiagramItemRecord* b = Item({30, 80, 110, 100}, kDiagramTextItem, "Outlet");
  const int32_t box = Box({160, 30, 260, 100});
  TDiagramItemRecord* outside = Item({30, 170, 110, 190}, kDiagramTextItem, "Outside");
  Open(form);
  Drag(form.View(), QPoint(15, 15), QPoint(280, 130), 0);
  EXPECT_EQ(a->Selected, 1);
  EXPECT_EQ(b->Selected, 1);
  EXPECT_EQ(Obj(box).Selected, 1);
  EXPECT_EQ(outside->Selected, 0);

  RecordingCanvas canvas;
  TDiagramDrawContext context(canvas);
  context.editMode = true;
  PaintDiagram(context, 0);
  FrameSelectedText(canvas, form.Editing().Selection);
  int redDotted = 0, handles = 0;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation == TCanvasOperation::kLine && op.Colour == 0xFF0000 && op.Style == TPenStyle::Dot) ++redDotted;
    if (op.Operation == TCanvasOperation::kFillRect && op.X2 - op.X == 6 && op.Y2 - op.Y == 6) ++handles;
  }
  EXPECT_EQ(redDotted, 8) << "four sides around each of the two items";
  EXPECT_EQ(handles, 8) << "the box's handles";

  QTest::qWait(50);
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_rubber_band.png");
  // Red pixels on the frame one pixel outside each item's bounds.
  for (const TDiagramItemRecord* item : {a, b}) {
    int red = 0;
    for (int x = item->Bounds.Left - 1; x <= item->Bounds.Right + 1; ++x) {
      const QColor c = picture.pixelColor(x, item->Bounds.Top - 1);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
    }
    EXPECT_GT(red, 10) << item->Text;
  }
  form.ResetWindow();
}

// The Edit menu reads the window's selection: Cut needs something
// selected in edit mode.
TEST_F(DiagramFormEditingTest, TheEditMenuReadsTheSelection) {
  TDiagramForm form;
  Item({20, 20, 80, 36});
  const int32_t box = Box({200, 20, 260, 60});
  Open(form);
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = kDiagramWindow;
  FillDiagramEditInput(in, form);
  EXPECT_TRUE(in.DiagramHasItems);
  EXPECT_TRUE(in.DiagramToolBarVisible);
  EXPECT_EQ(in.DiagramSelectedTexts + in.DiagramSelectedObjects, 0);
  EXPECT_FALSE(EditMenuState(in).Cut.Enabled);
  QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 40));
  FillDiagramEditInput(in, form);
  EXPECT_EQ(in.DiagramSelectedObjects, 1);
  EXPECT_FALSE(in.DiagramEditableObjectSelected) << "a box is no formatted text";
  EXPECT_TRUE(EditMenuState(in).Cut.Enabled);
  EXPECT_FALSE(EditMenuState(in).Undo.Enabled);
  (void)box;
  form.ResetWindow();
}

// The diagram keeps no undo copy: Undo stays off while a diagram window
// is active, whatever the other windows could undo and whatever is
// selected.
TEST(DiagramUndo, EditUndoIsOffWhileADiagramWindowIsActive) {
  struct Case {
    bool editMode;
    int32_t texts, objects;
  };
  for (const Case c : {Case{false, 0, 0}, Case{true, 0, 0}, Case{true, 2, 1}, Case{true, 0, 1}}) {
    TEditMenuInput in;
    in.HasActiveChild = true;
    in.Tag = kDiagramWindow;
    in.EditorCanUndo = in.TableHasUndo = in.PlotHasUndo = in.MacroCanUndo = true;
    in.DiagramHasItems = true;
    in.DiagramToolBarVisible = c.editMode;
    in.DiagramSelectedTexts = c.texts;
    in.DiagramSelectedObjects = c.objects;
    EXPECT_FALSE(EditMenuState(in).Undo.Enabled) << c.editMode << " " << c.texts << " " << c.objects;
  }
}

}  // namespace
}  // namespace voq
