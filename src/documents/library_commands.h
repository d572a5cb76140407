#pragma once
// File > Load Library: several library files loaded in order, fluid
// property files (".MHE", ".IDG") registered as user fluids, the first
// failure shown and the rest left unloaded. A ".LIB" file is compiled
// through the Equations window's editor, so its text, selection and
// changed state are kept and put back. Free of Qt: the windows are reached
// through the interface below.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

class LibraryCommandWindows {
 public:
  virtual ~LibraryCommandWindows() = default;
  // The Solution and Residuals windows hidden before the load.
  virtual void HideResultWindows() {}
  virtual void SetBusyCursor(bool /*busy*/) {}
  // The Equations window's selection (start and length in the editor's
  // own positions) read before and put back after a ".LIB" compile.
  virtual void GetEquationsSelection(int32_t& start, int32_t& length) {
    start = 0;
    length = 0;
  }
  virtual void SetEquationsSelection(int32_t /*start*/, int32_t /*length*/) {}
  // The Equations window shown and repainted.
  virtual void ShowEquations() {}
  // The Help menu's items of the libraries that bring their own help.
  virtual void RebuildLibraryHelpMenu() {}
};

// LoadOneLibraryFile: one library file; a ".LIB" keeps the Equations
// window's text, selection and changed state.
void LoadOneLibraryFile(const std::string& name, LibraryCommandWindows& windows);

// LoadLibrary1Click after the file dialog: the chosen files in order. The
// first failure is shown, unless showError is false (a macro's LOADLIB,
// whose run reports the error it leaves in CalcErrorCode).
void LoadLibraryFiles(const std::vector<std::string>& names, LibraryCommandWindows& windows, bool showError = true);

}  // namespace voq
