/*
 * Routes a click on a link button to calls on the host, chosen by the record's link kind, reading
 * the target string as a path or a number as that kind needs. Model and macro files are looked up
 * on the search path before the host is asked to open or run them. Macro parse errors come back
 * through the shared calculation error code, which is cleared once shown.
 */
#include "diagram/link_button_action.h"

#include <optional>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/hot_areas.h"
#include "diagram/macro_link.h"
#include "platform/platform.h"

namespace voq {

namespace {

void FileNotFound(const std::string& name, int kind) {
  SetMessageArg(1, name);
  ShowAlert(GetMessageText(kMsgFileNotFound), kind, true);
}

// std::stoi reads a leading integer, so "12ab" gives 12; text without one, or beyond the int
// range, throws and gives 0.
int32_t NumberIn(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

void PlayLinkedMacro(const std::string& target, LinkButtonHost& host) {
  // ParseLinkedMacro fails on an error code that is already set, so a leftover one has to go
  // first.
  ClearCalcError();
  TLinkedMacro macro;
  if (!ParseLinkedMacro(target, macro)) {
    // The code selects the message, so it is read before it is cleared.
    ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertErrorOk, true);
    ClearCalcError();
    return;
  }
  // The name as written, else upper-cased as older documents may expect.
  std::string file = macro.FileName;
  if (!FileExistsOnPath(file)) {
    // Folders are upper-cased along with the name, ASCII letters only; the alert still shows the
    // name as written.
    for (char& c : file)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!FileExistsOnPath(file)) {
      FileNotFound(macro.FileName, kAlertErrorOk);
      return;
    }
  }
  // Unset means nothing followed the file name; with a comma separator, "a.vmf ," gives a set but
  // empty list.
  std::optional<std::vector<std::string>> parameters;
  if (macro.HasParameters) parameters = macro.Parameters;
  // Cleared also when the run throws: a stuck flag would make every later
  // macro look like one played from a file.
  struct PlayingFlag {
    PlayingFlag() { CoreState.PlayingMacroFile = true; }
    ~PlayingFlag() { CoreState.PlayingMacroFile = false; }
  } playing;
  host.RunMacro(file, parameters);
}

}  // namespace

void LinkButtonAction(const TPlotButtonRecord& button, LinkButtonHost& host) {
  if (button.ButtonKind != kLinkButton) return;
  switch (button.LinkKind) {
    case kProgramLink:
      host.OpenWithShell(button.LinkTarget);
      break;
    case kModelFileLink:
      // Looked up first, so a missing file does not raise the question about the current document.
      if (!FileExistsOnPath(button.LinkTarget)) {
        FileNotFound(button.LinkTarget, kAlertWarningOk);
      } else if (host.CanClear()) {
        host.OpenFileName(button.LinkTarget);
      }
      break;
    case kDistributableModelLink: {
      if (!CoreState.DistributableMode) {
        SetMessageArg(1, button.LinkTarget);
        ShowAlert(GetMessageText(kMsgDistributableButton), kAlertWarningOk, true);
        break;
      }
      TDistributableModelOptions options;
      // A failed read leaves the menus and windows as they were.
      if (!host.ReadDistributableModel(NumberIn(button.LinkTarget), options)) break;
      host.EnableTablesAndPlotsMenus(options.AllowTables, options.AllowPlots);
      // The plot option belongs to the Plot window; the Lookup table
      // window follows its own option, as the program's start-up applies it.
      if (!options.AllowPlots) host.CloseWindow(kPlotWindow);
      if (!options.AllowLookup) host.CloseWindow(kLookupTableWindow);
      host.EnsureCompiled();
      break;
    }
    case kChildWindowLink: {
      const int32_t n = NumberIn(button.LinkTarget);
      // Hot areas count from 1: with three in the list, 1 to 3 pass. Testing n >= 1 first keeps a
      // negative number from wrapping in the size_t cast, and unreadable text, taken as 0, does
      // nothing.
      if (n >= 1 && size_t(n) <= DiagramState.MainDiagram.HotAreaList.size()) host.ShowChildWindow(n);
      break;
    }
    case kMacroLink:
      PlayLinkedMacro(button.LinkTarget, host);
      break;
    default:
      break;
  }
}

}  // namespace voq
