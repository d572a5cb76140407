#pragma once
// The diagram's state in one record with one instance: the lists every
// Diagram window shares and the flags of its painting, a document read and
// a distributable model's fit. The engine reset frees what the lists own
// and puts the record back by value; a test compares it with a fresh
// record.
#include "diagram/diagram_content.h"

namespace voq {

struct TDiagramState {
  // The main diagram's lists, as a new document has them: empty, the fixed
  // buttons hidden at their places.
  TDiagramContent MainDiagram = EmptyMainDiagram();
  // Set when the diagram is created or cleared; the first paint that finds
  // content clears it. While set, a document stores no background picture.
  bool DiagramRedrawPending = true;
  // Set while a document read replays a drop-down's stored choice.
  bool DiagramChoiceReplay = false;
  // Set when a distributable model whose options ask for it is read; the
  // first paint of the maximised, active Diagram window with content takes
  // it (distributable_fit.h).
  bool DistributableFitPending = false;

  bool operator==(const TDiagramState&) const = default;
};
extern TDiagramState DiagramState;

// Set while a document read replays a drop-down's stored choice.
extern bool& DiagramChoiceReplay;

}  // namespace voq
