#pragma once
// The dispatch table's entries: the keys of the macro commands, in the
// order they are tried, and the command each key runs. The keys are fixed;
// the commands are installed into the macros record's table
// (MacrosState.Seams.Commands) through SetMacroCommand (macro_registry.h).
// Apart from the registry so that the record can hold the table without
// including the module that fills it.
#include <functional>
#include <string>
#include <vector>

namespace voq {

// How a command recognises its line.
enum class MacroKeywordTest {
  LinePrefix,       // the upper-cased line starts with the keyword
  TokenStarts,      // the first token starts with it
  TokenEquals,      // the first token is it
  TokenContains,    // the first token contains it
  LineEquals,       // the whole upper-cased line is it
  LineContains,     // the upper-cased line contains it
};
// What the command is given of the line.
enum class MacroLineForm {
  None,
  Upper,         // the upper-cased line, leading blanks kept
  Trimmed,       // leading blanks removed, case as typed
  TrimmedUpper,  // both
};
// A command: it returns whether it took the line (a command may decline a
// line its keyword matched, which then falls through).
using MacroCommand = std::function<bool(const std::string& form)>;

struct TMacroCommandEntry {
  std::string Keyword;
  MacroKeywordTest Test;
  MacroLineForm Form;
  MacroCommand Command;  // empty until the command is installed

  // A std::function cannot say what it calls: two entries are alike when
  // their keys are and both commands are installed or both are not.
  bool operator==(const TMacroCommandEntry& o) const {
    return Keyword == o.Keyword && Test == o.Test && Form == o.Form &&
           static_cast<bool>(Command) == static_cast<bool>(o.Command);
  }
};
// The dispatch table in the order the commands are tried, no command
// installed yet: what the macros record's table (MacrosState.Seams.Commands)
// starts from and what the engine reset puts back, before the engine's
// commands are installed again.
std::vector<TMacroCommandEntry> UninstalledMacroCommands();

}  // namespace voq
