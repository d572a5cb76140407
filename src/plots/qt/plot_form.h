#pragma once
// TPlotForm: the Plot window (window 9) as a Qt child window. One tab per
// plot along the top, over a scrolling view that paints the shown plot's
// working copy through TPlotPainter on the Qt canvas, in the coordinates
// of the window's client area (the tab strip lies over its top, and new
// frames are placed below it). The tabs, the working copy and the tab
// dialog's rules are Qt-free (plots/plot_tabs.h, plots/plot_working_copy.h);
// this class draws them and forwards input. Created hidden; closing only
// hides it.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "output/resize_repaint.h"
#include "plots/plot_clipboard.h"
#include "plots/plot_drawing.h"
#include "plots/plot_mouse_edit.h"
#include "plots/plot_objects.h"
#include "plots/plot_tabs.h"
#include "qtbase/gform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;

namespace voq {

class TPlot3DView;

class MacroRecorder;

class TPlotForm;

// The plot's drawing area: the whole client area, scrolled so that
// everything drawn can be reached.
class TPlotView : public QAbstractScrollArea {
 public:
  explicit TPlotView(TPlotForm* form);
  TResizeRepaintRule& ResizeRule() { return resizeRule_; }
  // The interval a resize repaint waits when it comes too soon.
  int DeferredRepaintMs = TResizeRepaintRule::kMinimumInterval + 1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TPlotForm* form_;
  TResizeRepaintRule resizeRule_;
  bool resizeDeferred_ = false;
  QImage cache_;
  // The plot as drawn when an outline gesture began, and its scroll.
  QImage gesture_;
  QPoint gestureScroll_;
};

class TPlotForm : public TGForm {
 public:
  // dialog: the tab dialog in plot mode (the program's is TTabInfoDlg);
  // it must outlive the window.
  explicit TPlotForm(PlotTabDialog& dialog, QWidget* parent = nullptr);
  ~TPlotForm() override;

  QTabBar* PlotTabControl() const { return tabs_; }
  TPlotView* View() const { return view_; }
  QMenu* PopupmyMenu() const { return menu_; }
  QLineEdit* DummyInput() const { return dummyInput_; }
  QLineEdit* TheEdit() const { return theEdit_; }
  // The 3-D view (scene viewer and its panel), shown for a surface plot.
  QWidget* SceneViewer() const;
  TPlot3DView* View3D() const { return sceneViewer_; }

  // The tabs made again from PlotList, the shown plot's tab selected and
  // the caption set; the window hides when no plot is left.
  void SyncTabs();
  // The tab control's change: the plot of the selected tab shown.
  void PlotTabControlChange();
  // The tab control's changing: the shown plot written back.
  void PlotTabControlChanging();
  // Grows the window (never shrinks it) until its client area shows the
  // shown plot's x-axis title and, when shown, its tool bar.
  void FitWindowToPlot();
  void SetCaption(const std::string& name);
  void FormActivate();
  void FormDeactivate();
  // The right press on tab index (0-based): the tab dialog.
  void PlotTabRightPress(int index);
  // The shown plot's automatic curves re-read from their tables and its
  // automatic axes rescaled; when anything moved, a repaint, the undo copy
  // discarded and the plot written back. Called on every tab change and
  // activation and after every table run.
  void CheckHotWire();
  // Enter in the window: the focus goes to DummyInput and back, which
  // commits a pending edit of the focused control.
  void CommitFocusedEdit();
  // Repaint request of the editing code: nothing without curves.
  void SInvalidate();
  // The item pop-up menu at the screen point global.
  void ShowItemMenu(const QPoint& global);

  // The pop-up menu's commands, served by the dialogs and the plot
  // clipboard as they come: Properties, Cut (1 text items, 2 objects
  // selected) and Copy. Empty: nothing.
  std::function<void()> PropertiesCommand;
  std::function<void(int32_t what)> CutCommand;
  std::function<void()> CopyCommand;
  // The curves' data, error bars and symbols (TPlotPainter::CurvePainter).
  std::function<void(TPlotPainter&, const TPlotLineRecord&)> CurvePainter;

  // The floating tool bar's object tools. Each clears the selection,
  // renews the undo copy of the objects and starts its tool.
  QFrame* ToolBarPanel() const { return toolBar_; }
  QToolButton* LineButton() const { return lineButton_; }
  QToolButton* BoxButton() const { return boxButton_; }
  QToolButton* CircleButton() const { return circleButton_; }
  void lineButtonClick();
  void BoxButtonClick();
  void CircleButtonClick();
  // The tools: the next left press in the plot starts the object, the
  // drag shows it as a rubber band (Shift: horizontal, vertical or 45
  // degrees for a line, a square or circle for a shape), the release
  // places it. Nothing while a print job draws.
  void AddLine();
  void AddBox(uint8_t kind);
  // The kind the running tool adds (0 line, 1 rectangle, 2 ellipse), or -1.
  int AddingKind() const { return addingKind_; }
  // The mouse of the plot's view while a tool runs (client coordinates);
  // false when no tool runs.
  bool ToolMousePress(const QPoint& at, Qt::MouseButton button);
  bool ToolMouseMove(const QPoint& at, bool shift);
  bool ToolMouseRelease(const QPoint& at, bool shift);
  // The object dialog on the first selected rectangle, ellipse or picture
  // of the shown plot; false when none is selected.
  bool ObjectProperties();

  // Paints the shown plot on painter (the view's paint event); the
  // drawing state of the pass stays readable afterwards.
  // outline: false leaves out the outline of a running gesture (the
  // picture the gesture keeps; PaintGestureOutline draws it over).
  void FormPaint(QPainter& painter, const QPoint& scroll, bool outline = true);
  // A gesture that changes nothing but its outline until it ends (the
  // frame moved or sized, a new object's rubber band): while it runs the
  // view keeps the plot drawn at its start and draws only the outline.
  bool OutlineGesture() const;
  void PaintGestureOutline(QPainter& painter, const QPoint& scroll);
  // How often the whole plot was drawn on screen.
  int64_t PlotPaints = 0;
  const TRect& DrawnExtent() const { return drawnExtent_; }
  const TRect& ResizeCorner() const { return resizeCorner_; }
  // The client area as shown, for tests.
  QImage Picture();

  // Mouse and key editing of the shown plot (plot_form_editing.cpp): the
  // view's events in client coordinates, run through the editor's state
  // machine (plots/plot_mouse_edit.h).
  void FormMouseDown(const QPoint& client, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void FormMouseMove(const QPoint& client, Qt::KeyboardModifiers modifiers);
  void FormMouseUp(const QPoint& client, Qt::KeyboardModifiers modifiers);
  void FormDblClick(const QPoint& client);
  // False when the key is not the editing's.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  bool FormKeyUp(int key);
  TPlotMouseEditor& MouseEditor() { return editor_; }
  // The dialogs other windows provide, opened by a double or right click:
  // Format Text Item on text item index (true: closed with OK), Plot Line
  // Characteristics over the selected lines, Modify Axis on axis 0 upper
  // X, 1 lower X, 2 left Y, 3 right Y (true: OK), and Modify Plot. Ctrl and
  // Shift together start the cursor read-out. Empty: nothing happens.
  std::function<bool(int32_t index)> EditTextCommand;
  std::function<void()> EditLineCommand;
  std::function<bool(int32_t axis)> EditAxisCommand;
  std::function<void()> ModifyPlotCommand;
  std::function<void()> StartReadoutCommand;
  // The caption the window set for itself; a key release after the
  // read-out restores it.
  std::string SavedCaption;
  // The clipboard, picture and print commands, the Align tool, the tool
  // bar's close box, the wheel and the return button
  // (plots/qt/plot_form_commands.cpp).
  // Copies the selected text items or objects, else the whole plot as a
  // picture and/or bitmap by the preferences; with toJpeg the plot goes
  // into the JPEG file fileName at quality instead.
  void CopyToClip(bool toJpeg, const std::string& fileName, int32_t quality);
  // Draws the shown plot into the running print job.
  void Print();
  // Edit > Paste: text items when the clipboard holds them, else a
  // picture or objects (ctrl: a picture keeps its size).
  void PasteCommand(bool ctrl);
  // Edit > Cut: text items when any are selected, else objects.
  void CutEditCommand();
  PlotClipboard& Clipboard();
  // Where Copy records its macro line; nullptr: none.
  MacroRecorder* Recorder = nullptr;
  QToolButton* AlignButton() const { return alignButton_; }
  QToolButton* CloseToolBar() const { return closeToolBar_; }
  // Plots > Show/Hide Plot Tool Bar: hides a shown tool bar, or shows it
  // inside the client area (the plot keeps where it goes).
  void ShowHideToolBar();
  void AlignButtonClick();
  // The Align button enabled exactly while more than one text item or
  // object is selected; the mouse editing calls it after every gesture.
  void UpdateAlignButton();
  void CloseToolBarClick();
  // One wheel notch (120) scrolls 120 pixels; away from the user is up.
  void FormMouseWheel(int delta);
  // The diagram window the plot was opened from (its plot button); the
  // return button shows while there is one.
  void SetReturnWindow(QWidget* window);
  QWidget* ReturnWindow() const { return returnWindow_; }
  QToolButton* ReturntoDiagramBtn() const { return returnButton_; }
  void ReturntoDiagramBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceTabStrip();
  void Delete1Click();
  void StartObjectTool(QToolButton* button);
  void EndObjectTool();
  QPoint Scroll() const;
  void PlaceToolBar(const QPoint& scroll);
  void PaintEditing(TPlotPainter& plot, Canvas& canvas, bool outline);
  // The 3-D view's hooks into the window, and its placement (plot_form_3d.cpp).
  void Connect3DView();
  void Show3DView(const TPlotAxesRecord& axes, const QPoint& scroll);
  bool Surface3DKeyDown(int key, bool ctrl, bool shift);
  // The 3-D picture for copies and prints: the viewer's client size
  // rendered again with the items over it (the viewer's grab without OpenGL).
  QImage Surface3DPicture();
  void ApplyEditorOutcome();
  TPlotEditDialogs EditDialogs();
  void InstallEditingCommands();
  void PlaceReturnButton();

  PlotTabDialog& dialog_;
  TPlotView* view_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLineEdit* theEdit_ = nullptr;
  QLineEdit* dummyInput_ = nullptr;
  TPlot3DView* sceneViewer_ = nullptr;
  int32_t view3DPlot_ = 0;  // the plot the 3-D view last read back
  QMenu* menu_ = nullptr;
  bool rebuilding_ = false;
  QFrame* toolBar_ = nullptr;
  QToolButton* lineButton_ = nullptr;
  QToolButton* boxButton_ = nullptr;
  QToolButton* circleButton_ = nullptr;
  // The running object tool: the kind, its pattern (what the new object
  // will copy), whether the drag has started, its start and end (client
  // coordinates).
  int addingKind_ = -1;
  TGraphicObjectRecord pending_;
  bool dragging_ = false;
  TCanvasPoint dragStart_;
  TCanvasPoint dragEnd_;
  TRect drawnExtent_;
  TRect resizeCorner_;
  TPlotMouseEditor editor_;
  QToolButton* alignButton_ = nullptr;
  QToolButton* closeToolBar_ = nullptr;
  QToolButton* returnButton_ = nullptr;
  QPointer<QWidget> returnWindow_;
  std::unique_ptr<PlotClipboard> clipboard_;
};

// --- The Plot window's item dialogs (plot_line_dlg.h, plot_text_dlg.h) ---

// The dialog on the first selected line of the Plot window's shown plot;
// false when no line is selected. The window is repainted and its items
// deselected afterwards.
bool RunPlotLineDialog(TPlotForm& form);

// The dialog on the Plot window's shown plot: a new item (the tool bar's
// Add text), or the item at index (0-based; -1: the first selected one).
// True when it closed with OK (or Delete); false after Cancel and when
// there is nothing to edit. The window is repainted afterwards.
bool RunPlotTextDialog(TPlotForm& form, bool newItem, int32_t index = -1);

// The pop-up menu's Properties: the text dialog on selected text items,
// else the line dialog on a selected line, else the object dialog.
void PlotItemProperties(TPlotForm& form);

// The tool bar's Add text: the undo copy of the text items renewed, then
// the text dialog in new-item mode.
void Text3DBtnClick(TPlotForm& form);

}  // namespace voq
