#pragma once
// Where the print selection dialog's check marks come from and go to, free
// of Qt: the Solution window's tab flags, the table headers' print flags
// with their saved copies, the diagram windows' flags (through the small
// interface the Diagram window implements), the plots' flags with their
// saved copies, the integral tables' PrintSelection and the start-up
// library list "LibraryManager.txt" in the USERLIB folder.
#include <cstdint>
#include <string>
#include <vector>

#include "documents/library_manager_list.h"
#include "output/print_select_model.h"

namespace voq {

// The main diagram and its child windows as the print dialogs see them.
class PrintDiagramWindows {
 public:
  virtual ~PrintDiagramWindows() = default;
  virtual bool MainDiagramFlag() const = 0;
  virtual void SetMainDiagramFlag(bool on) = 0;
  // The child windows' captions in list order.
  virtual std::vector<std::string> ChildNames() const = 0;
  virtual bool ChildFlag(size_t child) const = 0;
  virtual void SetChildFlag(size_t child, bool on) = 0;
};

// The program's diagram windows; none until the Diagram window installs
// itself (tests install a fake). Not owned.
void SetPrintDiagramWindows(PrintDiagramWindows* windows);
PrintDiagramWindows* CurrentPrintDiagramWindows();

// "LibraryManager.txt" in the USERLIB folder of ProgramDirectory, and the
// folder prefix its lines carry for files of USERLIB itself.
std::string LibraryManagerPath();
std::string UserlibPrefix();

// One showing of the selection dialog over the flags of one mode.
class TPrintSelection {
 public:
  // tableKind: for modes 4 and 6, the table list (1 parametric, 2 lookup).
  TPrintSelection(int32_t mode, int32_t tableKind);
  // Mode 999 over a list the caller read (the Function Information dialog's
  // Auto Load, which writes the file itself): OK leaves the checks in
  // items and writes no file.
  explicit TPrintSelection(std::vector<TLibraryListItem>* items);

  // Fills the list from the flags of the mode (saving the copies that
  // Cancel restores) or, in mode 999, from the library list file; a
  // missing file gives an empty list.
  void Fill();
  // OK: the checks go into the flags (999: the file is rewritten); gives
  // the state, 0 none checked, 1 all, 2 some. In mode 10 CheckedAtOpen
  // becomes the number checked. False in written when the file could not
  // be written.
  uint8_t Ok(bool* written = nullptr);
  // Cancel: every flag is what it was at Fill; gives the state then. The
  // library file is left as it is.
  uint8_t Cancel();

  int32_t Mode() const { return mode_; }
  TPrintSelectList& List() { return list_; }
  const TPrintSelectList& List() const { return list_; }
  int32_t CheckedAtOpen() const { return checkedAtOpen_; }

 private:
  void Store(const std::vector<bool>& checks);

  int32_t mode_;
  int32_t tableKind_;
  TPrintSelectList list_;
  std::vector<TLibraryListItem> library_;
  std::vector<TLibraryListItem>* outerItems_ = nullptr;
  int32_t checkedAtOpen_ = 0;
};

}  // namespace voq
