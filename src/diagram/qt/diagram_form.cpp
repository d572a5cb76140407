/*
 * Shows the one shared diagram document in a main window, number 0, and in one child window for
 * each hot area that has been opened or created, each drawing what carries its window number. The
 * view paints through a Qt canvas, and painting also measures the items; the scroll range and the
 * places of the drop-downs follow from it through zero timers, after the paint. A single line edit
 * is laid over the input being edited, and its text is copied into Edit before the toolkit-free
 * functions of the same names read it. The main window owns the children: the window of hot area n
 * sits at n - 1, in step with the hot area list, so deleting a hot area must also remove its slot
 * and renumber the rest.
 */
#include "diagram/qt/diagram_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <set>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_state.h"
#include "diagram/distributable_fit.h"
#include "diagram/drop_down.h"
#include "diagram/fit_to_screen.h"
#include "diagram/qt/diagram_strings_dlg.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/drop_down.h"
#include "diagram/qt/hot_area_dlg.h"
#include "diagram/qt/plot_button.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/canvas.h"
#include "output/drawing.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"

namespace voq {


// Click focus lets a click on the diagram take the focus from the edit box, which then reports its
// editing finished and has its text committed.
TDiagramView::TDiagramView(TDiagramForm* form) : QWidget(form), form_(form) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFocusPolicy(Qt::ClickFocus);
}

void TDiagramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter);
  TDiagramDrawContext context(canvas);
  context.editMode = form_->Edit.EditMode;
  // New items are measured first, so that their background is filled in
  // this very paint.
  context.measureOnly = true;
  // A right or bottom above 9998 marks an item that has not been measured.
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == form_->Model.WindowNumber && item->Pending == 0 &&
        (item->Bounds.Right > 9998 || item->Bounds.Bottom > 9998))
      DrawTextItem(context, *item);
  context.measureOnly = false;
  PaintDiagram(context, form_->Model.WindowNumber);
  // A paint that set no extent leaves the last known one in place for the fitting.
  if (context.extentSet) form_->ContentExtent = context.extent;
  // A distributable model may ask for its diagram to fill the screen.
  const bool active = form_->mdiArea() != nullptr && form_->mdiArea()->activeSubWindow() == form_;
  // Fitting changes fonts and the view's size, so it waits until the paint is over; the guarded
  // pointer covers a window deleted before the timer fires.
  if (TakeDistributableFit(form_->isMaximized(), active, form_->ContentExtent))
    QTimer::singleShot(0, form_, [form = QPointer<TDiagramForm>(form_)] {
      if (form != nullptr) form->FitToScreen(false);
    });
  form_->PaintSelectedFrames(painter);
  // While Ctrl and Shift are held the hot areas of this window are
  // outlined with the red dotted drag frame.
  if (form_->HotAreaOutlines) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
    for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList)
      if (h.ParentWindow == form_->Model.WindowNumber)
        painter.drawRect(QRect(QPoint(h.Area.Left, h.Area.Top), QPoint(h.Area.Right, h.Area.Bottom)));
  }
  // The drop-downs take their places once the items are measured.
  QTimer::singleShot(0, form_, [form = QPointer<TDiagramForm>(form_)] {
    if (form != nullptr) form->SyncDropDowns();
  });
  // The scroll range covers everything drawn: a scroll bar appears exactly
  // when the client area is smaller than the content. The view's size is
  // changed after the paint, never during it.
  if (context.extentSet) {
    // The size is compared first because setting it leads to another paint: without the test every
    // paint would queue the next. An extent ending at 398 asks for a width of 400.
    const QSize wanted(context.extent.Right + 2, context.extent.Bottom + 2);
    if (wanted != minimumSize()) QTimer::singleShot(0, this, [this, wanted] { setMinimumSize(wanted); });
  }
}

void TDiagramView::wheelEvent(QWheelEvent* event) {
  // The vertical scroll position moves by minus the wheel's turn.
  if (auto* scroll = qobject_cast<QScrollArea*>(form_->widget())) {
    QScrollBar* bar = scroll->verticalScrollBar();
    // A usual wheel notch reports 120, so it moves the content by 120 pixels.
    bar->setValue(bar->value() - event->angleDelta().y());
  }
  // Accepting the event keeps the scroll area from scrolling a second time for the same turn.
  event->accept();
}

TDiagramForm::TDiagramForm(QWidget* parent, bool child) : TGForm(parent), child_(child) {
  Tag = kDiagramWindowTag;
  setProperty("HelpContext", 9);
  Model = DiagramFormCreate(child);
  // The window opens in use mode: the tool bar comes with the editing
  // commands.
  Edit.EditMode = false;
  setWindowTitle(child ? ToQt(Model.Caption) : QStringLiteral("Diagram Window"));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  view_ = new TDiagramView(this);
  scroll->setWidget(view_);
  setWidget(scroll);
  // The edit box is a child of the view, so it scrolls with the content and can be placed with the
  // items' own coordinates.
  edit_ = new QLineEdit(view_);
  edit_->hide();
  MakeParts();
  MakeToolBar();
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditTextChanged(); });
  // Losing the focus also ends the editing, and so may putting the box away; a box that is already
  // hidden has nothing to commit.
  connect(edit_, &QLineEdit::editingFinished, this, [this] {
    if (edit_->isVisible()) UnloadHide();
  });
  edit_->installEventFilter(this);
  // Choices changed from this window can concern lists in the others, so each window reloads its
  // boxes.
  reader_.ChoicesChanged = [this] {
    AllWindows([](TDiagramForm& w) {
      for (auto& [item, box] : w.dropDowns_)
        if (box != nullptr) box->LoadEntries();
      w.Repaint();
    });
  };
  // The client area: 400 x 200 pixels.
  const QMargins frame = contentsMargins();
  resize(Model.ClientWidth + frame.left() + frame.right() + 8, Model.ClientHeight + frame.top() + frame.bottom() + 30);
  if (child) {
    // Home and up a level, in the bottom-right corner until placed.
    gotoButton_ = new QPushButton(QStringLiteral("Home"), view_);
    upButton_ = new QPushButton(QStringLiteral("Up a Level"), view_);
    for (QPushButton* b : {gotoButton_, upButton_}) {
      QFont f(QStringLiteral("MS Sans Serif"));
      f.setPointSize(8);
      f.setBold(true);
      b->setFont(f);
      // With tab focus alone a mouse click does not take the focus from an edit box;
      // ShowDiagramWindow commits the pending text itself.
      b->setFocusPolicy(Qt::TabFocus);
    }
    gotoButton_->setVisible(Model.GoToButtonVisible);
    upButton_->hide();
    connect(gotoButton_, &QPushButton::clicked, this, [this] { MainForm()->ShowDiagramWindow(0); });
    connect(upButton_, &QPushButton::clicked, this, [this] { MainForm()->ShowDiagramWindow(Model.ParentWindow); });
    // The buttons sit relative to the visible area, so eventFilter places them anew whenever the
    // viewport changes size.
    scroll->viewport()->installEventFilter(this);
  } else {
    DiagramViewState.TheDiagramForm = this;
  }
}

// Only the main window has entries in children_, and it deletes them here. An entry whose window
// is already gone is null, and deleting null does nothing.
TDiagramForm::~TDiagramForm() {
  if (DiagramViewState.TheDiagramForm == this) DiagramViewState.TheDiagramForm = nullptr;
  DetachEditing();
  for (QPointer<TDiagramForm>& c : children_) delete c.data();
}

// Commits the text in the edit box. False means the commit was refused: the callers that close the
// window, switch windows or open the strings dialog then stop. If the edit is still open with its
// text marked as selected, the box comes back with the focus so that the user can correct it.
bool TDiagramForm::UnloadHide() {
  Edit.EditText = FromQt(edit_->text());
  const bool ok = voq::UnloadHide(Model, Edit);
  if (!Edit.EditVisible) edit_->hide();
  if (Edit.EditVisible && Edit.EditTextSelected) {
    edit_->show();
    edit_->selectAll();
    edit_->setFocus();
  }
  Repaint();
  return ok;
}

void TDiagramForm::FormActivate() {
  voq::FormActivate(Model, Edit);
  Repaint();
}

// The commit function reads Edit and not the widget, so the box's text has to be copied over
// before the call.
void TDiagramForm::UpdateInputs() {
  Edit.EditText = FromQt(edit_->text());
  voq::UpdateInputs(Model, Edit);
  if (!Edit.EditVisible) edit_->hide();
  Repaint();
}

bool TDiagramForm::HasInput() const { return voq::HasInput(Edit); }
bool TDiagramForm::HasInputorOutput() const { return voq::HasInputorOutput(Edit); }

// Hands over the text and the focus, then follows the answer: the box moves to the next input,
// goes away when editing has ended, or stays with its text selected.
void TDiagramForm::RespondtoTabKey() {
  Edit.EditText = FromQt(edit_->text());
  Edit.EditFocused = edit_->hasFocus();
  const TTabTarget target = voq::RespondtoTabKey(Model, Edit, 0, -1, nullptr);
  if (target.kind == TTabTarget::Item && target.item != nullptr) {
    PlaceEditBox();
  } else if (!Edit.EditVisible) {
    edit_->hide();
  } else {
    edit_->selectAll();
    edit_->setFocus();
  }
  Repaint();
}

// The item is passed on through the shared CurrentItem, while PlaceEditBox works from EditItem, so
// the load has to come between the two.
void TDiagramForm::LoadShow(TDiagramItemRecord* item) {
  DiagramState.MainDiagram.CurrentItem = item;
  voq::LoadShow(Model, Edit);
  PlaceEditBox();
}

// Lays the edit box over the value of EditItem. An item with a Control is edited in its drop-down,
// so the box stays hidden for it, as it does when there is no item or no open edit.
void TDiagramForm::PlaceEditBox() {
  TDiagramItemRecord* item = DiagramState.MainDiagram.EditItem;
  if (item == nullptr || item->Control != nullptr || !Edit.EditVisible) {
    edit_->hide();
    return;
  }
  // The item measured first: the box starts after its name.
  {
    // Outside a paint event the widget cannot be painted on, so a one-pixel image serves as the
    // surface for measuring.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QtCanvas canvas(painter);
    TDiagramDrawContext context(canvas);
    context.measureOnly = true;
    DrawTextItem(context, *item);
  }
  // The box takes the item's font (face, size and style at scale 1).
  RecordingCanvas fontMaker;
  MakeTextFont(fontMaker, item->FontIndex, item->FontSize, 1.0, 0, 0, item->ColorIndex, item->FontStyle, false,
               true);
  edit_->setFont(QtCanvas::ToQFont(fontMaker.Font()));
  // The flag keeps EditTextChanged from taking this text for something the user typed.
  settingEditText_ = true;
  edit_->setText(ToQt(Edit.EditText));
  settingEditText_ = false;
  const QFontMetrics metrics(edit_->font());
  const int w = metrics.horizontalAdvance(edit_->text());
  const int h = metrics.height();
  // Over the value, grown by 3 on each side; the box is wider by ten.
  const int left = item->Bounds.Left + item->LabelWidth - 3;
  const int top = item->Bounds.Top - 3;
  edit_->setGeometry(left, top, std::max(w + 10, metrics.horizontalAdvance(QStringLiteral("G")) * 3) + 6, h + 6);
  edit_->setEnabled(!Edit.EditMode);
  edit_->show();
  // A disabled or hidden widget cannot take the focus, so this comes after both settings above.
  if (!Edit.EditMode) {
    edit_->setFocus();
    edit_->selectAll();
  }
}

void TDiagramForm::EditTextChanged() {
  if (settingEditText_) return;
  // The flag is read before the call, which may change it, so that only the first keystroke after
  // a solution repaints the outputs.
  const bool hadSolution = ModelState.SolutionAvailable;
  DiagramEditChanged();
  // The outputs turn grey at once.
  if (hadSolution) Repaint();
}

// Drops the document and everything that hangs on it. The edit box is put away first, so that no
// commit can reach an item already freed, and the child windows go before doToolBars, which then
// has only the main window to visit. As it deletes the children, it must not run from inside one
// of them.
void TDiagramForm::ResetWindow() {
  edit_->hide();
  Edit.EditVisible = false;
  Edit.KeepEditing = false;
  DisposeDiagramDocument();
  DiagramState.DiagramRedrawPending = true;
  // The hot areas went with the document: so do their windows.
  for (QPointer<TDiagramForm>& c : children_) delete c.data();
  children_.clear();
  // Edit mode belongs to the document being edited: the next document's
  // Diagram window comes up with its tool bar down and its inputs usable.
  doToolBars(false);
  SyncDropDowns();
  SyncButtons();
  Hide();
}

void TDiagramForm::Repaint() { view_->update(); }

// The margin of 3 on each side matches the amount by which the edit box is grown. Where inputs
// overlap, the first in the list is found.
TDiagramItemRecord* TDiagramForm::InputAt(int x, int y) const {
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Kind != kDiagramInputItem || item->WindowNumber != Model.WindowNumber) continue;
    const TSmallRect& b = item->Bounds;
    if (x >= b.Left - 3 && x <= b.Right + 3 && y >= b.Top - 3 && y <= b.Bottom + 3) return item.get();
  }
  return nullptr;
}

void TDiagramForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  Edit.Shown = true;
  SyncButtons();
}

void TDiagramForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  if (!isVisible()) Edit.Shown = IsShown && isVisible();
}

void TDiagramForm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; its content stays.
  if (!UnloadHide()) {
    event->ignore();
    return;
  }
  event->ignore();
  Hide();
  Edit.Shown = false;
}

bool TDiagramForm::DiagramShown() const { return Edit.Shown; }

// Counts the inputs of the whole document, not just those of this window.
int32_t TDiagramForm::DiagramInputCount() const {
  int32_t n = 0;
  for (const auto& item : DiagramState.MainDiagram.ItemList) n += item->Kind == kDiagramInputItem ? 1 : 0;
  return n;
}

bool TDiagramForm::ComplexAlgebra() const { return false; }

// The right and bottom sides are outside the area: one from 10 to 50 is hit at 10 to 49. The first
// enabled area in the list wins, and the result is its index, one less than its window's number;
// -1 means none.
int32_t TDiagramForm::HotAreaAt(int x, int y) const {
  const auto& areas = DiagramState.MainDiagram.HotAreaList;
  for (size_t i = 0; i < areas.size(); ++i) {
    const THotAreaRecord& h = areas[i];
    if (!h.Enabled || h.ParentWindow != Model.WindowNumber) continue;
    if (x >= h.Area.Left && x < h.Area.Right && y >= h.Area.Top && y < h.Area.Bottom) return int32_t(i);
  }
  return -1;
}

// A child finds the main window through the shared pointer and stands in for it when that window
// is gone.
TDiagramForm* TDiagramForm::MainForm() const {
  if (!child_) return const_cast<TDiagramForm*>(this);
  return DiagramViewState.TheDiagramForm != nullptr ? DiagramViewState.TheDiagramForm.data()
                                                    : const_cast<TDiagramForm*>(this);
}

// Visits the main window first, then the children that exist. The callback must not add or remove
// children, as that would upset the loop over their list.
void TDiagramForm::AllWindows(const std::function<void(TDiagramForm&)>& f) {
  TDiagramForm* main = MainForm();
  f(*main);
  for (QPointer<TDiagramForm>& c : main->children_)
    if (c != nullptr) f(*c);
}

// Finds the window of hot area n, making it at first need; 0 is the main window, and a number
// outside the hot area list gives null. A child passes the request to the main window, which holds
// the list.
TDiagramForm* TDiagramForm::DiagramWindow(int32_t n) {
  TDiagramForm* main = MainForm();
  if (main != this) return main->DiagramWindow(n);
  if (n == 0) return this;
  if (n < 0 || size_t(n) > DiagramState.MainDiagram.HotAreaList.size()) return nullptr;
  if (children_.size() < DiagramState.MainDiagram.HotAreaList.size())
    children_.resize(DiagramState.MainDiagram.HotAreaList.size());
  QPointer<TDiagramForm>& slot = children_[size_t(n - 1)];
  if (slot == nullptr) {
    auto* child = new THotAreaForm();
    if (QMdiArea* area = mdiArea()) area->addSubWindow(child);
    // The number must be set before ApplyHotAreaWindow, which looks up its record by it. The
    // window is hidden while it is placed, so the moves do not count as the user's.
    child->Model.WindowNumber = n;
    child->Hide();
    child->ApplyHotAreaWindow();
    slot = child;
  }
  slot->Model.WindowNumber = n;
  return slot;
}

// Takes the window's place and tool bar from its hot area record; StoreHotAreaWindow does the
// reverse. A record without a stored place leaves the window as it was created, and one without a
// stored size only moves it.
void TDiagramForm::ApplyHotAreaWindow() {
  const int32_t n = Model.WindowNumber;
  if (!child_ || n < 1 || size_t(n) > DiagramState.MainDiagram.HotAreaList.size()) return;
  const THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[size_t(n - 1)];
  if (h.WindowPlaced) {
    if (h.WindowWidth > 0 && h.WindowHeight > 0) {
      setGeometry(h.WindowLeft, h.WindowTop, h.WindowWidth, h.WindowHeight);
    } else {
      move(h.WindowLeft, h.WindowTop);
    }
    Model.ToolBarLeft = h.ToolBarLeft;
    Model.ToolBarTop = h.ToolBarTop;
    // A window whose tool bar was shown when the document was saved opens
    // in edit mode; a distributable program never edits.
    Model.ToolBarVisible = h.ToolBarVisible && !CoreState.DistributableMode;
    Edit.EditMode = Model.ToolBarVisible;
    edit_->setEnabled(!Edit.EditMode);
    SyncToolBar(false);
  }
  // Set last on purpose: the moves above raise move and resize events, and a store at that point
  // would overwrite the record's tool bar place before it is read.
  hotAreaWindowApplied_ = true;
}

void TDiagramForm::StoreHotAreaWindow() {
  const int32_t n = Model.WindowNumber;
  if (!child_ || !hotAreaWindowApplied_ || n < 1 || size_t(n) > DiagramState.MainDiagram.HotAreaList.size())
    return;
  THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[size_t(n - 1)];
  // The record holds 16-bit values, so a coordinate of 40000 is stored as 32767 and does not wrap
  // to a negative one.
  const auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
  // A minimised or maximised window keeps the frame it had before.
  if (!isMinimized() && !isMaximized()) {
    h.WindowLeft = clamp16(x());
    h.WindowTop = clamp16(y());
    h.WindowWidth = clamp16(width());
    h.WindowHeight = clamp16(height());
  }
  h.ToolBarLeft = clamp16(Model.ToolBarLeft);
  h.ToolBarTop = clamp16(Model.ToolBarTop);
  h.ToolBarVisible = Model.ToolBarVisible;
  h.WindowPlaced = true;
}

void TDiagramForm::moveEvent(QMoveEvent* event) {
  TGForm::moveEvent(event);
  // Only a shown window writes its place back; moves made while it is hidden come from the
  // program.
  if (IsShown) StoreHotAreaWindow();
}

void TDiagramForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  if (IsShown) StoreHotAreaWindow();
}

// Brings window n to the front. False means that there is no such window or that a pending edit
// was refused, in which case the user stays where the edit is.
bool TDiagramForm::ShowDiagramWindow(int32_t n) {
  TDiagramForm* target = DiagramWindow(n);
  if (target == nullptr) return false;
  // The pending edit of every window is committed first.
  bool committed = true;
  // After the first refusal the remaining windows are left alone, so their edits stay open as
  // well.
  AllWindows([&committed](TDiagramForm& w) {
    if (committed && w.Edit.EditVisible) committed = w.UnloadHide();
  });
  if (!committed) return false;
  if (n > 0) {
    const THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[size_t(n - 1)];
    target->Model.WindowNumber = n;
    target->Model.ParentWindow = h.ParentWindow;
    target->Model.Caption = h.Name;
    target->setWindowTitle(ToQt(h.Name));
    // The up-a-level button leads to the window the hot area lies in; a
    // hot area of the main diagram needs only the home button.
    target->Model.UpLevelButtonVisible = h.ParentWindow != 0;
    target->upButton_->setVisible(target->Model.UpLevelButtonVisible);
    target->gotoButton_->setVisible(true);
  }
  target->Show();
  target->raise();
  if (QMdiArea* area = target->mdiArea()) area->setActiveSubWindow(target);
  target->FormActivate();
  // Placed after showing, when the viewport has its real size.
  target->PlaceNavigationButtons();
  target->SyncDropDowns();
  return true;
}

void TDiagramForm::PlaceNavigationButtons() {
  if (gotoButton_ == nullptr) return;
  const auto* scroll = qobject_cast<QScrollArea*>(widget());
  const QSize client = scroll != nullptr ? scroll->viewport()->size() : view_->size();
  // Captions and places the user gave the buttons (the window's navigation
  // entry); a left of 0 means the default place.
  QPoint gotoAt(0, 0), upAt(0, 0);
  const int32_t n = Model.WindowNumber;
  if (n > 0 && size_t(n) <= DiagramState.MainDiagram.HotAreaList.size()) {
    const TNavigationButtons nav = NavigationButtons(DiagramState.MainDiagram.HotAreaList[size_t(n - 1)]);
    gotoAt = QPoint(nav.GotoButtonPos.Left, nav.GotoButtonPos.Top);
    upAt = QPoint(nav.UpButtonPos.Left, nav.UpButtonPos.Top);
    gotoButton_->setText(ToQt(nav.GotoCaption));
    upButton_->setText(ToQt(nav.UpCaption));
  }
  // The captions are set before this, as the buttons' sizes and so their default places depend on
  // them. In a client area of 400 x 200, a Home button of 50 x 24 goes to 350,176, and an Up
  // button of 80 x 24 goes beside it to 270,176.
  for (QPushButton* b : {gotoButton_, upButton_}) b->adjustSize();
  if (gotoAt.x() != 0)
    gotoButton_->move(gotoAt);
  else
    gotoButton_->move(client.width() - gotoButton_->width(), client.height() - gotoButton_->height());
  if (upAt.x() != 0)
    upButton_->move(upAt);
  else
    upButton_->move(client.width() - gotoButton_->width() - upButton_->width(), client.height() - upButton_->height());
  gotoButton_->raise();
  upButton_->raise();
}

// Qt's right() is the last pixel inside, so the far sides are built from the width and height: a
// left of 10 and a width of 40 give 50, the outside edge that HotAreaAt expects.
THotAreaCreation TDiagramForm::CreateHotArea(const QRect& dragged) {
  const QRect r = dragged.normalized();
  const auto ask = [this](const std::string& prompt, std::string& name) {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("HotAreaNameBox"));
    box.setWindowTitle(windowTitle());
    box.setLabelText(ToQt(prompt));
    box.setTextValue(QString());
    const bool ok = box.exec() == QDialog::Accepted;
    name = FromQt(box.textValue());
    return ok;
  };
  const THotAreaCreation made = voq::CreateHotArea(
      Model.WindowNumber, THotAreaRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, ask);
  // The new record is the last in the list, so the list's size is its window number. The window is
  // made at once but stays hidden.
  if (made == THotAreaCreation::Created)
    MainForm()->DiagramWindow(int32_t(DiagramState.MainDiagram.HotAreaList.size()));
  Repaint();
  return made;
}

// Removes the slot and renumbers the windows behind it, as a window's number is its position plus
// one: after freeing 2 of 4, the former windows 3 and 4 become 2 and 3. A number beyond the list
// had no slot made, so nothing is left to do.
void TDiagramForm::FreeHotAreaWindow(int32_t n) {
  TDiagramForm* main = MainForm();
  auto& children = main->children_;
  if (n < 1 || size_t(n) > children.size()) return;
  // A window never frees itself: the hot area whose window goes lies in
  // another window, where the command came from.
  delete children[size_t(n - 1)].data();
  children.erase(children.begin() + (n - 1));
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] != nullptr) children[i]->Model.WindowNumber = int32_t(i + 1);
}

void TDiagramForm::DeleteHotArea(size_t index) {
  // The window is freed through the callback, so the hot area's deletion decides when it goes and
  // by which number.
  voq::DeleteHotAreaAndRetarget(index, [this](int32_t n) { FreeHotAreaWindow(n); });
  MainForm()->InvalidateAllWindows();
}

// The record is read only after the dialog has returned and a deletion is ruled out. The index
// counts from 0, the window number from 1.
void TDiagramForm::ModifyHotArea(size_t index) {
  if (index >= DiagramState.MainDiagram.HotAreaList.size()) return;
  TModifyHotAreaDlg dialog(index, this);
  const TModifyHotAreaDlg::Outcome outcome = dialog.Run();
  if (outcome == TModifyHotAreaDlg::Deleted) {
    DeleteHotArea(index);
    return;
  }
  if (outcome != TModifyHotAreaDlg::Changed) return;
  const THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[index];
  if (TDiagramForm* child = DiagramWindow(int32_t(index + 1))) {
    child->Model.Caption = h.Name;
    child->setWindowTitle(ToQt(h.Name));
    // The window's own parent follows "Accessed from": its up-a-level
    // button leads there from the next activation.
    child->Model.ParentWindow = h.ParentWindow;
  }
  MainForm()->InvalidateAllWindows();
}

// Null both for an item without a drop-down and for one whose widget is already gone.
TDropDown* TDiagramForm::DropDownOf(const TDiagramItemRecord* item) const {
  const auto found = dropDowns_.find(item);
  return found == dropDowns_.end() ? nullptr : found->second.data();
}

// Brings the drop-downs in line with the document: boxes whose item has gone go too, missing ones
// are made, and the rest are reloaded and moved. The map's keys are the item records' addresses,
// so this must run after items are added or removed.
void TDiagramForm::SyncDropDowns() {
  std::set<const TDiagramItemRecord*> wanted;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->Control != nullptr && item->Kind == kDiagramInputItem && item->WindowNumber == Model.WindowNumber)
      wanted.insert(item.get());
  for (auto it = dropDowns_.begin(); it != dropDowns_.end();) {
    if (wanted.count(it->first) == 0 || it->second == nullptr) {
      // The list may be the one whose choice led here: it goes once its
      // signal has returned (with the view at the latest).
      if (it->second != nullptr) {
        it->second->hide();
        it->second->deleteLater();
      }
      it = dropDowns_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (wanted.count(item.get()) == 0) continue;
    QPointer<TDropDown>& slot = dropDowns_[item.get()];
    if (slot == nullptr) {
      auto* made = new TDropDown(view_);
      made->OnChoice = [this](TDropDown* b, int index) { ChoiceMade(b, index); };
      made->OnEnter = [this](TDropDown* b) { ChoicesReloaded(b); };
      made->AttachItem(item.get(), view_);
      slot = made;
    }
    TDropDown* b = slot;
    const int32_t index = item->ChoiceIndex;
    // A reload is needed only when the selection or the number of entries differs from the item's.
    if (b->currentIndex() != index || b->count() != int(item->Control->Entries.size())) b->LoadEntries();
    b->setEnabled(!Edit.EditMode);
    // Over the entry's box, after the label.
    if (item->Bounds.Right < 9999) {
      const QPoint at(item->Bounds.Left + item->LabelWidth, item->Bounds.Top - 3);
      // Moving only on a real change matters, as a move repaints the view and each paint queues
      // another call.
      if (b->pos() != at) b->move(at);
    }
    b->setVisible(true);
  }
}

// After an update the shown windows are activated without repainting each in turn; the single
// invalidation at the end does that for all. It also runs SyncDropDowns, which may retire the very
// box that is still signalling.
void TDiagramForm::ChoiceMade(TDropDown* box, int index) {
  if (box == nullptr || box->Item == nullptr) return;
  const TChoiceOutcome outcome = voq::ChoiceChanged(*box->Item, index);
  if (outcome.Updated) {
    AllWindows([](TDiagramForm& w) {
      if (w.IsShown) voq::FormActivate(w.Model, w.Edit);
    });
  }
  if (outcome.Repaint || outcome.Updated) MainForm()->InvalidateAllWindows();
}

void TDiagramForm::ChoicesReloaded(TDropDown* box) {
  if (box == nullptr || box->Item == nullptr) return;
  if (ReloadChoices(*box->Item)) {
    box->LoadEntries();
    box->FitWidth();
    Repaint();
  }
}

// Any open edit is committed first, and a refusal ends the command. The dialog works on its own
// fields, so cancelling leaves the item unchanged.
void TDiagramForm::EditStrings(TDiagramItemRecord* item) {
  if (item == nullptr) return;
  if (!UnloadHide()) return;
  TDiagramStringsFields fields;
  if (!BeginEditStrings(*item, fields)) return;
  TGetDiagramStrings dialog(fields, this);
  if (dialog.exec() == QDialog::Accepted) ApplyEditStrings(*item, dialog.Fields());
  SyncDropDowns();
  // Looked up only after the sync, which may have just made or removed the item's drop-down.
  if (TDropDown* box = DropDownOf(item)) {
    box->ApplyItemFont();
    box->LoadEntries();
    box->FitWidth();
  }
  Repaint();
}

void TDiagramForm::FitToScreen(bool ctrl) {
  const auto* scroll = qobject_cast<QScrollArea*>(widget());
  const QSize client = scroll != nullptr ? scroll->viewport()->size() : view_->size();
  // A result of 0 or less means that nothing was fitted, so the fonts and the scroll range stay.
  if (voq::FitToScreen(Model.WindowNumber, ContentExtent, client.width(), client.height(), ctrl) <= 0) return;
  // The drop-downs take the new fonts; new places come with the next paint.
  for (auto& [item, box] : dropDowns_) {
    if (box == nullptr) continue;
    box->ApplyItemFont();
    box->FitWidth();
  }
  // The old minimum size would keep the view as large as the former content; the next paint sets
  // the new one.
  view_->setMinimumSize(0, 0);
  Repaint();
}

void TDiagramForm::InvalidateAllWindows() {
  AllWindows([](TDiagramForm& w) {
    w.Repaint();
    w.SyncDropDowns();
  });
}

// Switches edit mode for the whole document, not one window. The selection is cleared either way,
// and the inputs are disabled while editing is on.
void TDiagramForm::doToolBars(bool show) {
  // A distributable program never enters edit mode.
  if (CoreState.DistributableMode) show = false;
  for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) o.Selected = 0;
  AllWindows([show](TDiagramForm& w) {
    w.Model.ToolBarVisible = show;
    w.Edit.EditMode = show;
    w.edit_->setEnabled(!show);
    for (auto& [item, box] : w.dropDowns_)
      if (box != nullptr) box->setEnabled(!show);
    w.SyncToolBar(show);
    // Stored after the flag has changed, so that the hot area's record gets the new state; for the
    // main window the call does nothing.
    w.StoreHotAreaWindow();
    w.Repaint();
  });
}

void TDiagramForm::keyReleaseEvent(QKeyEvent* event) {
  // Releasing Ctrl or Shift ends the outlines of the hot areas.
  if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift) {
    AllWindows([](TDiagramForm& w) {
      // Repaint only queues the paint, so by the time it runs the flag below is already off and
      // the outlines are gone.
      if (w.HotAreaOutlines) w.Repaint();
      w.HotAreaOutlines = false;
    });
  }
  TGForm::keyReleaseEvent(event);
}

// Only watches: each event goes on to its receiver unless the base class stops it. The up button
// exists in child windows alone, and there a resize comes from the watched viewport.
bool TDiagramForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    // A click into the box while no item is being edited takes up the last edited item again.
    if (event->type() == QEvent::MouseButtonPress && DiagramState.MainDiagram.EditItem == nullptr)
      DiagramState.MainDiagram.EditItem = DiagramState.MainDiagram.LastEditItem;
    if (event->type() == QEvent::KeyRelease) WidenEditBox();
  } else if (upButton_ != nullptr && event->type() == QEvent::Resize) {
    PlaceNavigationButtons();
  }
  return TGForm::eventFilter(watched, event);
}

void TDiagramForm::WidenEditBox() {
  // After each key the box grows to its text and a letter more; it never
  // shrinks while typing.
  const QFontMetrics metrics(edit_->font());
  const int textWidth = metrics.horizontalAdvance(edit_->text());
  // With a text 60 wide and a G of 9, a box of 64 is under 65 and grows to 79; one of 65 stays as
  // it is.
  if (edit_->width() < textWidth + 5)
    edit_->resize(textWidth + metrics.horizontalAdvance(QStringLiteral("G")) + 10, edit_->height());
}

// The constructor registers the main window in the shared state, so a second call returns the same
// one. Without an MDI area the form is still made, but not placed in one.
TDiagramForm* EnsureDiagramForm(QWidget* mdiArea) {
  if (DiagramViewState.TheDiagramForm != nullptr) return DiagramViewState.TheDiagramForm;
  auto* form = new TDiagramForm();
  if (auto* area = qobject_cast<QMdiArea*>(mdiArea)) area->addSubWindow(form);
  form->Hide();
  return form;
}

TDiagramForm* DiagramFormWindow() { return DiagramViewState.TheDiagramForm; }

}  // namespace voq
