#pragma once
// The models of the Diagram button dialogs, free of Qt: what the link and
// Calculate dialogs show when they open and what their OK returns.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// Link Button Properties.
struct TLinkDialogModel {
  // Exchange fields.
  int32_t LinkKind = -1;  // -1 (or anything outside 1..10): a new button
  std::string Caption;
  std::string LinkTarget;
  int32_t ImageIndex = 2;

  // What the dialog shows.
  bool DeleteShown = false;
  bool ChildWindowEnabled = false;
  std::vector<std::string> ChildNames;  // hot area n at position n - 1
  int32_t ChildSelection = -1;          // -1 none
  std::string ExternalText;
  std::string ModelFileText = "*.VOQ";
  int32_t DistributableNumber = 1;  // 1 to 5
  std::string MacroText = "*.VMF : Par1, Par2, ....";
  bool MacroBrowseEnabled = true;

  // Fills the fields from the exchange fields and the hot areas' names.
  void Activate(const std::vector<std::string>& hotAreaNames);
  // The target of the checked kind (OK).
  std::string TargetOfKind() const;
};

// The browse filter and default extension of a link kind (empty for kinds
// without a browse button). The program filter takes executables of any
// name here, as programs carry no ".EXE" on this platform.
struct TLinkBrowse {
  std::string Filter;
  std::string DefaultExtension;
};
TLinkBrowse LinkBrowseFilter(int32_t linkKind);

// Calculate Button Characteristics: the table list.
struct TCalcTableList {
  std::vector<std::string> Entries;
  int32_t Selected = 0;
  bool Enabled = false;
};
// tabCaptions empty (or no table window): "No Parametric Table" alone;
// otherwise "All Parametric Tables" and the tabs, the shown tab (0-based)
// selected. With two entries or fewer the list is disabled.
TCalcTableList CalcTableEntries(const std::vector<std::string>& tabCaptions, int32_t shownTab);

}  // namespace voq
