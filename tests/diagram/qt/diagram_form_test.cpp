// The Diagram window on the offscreen platform: a small model with an
// input, an output, a text item and a box after a solve (kept as a PNG),
// the edit box over an input and the real message box of a refused value.
#include "diagram/qt/diagram_form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "model/document_settings.h"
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

class DiagramFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    SetEquationsEditor(&editor_);
    ModelState.Preferences.ShowSubscripts = 1;
  }
  void TearDown() override {
    SetDiagramInputs(nullptr);
    SetProblemSummaryEnvironment(nullptr);
    SetEquationsEditor(nullptr);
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

  void Solve() {
    ModelState.UseDiagramInput = true;
    ModelState.EquationsCompiled = false;
    CoreState.CalcErrorCode = 0;
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, false);
  }

  // "y = 2*x": a title, an input for x, an output for y and a box round
  // the three.
  void BuildModel(TDiagramForm& form) {
    Compile("y = 2*x");
    TDiagramItemRecord* title = NewDiagramText("Doubling", kDiagramTextItem, 0);
    title->Pending = 0;
    title->Bounds.Left = 30;
    title->Bounds.Top = 20;
    title->FontSize = 16;
    title->FontStyle = 1;
    x_ = NewDiagramText("", kDiagramInputItem, 0);
    x_->VarIndex = int16_t(VariableIndex("x"));
    x_->Pending = 0;
    x_->Bounds.Left = 40;
    x_->Bounds.Top = 70;
    y_ = NewDiagramText("", kDiagramOutputItem, 0);
    y_->VarIndex = int16_t(VariableIndex("y"));
    y_->Pending = 0;
    y_->Bounds.Left = 40;
    y_->Bounds.Top = 110;
    y_->FillColor = 0xE0FFFF;  // 00BBGGRR: a light yellow
    TVariableRecord* vx = ModelState.MainProgramUnit->Variable(x_->VarIndex);
    vx->LowerLimit = -100;
    vx->UpperLimit = 100;
    TGraphicObjectRecord box;
    box.ObjectKind = 1;
    box.ObjectRect = {15, 10, 250, 150};
    box.LineColor = 0x800000;  // 00BBGGRR: dark blue
    box.LineStyle = 2;
    DiagramState.MainDiagram.ObjectList.push_back(box);
    form.Show();
    form.FormActivate();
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
  TDiagramItemRecord* x_ = nullptr;
  TDiagramItemRecord* y_ = nullptr;
};

TEST_F(DiagramFormTest, ASolvedModelIsDrawnWithItsValues) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  SetDiagramInputs(&form.Inputs());
  SetProblemSummaryEnvironment(&form.Summary());
  BuildModel(form);
  ASSERT_TRUE(WaitFor([&] { return form.isVisible() && form.View()->width() >= 400; }));
  EXPECT_TRUE(form.HasInput());
  EXPECT_EQ(SummaryEnvironment().DiagramInputCount(), 1);
  EXPECT_TRUE(SummaryEnvironment().DiagramShown());

  // Typing 3 into the edit box over x and committing it.
  form.LoadShow(x_);
  ASSERT_TRUE(form.EditBox()->isVisible());
  form.EditBox()->selectAll();
  QTest::keyClicks(form.EditBox(), "3");
  ASSERT_TRUE(form.UnloadHide());
  EXPECT_FALSE(form.EditBox()->isVisible());
  Solve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << (scripted.alerts.empty() ? "" : scripted.alerts.back().text);
  ASSERT_TRUE(ModelState.SolutionAvailable);
  // y = 2 x = 6, by hand.
  EXPECT_EQ(DiagramItemText(*y_, true), "y=6");
  form.Repaint();
  QTest::qWait(20);
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_window_solved.png");
  ASSERT_FALSE(picture.isNull());
  for (const TDiagramItemRecord* item : {DiagramState.MainDiagram.ItemList[0].get(), x_, y_}) {
    const TSmallRect& b = item->Bounds;
    ASSERT_LT(b.Right, 9999) << "measured";
    EXPECT_GT(NonWhite(picture, QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom))), 20) << item->Text;
  }
  // The box's thick outline along its top edge.
  EXPECT_GT(NonWhite(picture, QRect(QPoint(15, 9), QPoint(250, 11))), 200);
  // The output's light-yellow background.
  const QColor fill = picture.pixelColor(y_->Bounds.Right + 1, y_->Bounds.Top);
  EXPECT_EQ(fill, QColor(0xFF, 0xFF, 0xE0));

  form.Hide();
  EXPECT_FALSE(form.HasInput());
  form.ResetWindow();
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

TEST_F(DiagramFormTest, AnEmptyMainDiagramShowsItsHelpLines) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  form.Show();
  ASSERT_TRUE(WaitFor([&] { return form.isVisible() && form.View()->width() >= 400; }));
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_window_empty.png");
  EXPECT_GT(NonWhite(picture, QRect(5, 0, 300, 60)), 100);
  EXPECT_EQ(NonWhite(picture, QRect(0, 80, 400, 100)), 0);
}

// Content beyond the client area brings the scroll bars; content inside it
// none.
TEST_F(DiagramFormTest, ScrollBarsFollowTheContent) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  TDiagramForm form;
  TDiagramItemRecord* near = NewDiagramText("near", kDiagramTextItem, 0);
  near->Pending = 0;
  form.Show();
  auto* scroll = qobject_cast<QScrollArea*>(form.widget());
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(WaitFor([&] { return form.isVisible() && near->Bounds.Right < 9999; }));
  QTest::qWait(50);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  TDiagramItemRecord* far = NewDiagramText("far away", kDiagramTextItem, 0);
  far->Pending = 0;
  far->Bounds.Left = 700;
  far->Bounds.Top = 20;
  form.Repaint();
  ASSERT_TRUE(WaitFor([&] { return scroll->horizontalScrollBar()->isVisible(); }));
  EXPECT_GE(form.View()->minimumWidth(), 700);
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

// A person types letters into x's box and leaves it: the real message box
// says so, and the edit stays open with the text selected.
TEST_F(DiagramFormTest, TextThatIsNoNumberMeetsARealMessageBox) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  SetDiagramInputs(&form.Inputs());
  BuildModel(form);
  ASSERT_TRUE(WaitFor([&] { return form.isVisible(); }));
  form.LoadShow(x_);
  form.EditBox()->selectAll();
  QTest::keyClicks(form.EditBox(), "abc");
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  EXPECT_FALSE(form.UnloadHide());
  EXPECT_EQ(text, "Illegal input for x.");
  EXPECT_TRUE(form.EditBox()->isVisible());
  EXPECT_EQ(form.EditBox()->selectedText(), QStringLiteral("abc"));
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, x_);
  // The box lies over x's value, in x's font.
  const QImage picture = form.View()->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_window_editing.png");
  const QRect box = form.EditBox()->geometry();
  EXPECT_LE(std::abs(box.left() - (x_->Bounds.Left + x_->LabelWidth)), 4);
  EXPECT_EQ(form.EditBox()->font().pixelSize(), x_->FontSize);
  EXPECT_GT(NonWhite(picture, box), 20);
  // Corrected, Tab commits it and (no buttons) comes round to x again.
  form.EditBox()->selectAll();
  QTest::keyClicks(form.EditBox(), "7");
  form.RespondtoTabKey();
  EXPECT_EQ(x_->Value, 7);
}

}  // namespace
}  // namespace voq
