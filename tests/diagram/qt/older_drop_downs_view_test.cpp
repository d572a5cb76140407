// A drop-down list of a document before 4.815, filled from the string
// constants after the read, on the offscreen platform: the shown Diagram
// window's list takes the entries, its selection and the width of its
// widest entry (kept as a PNG).
#include "diagram/qt/older_drop_downs_view.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <string>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "core/string_constants.h"
#include "diagram/diagram_model.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/drop_down.h"
#include "documents/document_version.h"
#include "documents/older_drop_downs.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"

namespace voq {
namespace {

TEST(OlderDropDownsViewTest, TheShownWindowsListTakesItsEntriesAndFitsThem) {
  testing::EnsureApplication();
  ScriptedPlatform scripted;
  ScopedPlatform scoped{scripted};
  InMemoryEquationsEditor editor;
  SetEquationsEditor(&editor);
  editor.SetText("U$ = UpperCase$(Mat$)");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  {
    TDiagramForm form;
    SetDiagramInputs(&form.Inputs());
    // As the program installs it while its Diagram window exists.
    OlderDropDownsFilledHook() = RefitOlderDropDowns;
    TDiagramItemRecord* label = NewDiagramText("Material", kDiagramTextItem, 0);
    label->Pending = 0;
    label->Bounds.Left = 20;
    label->Bounds.Top = 20;
    // As the older file left it: the list made, its entries numbered in
    // the text, the second selected.
    TDiagramItemRecord* mat = NewDiagramText("2 3 ", kDiagramInputItem, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    mat->VarIndex = int16_t(FindVariable("Mat$"));
    mat->Pending = 0;
    mat->Bounds.Left = 20;
    mat->Bounds.Top = 60;
    mat->ChoiceIndex = 1;
    mat->Control = std::make_shared<TDiagramDropDown>();
    form.Show();
    form.FormActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible() && form.View()->width() >= 400; }, 5000));

    CoreState.StringConstants = {"??", "Steel//k=45", "Stainless steel 316L//k=16"};
    {
      const TReadingVersionScope version("4.5", true);
      FinishOlderDropDowns();
    }
    TDropDown* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          box = form.DropDownOf(mat);
          return box != nullptr && box->isVisible() && box->pos().x() > mat->Bounds.Left;
        },
        5000));
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("Stainless steel 316L//k=16"));
    // A plain list shows whole entries: the widest one and the arrow's 28.
    const int widest = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("Stainless steel 316L//k=16"));
    EXPECT_EQ(box->width(), widest + 28);
    EXPECT_EQ(mat->Control->Width, box->width());
    EXPECT_TRUE(box->isEnabled());

    form.Repaint();
    QTest::qWait(30);
    const QImage picture = form.View()->grab().toImage();
    testing::SaveTestPicture(picture, "older_drop_down_filled.png");
    ASSERT_FALSE(picture.isNull());
    // The whole list lies inside the window, right of its item's label.
    EXPECT_LE(box->geometry().right(), picture.width());
    const QImage list = box->grab().toImage();
    int dark = 0;
    for (int y = 0; y < list.height(); ++y)
      for (int x = 0; x < list.width() - 28; ++x) dark += list.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 50) << "the selected entry's text is drawn";

    OlderDropDownsFilledHook() = nullptr;
    SetDiagramInputs(nullptr);
    form.Hide();
    form.ResetWindow();
  }
  ResetDiagramState();
  ResetStringConstants();
  SetEquationsEditor(nullptr);
}

}  // namespace
}  // namespace voq
