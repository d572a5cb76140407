/*
 * Works out what two button dialogs display and what they hand back, using plain strings and
 * numbers. For a link button, Activate puts the stored target into the field of its kind and
 * TargetOfKind later reads that same field, so their two switches must cover the same kinds. The
 * browse filter and the table list depend on their arguments alone.
 */
#include "diagram/button_dialogs.h"
#include <string>

#include "diagram/diagram_buttons.h"
#include "diagram/hot_areas.h"

namespace voq {

void TLinkDialogModel::Activate(const std::vector<std::string>& hotAreaNames) {
  ChildNames = hotAreaNames;
  ChildWindowEnabled = !ChildNames.empty();
  ChildSelection = ChildNames.empty() ? -1 : 0;
  if (LinkKind < 0 || LinkKind > 10) {
    DeleteShown = false;
    LinkKind = kProgramLink;
    Caption = "Link";
    return;
  }
  DeleteShown = true;
  MacroBrowseEnabled = false;
  switch (LinkKind) {
    case kProgramLink:
      ExternalText = LinkTarget;
      break;
    case kModelFileLink:
      ModelFileText = LinkTarget;
      break;
    case kDistributableModelLink:
      // std::stoi throws on text that is no number or is too large; such a target, like a number
      // outside the range (7, say), becomes 1.
      try {
        DistributableNumber = std::stoi(LinkTarget);
      } catch (...) {
        DistributableNumber = 1;
      }
      if (DistributableNumber < 1 || DistributableNumber > 5) DistributableNumber = 1;
      break;
    case kChildWindowLink: {
      // A child window that no longer exists selects nothing rather than
      // an entry past the list.
      int32_t n = 0;
      // Targets count from 1 and the selection from 0: with three names, "3" selects entry 2,
      // while "4", "0" or unreadable text selects none.
      try {
        n = std::stoi(LinkTarget);
      } catch (...) {
        n = 0;
      }
      ChildSelection = (n >= 1 && size_t(n) <= ChildNames.size()) ? n - 1 : -1;
      if (!ChildWindowEnabled) LinkKind = kProgramLink;
      break;
    }
    case kMacroLink:
      MacroText = LinkTarget;
      MacroBrowseEnabled = true;
      break;
    default:
      break;
  }
}

std::string TLinkDialogModel::TargetOfKind() const {
  switch (LinkKind) {
    case kProgramLink:
      return ExternalText;
    case kModelFileLink:
      return ModelFileText;
    case kDistributableModelLink:
      return std::to_string(DistributableNumber);
    case kChildWindowLink:
      return ChildSelection >= 0 ? std::to_string(ChildSelection + 1) : std::string();
    case kMacroLink:
      return MacroText;
    default:
      return {};
  }
}

TLinkBrowse LinkBrowseFilter(int32_t linkKind) {
  switch (linkKind) {
    case kProgramLink:
      return {"Applications (*)|*|All files (*.*)|*.*", "EXE"};
    case kModelFileLink:
      return {"VOQ files (.VOQ)|*.VOQ", "VOQ"};
    case kMacroLink:
      return {"VOQ Macro files (.VMF)|*.VMF", "VMF"};
    default:
      return {};
  }
}

TCalcTableList CalcTableEntries(const std::vector<std::string>& tabCaptions, int32_t shownTab) {
  TCalcTableList list;
  if (tabCaptions.empty()) {
    list.Entries = {"No Parametric Table"};
  } else {
    list.Entries.push_back("All Parametric Tables");
    list.Entries.insert(list.Entries.end(), tabCaptions.begin(), tabCaptions.end());
    // Entry 0 stands for all tables, so each tab sits one further on: shown tab 1 of two selects
    // entry 2, and a tab outside the list selects entry 0.
    list.Selected = (shownTab >= 0 && size_t(shownTab) < tabCaptions.size()) ? shownTab + 1 : 0;
  }
  list.Enabled = list.Entries.size() > 2;
  return list;
}

}  // namespace voq
