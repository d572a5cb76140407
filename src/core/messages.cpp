#include "core/messages.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/message_table.h"
#include "core/program_flags.h"
#include "platform/host.h"

namespace voq {

namespace {

int32_t TickDistance(int32_t now, int32_t then) {
  // Tick counts wrap; the absolute difference of the two readings is what counts.
  int64_t d = static_cast<int64_t>(now) - static_cast<int64_t>(then);
  return static_cast<int32_t>(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

}  // namespace

const char* MessageTableText(int32_t id) {
  static const MessageEntry* const begin = kMessageEntries;
  static const MessageEntry* const end = [] {
    const MessageEntry* e = kMessageEntries;
    while (e->text) ++e;
    return e;
  }();
  // The generated table is sorted by id.
  const MessageEntry* it = std::lower_bound(
      begin, end, id, [](const MessageEntry& e, int32_t key) { return e.id < key; });
  if (it != end && it->id == id) return it->text;
  return "";
}

std::string GetMessageText(int32_t id) {
  std::string text = MessageTableText(id);
  if (text.size() > kMessageTextLength) text.resize(kMessageTextLength);
  // Each pass replaces the first "%%d" and searches again from the start.
  // Inserted arguments are not searched again: the scan resumes behind them,
  // so an argument that itself holds "%%1" cannot make this loop forever.
  size_t from = 0;
  for (;;) {
    size_t pos = text.find("%%", from);
    if (pos == std::string::npos || pos + 2 >= text.size()) break;
    char d = text[pos + 2];
    if (d < '1' || d > '4') {
      from = pos + 2;
      continue;
    }
    const std::string& arg = CoreState.MessageArgs[d - '0'];
    text.replace(pos, 3, arg);
    from = pos + arg.size();
    if (text.size() > kMessageTextLength) text.resize(kMessageTextLength);
  }
  return text;
}

int ShowAlert(const std::string& text, int kind, bool beep) {
  if (beep) ThrottledBeep();
  ++CoreState.ShownAlertCount;
  CoreState.LastAlertText = text;
  CoreState.LastAlertKind = kind;
  PlatformServices& platform = Platform();
  platform.ProcessPendingMessages();
  int rememberedActive = CoreState.ActiveChildWindow;
  CoreState.ActiveChildWindow = kNoWindow;
  // The box runs with the program directory current, as help lookups expect.
  std::error_code ec;
  std::filesystem::path rememberedDir = std::filesystem::current_path(ec);
  bool changedDir = false;
  if (!CoreState.ProgramDirectory.empty()) {
    std::filesystem::current_path(CoreState.ProgramDirectory, ec);
    changedDir = !ec;
  }
  int result = platform.ShowAlertBox(text, kind, CoreState.MessageHelpContext > 0 ? CoreState.MessageHelpContext : 0);
  if (changedDir) std::filesystem::current_path(rememberedDir, ec);
  CoreState.ActiveChildWindow = rememberedActive;
  CoreState.MessageHelpContext = 0;
  return result;
}

bool ReplaceExistingFileAllowed(const std::string& path, const std::string& what) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  return ShowAlert("The file " + path + " already exists.  Replace it with this " + what + "?", kAlertWarningYesNo,
                   false) == kResultYes;
}

void SetEquationRangeReader(EquationRangeReader reader) { CoreState.Seams.EquationRange = reader; }
void SetClearLastEquationHook(ClearLastEquationHook hook) { CoreState.Seams.ClearLastEquation = hook; }

void ShowEquationError(int32_t number, int32_t start, int32_t end, int32_t line) {
  WindowServices& windows = Windows();
  windows.SetEquationsHideSelection(false);
  number = number < 0 ? -number : number;
  int kind = kAlertErrorOk;
  if (number == kMsgPendingWarning) {
    if (!CoreState.ShowWarningMessages) return;
    kind = kAlertInfoOk;
    if (CoreState.WarningEquation && CoreState.Seams.EquationRange) {
      EquationTextRange r = CoreState.Seams.EquationRange(CoreState.WarningEquation);
      start = r.start;
      end = r.end;
      line = r.line;
    } else {
      line = 0;
    }
  }
  if (number == kMsgCancelled) return;
  std::string text = (number == kMsgPreparedText || number == kMsgPendingWarning)
                         ? CoreState.MessageText
                         : GetMessageText(number);
  if (CoreState.DiagramInputStatement && number != kMsgPreparedText) text = CoreState.MessageText + ".  " + text;
  if (number == kMsgOutOfMemory) {
    if (!CoreState.PlayingMacroFile) ShowAlert(text, kAlertErrorOk, true);
    return;
  }
  if (CoreState.LoadingLibrary || CoreState.DistributableMode) line = 0;
  if (line > 0 && !CoreState.LoadingLibrary && !CoreState.DiagramInputStatement) {
    if (CoreState.ActiveChildWindow != kEquationsWindow) windows.ShowWindow(kEquationsWindow);
    windows.SelectEquationsText(start, end, line);
  }
  bool beep = number != kMsgPendingWarning;
  if (number == kMsgConstrained) kind = kAlertInfoOk;
  if (!CoreState.PlayingMacroFile) ShowAlert(text, kind, beep);
  if (line > 0 && !CoreState.DiagramInputStatement) {
    windows.ShowAndFocus(kEquationsWindow);
  } else if (line == -4 && windows.WindowExists(kParametricTableWindow)) {
    windows.ShowAndFocus(kParametricTableWindow);
  }
}

void ReportIOError(int32_t code) {
  SetMessageArg(1, std::to_string(code).substr(0, 15));
  std::string text;
  if (code == 5) {
    text = GetMessageText(kMsgFileAccessDenied);
  } else if (code == 0 || code == 101) {
    text = "The file could not be written (I/O result " + CoreState.MessageArgs[1] + "):  Disk full";
  } else {
    text = GetMessageText(kMsgUnexpectedIOError);
  }
  ShowAlert(text, kAlertErrorOk, true);
}

void NameFileOfReadError(const std::string& part, const std::string& file) {
  if (CoreState.CalcErrorCode != kMsgUnexpectedIOError) return;
  const std::string number = CoreState.MessageArgs[1];
  const std::string prefix = part.empty() ? std::string() : part + " of ";
  std::string what = prefix + file;
  if (what.size() > kMessageArgLength) {
    const size_t slash = file.find_last_of("/\\");
    what = prefix + (slash == std::string::npos ? file : file.substr(slash + 1));
  }
  SetMessageArg(1, number);
  SetMessageArg(2, what);
  CoreState.CalcErrorCode = kMsgUnexpectedReadError;
}

void CheckAbortRequested() {
  if (!CoreState.AbortRequested) return;
  CoreState.CalcErrorCode = kMsgCancelled;
  if (CoreState.Seams.ClearLastEquation) CoreState.Seams.ClearLastEquation();
}

void StopAtTheDeadline() {
  CoreState.AbortRequested = true;
  CoreState.DeadlineReached = true;
  CheckAbortRequested();
}

void CheckUserAbort() {
  PlatformServices& platform = Platform();
  // The one look at the running command's deadline, which every loop of a
  // calculation passes (the solver's iterations through their evaluations).
  // It is met by the poll itself, not only every 250 ms: the progress
  // window's redraw moves the same tick, and a table whose runs each redraw
  // it would otherwise never reach the rest of this poll. The clock is read
  // on the first poll under a deadline and then every kDeadlinePollStride-th:
  // a read costs as much as a small property call, and polls come
  // microseconds apart in the loops that make many.
  const TDeadline deadline = CalculationDeadline();
  if (deadline != kNoDeadline && --CoreState.DeadlinePollCountdown <= 0) {
    CoreState.DeadlinePollCountdown = kDeadlinePollStride;
    if (std::chrono::steady_clock::now() >= deadline) StopAtTheDeadline();
  }
  int32_t now = platform.TickCount();
  if (TickDistance(now, CoreState.LastAbortPollTicks) < 250) return;
  if (platform.TakeEscKeyDown()) CoreState.AbortRequested = true;
  // The standard hourglass shows for about five seconds, the program's own
  // for about one, in turn, so a long calculation visibly lives.
  if (CoreState.BusyCursorAlternate) {
    if (TickDistance(now, CoreState.BusyCursorSwitchTicks) > 1000) {
      platform.SetBusyCursor(1);
      CoreState.BusyCursorAlternate = false;
      CoreState.BusyCursorSwitchTicks = now;
    }
  } else if (TickDistance(now, CoreState.BusyCursorSwitchTicks) > 5000) {
    platform.SetBusyCursor(5);
    CoreState.BusyCursorAlternate = true;
    CoreState.BusyCursorSwitchTicks = now;
  }
  CheckAbortRequested();
  CoreState.LastAbortPollTicks = now;
}

void PollUserAbort() {
  if (--CoreState.AbortPollCountdown > 0) return;
  CoreState.AbortPollCountdown = kAbortPollStride;
  CheckUserAbort();
}

void ThrottledBeep() {
  PlatformServices& platform = Platform();
  int32_t now = platform.TickCount();
  if (TickDistance(now, CoreState.LastBeepTicks) > 1000) {
    platform.Beep();
    CoreState.LastBeepTicks = now;
  }
}

bool CtrlKeyDown() { return Platform().CtrlKeyDown(); }
bool ShiftKeyDown() { return Platform().ShiftKeyDown(); }
bool EscKeyDown() { return Platform().EscKeyDown(); }

}  // namespace voq
