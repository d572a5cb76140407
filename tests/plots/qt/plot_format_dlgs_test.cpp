// The Modify Axis, Format Text Item and Plot Line Characteristics dialogs
// on a sample plot in the Plot window, on the offscreen platform: their
// pictures (kept as PNGs), the pop-up menu's Properties on a selected line
// and on a text item, the tool bar's Add text, a symbol-grid accent
// without a selection answered in a real message box, and Plots > Modify
// Axes from the program window with its macro line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "../../shell/plot_windows_fixture.h"
#include "../../shell/qt_app.h"
#include "model/document_settings.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/mod_axis_dlg.h"
#include "plots/qt/plot_form.h"
#include "plots/qt/plot_line_dlg.h"
#include "plots/qt/plot_text_dlg.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// The form needs a PlotTabDialog to be built, but these tests never depend on its answers, so
// TabInfo returns a constant and leaves both output arguments untouched.
class FormatTestTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

// A plot "Heat flux" on the frame (100, 60)-(420, 360) with two curves
// (the second on the right Y scale), a title, two selected arrows and a
// selected box.
TPlotRecord* HeatFluxPlot() {
  // The tests drop the returned pointer and reach the plot by number instead, which works because
  // ResetPlotsState runs first and makes this plot number 1.
  TPlotRecord* p = CreateMPRPtr();
  p->PlotName = "Heat flux";
  p->Axes.FrameRect = {100, 60, 420, 360};
  // The frame is held twice, in Axes.FrameRect and in these four fields, and both get the same
  // numbers.
  p->FrameLeft = 100, p->FrameTop = 60, p->FrameRight = 420, p->FrameBottom = 360;
  p->Axes.LabelSize = {10, 10, 10, 10};
  p->Axes.WhiteBackground = 1;
  // The pointer to the link being filled lets the loop append without a special case: curve 1 goes
  // into FirstCurve, curve 2 into curve 1's Next.
  TPlotLineRecord** at = &p->Axes.FirstCurve;
  for (int k = 1; k <= 2; ++k) {
    auto* c = new TPlotLineRecord;
    c->CurveNumber = static_cast<int16_t>(k);
    c->NPoints = 3;
    c->XValues = {0, 5, 10};
    c->YValues = {0, 40.0L * k, 20};
    // The scales are consistent by hand: 10 / 2 and 100 / 20 both give 5 intervals. Change a
    // maximum or an interval and its count must follow.
    c->XMax = 10, c->XInterval = 2, c->XIntervals = 5;
    c->YMax = 100, c->YInterval = 20, c->YIntervals = 5;
    // Style 1 with one digit is what the axis dialog later shows as "F" and "0.0", and what the
    // macro line writes as F1.
    c->XStyle = c->YStyle = 1;
    c->XDigits = c->YDigits = 1;
    c->LineType = 1;
    c->Color = static_cast<int16_t>(k + 1);
    // This curve alone makes the right Y scale editable; without it ScaleButton(3) would have
    // nothing to work on.
    if (k == 2) c->YAxis = 2;
    *at = c;
    at = &c->Next;
  }
  TPlotTextRecord* title = NewText(1, "Heat flux q", 0, 0, 1, 14, 0, 0, 1);
  SetSmallRect(title->TextRect, 200, 70, 999, 999);
  for (int k = 0; k < 2; ++k) {
    auto line = std::make_unique<TGraphicObjectRecord>();
    line->ObjectKind = 0;
    // The two lines differ on purpose: the first is a double arrow with head 1, the second a
    // single arrow with head 0. A test can then tell a property the dialog sets on both from one
    // it must leave alone.
    line->ArrowHead = static_cast<uint8_t>(k == 0 ? 1 : 0);
    line->SingleArrow = static_cast<uint8_t>(k == 0 ? 0 : 1);
    line->LineStyle = 1;
    line->Selected = 1;
    // The lines lie 40 pixels apart, at (150, 150)-(250, 170) and (150, 190)-(250, 210); the
    // Properties test compares the second rectangle to prove that formatting does not move a line.
    SetSmallRect(line->ObjectRect, 150, static_cast<int16_t>(150 + 40 * k), 250, static_cast<int16_t>(170 + 40 * k));
    // The list takes ownership, and the order counts: the tests address the lines as Objects[0]
    // and Objects[1], with the box behind them.
    p->Objects.push_back(std::move(line));
  }
  auto box = std::make_unique<TGraphicObjectRecord>();
  // Kind 1 sets the box apart from the lines of kind 0. It is selected too, so that the line
  // dialog has to pass over a selected object that is not a line.
  box->ObjectKind = 1;
  box->Selected = 1;
  SetSmallRect(box->ObjectRect, 300, 250, 380, 300);
  p->Objects.push_back(std::move(box));
  return p;
}

// Shows the sample plot in a real form for each test. PlotsState is global, so it is reset before
// and after the test to keep one test's plot, selection and undo state out of the next.
class PlotFormatDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt requires the application object before the first widget is constructed.
    testing::EnsureApplication();
    ResetPlotsState();
    form_ = std::make_unique<TPlotForm>(dialog_);
    HeatFluxPlot();
    ShowPlot(1);
    form_->SyncTabs();
    form_->Show();
    form_->resize(540, 460);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    // The form goes before the state is cleared, so that no live window is left showing a plot
    // that has been removed.
    form_.reset();
    ResetPlotsState();
  }
  // The record being edited in the working copy, not the list's entry. It is dereferenced
  // unchecked, so a plot must have been shown first, as SetUp does.
  TPlotRecord& Record() { return *PlotsState.PlotWorkingCopy.Record(); }
  // Shows the dialog without a modal loop, so the test keeps control and can examine it
  // afterwards. The checks are EXPECTs because an ASSERT cannot be used in a function that returns
  // a value.
  QImage Grab(QDialog& d, const std::string& name) {
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    QImage image;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Each poll grabs anew until the picture has the dialog's full width and a plausible
          // height. The last grab is saved even when the wait times out, which leaves a picture to
          // look at.
          image = d.grab().toImage();
          return image.width() >= d.width() && image.height() > 100;
        },
        5000));
    testing::SaveTestPicture(image, name);
    return image;
  }

  // Must stay declared before form_: members are destroyed in reverse order, and the form was
  // constructed with this object.
  FormatTestTabDialog dialog_;
  std::unique_ptr<TPlotForm> form_;
};

// The limit of 80 on each channel admits the softened edges of black text and lines but rejects
// the grey 192 background.
bool IsDarkPixel(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

TEST_F(PlotFormatDialogsTest, PicturesOfTheThreeDialogs) {
  {
    // In each block the model is declared before its dialog, so the dialog, which is built on the
    // model, is destroyed first.
    TModAxisModel model;
    ASSERT_TRUE(model.Open(1));
    TModAxisDlg d(model, nullptr, form_.get());
    Grab(d, "mod_axis_dlg.png");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modify Axis for Heat flux"));
    EXPECT_FALSE(d.ScaleButton(0)->isEnabled()) << "no curve on the upper X scale";
    // The buttons run upper X, lower X, left Y, right Y from 0 to 3; this one is enabled by curve
    // 2.
    EXPECT_TRUE(d.ScaleButton(3)->isEnabled());
    EXPECT_EQ(d.MinEdit()->text(), QStringLiteral("0.0"));
    EXPECT_EQ(d.StyleBox()->text(), QStringLiteral("F"));
    model.Cancel();
  }
  {
    TPlotTextModel model;
    // Item 0 is the title. An existing item offers Delete and no Apply; the Add text tests below
    // see Apply instead.
    ASSERT_TRUE(model.Open(false, 0));
    TPlotTextDlg d(model, form_.get());
    Grab(d, "plot_text_dlg.png");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Format Text Item"));
    // The preview shows the text: dark pixels on the face.
    const QImage& preview = d.Preview();
    int dark = 0;
    for (int y = 0; y < preview.height(); ++y)
      for (int x = 0; x < preview.width(); ++x) dark += IsDarkPixel(preview.pixelColor(x, y));
    // The threshold is low because the number of dark pixels varies with the font; it only has to
    // rule out an empty preview.
    EXPECT_GT(dark, 40);
    EXPECT_TRUE(d.DeleteBtn()->isVisible());
    EXPECT_FALSE(d.ApplyBtn()->isVisible());
    EXPECT_EQ(d.LegendBox()->count(), 3) << "None and the two curves";
    // The drop-down list is a window of its own and does not appear in a grab of the dialog, so it
    // is fetched as the active popup and grabbed separately.
    d.LegendBox()->showPopup();
    QImage legend;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup == nullptr || !popup->isVisible()) return false;
      legend = popup->grab().toImage();
      return legend.height() > 30;
    }, 5000));
    testing::SaveTestPicture(legend, "plot_text_dlg_legend_list.png");
    int red = 0;  // curve 1's sample line in its own colour (palette 2, red)
    for (int y = 0; y < legend.height(); ++y)
      for (int x = 0; x < legend.width(); ++x) {
        const QColor c = legend.pixelColor(x, y);
        // The whole condition is evaluated before the addition, so each strongly red pixel counts
        // as 1 and any other as 0.
        red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
      }
    EXPECT_GT(red, 10);
    // An open list would remain the active popup, which other tests look up to find their own
    // menu.
    d.LegendBox()->hidePopup();
    model.Cancel();
  }
  {
    TPlotLineModel model(Record().Objects);
    ASSERT_TRUE(model.Activate());
    TPlotLineDlg d(model, form_.get());
    Grab(d, "plot_line_dlg.png");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Plot Line Characteristics"));
    EXPECT_FALSE(d.StartXE()->isEnabled()) << "two lines selected";
    EXPECT_FALSE(d.AllignBtn()->isVisible());
    // With several lines selected the dialog starts from the first: that one is a double arrow,
    // the second is not.
    EXPECT_TRUE(d.DoubleArrowB()->isChecked());
    // Five black sample lines across the grey picture at y = 10 + 22k.
    const QImage& s = d.Samples();
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(IsDarkPixel(s.pixelColor(30, 10 + 22 * k))) << k;
    // y = 20 falls between the samples at 10 and 32, so it must show the bare background.
    EXPECT_EQ(s.pixelColor(30, 20), QColor(192, 192, 192));
  }
}

TEST_F(PlotFormatDialogsTest, AxisStylePanelAndLogSwitch) {
  TModAxisModel model;
  ASSERT_TRUE(model.Open(1));
  TModAxisDlg d(model, nullptr, form_.get());
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // The panel opens on the press, not on a full click, so the release is sent only after a style
  // has been chosen.
  QTest::mousePress(d.StyleBox(), Qt::LeftButton);
  QMenu* menu = nullptr;
  // The cast gives null for a popup that is not a menu, so the wait goes on until the style menu
  // itself is up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
  QAction* checked = nullptr;
  QAction* exponential = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isChecked()) checked = a;
    if (a->text() == QStringLiteral("Exponential")) exponential = a;
  }
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->text(), QStringLiteral("Fixed decimal"));
  ASSERT_NE(exponential, nullptr);
  exponential->trigger();
  // Triggering an action from code does not close its menu, so it is closed by hand before the
  // button gets its release.
  menu->close();
  QTest::mouseRelease(d.StyleBox(), Qt::LeftButton);
  EXPECT_EQ(d.StyleBox()->text(), QStringLiteral("E"));
  EXPECT_TRUE(d.DigitBox()->isEnabled());
  // Log: the interval and minor divisions go, the ticks at 2..9 come, the
  // style turns automatic and the digits grey.
  d.LogBox()->click();
  EXPECT_FALSE(d.IntervalEdit()->isVisible());
  EXPECT_FALSE(d.MinorEdit()->isVisible());
  EXPECT_FALSE(d.ZeroLineBox()->isVisible());
  EXPECT_TRUE(d.LogTicksBox()->isVisible());
  EXPECT_EQ(d.StyleBox()->text(), QStringLiteral("A"));
  EXPECT_FALSE(d.DigitBox()->isEnabled());
  // Automatic scaling locks the range fields.
  d.AutoRescaleCB()->click();
  EXPECT_FALSE(d.MinEdit()->isEnabled());
  QTest::mouseClick(d.CancelBtn(), Qt::LeftButton);
  // Cancel has to undo the log switch as well, although the dialog had already rearranged its
  // fields for it.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->XLog, 0);
}

TEST_F(PlotFormatDialogsTest, DiagramLineAndSeveralTextItems) {
  // A line of diagram window 2: the diagram caption, no "Moveable".
  TObjectList objects;
  auto line = std::make_unique<TGraphicObjectRecord>();
  line->Selected = 1;
  // The owner matches the 2 passed to the model below, which selects the lines of that diagram
  // window.
  line->OwnerNumber = 2;
  line->Locked = 1;
  SetSmallRect(line->ObjectRect, 10, 20, 90, 20);
  objects.push_back(std::move(line));
  {
    TPlotLineModel model(objects, true, 2);
    ASSERT_TRUE(model.Activate());
    TPlotLineDlg d(model, form_.get());
    Grab(d, "plot_line_dlg_diagram.png");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Diagram Line Characteristics"));
    EXPECT_FALSE(d.MoveableB()->isVisible());
    // With one line selected its end points can be edited, unlike the two lines of the first test.
    EXPECT_TRUE(d.StartXE()->isEnabled());
  }
  // Two selected text items: only the format part, and both take a size.
  TPlotTextRecord* second = NewText(1, "Second", 0, 0, 1, 10, 0, 0, 0);
  Record().TextItems[0]->Selected = 1;
  second->Selected = 1;
  TPlotTextModel model;
  // The arguments are the same as for a single item; the two Selected flags alone turn this into
  // the dialog for several items.
  ASSERT_TRUE(model.Open(false, 0));
  TPlotTextDlg d(model, form_.get());
  Grab(d, "plot_text_dlg_selected.png");
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Format Selected Text Items"));
  EXPECT_FALSE(d.TextEdit()->isVisible());
  EXPECT_FALSE(d.PreviewBox()->isVisible());
  EXPECT_FALSE(d.LegendBox()->isVisible());
  EXPECT_FALSE(d.DeleteBtn()->isVisible());
  // Only the size is entered. The items start at 14 and 10 points and both end at 16, while their
  // texts must stay different.
  d.SizeV()->setText(QStringLiteral("16"));
  QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(Record().TextItems[0]->TextSize, 16);
  EXPECT_EQ(second->TextSize, 16);
  EXPECT_EQ(second->Text, "Second");
}

TEST_F(PlotFormatDialogsTest, PropertiesOnTwoSelectedLines) {
  bool seen = false;
  // The action has to be registered before the menu entry is triggered: the dialog is modal, so
  // trigger() returns only when this callback has closed it. The captured locals are still alive
  // at that point.
  testing::ActOnNextDialog("TPlotLineDlg", [&](QDialog* d) {
    seen = true;
    auto* dlg = static_cast<TPlotLineDlg*>(d);
    // The list counts from 0 and the stored style from 1, so index 1 becomes LineStyle 2.
    dlg->LineBox()->setCurrentIndex(1);
    dlg->ArrowButton(4)->setChecked(true);
    dlg->SizeBar()->setValue(6);
    // The colour panel asks the colour dialog, started at the line's colour.
    uint32_t asked = 1;
    // Replaces the real colour dialog, which would open a second modal window. Returning true
    // stands for a confirmed choice. The reference to asked is valid only within this callback,
    // where the click below uses it.
    dlg->ChooseColor = [&asked](QWidget*, uint32_t initial, uint32_t& chosen) {
      asked = initial;
      chosen = 0x00FF00;
      return true;
    };
    QTest::mouseClick(dlg->LineColorBox(), Qt::LeftButton);
    EXPECT_EQ(asked, 0u);
    QTest::mouseClick(dlg->OKBtn(), Qt::LeftButton);
  });
  form_->PopupmyMenu()->actions()[0]->trigger();
  ASSERT_TRUE(seen);
  const TGraphicObjectRecord& second = *Record().Objects[1];
  EXPECT_EQ(second.LineStyle, 2);
  EXPECT_EQ(second.ArrowHead, 4);
  EXPECT_EQ(second.ShapeSize, 6);
  EXPECT_EQ(second.LineColor, 0x00FF00);
  EXPECT_EQ(Record().Objects[0]->LineColor, 0x00FF00);
  EXPECT_EQ(second.SingleArrow, 1) << "the first line's double arrow stays its own";
  EXPECT_EQ(second.ObjectRect, (TSmallRect{150, 190, 250, 210}));
  // OK also clears the selection, including that of the box, which the dialog did not format.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NObjectItemsSelected(), 0);
}

TEST_F(PlotFormatDialogsTest, LineDeleteLeavesTheSelectedBox) {
  testing::ActOnNextDialog("TPlotLineDlg", [](QDialog* d) {
    QTest::mouseClick(static_cast<TPlotLineDlg*>(d)->DeleteBtn(), Qt::LeftButton);
  });
  ASSERT_TRUE(RunPlotLineDialog(*form_));
  // Three selected objects go in and both lines are deleted; the box survives although it was
  // selected as well.
  ASSERT_EQ(Record().Objects.size(), 1u);
  EXPECT_EQ(Record().Objects[0]->ObjectKind, 1);
}

TEST_F(PlotFormatDialogsTest, AddTextMakesAnItemThatOkKeeps) {
  QToolButton* add = form_->ToolBarPanel()->findChild<QToolButton*>(QStringLiteral("Text3DBtn"));
  ASSERT_NE(add, nullptr);
  // Starts from an unchanged document so that the flag checked at the end can only have been
  // cleared by adding the text.
  MarkDocumentUnchanged();
  testing::ActOnNextDialog("TPlotTextDlg", [](QDialog* d) {
    auto* dlg = static_cast<TPlotTextDlg*>(d);
    EXPECT_TRUE(dlg->ApplyBtn()->isVisible());
    // Selecting everything first makes the typed word replace the text the new item starts with.
    dlg->TextEdit()->selectAll();
    QTest::keyClicks(dlg->TextEdit(), QStringLiteral("Wall"));
    QTest::mouseClick(dlg->OKBtn(), Qt::LeftButton);
  });
  add->click();
  ASSERT_EQ(Record().TextItems.size(), 2u);
  EXPECT_EQ(Record().TextItems[1]->Text, "Wall");
  EXPECT_EQ(Record().TextItems[1]->ShowState, 0);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_NE(PlotsState.PlotWorkingCopy.UndoFlags & 1, 0) << "Undo takes the new item away";
}

TEST_F(PlotFormatDialogsTest, AddTextApplyShowsTheItemAndCancelTakesItAway) {
  QToolButton* add = form_->ToolBarPanel()->findChild<QToolButton*>(QStringLiteral("Text3DBtn"));
  ASSERT_NE(add, nullptr);
  size_t during = 0;
  bool shown = false, focused = false;
  testing::ActOnNextDialog("TPlotTextDlg", [&](QDialog* d) {
    auto* dlg = static_cast<TPlotTextDlg*>(d);
    dlg->TextEdit()->selectAll();
    QTest::keyClicks(dlg->TextEdit(), QStringLiteral("Inlet"));
    QTest::mouseClick(dlg->ApplyBtn(), Qt::LeftButton);
    // Counted while the dialog is open, because Cancel takes the items away again before
    // add->click() returns.
    during = Record().TextItems.size();
    shown = Record().TextItems[1]->ShowState == 0 && Record().TextItems[2]->ShowState < 0;
    // Focus alone is not enough: the whole text must be selected, so that typing the next item
    // replaces the last one.
    focused = dlg->focusWidget() == dlg->TextEdit() && dlg->TextEdit()->selectedText() == dlg->TextEdit()->text();
    QTest::mouseClick(dlg->CancelBtn(), Qt::LeftButton);
  });
  add->click();
  EXPECT_EQ(during, 3u) << "the title, the applied item and a fresh one";
  EXPECT_TRUE(shown) << "the applied item is drawn, the fresh one not yet";
  EXPECT_TRUE(focused) << "the text edit is ready for the next item";
  ASSERT_EQ(Record().TextItems.size(), 1u) << "Cancel removes every item made in the dialog";
}

TEST_F(PlotFormatDialogsTest, PropertiesOnATextItemAndCancel) {
  // The two lines are still selected from the sample plot, yet Properties is expected to open the
  // text dialog: a selected text item takes precedence.
  Record().TextItems[0]->Selected = 1;
  testing::ActOnNextDialog("TPlotTextDlg", [](QDialog* d) {
    auto* dlg = static_cast<TPlotTextDlg*>(d);
    EXPECT_EQ(dlg->TextEdit()->text(), QStringLiteral("Heat flux q"));
    QTest::keyClicks(dlg->TextEdit(), QStringLiteral("x"));
    QTest::mouseClick(dlg->CancelBtn(), Qt::LeftButton);
  });
  form_->PopupmyMenu()->actions()[0]->trigger();
  EXPECT_EQ(Record().TextItems[0]->Text, "Heat flux q");
}

// The subscript and superscript buttons clicked (through the dialog's
// window, as the mouse does) wrap the text's selection: the click does not
// take the selection away.
TEST_F(PlotFormatDialogsTest, MarkupButtonsClickedWrapTheSelection) {
  TPlotTextModel model;
  ASSERT_TRUE(model.Open(false, 0));
  TPlotTextDlg d(model, form_.get());
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Keyboard focus takes effect only in the active window, so activation is awaited before the
  // text edit is given focus.
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&d] { return d.isActiveWindow(); }, 5000));
  const auto click = [&d](QPushButton* button) {
    // The position is the button's centre converted to dialog coordinates, because the event goes
    // to the window and not to the button.
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(&d, button->rect().center()));
  };
  d.TextEdit()->setFocus();
  d.TextEdit()->setSelection(10, 1);
  click(d.SubscriptB());
  EXPECT_EQ(d.TextEdit()->text(), QStringLiteral("Heat flux \\dq\\"));
  // "flux" starts at index 5 and is 4 long. It lies before the markup just inserted at 10, so its
  // position has not shifted.
  d.TextEdit()->setSelection(5, 4);
  click(d.SuperscriptB());
  EXPECT_EQ(d.TextEdit()->text(), QStringLiteral("Heat \\uflux\\ \\dq\\"));
  model.Cancel();
}

TEST_F(PlotFormatDialogsTest, AccentWithoutSelectionInARealMessageBox) {
  QtPlatform platform;
  // Declared before the dialog, so that the real message boxes stay installed for as long as the
  // dialog exists.
  ScopedPlatform scoped(platform);
  TPlotTextModel model;
  ASSERT_TRUE(model.Open(false, 0));
  TPlotTextDlg d(model, form_.get());
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.TextEdit()->deselect();
  std::string text;
  // Prepared in advance because the box blocks inside SymbolRelease until it is answered; its
  // message is copied to text.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  const int cell = d.CellSize();
  d.SymbolPress(3);
  EXPECT_TRUE(d.SymbolGrid()->isVisible());
  // The column and row here count from 0, the cell from 1: with six cells to a row, row 3 and
  // column 4 give 3 x 6 + 5 = 23. The extra 5 pixels move the point off the cell's border.
  d.SymbolRelease(QPoint(4 * cell + 5, 3 * cell + 5));  // cell 23, the bar
  EXPECT_EQ(text, "Please first select the text that is to receive the bar.");
  EXPECT_FALSE(d.SymbolGrid()->isVisible());
  EXPECT_EQ(d.TextEdit()->text(), QStringLiteral("Heat flux q"));
  // With "q" selected the bar wraps it; a release beside the grid inserts
  // nothing.
  d.TextEdit()->setSelection(10, 1);
  d.SymbolPress(3);
  d.SymbolRelease(QPoint(4 * cell + 5, 3 * cell + 5));
  // The hex escape ends at q because q is no hex digit; a following letter from a to f would be
  // read as part of it.
  EXPECT_EQ(d.TextEdit()->text().toStdString(), std::string("Heat flux \\\x01q\\_"));
  d.SymbolPress(1);
  // Six cells fill columns 0 to 5, so column 6 is just past the right edge.
  d.SymbolRelease(QPoint(6 * cell + 5, 5));
  EXPECT_EQ(d.TextEdit()->text().toStdString(), std::string("Heat flux \\\x01q\\_"));
  model.Cancel();
}

// Plots > Modify Axes in the program window: the dialog over the shown
// plot, a refused interval, the macro line of OK.
class ModifyAxesMenuTest : public testing::PlotWindowsTest {
 protected:
  ModifyAxesMenuTest() : PlotWindowsTest("voq_modifyaxes", {1000, 700}) {}
  void SetUp() override {
    // The base class comes first because it provides plots_ and window_, which are used below and
    // in the test.
    PlotWindowsTest::SetUp();
    ResetPlotsState();
    HeatFluxPlot();
    // Here the plot is chosen by number and the program window opens it, in place of the direct
    // ShowPlot call of the other fixture.
    PlotsState.CurrentPlotNumber = 1;
    plots_->ShowPlotWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return plots_->Form()->isVisible(); }, 5000));
  }
};

TEST_F(ModifyAxesMenuTest, RefusedIntervalThenOkRecordsTheLine) {
  TablesState.MacroRecording = true;
  MarkDocumentUnchanged();
  bool seen = false, refused = false, open = false;
  testing::ActOnNextDialog("TModAxisDlg", [&](QDialog* d) {
    seen = true;
    // Can only be read from inside the callback; the flag is down again once trigger() has
    // returned.
    open = ShellState.DialogOpen;
    auto* dlg = static_cast<TModAxisDlg*>(d);
    EXPECT_TRUE(dlg->ScaleButton(1)->isChecked());
    dlg->IntervalEdit()->setText(QStringLiteral("10"));  // the whole range
    QTest::mouseClick(dlg->OKBtn(), Qt::LeftButton);
    // A refusal means three things together: the dialog is still open, the focus is on the
    // interval, and its text is selected for overtyping.
    refused =
        dlg->isVisible() && dlg->focusWidget() == dlg->IntervalEdit() && dlg->IntervalEdit()->selectedText() == "10";
    dlg->IntervalEdit()->setText(QStringLiteral("5"));
    QTest::mouseClick(dlg->OKBtn(), Qt::LeftButton);
  });
  window_->Action("ModifyAxes1")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(open) << "the main window routes no keys while the dialog is open";
  EXPECT_FALSE(ShellState.DialogOpen);
  EXPECT_TRUE(refused) << "the dialog stays open on the interval";
  // The line carries the accepted interval 5, not the refused 10; Size comes from LabelSize, F1
  // from the fixed style with one digit.
  EXPECT_NE(TablesState.MacroText.find(
                "ModifyAxis X Plot=1 Min=0.0 Max=10.0 Int=5 Size=10 Style=None Color=Black Linear Format=F1"),
            std::string::npos)
      << TablesState.MacroText;
  // The range 0 to 10 at an interval of 5 gives 2 intervals, where the sample plot had 5.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->XIntervals, 2);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_TRUE(PlotsState.PlotWorkingCopy.UndoEnabled());
  // The same dialog for the Plot window's double click on the left Y
  // scale: Cancel answers false and leaves the scale as it was.
  testing::ActOnNextDialog("TModAxisDlg", [](QDialog* d) {
    auto* dlg = static_cast<TModAxisDlg*>(d);
    EXPECT_TRUE(dlg->ScaleButton(2)->isChecked());
    dlg->MaxEdit()->selectAll();
    QTest::keyClicks(dlg->MaxEdit(), QStringLiteral("500"));
    dlg->IntervalEdit()->setText(QStringLiteral("100"));
    dlg->ScaleButton(3)->click();  // the left scale is applied on the way
    // Changing scale writes the edit into the working copy at once, so Cancel cannot merely
    // discard the fields: it must bring back the earlier 100.
    EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->YMax, 500);
    EXPECT_TRUE(dlg->ScaleButton(3)->isChecked());
    QTest::mouseClick(dlg->CancelBtn(), Qt::LeftButton);
  });
  EXPECT_FALSE(RunModifyAxisDialog(*plots_->Form(), 2));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->YMax, 100);
}

}  // namespace
}  // namespace voq
