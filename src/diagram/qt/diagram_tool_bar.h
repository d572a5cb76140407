#pragma once
// The Diagram window's one tool bar: a small floating panel over the
// window's client area. Its first section adds text, lines, rectangles and
// ellipses, aligns, groups and ungroups the selection; its second shows
// and hides the fixed buttons and adds print, show-plot and link buttons;
// its close box leaves edit mode. The window is in edit mode exactly while
// the panel is visible. A press on the panel's own surface (not on a tool)
// clears the selection and drags the panel; it never goes above or left of
// the client area's corner.
#include <QFrame>
#include <QPoint>

#include "diagram/diagram_selection.h"
#include "plots/qt/tool_bar_place.h"

class QMouseEvent;
class QToolButton;

namespace voq {

class TDiagramForm;


class TDiagramToolBar : public QFrame {
 public:
  TDiagramToolBar(TDiagramForm* form, QWidget* client);

  // A tool by its name (TextButton, lineButton, BoxButton, CircleButton,
  // AlignButton, GroupBtn, UnGroupBtn, MakeCalcButton, MakeSaveButton,
  // MakeLoadButton, AddHelpBtn, MakePrintButton, PlotButton, VOQLink,
  // CloseToolBar), or nullptr.
  QToolButton* Tool(const char* name) const;
  // Align, Group and Ungroup enabled as the selection allows.
  void UpdateButtons(const TDiagramToolbarState& state);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TDiagramForm* form_;
};

}  // namespace voq
