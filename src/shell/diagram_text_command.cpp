#include "shell/diagram_text_command.h"

#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

#include "core/calc_state.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diag_text_dlg.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/rich_edit.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "session/compile_driver.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

TDiagramItemRecord* PropertiesItem(const TDiagramForm& form) {
  const int32_t w = form.Model.WindowNumber;
  TDiagramItemRecord* current = DiagramState.MainDiagram.CurrentItem;
  if (current != nullptr && current->WindowNumber == w && current->Selected != 0) {
    for (const auto& item : DiagramState.MainDiagram.ItemList)
      if (item.get() == current) return current;
  }
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == w && item->Selected != 0) return item.get();
  return nullptr;
}

}  // namespace

void AddDiagramText(TVOQ_D& window, TDiagramForm& form) {
  ClearCalcError();
  // A compile that happens puts the guesses back: only a solution of the
  // equations as compiled survives it.
  const bool solution = ModelState.SolutionAvailable && ModelState.EquationsCompiled;
  SessionState.LenientCompile = true;
  EnsureCompiled(true);
  SessionState.LenientCompile = false;
  if (CoreState.CalcErrorCode == 0 && ExecuteDiagTextDlg(form, nullptr)) {
    form.Show();
    form.raise();
    if (QMdiArea* area = form.mdiArea()) area->setActiveSubWindow(&form);
  }
  if (TEquationForm* equations = window.EquationForm()) equations->Editor()->document()->clearUndoRedoStacks();
  ModelState.SolutionAvailable = solution;
}

void DiagramItemProperties(TDiagramForm& form) {
  if (!form.UnloadHide()) return;
  TDiagramItemRecord* item = PropertiesItem(form);
  if (item == nullptr) return;
  ExecuteDiagTextDlg(form, item);
}

void InstallDiagramTextCommand(TVOQ_D& window) {
  TVOQ_D* main = &window;
  DiagramViewState.Seams.Editing.AddDiagramText = [main](TDiagramForm& form) { AddDiagramText(*main, form); };
  DiagramViewState.Seams.Editing.Properties = [](TDiagramForm& form) { DiagramItemProperties(form); };
  // A new formatted-text object is composed in a plain rich-text box of the
  // dialog; OK gives the text and its formats to the object's own control.
  DiagramViewState.Seams.DiagTextFormattedEditor.Create = [](QWidget* parent, TGraphicObjectRecord&) -> QWidget* {
    auto* box = new QTextEdit(parent);
    box->setObjectName(QStringLiteral("aRichEdit"));
    box->setAcceptRichText(true);
    return box;
  };
  DiagramViewState.Seams.DiagTextFormattedEditor.Commit = [](QWidget* editor, TGraphicObjectRecord& object,
                                                             TDiagramForm& form) {
    if (object.RichText == nullptr) object.RichText = std::make_shared<TDiagramRichText>();
    TmyRichEdit* control = RichEditFor(form, object);
    if (auto* box = qobject_cast<QTextEdit*>(editor); box != nullptr && control != nullptr) {
      LoadRtfDocument(*control->document(), SaveRtfDocument(*box->document()));
      control->CopyfromLines();
    }
    form.Repaint();
  };
}

}  // namespace voq
