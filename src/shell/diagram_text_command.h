#pragma once
// The Diagram window's Add Diagram Text command (the tool bar's text tool)
// and Properties on an item (its pop-up entry and a double click in edit
// mode): both open the text item dialog (diagram/qt/diag_text_dlg.h).
namespace voq {

class TVOQ_D;
class TDiagramForm;

// Fills the editing seams of every diagram window with the commands below.
void InstallDiagramTextCommand(TVOQ_D& window);

// Add Diagram Text: the equations compiled leniently first (the dialog
// lists their variables); the dialog opens only when that succeeded, and
// after OK the window comes to the front. Whether a solution is available
// stays as it was; the Equations window's undo steps are cleared.
void AddDiagramText(TVOQ_D& window, TDiagramForm& form);

// Properties on the items of form: the selected item (the one hit last
// when it is selected), or with several selected their common look; the
// pending input committed first. Nothing without a selected item.
void DiagramItemProperties(TDiagramForm& form);

}  // namespace voq
