#include "diagram/diagram_state.h"

#include "diagram/distributable_fit.h"

namespace voq {

TDiagramState DiagramState;

TDiagramContent& MainDiagram = DiagramState.MainDiagram;
bool& DiagramRedrawPending = DiagramState.DiagramRedrawPending;
bool& DiagramChoiceReplay = DiagramState.DiagramChoiceReplay;
bool& DistributableFitPending = DiagramState.DistributableFitPending;
decltype(TDiagramSeams::DrawRichTextObject)& DrawRichTextObject = DiagramState.Seams.DrawRichTextObject;
decltype(TDiagramSeams::StoreFormattedTextEdits)& StoreFormattedTextEdits = DiagramState.Seams.StoreFormattedTextEdits;
decltype(TDiagramSeams::DiagramShowHelpFile)& DiagramShowHelpFile = DiagramState.Seams.DiagramShowHelpFile;
decltype(TDiagramSeams::DiagramDocumentFolder)& DiagramDocumentFolder = DiagramState.Seams.DiagramDocumentFolder;

}  // namespace voq
