#pragma once
// TDiagramForm: the Diagram window (window 7) as a Qt child window. Its
// view paints the diagram's model (diagram/diagram_drawing.h) through the
// Qt canvas; the shared edit box edits one input item at a time and its
// commit, refresh and Tab rules are the model's (diagram/diagram_inputs.h).
// The window is also the engine's DiagramInputs and tells the problem
// summary whether it is shown and how many inputs it holds. Created
// hidden; closing only hides it.
#include <QWidget>

#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "platform/host.h"
#include "shell/gform.h"

class QLineEdit;
class QPushButton;

namespace voq {

class TDiagramForm;

// The drawing area of the window: document coordinates are its pixels.
class TDiagramView : public QWidget {
 public:
  explicit TDiagramView(TDiagramForm* form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TDiagramForm* form_;
};

class TDiagramForm : public TGForm, private ProblemSummaryEnvironment {
 public:
  explicit TDiagramForm(QWidget* parent = nullptr);
  ~TDiagramForm() override;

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

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // ProblemSummaryEnvironment.
  bool DiagramShown() const override;
  int32_t DiagramInputCount() const override;
  bool ComplexAlgebra() const override;

  void PlaceEditBox();
  void EditTextChanged();

  TDiagramView* view_ = nullptr;
  QLineEdit* edit_ = nullptr;
  TDiagramInputReader reader_{Edit};
  bool settingEditText_ = false;
};

// The program's Diagram window, made hidden on first use (WindowList 7).
TDiagramForm* EnsureDiagramForm(QWidget* mdiArea);
// The window when it exists, else nullptr.
TDiagramForm* DiagramFormWindow();

}  // namespace voq
