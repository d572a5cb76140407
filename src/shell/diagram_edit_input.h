#pragma once
// What the Edit menu needs of the active diagram window.

namespace voq {

class TDiagramForm;
struct TEditMenuInput;

// The window's selection counts, whether one formatted text is selected,
// whether it has content and whether it is in edit mode.
void FillDiagramEditInput(TEditMenuInput& in, TDiagramForm& form);

}  // namespace voq
