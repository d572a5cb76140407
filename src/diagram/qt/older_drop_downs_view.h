#pragma once
// The Diagram window's part when a document older than 4.815 has had its
// drop-down lists filled from the string constants: the lists follow their
// items with widths fitted to the new entries, and a shown window runs its
// activation (the inputs and outputs brought up to date).

namespace voq {

// The handler of the documents' OlderDropDownsFilledHook, which the program
// installs while its Diagram window exists (shell/diagram_window.h): the
// documents sit above the Diagram window's folder, so the window does not
// reach into them itself. Does nothing without a Diagram window.
void RefitOlderDropDowns();

}  // namespace voq
