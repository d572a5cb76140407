#pragma once
// The Diagram window's part when a document older than 4.815 has had its
// drop-down lists filled from the string constants: the lists follow their
// items with widths fitted to the new entries, and a shown window runs its
// activation (the inputs and outputs brought up to date).

namespace voq {

// Installs the handler as the documents' OlderDropDownsFilledHook;
// Uninstall empties it (the window goes).
void InstallOlderDropDownsView();
void UninstallOlderDropDownsView();

}  // namespace voq
