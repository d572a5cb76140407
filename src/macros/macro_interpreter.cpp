#include "macros/macro_interpreter.h"

#include <ctime>
#include <fstream>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "macros/macro_commands.h"
#include "macros/macro_host.h"
#include "macros/macro_plot_commands.h"
#include "macros/macro_print_commands.h"
#include "macros/macro_registry.h"
#include "macros/macro_table_commands.h"
#include "macros/macro_text.h"
#include "macros/macro_word_commands.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "model/model_state.h"
#include "platform/platform.h"
#include "session/command_context.h"
#include "session/engine.h"

namespace voq {

namespace {

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  if (std::strftime(buffer, sizeof buffer, "%x %X", &local) == 0) return std::string();
  return buffer;
}

// A strict integer: optional sign and digits only.
bool ParseMacroInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483647LL) return false;
  }
  value = negative ? -v : v;
  return true;
}

// The source a run reads its lines from.
class MacroSource {
 public:
  explicit MacroSource(const std::string& source) : window_(SameTextNoCase(source, kMacroWindowSource)) {
    if (!window_) {
      file_.open(source, std::ios::binary);
      opened_ = file_.is_open();
    }
  }
  bool Window() const { return window_; }
  bool Opened() const { return window_ || opened_; }
  int32_t Index() const { return index_; }
  bool AtEnd() {
    if (window_) return index_ + 1 >= Macros().MacroWindowLineCount();
    return !opened_ || file_.peek() == std::char_traits<char>::eof();
  }
  std::string Next() {
    std::string line;
    if (window_) {
      ++index_;
      line = Macros().MacroWindowLine(index_);
    } else {
      std::getline(file_, line);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > size_t(kMacroLineLength)) line.resize(size_t(kMacroLineLength));
    return line;
  }

 private:
  bool window_;
  bool opened_ = false;
  std::ifstream file_;
  int32_t index_ = -1;
};

}  // namespace

std::string PrepareMacroLine(const std::string& line) {
  std::string s = line.substr(0, size_t(kMacroLineLength));
  // "//" anywhere comments out the whole line.
  if (s.find("//") != std::string::npos) return " ";
  if (!MacrosState.MacroParameters) return s;
  const std::vector<std::string>& parameters = *MacrosState.MacroParameters;
  // One pass from left to right: the text a parameter puts in is never
  // searched again, so a parameter holding "%%1" cannot loop.
  size_t from = 0;
  for (;;) {
    const size_t at = s.find("%%", from);
    if (at == std::string::npos) break;
    const size_t start = at + 2;
    size_t end = start;
    while (end < s.size() && s[end] != ' ' && s[end] != CoreState.ArgumentSeparator) ++end;
    const std::string numberText = s.substr(start, end - start);
    int64_t n = 0;
    if (!ParseMacroInteger(numberText, n)) {
      MacroIntegerConversionError(numberText);
      return s;
    }
    if (n < 1 || n > int64_t(parameters.size())) break;
    const std::string& value = parameters[size_t(n - 1)];
    s.replace(at, end - at, value);
    from = at + value.size();
  }
  return s;
}

void ExecuteMacroCommand(const std::string& line, bool& handled, bool /*flag*/) {
  handled = false;
  const std::string upper = UpperCaseText(line);
  const std::string trimmed = TrimLeftBlanksAndTabs(line);
  std::string rest = line;
  std::string token;
  SplitFirstToken(rest, token);
  token = UpperCaseText(token);
  for (const TMacroCommandEntry& e : MacrosState.Seams.Commands) {
    bool match = false;
    switch (e.Test) {
      case MacroKeywordTest::LinePrefix: match = upper.compare(0, e.Keyword.size(), e.Keyword) == 0; break;
      case MacroKeywordTest::TokenStarts: match = token.compare(0, e.Keyword.size(), e.Keyword) == 0; break;
      case MacroKeywordTest::TokenEquals: match = token == e.Keyword; break;
      case MacroKeywordTest::TokenContains: match = token.find(e.Keyword) != std::string::npos; break;
      case MacroKeywordTest::LineEquals: match = upper == e.Keyword; break;
      case MacroKeywordTest::LineContains: match = upper.find(e.Keyword) != std::string::npos; break;
    }
    if (!match) continue;
    // A command that is not in this program yet: the line is not understood.
    if (!e.Command) break;
    std::string form;
    switch (e.Form) {
      case MacroLineForm::None: break;
      case MacroLineForm::Upper: form = upper; break;
      case MacroLineForm::Trimmed: form = trimmed; break;
      case MacroLineForm::TrimmedUpper: form = UpperCaseText(trimmed); break;
    }
    handled = e.Command(form);
    if (handled) return;
  }
  std::string blankless = trimmed;
  TrimShort(blankless, int32_t(blankless.size()) + 1);
  if (blankless.empty()) return;
  CoreState.CalcErrorCode = kMsgUnknownCommand;
  SetMessageArg(1, line);
  ReportMacroProblem(GetMessageText(kMsgUnknownCommand));
}

namespace {

// text without its last sentence when that one asks a question.
std::string WithoutClosingQuestion(const std::string& text) {
  const size_t end = text.find_last_not_of(" \r\n");
  if (end == std::string::npos || text[end] != '?') return text;
  const size_t stop = text.find_last_of(".!", end);
  if (stop == std::string::npos) return text;
  return text.substr(0, stop + 1);
}

}  // namespace

void RunWithinStopCriteriaTime(const std::function<void()>& command) {
  const TCommandScope scope(MacroLineContext());
  command();
  if (CalculationDeadlineReached()) {
    // The abort was the limit's, not a key's.
    CoreState.AbortRequested = false;
    if (CoreState.CalcErrorCode == kMsgCancelled || CoreState.CalcErrorCode <= 0)
      CoreState.CalcErrorCode = kMsgTimeLimit;
  }
}

TMacroRunResult RunMacro(const std::string& source, bool terminate) {
  TMacroRunResult result;
  // The whole run is one calculation: no command of the program's own
  // starts between two of its lines either.
  const TCalculationScope running;
  MacroSource input(source);
  CoreState.MacroPlayingFromWindow = input.Window();
  // The word processor a macro drives is opened by the run that uses it.
  MacrosState.WordApplication = std::string(1, '\0');
  OpenMacroLog();
  WriteMacroLog("Starting execution of " + source + " at: " + NowText() + "\n");
  if (!input.Opened()) {
    SetMessageArg(1, source.substr(0, 120));
    WriteMacroLog(GetMessageText(kMsgFileNotFound) + "\n");
  }
  FlushMacroLog();
  CoreState.CalcErrorCode = 0;
  while (!input.AtEnd()) {
    CoreState.CalcErrorCode = 0;
    ClearMacroLineError();
    const int64_t alertsBefore = CoreState.ShownAlertCount;
    const std::string line = PrepareMacroLine(input.Next());
    if (CoreState.CalcErrorCode <= 0) {
      if (!line.empty() && line[0] == ';') {
        WriteMacroLog(line + "\n");
      } else {
        // The stop criteria's time holds for the whole line.
        RunWithinStopCriteriaTime([&line] {
          bool handled = false;
          ExecuteMacroCommand(line, handled, true);
        });
      }
    }
    // An error nobody could read is not passed over: the run ends with it.
    if (terminate && CoreState.CalcErrorCode <= 0 && CoreState.ShownAlertCount > alertsBefore &&
        Macros().NobodyAnswers() && CoreState.LastAlertKind == kAlertErrorOk) {
      CoreState.CalcErrorCode = 100;
      CoreState.MessageText = CoreState.LastAlertText;
    }
    FlushMacroLog();
    // Nobody cancelled where nobody could answer: the line stopped because
    // its box was answered for the script (a block that failed to converge,
    // "continue?" answered No), and what that box said is the reason, not a
    // user's cancel.
    if (CoreState.CalcErrorCode == kMsgCancelled && CoreState.ShownAlertCount > alertsBefore &&
        Platform().NobodyAnswers() && !CoreState.LastAlertText.empty()) {
      CoreState.CalcErrorCode = 100;
      CoreState.MessageText = WithoutClosingQuestion(CoreState.LastAlertText);
    }
    // The window system runs between two lines: Esc pressed then stops the
    // run as it stops a line's calculation.
    Macros().ProcessEvents();
    const bool failed = CoreState.CalcErrorCode > 0;
    if (failed) {
      if (CoreState.CalcErrorCode != 100) CoreState.MessageText = GetMessageText(CoreState.CalcErrorCode);
      // An error whose report was a question (an unbalanced module's or
      // subprogram's counts, then whether to show the Debug window) has no
      // text of its own: what the question stated is the reason.
      if (CoreState.MessageText.empty() && CoreState.ShownAlertCount > alertsBefore)
        CoreState.MessageText = WithoutClosingQuestion(CoreState.LastAlertText);
      WriteMacroLog("*** Error *** " + CoreState.MessageText + "\n");
      result = TMacroRunResult{true, CoreState.CalcErrorCode, CoreState.MessageText};
      FlushMacroLog();
      if (input.Window()) {
        Macros().SelectMacroLine(input.Index());
        // A command that showed its error as it arose (a lookup file's
        // reader, the library compiler) is not told a second time.
        const bool shownByLine =
            CoreState.ShownAlertCount > alertsBefore && !CoreState.MessageText.empty() &&
            CoreState.LastAlertText.compare(0, CoreState.MessageText.size(), CoreState.MessageText) == 0;
        if (!MacroLineErrorShown() && !shownByLine) ShowAlert(CoreState.MessageText, kAlertErrorOk, false);
      }
    }
    if (failed) break;
  }
  WriteMacroLog("Stopping at: " + NowText() + "\n");
  CloseMacroLog();
  if (terminate) Macros().TerminateApplication();
  return result;
}

void ResetMacroState() {
  ReleaseMacroLog();
  // An open Macro window outlives the reset, as it always has: forgetting
  // it would leave a shown window that records nothing and is never asked
  // to save.
  TMacroWindow* const openWindow = MacrosState.MacroWindow;
  MacrosState = {};
  MacrosState.MacroWindow = openWindow;
}

// The commands go into the dispatcher's table here, below which they sit:
// they reach the interpreter only through macros/macro_registry.h. The
// table lives in the record, so the reset empties it and this runs again.
void InstallEngineMacroCommands() {
  InstallDocumentMacroCommands();
  InstallPlotMacroCommands();
  InstallPrintMacroCommands();
  InstallWordMacroCommands();
  InstallTableMacroCommands();
}

void InstallMacros() {
  InstallEngineMacroCommands();
  RegisterEngineReset(&ResetMacroState);
  RegisterEngineReset(&InstallEngineMacroCommands);
}

}  // namespace voq
