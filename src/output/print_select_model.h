#pragma once
// The print selection dialog's check list, free of Qt: the caption and
// help context of each mode, the items' check marks with All and None, the
// rule that lets a click on an item's text toggle it without counting a
// click on the check mark twice, and the state the dialog returns after OK
// or Cancel. The dialog reads the windows' flags into it and writes its
// checks back on OK, so the rules are tested headless.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// The dialog's modes: what its list holds.
constexpr int32_t kSelectSolutionTabs = 2;
constexpr int32_t kSelectParametricTables = 4;
constexpr int32_t kSelectLookupTables = 6;
constexpr int32_t kSelectDiagramWindows = 7;
constexpr int32_t kSelectPlots = 9;
constexpr int32_t kSelectIntegralTables = 10;
constexpr int32_t kSelectLibraryFiles = 999;

struct TPrintSelectModeInfo {
  std::string Caption;
  int32_t HelpContext = 0;  // -1: the dialog's help context is left as it is
};

// The caption and help context of a mode; an unknown mode has neither.
TPrintSelectModeInfo PrintSelectModeInfo(int32_t mode);

// A plot's item text: its name, or "Plot " and its number (1-based).
std::string PlotSelectItemName(const std::string& name, int32_t number);

// The result the caller reads: 0 none checked, 1 all checked, 2 some.
uint8_t PrintSelectResultState(int32_t checked, int32_t items);

class TPrintSelectList {
 public:
  // Fills the list; the checks at this point are what Cancel gives back.
  void Fill(std::vector<std::string> names, std::vector<bool> checked);

  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<bool>& Checks() const { return checks_; }
  int32_t CheckedAtOpen() const { return checkedAtOpen_; }

  void All();
  void None();
  void SetChecked(size_t item, bool on);

  // A click on the check mark itself (the list toggles it) and a mouse
  // press at x pixels from the list's left edge.
  void CheckMarkClicked(int64_t nowMs) { lastCheckMs_ = nowMs; }
  void MousePressed(int32_t x) { mouseX_ = x; }
  // A click on an item's text toggles it only more than 100 ms after the
  // last click on a check mark and when the press was more than 16 pixels
  // from the left edge, i.e. not on the check mark. Returns whether it did.
  bool TextClicked(size_t item, int64_t nowMs);

  // OK: the state of the checks now. Cancel: the checks go back to what
  // they were when the list was filled, and the state is theirs.
  uint8_t OkResultState() const;
  uint8_t Cancel();

 private:
  std::vector<std::string> names_;
  std::vector<bool> checks_;
  std::vector<bool> atOpen_;
  int32_t checkedAtOpen_ = 0;
  int64_t lastCheckMs_ = 0;
  int32_t mouseX_ = 0;
};

}  // namespace voq
