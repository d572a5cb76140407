// The Diagram window's fixed buttons in edit mode: the Calculate, Help,
// Save and Load buttons and a child window's go-to and up-a-level buttons
// are dragged by an outline drawn over the diagram (kept as a PNG) and put
// where it is released; the go-to, up-a-level and print buttons' caption
// boxes; a child window's own Calculate button; the tool bar's button
// section that shows and hides the fixed buttons and makes print,
// show-plot and link buttons (kept as a PNG); new buttons and text items
// at the point last clicked (a PNG).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "diagram/diagram_state.h"
#include "glyph_pixels.h"
#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "diagram/fixed_buttons.h"
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/diagram_button_keys.h"
#include "diagram/qt/diag_text_dlg.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/diagram_tool_bar.h"
#include "diagram/qt/link_button_dlg.h"
#include "diagram/qt/plot_button.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace fixed_buttons_view_test {

// A mouse event on a widget at a point of its own.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  // The held state of the event differs from the button that caused it: a press and a move report
  // the button as down, a release reports none, as Qt does for the last button let go.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  // A move names no causing button, so code that asks for the dragging button must look at the
  // held state. The global position is worked out from the widget's place at the time of the call,
  // so local and global points agree.
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
  // callers can check its effect in their next statement.
  QApplication::sendEvent(w, &e);
}

// Pixels of the outline's red in a rectangle's one-pixel border.
int RedOnBorder(const QImage& image, const QRect& r) {
  // The four corners are counted twice, because both loops below run over their full side. The
  // result is good for a threshold or for zero, not as an exact number of pixels.
  int n = 0;
  // A point outside the image counts as not red, so a rectangle that reaches past the picture's
  // edge is counted only where it is visible.
  const auto red = [&image](int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    const QColor c = image.pixelColor(x, y);
    return c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
  };
  // QRect's right and bottom are the last pixels inside it, so the loops include them. A rectangle
  // 81 by 25 gives 2 * 81 + 2 * 25 = 212 samples.
  for (int x = r.left(); x <= r.right(); ++x) n += red(x, r.top()) + red(x, r.bottom());
  for (int y = r.top(); y <= r.bottom(); ++y) n += red(r.left(), y) + red(r.right(), y);
  return n;
}

// Runs the event loop until the condition holds, for at most five seconds, and returns false on a
// timeout. Callers therefore wrap it in an ASSERT or EXPECT, or the timeout would pass unnoticed.
bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

TEST(DiagramFixedButtons, EditModeDragsEachFixedButtonByAnOutline) {
  testing::EnsureApplication();
  // The widget and the record are reached through functions because each round has its own form: a
  // widget pointer stored in the table could not exist before that form does.
  struct Case {
    const char* name;
    std::function<QPushButton*(TDiagramButtons&)> widget;
    // Returns a reference to the live record, so calling it again after the drag shows the new
    // bounds.
    std::function<TButtonBounds&()> record;
  };
  const Case cases[] = {
      {"Calculate", [](TDiagramButtons& b) { return b.CalcButton; },
       []() -> TButtonBounds& { return DiagramState.MainDiagram.CalcButton.Bounds; }},
      {"Help", [](TDiagramButtons& b) { return b.HelpButton; },
       []() -> TButtonBounds& { return DiagramState.MainDiagram.HelpButtons[0].Bounds; }},
      {"Save", [](TDiagramButtons& b) { return b.SaveButton; },
       []() -> TButtonBounds& { return DiagramState.MainDiagram.SaveButton.Bounds; }},
      {"Load", [](TDiagramButtons& b) { return b.LoadButton; },
       []() -> TButtonBounds& { return DiagramState.MainDiagram.LoadButton.Bounds; }},
  };
  // The records are global while the form lasts one round. Each expected place is reckoned from
  // the bounds read in the same round, so no round relies on where an earlier one left a button.
  for (const Case& c : cases) {
    TDiagramForm form(nullptr, false);
    form.resize(480, 300);
    DiagramState.MainDiagram.CalcButton.Visible = true;
    DiagramState.MainDiagram.HelpButtons[0].Visible = true;
    DiagramState.MainDiagram.SaveButton.Visible = true;
    DiagramState.MainDiagram.LoadButton.Visible = true;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.doToolBars(true);
    QPushButton* button = c.widget(*form.Buttons());
    ASSERT_TRUE(WaitFor([&] { return button->isVisible(); })) << c.name;
    // A copy, not a reference: the release rewrites the record, and the old bounds are still
    // needed to work out the expected ones.
    const TButtonBounds before = c.record();
    // The flag is set as late as possible, after showing the window and entering edit mode, so
    // that only the drag can account for its change.
    MarkDocumentUnchanged();

    // The points are in the button's own coordinates, which stay valid during the drag because the
    // button itself does not move until the release. From the press at (10, 10) to (50, 45) the
    // drag is 50 - 10 = 40 across and 45 - 10 = 35 down.
    SendMouse(button, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    SendMouse(button, QEvent::MouseMove, QPoint(30, 20), Qt::LeftButton);
    SendMouse(button, QEvent::MouseMove, QPoint(50, 45), Qt::LeftButton);  // (+40, +35) in all
    ASSERT_TRUE(form.DragOverlay()->isVisible()) << c.name;
    EXPECT_EQ(button->pos(), QPoint(before.Left, before.Top)) << c.name << ": only the outline moves";
    const QImage picture = form.View()->grab().toImage();
    // The frame runs from the moved left, top to left + width, top + height,
    // dotted: some of its pixels are red, none of the button's own border.
    const QRect outline(QPoint(before.Left + 40, before.Top + 35),
                        QPoint(before.Left + 40 + before.Width, before.Top + 35 + before.Height));
    // The threshold is about an eighth of the border, which leaves room for the gaps between the
    // dots. For a button 80 by 24 the border gives 212 samples and more than 104 / 4 = 26 of them
    // must be red.
    EXPECT_GT(RedOnBorder(picture, outline), (before.Width + before.Height) / 4)
        << c.name << ": the dotted frame at the new place";
    // A QRect made from two points includes both, so this one is a pixel wider and higher than the
    // button. The adjustment by -1 in the next check brings it back to the button's own outermost
    // pixels.
    const QRect old(QPoint(before.Left, before.Top), QPoint(before.Left + before.Width, before.Top + before.Height));
    EXPECT_EQ(RedOnBorder(picture, old.adjusted(0, 0, -1, -1)), 0) << c.name;
    // The name is turned into a std::string because comparing two char pointers would compare
    // addresses, not text.
    if (std::string(c.name) == "Calculate") testing::SaveTestPicture(picture, "diagram_fixed_button_drag.png");

    // The release comes at the point of the last move, so it adds no distance of its own and the
    // whole shift stays (40, 35).
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(50, 45), Qt::LeftButton);
    EXPECT_FALSE(form.DragOverlay()->isVisible()) << c.name;
    EXPECT_EQ(c.record().Left, before.Left + 40) << c.name;
    EXPECT_EQ(c.record().Top, before.Top + 35) << c.name;
    EXPECT_EQ(c.record().Width, before.Width) << c.name;
    EXPECT_FALSE(SessionState.DocumentUnchanged) << c.name << ": a moved button changes the document";
    // The record must be right as soon as the release returns; the widget is given time to follow
    // it through the event loop.
    EXPECT_TRUE(WaitFor([&] { return button->pos() == QPoint(before.Left + 40, before.Top + 35); })) << c.name;
  }
}

// The arrows in edit mode move or size the focused button: the window's
// records take the new bounds, so that the next document save has them.
TEST(DiagramFixedButtons, ArrowKeysWriteTheNewBoundsToTheRecords) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(480, 300);
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.ButtonList = {NewLinkButton(0, kProgramLink, "x", 3, "Go", DiagramButtonTextWidth())};
  form.show();
  form.activateWindow();
  // A widget reports hasFocus only while its window is the active one, so being exposed is not
  // enough here as it is in the drag test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.doToolBars(true);
  // The link case below indexes Placed[0], so the widget for the one record must exist before the
  // cases run.
  ASSERT_TRUE(WaitFor([&] { return form.Buttons()->Placed.size() == 1u; }));
  // A click in edit mode moves nothing but gives the button the focus the
  // arrows need.
  QPushButton* calc = form.Buttons()->CalcButton;
  const TButtonBounds unmoved = DiagramState.MainDiagram.CalcButton.Bounds;
  MarkDocumentUnchanged();
  // Press and release at the same point make a drag of zero length: the focus must change, but
  // neither the bounds nor the document flag.
  SendMouse(calc, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton);
  SendMouse(calc, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return calc->hasFocus(); }));
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Left, unmoved.Left);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Top, unmoved.Top);
  EXPECT_TRUE(SessionState.DocumentUnchanged) << "a click that moves nothing changes nothing";
  struct Case {
    const char* what;
    // The widget is looked up again before each key, so the test does not depend on the same
    // widget outliving the key before it.
    std::function<QPushButton*()> button;
    // Returns a copy, so the bounds taken before the keys stay as they were while the record
    // changes.
    std::function<TButtonBounds()> record;
  };
  const Case cases[] = {
      {"Calculate", [&form] { return form.Buttons()->CalcButton; },
       [] { return DiagramState.MainDiagram.CalcButton.Bounds; }},
      {"link", [&form] { return static_cast<QPushButton*>(form.Buttons()->Placed[0]); },
       [] { return DiagramState.MainDiagram.ButtonList[0].Bounds; }},
  };
  for (const Case& c : cases) {
    const TButtonBounds before = c.record();
    // Both keys go to the same button before the bounds are checked, so the checks see the sum: a
    // button with Left 10 and Width 60 ends with Left 11 and Width 61. Had Ctrl+Right moved it
    // too, Left would be 12.
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
      QPushButton* button = c.button();
      button->setFocusPolicy(Qt::StrongFocus);
      button->setFocus();
      ASSERT_TRUE(WaitFor([&] { return button->hasFocus(); })) << c.what;
      // Marked anew for each key, so that the second key has to change the document by itself and
      // cannot lean on the first.
      MarkDocumentUnchanged();
      // The event is handed straight to the key handler, not sent through the widget; the handler
      // finds its target by the focus set above and returns true when it has used the key.
      QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, mods);
      EXPECT_TRUE(DiagramButtonKey(form, right)) << c.what;
      EXPECT_FALSE(SessionState.DocumentUnchanged) << c.what;
    }
    // Right moved it one pixel, Ctrl+Right widened it by one.
    EXPECT_EQ(c.record().Left, before.Left + 1) << c.what;
    EXPECT_EQ(c.record().Width, before.Width + 1) << c.what;
    EXPECT_EQ(c.record().Top, before.Top) << c.what;
  }
}

// SetUp builds a main form with two nested hot areas and opens the inner one as a child window.
// The tests then act on the widgets through child_ and compare them with the record that Pump()
// returns, so both views of the same window are checked against each other.
class ChildWindowButtonsTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can use child_
  // without checking it again.
  void SetUp() override {
    testing::EnsureApplication();
    form_ = std::make_unique<TDiagramForm>(nullptr, false);
    // Hot area 1 in the main diagram, hot area 2 inside window 1: window 2
    // has both the go-to and the up-a-level button.
    THotAreaRecord outer;
    outer.Name = "Plant";
    outer.Area = {10, 10, 100, 100};
    THotAreaRecord inner;
    inner.Name = "Pump";
    inner.Area = {10, 10, 100, 100};
    // The parent is given as a window number, which counts from 1, so 1 means the first entry of
    // the hot area list.
    inner.ParentWindow = 1;
    inner.CalcButton.Visible = true;
    inner.CalcButton.Caption = "Solve pump";
    // The four values are left, top, width and height. The width is worked out from the same text
    // as the caption, so the two must be changed together.
    inner.CalcButton.Bounds = {20, 30, DiagramButtonCaptionWidth("Solve pump", false), kButtonHeight};
    DiagramState.MainDiagram.HotAreaList = {outer, inner};
    // Window 2 is the second hot area, found at index 1 of the list; Pump() uses that index for
    // the same record.
    ASSERT_TRUE(form_->ShowDiagramWindow(2));
    child_ = form_->DiagramWindow(2);
    ASSERT_NE(child_, nullptr);
    child_->resize(460, 260);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(child_));
  }
  // The form goes here, before googletest destroys the fixture. child_ is a plain pointer obtained
  // from the form and is not deleted on its own.
  void TearDown() override { form_.reset(); }

  // The record is looked up at every call and returned by reference, so the tests always read what
  // the window last wrote.
  THotAreaRecord& Pump() { return DiagramState.MainDiagram.HotAreaList[1]; }

  std::unique_ptr<TDiagramForm> form_;
  TDiagramForm* child_ = nullptr;
};

TEST_F(ChildWindowButtonsTest, TheChildWindowShowsItsOwnCalculateButton) {
  TDiagramButtons* buttons = child_->Buttons();
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(WaitFor([&] { return buttons->CalcButton->isVisible(); }));
  EXPECT_EQ(buttons->CalcButton->text(), QStringLiteral("Solve pump"));
  EXPECT_EQ(buttons->CalcButton->pos(), QPoint(20, 30));
  EXPECT_FALSE(buttons->SaveButton->isVisible()) << "Save and Load belong to the main window";
  child_->doToolBars(true);
  ASSERT_TRUE(WaitFor([&] { return child_->GotoDBtn()->isVisible() && child_->UpaLevelBtn()->isVisible(); }));
  // Lets pending layout and paint events run before the window is grabbed.
  QTest::qWait(20);
  const QImage picture = child_->grab().toImage();
  testing::SaveTestPicture(picture, "diagram_child_fixed_buttons.png");
  // The picture is of the whole child window, while the button's pos() is relative to its own
  // parent. mapTo gives the button's corner in the picture's coordinates.
  const QRect calc(buttons->CalcButton->mapTo(child_, QPoint(0, 0)), buttons->CalcButton->size());
  EXPECT_GT(testing::ColouredPixels(picture, calc), 10) << "the Solve glyph is drawn";

  // Its dialog edits the window's own record; the main window's stays.
  MarkDocumentUnchanged();
  // The action has to be registered before the click, because the dialog is opened and answered
  // within that click; the checks right after it already expect the result.
  testing::ActOnNextDialog("TCalcButtonDlg", [](QDialog* d) {
    auto* dialog = static_cast<TCalcButtonDlg*>(d);
    dialog->ActionRB[2]->click();  // Min/Max
    dialog->OKBtn->click();
  });
  QTest::mouseClick(buttons->CalcButton, Qt::RightButton);
  // The index of the radio button is the stored action: choosing ActionRB[2] gives 2 in the child
  // window's record, and the main window's record must still hold 0.
  EXPECT_EQ(Pump().CalcButton.Action, 2);
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Action, 0);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // The tool bar's Calculate toggle hides it.
  auto* toggle = child_->ToolBar()->findChild<QToolButton*>(QStringLiteral("MakeCalcButton"));
  ASSERT_NE(toggle, nullptr);
  // SetUp made the button visible, so this one click turns it off, in the record and on the screen
  // alike, with no wait between.
  toggle->click();
  EXPECT_FALSE(Pump().CalcButton.Visible);
  EXPECT_FALSE(buttons->CalcButton->isVisible());
}

TEST_F(ChildWindowButtonsTest, NavigationButtonsCaptionsAndPlaces) {
  child_->doToolBars(true);
  ASSERT_TRUE(WaitFor([&] { return child_->UpaLevelBtn()->isVisible(); }));
  struct Case {
    bool gotoButton;
    const char* title;
    const char* answer;
  };
  for (const Case c : {Case{true, "Enter Caption for the Home Button", "Main panel"},
                       Case{false, "Enter Caption for the Up a Level Button", "Back to plant"}}) {
    MarkDocumentUnchanged();
    // Both are filled in by the dialog action, which holds them by reference and runs during the
    // right click below. If no box opens they stay empty and the comparisons fail.
    std::string title, shown;
    testing::ActOnNextDialog("ButtonCaptionBox", [&](QDialog* d) {
      auto* box = static_cast<QInputDialog*>(d);
      title = box->windowTitle().toStdString();
      shown = box->textValue().toStdString();
      if (!c.gotoButton) {
        // The box as the user meets it: the caption and its prompt.
        box->adjustSize();
        testing::SaveTestPicture(box->grab().toImage(), "diagram_up_caption_box.png");
        EXPECT_EQ(box->labelText(), QStringLiteral("Caption:"));
      }
      box->setTextValue(QString::fromUtf8(c.answer));
      box->accept();
    });
    QPushButton* button = c.gotoButton ? child_->GotoDBtn() : child_->UpaLevelBtn();
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(shown, c.gotoButton ? "Home" : "Up a Level");
    EXPECT_EQ(button->text().toStdString(), c.answer);
    // The button must have grown to hold the new caption, measured in the button's own font.
    EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text()));
    // This is a copy made from the record at this moment, which is why it is taken again after the
    // drag further down.
    const TNavigationButtons nav = NavigationButtons(Pump());
    EXPECT_EQ(c.gotoButton ? nav.GotoCaption : nav.UpCaption, c.answer);
    EXPECT_FALSE(SessionState.DocumentUnchanged);
  }

  // The go-to button dragged up and left: its place is stored, the
  // up-a-level button stays at its default place.
  QPushButton* home = child_->GotoDBtn();
  const QPoint start = home->pos();
  // From (5, 5) to (-95, -55) is a shift of -100 across and -60 down. The end point is negative
  // because it is still measured from the corner of the button, which has not moved yet.
  SendMouse(home, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  SendMouse(home, QEvent::MouseMove, QPoint(-95, -55), Qt::LeftButton);
  SendMouse(home, QEvent::MouseButtonRelease, QPoint(-95, -55), Qt::LeftButton);
  const TNavigationButtons nav = NavigationButtons(Pump());
  EXPECT_EQ(nav.GotoButtonPos.Left, start.x() - 100);
  EXPECT_EQ(nav.GotoButtonPos.Top, start.y() - 60);
  // The place is stored as edges, not as a size, so the width is Right - Left; a drag must shift
  // both edges by the same amount.
  EXPECT_EQ(nav.GotoButtonPos.Right - nav.GotoButtonPos.Left, home->width());
  // Still 0 after the other button's drag, so moving one navigation button must not store a place
  // for the other.
  EXPECT_EQ(nav.UpButtonPos.Left, 0);
  EXPECT_EQ(home->pos(), start - QPoint(100, 60));
  // Outside edit mode a right click asks nothing and the button acts.
  child_->doToolBars(false);
  EXPECT_FALSE(child_->ToolBar()->isVisible());
}

TEST(DiagramButtonTools, PrintButtonToggleAndCaption) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(480, 300);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.doToolBars(true);
  ASSERT_TRUE(WaitFor([&] { return form.ToolBar()->isVisible(); }));
  // The tool is found by its object name, at any depth below the tool bar, so renaming it there
  // makes this lookup return null.
  auto* print = form.ToolBar()->findChild<QToolButton*>(QStringLiteral("MakePrintButton"));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->toolTip(), QStringLiteral("Show/Hide Print Button"));
  MarkDocumentUnchanged();
  print->click();
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].ButtonKind, kPrintButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Print");
  // Nothing on the diagram has been clicked in this test, so the new button gets the default place
  // 10, 10.
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Left, 10);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Top, 10);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  ASSERT_EQ(form.Buttons()->Placed.size(), 1u);

  // Its caption box.
  std::string title;
  testing::ActOnNextDialog("ButtonCaptionBox", [&](QDialog* d) {
    auto* box = static_cast<QInputDialog*>(d);
    title = box->windowTitle().toStdString();
    box->setTextValue(QStringLiteral("Print the report"));
    box->accept();
  });
  QTest::mouseClick(form.Buttons()->Placed[0], Qt::RightButton);
  EXPECT_EQ(title, "Print Button Caption");
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Print the report");
  EXPECT_GE(DiagramState.MainDiagram.ButtonList[0].Bounds.Width, DiagramButtonCaptionWidth("Print the report", false));

  // Dragged, removed and made again: the place and the caption are kept.
  ASSERT_TRUE(WaitFor([&] { return form.Buttons()->Placed.size() == 1u; }));
  TPlotButton* placed = form.Buttons()->Placed[0];
  // The pointer does not travel between press and release. The new place comes only from writing
  // 150, 120 into the widget's record in between, and it has to outlast the widget for the checks
  // below to hold.
  QTest::mousePress(placed, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  placed->Record.Bounds.Left = 150;
  placed->Record.Bounds.Top = 120;
  QTest::mouseRelease(placed, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The first click empties the button list and the second fills it again, so the place and
  // caption expected afterwards have to be remembered somewhere other than in that list. The
  // placed pointer must not be used from here on.
  print->click();
  EXPECT_TRUE(DiagramState.MainDiagram.ButtonList.empty());
  print->click();
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Left, 150);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Top, 120);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Print the report");
}

TEST(DiagramButtonTools, TheToolsShowHideAndMakeButtons) {
  testing::EnsureApplication();
  TDiagramForm form(nullptr, false);
  form.resize(520, 300);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The tool bar may not exist before edit mode is first entered, so the null check has to come
  // before asking whether it is visible.
  EXPECT_TRUE(form.ToolBar() == nullptr || !form.ToolBar()->isVisible()) << "run mode has no tools";
  form.doToolBars(true);
  ASSERT_TRUE(WaitFor([&] { return form.ToolBar()->isVisible(); }));
  const auto tool = [&form](const char* name) {
    auto* b = form.ToolBar()->findChild<QToolButton*>(QString::fromLatin1(name));
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  struct Hint {
    const char* name;
    const char* hint;
  };
  for (const Hint h : {Hint{"MakeCalcButton", "Show/Hide Calculate Button"},
                       Hint{"MakeSaveButton", "Show/Hide Save Inputs Button"},
                       Hint{"MakeLoadButton", "Show/Hide Load Inputs Button"}, Hint{"AddHelpBtn", "Add Help button"},
                       Hint{"PlotButton", "Add plot access button"}, Hint{"VOQLink", "Add file link button"}})
    EXPECT_EQ(tool(h.name)->toolTip().toStdString(), h.hint);

  tool("MakeCalcButton")->click();
  tool("MakeSaveButton")->click();
  tool("MakeLoadButton")->click();
  EXPECT_TRUE(DiagramState.MainDiagram.CalcButton.Visible);
  EXPECT_TRUE(DiagramState.MainDiagram.SaveButton.Visible);
  EXPECT_TRUE(DiagramState.MainDiagram.LoadButton.Visible);
  EXPECT_TRUE(form.Buttons()->SaveButton->isVisible());
  // A second click on the same tool undoes the first: the load button's record goes from visible
  // back to hidden.
  tool("MakeLoadButton")->click();
  EXPECT_FALSE(DiagramState.MainDiagram.LoadButton.Visible);

  // The Help button shown through its dialog: the width fits the caption
  // exactly, even narrower than before.
  DiagramState.MainDiagram.HelpButtons[0].Bounds.Width = 200;
  testing::ActOnNextDialog("THelpButtonInfoDlg", [](QDialog* d) {
    auto* dialog = static_cast<THelpButtonInfoDlg*>(d);
    dialog->Edit2->setText(QStringLiteral("guide.html"));
    dialog->OKBtn->click();
  });
  tool("AddHelpBtn")->click();
  EXPECT_TRUE(DiagramState.MainDiagram.HelpButtons[0].Visible);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].HelpFileName, "guide.html");
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].Bounds.Width, DiagramButtonCaptionWidth("Help", false));

  // A new link through its dialog, which proposes "Link".
  std::string proposed;
  testing::ActOnNextDialog("TDiagLinkButtonDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TDiagLinkButtonDlg*>(d);
    proposed = dialog->Edit1->text().toStdString();
    dialog->OKBtn->click();
  });
  tool("VOQLink")->click();
  EXPECT_EQ(proposed, "Link");
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].ButtonKind, kLinkButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Link");
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].ImageIndex, 2);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Left, 10);

  // A show-plot button for the second of two plots.
  for (const char* name : {"Pressure", "Temperature"}) {
    PlotsState.PlotList.push_back(std::make_unique<TPlotRecord>());
    PlotsState.PlotList.back()->PlotName = name;
  }
  testing::ActOnNextDialog("TDiagPlotButtonDlg", [](QDialog* d) {
    auto* dialog = static_cast<TDiagPlotButtonDlg*>(d);
    // The list's index counts from 0 and the button's tag from 1: choosing index 1, the second
    // plot, is expected to store tag 2.
    dialog->PlotNameList->setCurrentIndex(1);
    dialog->OKBtn->click();
  });
  tool("PlotButton")->click();
  // The plots go as soon as the button is made. The empty list is also what the last part of this
  // test needs, where the tool must not open its dialog.
  PlotsState.PlotList.clear();
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].ButtonKind, kShowPlotButton);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].Tag, 2);
  // Both were made at 10, 10; moved clear of the empty diagram's help lines
  // for the picture.
  DiagramState.MainDiagram.ButtonList[0].Bounds.Top = 200;
  DiagramState.MainDiagram.ButtonList[1].Bounds = {120, 200, DiagramState.MainDiagram.ButtonList[1].Bounds.Width,
                                                   kButtonHeight};
  DiagramState.MainDiagram.CalcButton.Bounds.Top = 140;
  // The bounds above were written straight into the records, so the widgets have to be brought
  // into line before the picture is taken.
  form.SyncButtons();
  QTest::qWait(20);
  testing::SaveTestPicture(form.grab().toImage(), "diagram_button_tools.png");

  // Without a plot the show-plot tool does nothing.
  bool opened = false;
  testing::ActOnNextDialog("TDiagPlotButtonDlg", [&opened](QDialog* d) {
    opened = true;
    // Reached only if the dialog opens after all; closing it lets the test go on and fail at the
    // check instead of waiting on an open dialog.
    d->done(2);
  });
  tool("PlotButton")->click();
  EXPECT_FALSE(opened);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList.size(), 2u);
  form.doToolBars(false);
  EXPECT_FALSE(form.ToolBar()->isVisible());
}

// A user clicks on empty space and then makes a text item, a link button or
// a show-plot button: each lands where the click was, not over the empty
// diagram's help lines at the top left. A click on the tool alone keeps
// the default place.
TEST(DiagramButtonTools, NewItemsAndButtonsGoWhereTheUserClicked) {
  testing::EnsureApplication();
  // The diagram state is global to the test program, so leftovers from other tests are cleared
  // here and this test's own entries at its end.
  DiagramState.MainDiagram.ButtonList.clear();
  DiagramState.MainDiagram.ItemList.clear();
  // One plot must exist, because the show-plot tool opens no dialog without one.
  PlotsState.PlotList.push_back(std::make_unique<TPlotRecord>());
  PlotsState.PlotList.back()->PlotName = "Pressure";
  // Has to take hold of the entry before the next statement replaces it. Being declared before the
  // form, it is also destroyed after it.
  testing::KeptRecord kept(DiagramViewState.Seams.Editing.AddDiagramText);
  DiagramViewState.Seams.Editing.AddDiagramText = [](TDiagramForm& f) { ExecuteDiagTextDlg(f, nullptr); };
  TDiagramForm form(nullptr, false);
  form.resize(560, 360);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.doToolBars(true);
  ASSERT_TRUE(WaitFor([&] { return form.ToolBar()->isVisible(); }));
  const auto tool = [&form](const char* name) {
    return form.ToolBar()->findChild<QToolButton*>(QString::fromLatin1(name));
  };
  // Both helpers read the last entry, which is the newest one. back() needs a list that is not
  // empty, so they may be called only after a tool has made something.
  const auto lastButton = [] {
    const TButtonBounds& b = DiagramState.MainDiagram.ButtonList.back().Bounds;
    return QPoint(b.Left, b.Top);
  };
  const auto lastItem = [] {
    // The item list holds pointers, unlike the button list, which holds the records themselves;
    // hence the extra dereference.
    const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList.back();
    return QPoint(item.Bounds.Left, item.Bounds.Top);
  };
  const struct {
    const char* tool;
    const char* dialog;
    QPoint click;
    std::function<QPoint()> placed;
    std::function<void(QDialog*)> ok;
  } cases[] = {
      {"VOQLink", "TDiagLinkButtonDlg", QPoint(240, 170), lastButton,
       [](QDialog* d) { static_cast<TDiagLinkButtonDlg*>(d)->OKBtn->click(); }},
      {"PlotButton", "TDiagPlotButtonDlg", QPoint(60, 260), lastButton,
       [](QDialog* d) { static_cast<TDiagPlotButtonDlg*>(d)->OKBtn->click(); }},
      {"TextButton", "TDiagTextDlg", QPoint(300, 240), lastItem,
       [](QDialog* d) { static_cast<TDiagTextDlg*>(d)->OKBtn->click(); }},
  };
  for (const auto& c : cases) {
    // The order matters: first the click that sets the place, then the dialog's answer, then the
    // tool that uses both. The point has to miss whatever earlier rounds have placed, or it would
    // not be a click on empty space.
    QTest::mouseClick(form.View(), Qt::LeftButton, Qt::NoModifier, c.click);
    testing::ActOnNextDialog(c.dialog, c.ok);
    QToolButton* b = tool(c.tool);
    ASSERT_NE(b, nullptr) << c.tool;
    QTest::mouseClick(b, Qt::LeftButton);
    // The new entry's top left corner must be the clicked point exactly: a click at (240, 170)
    // gives Left 240 and Top 170.
    EXPECT_EQ(c.placed(), c.click) << c.tool;
  }
  // No click on empty space since the last one was used: the default place.
  testing::ActOnNextDialog("TDiagLinkButtonDlg", cases[0].ok);
  // The text item used up the click at (300, 240), so this link must not land there again but at
  // 10, 10. A clicked point serves one new entry only.
  QTest::mouseClick(tool("VOQLink"), Qt::LeftButton);
  EXPECT_EQ(lastButton(), QPoint(10, 10));
  form.SyncButtons();
  QTest::qWait(20);
  testing::SaveTestPicture(form.grab().toImage(), "diagram_new_items_at_click.png");
  PlotsState.PlotList.clear();
  DiagramState.MainDiagram.ButtonList.clear();
  DiagramState.MainDiagram.ItemList.clear();
}

}  // namespace fixed_buttons_view_test
}  // namespace voq
