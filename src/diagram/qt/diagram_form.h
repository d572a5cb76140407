#pragma once
// TDiagramForm: the Diagram window (window 7) as a Qt child window. Its
// view paints the diagram's model (diagram/diagram_drawing.h) through the
// Qt canvas; the shared edit box edits one input item at a time and its
// commit, refresh and Tab rules are the model's (diagram/diagram_inputs.h).
// The window is also the engine's DiagramInputs and tells the problem
// summary whether it is shown and how many inputs it holds. Created
// hidden; closing only hides it. The main window also owns the child
// windows of the hot areas (THotAreaForm): window n shows the content of
// hot area n, opened by a click on the hot area; its GotoDBtn returns to
// the main diagram and its UpaLevelBtn to the window the hot area lies in.
// String inputs with a list of entries are TDropDown controls.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "diagram/fixed_buttons.h"
#include "diagram/hot_areas.h"
#include "output/palette.h"
#include "platform/host.h"
#include "qtbase/gform.h"

class QLineEdit;
class QMouseEvent;
class QPainter;
class QPushButton;

namespace voq {

class TDiagramForm;
class TDropDown;
class TDiagramButtons;
class TDiagramEditing;
class TDiagramToolBar;
struct TDiagramToolbarState;

// The drawing area of the window: document coordinates are its pixels.
class TDiagramView : public QWidget {
 public:
  explicit TDiagramView(TDiagramForm* form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TDiagramForm* form_;
};

class TDiagramForm : public TGForm, private ProblemSummaryEnvironment {
 public:
  explicit TDiagramForm(QWidget* parent = nullptr, bool child = false);
  ~TDiagramForm() override;

  bool IsChild() const { return child_; }

  TDiagramWindowModel Model;
  TDiagramEditState Edit;

  // What the engine reads of the window.
  DiagramInputs& Inputs() { return reader_; }
  ProblemSummaryEnvironment& Summary() { return *this; }

  // The model's operations on this window.
  bool UnloadHide();
  void FormActivate();
  void UpdateInputs();
  bool HasInput() const;
  bool HasInputorOutput() const;
  void RespondtoTabKey();
  // Opens the edit box over an input item (a click in use mode).
  void LoadShow(TDiagramItemRecord* item);
  // Hidden and emptied, as for a new document.
  void ResetWindow();
  void Repaint();

  TDiagramView* View() const { return view_; }
  QLineEdit* EditBox() const { return edit_; }

  // The window's input item under a point of the view, or nullptr.
  TDiagramItemRecord* InputAt(int x, int y) const;
  // The enabled hot area of this window under a point (its list index),
  // or -1.
  int32_t HotAreaAt(int x, int y) const;

  // The main Diagram window (this one for the main window).
  TDiagramForm* MainForm() const;
  // Window n: 0 the main diagram, n the child window of hot area n, made
  // hidden when first asked for; nullptr when no hot area has that number.
  TDiagramForm* DiagramWindow(int32_t n);
  // Opens window n: the pending edit committed, shown, brought forward
  // and activated; a child window takes its hot area's name, number and
  // parent. False when n names no window.
  bool ShowDiagramWindow(int32_t n);
  // A hot area from a rectangle dragged in this window: the name asked in
  // an input box (message 444); its child window made hidden.
  THotAreaCreation CreateHotArea(const QRect& dragged);
  // The dialog's Delete: the hot area, its subtree and their windows go.
  void DeleteHotArea(size_t index);
  // The "Modify Hot Area Information" dialog over hot area index.
  void ModifyHotArea(size_t index);
  // The child windows' buttons (nullptr in the main window).
  QPushButton* GotoDBtn() const { return gotoButton_; }
  QPushButton* UpaLevelBtn() const { return upButton_; }

  // The drop-down of an item of this window, or nullptr.
  TDropDown* DropDownOf(const TDiagramItemRecord* item) const;
  // The drop-downs follow the items: made, placed, filled, enabled in use
  // mode; those whose items went are freed.
  void SyncDropDowns();
  // The list editor of an item ("Enter allowable strings for ...").
  void EditStrings(TDiagramItemRecord* item);

  // The window's content scaled to its client area (Ctrl: the picture).
  void FitToScreen(bool ctrl);
  TRect ContentExtent{0, 0, 0, 0};

  // Housekeeping: repaint every diagram window; edit mode (the tool bar)
  // on or off in every window, never on in a distributable program; all
  // items and objects of this window selected.
  void InvalidateAllWindows();
  void doToolBars(bool show);
  void doSelectAll();
  // While Ctrl and Shift are held every window outlines its hot areas.
  bool HotAreaOutlines = false;
  // The window's fixed and placed buttons made again from the diagram's
  // records (the window's own Calculate and Help buttons, the Save and
  // Load buttons in the main window, the placed buttons of this window's
  // number).
  void SyncButtons();
  TDiagramButtons* Buttons() const { return buttons_.get(); }
  // The mouse and key editing of the window (diagram_form_editing.h).
  TDiagramEditing& Editing() const { return *editing_; }
  // The editing's frames of the selected items, drawn over the content.
  void PaintSelectedFrames(QPainter& painter);
  // The "Link Button Properties" dialog over placed button index: OK
  // takes its fields (widened to the caption), Delete removes the button.
  void EditLinkButton(size_t index);
  // A right click in edit mode on the Calculate button ("Calculate Button
  // Characteristics": Delete hides it), the Save or Load button (an input box:
  // an empty Save caption hides the button, an empty Load caption keeps
  // it) or the Help button ("Help Button Information": without a file the
  // button is hidden).
  void EditFixedButton(QObject* button);
  // The Help button's click outside edit mode: its file shown, or message
  // 374 when it is found nowhere.
  void HelpButtonClick();

  // The window's own Calculate button record (the main window's, or the
  // one its hot area keeps), nullptr for a window without a hot area; its
  // Help record (made when asked and missing).
  TCalcButtonRecord* CalcRecord() const;
  THelpButtonRecord* HelpRecord(bool make);
  // "Help Button Information" over a Help record: OK takes the caption and
  // the trimmed file (none hides the button); the width then fits the
  // caption exactly. True for OK.
  bool HelpButtonSetup(THelpButtonRecord& help);
  // The caption boxes of the go-to or up-a-level button and of the print
  // button of ButtonList index.
  void EditNavigationCaption(bool gotoButton);
  void EditPrintButton(size_t index);
  // The tool bar's button section: show/hide the Calculate, Save, Load,
  // Help and print buttons, add a show-plot or link button.
  void MakeCalcButtonClick();
  void MakeSaveButtonClick();
  void MakeLoadButtonClick();
  void AddHelpBtnClick();
  void MakePrintButtonClick();
  void PlotButtonClick();
  void VOQLinkClick();
  TPrintButtonMemory PrintMemory;
  // The outline of a fixed button dragged.
  QWidget* DragOverlay() const { return dragOverlay_; }
  // The tool bar panel (diagram_tool_bar.h), shown exactly in edit mode
  // and never in a distributable program; keepInside (entering edit mode)
  // brings it back inside the client area. Its close box leaves edit
  // mode; a press on the panel drags it.
  void SyncToolBar(bool keepInside);
  TDiagramToolBar* ToolBar() const { return toolBar_; }
  // The tool bar's buttons as the selection allows them (none without a bar).
  void ShowToolButtons(const TDiagramToolbarState& state);
  void CloseToolBarClick();
  void ToolBarMouseDown(QMouseEvent* event);
  void ToolBarMouseMove(QMouseEvent* event);
  void ToolBarMouseUp(QMouseEvent* event);
  // A fixed button's new bounds written to its record (the navigation
  // entry for the go-to and up-a-level buttons); the document changed.
  void StoreFixedButtonBounds(QPushButton* button, const TButtonBounds& bounds);
  // A child window's frame, tool-bar place and visibility: taken from its
  // hot area's record when the window is made, written back whenever the
  // user moves or sizes the window, drags its tool bar or shows or hides it.
  void ApplyHotAreaWindow();
  void StoreHotAreaWindow();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ProblemSummaryEnvironment.
  bool DiagramShown() const override;
  int32_t DiagramInputCount() const override;
  bool ComplexAlgebra() const override;

  void PlaceEditBox();
  void EditTextChanged();
  void WidenEditBox();
  void PlaceNavigationButtons();
  void InstallFixedButtonMouse();
  bool FixedButtonMouse(QPushButton* button, QMouseEvent* event);
  QSize ClientSize() const;
  void ChoiceMade(TDropDown* box, int index);
  void ChoicesReloaded(TDropDown* box);
  void FreeHotAreaWindow(int32_t n);
  // The parts that act on the window (diagram_form_parts.cpp): its
  // editing, clipboard commands and formatted-text objects made, and the
  // editing's filter taken off the view before the window goes.
  void MakeParts();
  void DetachEditing();
  void AllWindows(const std::function<void(TDiagramForm&)>& f);

  bool child_ = false;
  bool hotAreaWindowApplied_ = false;  // a child's frame may be written back
  TDiagramView* view_ = nullptr;
  QLineEdit* edit_ = nullptr;
  TDiagramInputReader reader_{Edit};
  bool settingEditText_ = false;
  QPushButton* gotoButton_ = nullptr;
  QPushButton* upButton_ = nullptr;
  std::vector<QPointer<TDiagramForm>> children_;  // main window: by number - 1
  std::map<const TDiagramItemRecord*, QPointer<TDropDown>> dropDowns_;
  std::unique_ptr<TDiagramButtons> buttons_;
  TDiagramEditing* editing_ = nullptr;
  TFixedButtonDrag fixedDrag_;
  QPushButton* fixedDragButton_ = nullptr;
  QWidget* dragOverlay_ = nullptr;
  TDiagramToolBar* toolBar_ = nullptr;
  void MakeToolBar();
};

// A child diagram window: a diagram window that keeps no lists of its own.
class THotAreaForm : public TDiagramForm {
 public:
  explicit THotAreaForm(QWidget* parent = nullptr) : TDiagramForm(parent, true) {}
};

// The program's Diagram window, made hidden on first use (WindowList 7).
TDiagramForm* EnsureDiagramForm(QWidget* mdiArea);
// The window when it exists, else nullptr.
TDiagramForm* DiagramFormWindow();

}  // namespace voq
