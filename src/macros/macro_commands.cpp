#include "macros/macro_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/operands.h"
#include "macros/macro_host.h"
#include "macros/macro_registry.h"
#include "macros/macro_text.h"
#include "macros/macros_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/stop_criteria_ranges.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/command_context.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/min_max.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The text after the first token of line.
std::string AfterFirstToken(const std::string& line) {
  std::string rest = line;
  std::string token;
  SplitFirstToken(rest, token);
  return rest;
}

void Fail(int32_t message, const std::string& argument) {
  CoreState.CalcErrorCode = message;
  SetMessageArg(1, argument);
}

// --- Documents ----------------------------------------------------------------------

// A document that could not be read stops the run: what follows would work
// on the document left open. The reading told the user why, with the file's
// name, and the run stops with those words, shown once; an error number it
// left that says something else (the I/O error behind "was not found")
// gives way to them.
void StopMacroAfterFailedRead(int64_t alertsBefore, const std::string& file) {
  if (CoreState.ShownAlertCount > alertsBefore && CoreState.CalcErrorCode > 0 && CoreState.CalcErrorCode != 100) {
    const std::string text = GetMessageText(CoreState.CalcErrorCode);
    if (CoreState.LastAlertText.compare(0, text.size(), text) != 0) CoreState.CalcErrorCode = 0;
  }
  StopMacroAfterFailedStep(alertsBefore, "The file " + file + " could not be read.");
}

bool OpenCommand(const std::string& line) {
  const std::string file = TrimLeftBlanksAndTabs(line.substr(4));
  WriteMacroLog("Opening " + file + "\n");
  std::string resolved;
  if (FileExistsOnPath(file, &resolved)) {
    const int64_t alerts = CoreState.ShownAlertCount;
    if (!Macros().ReadaFile(resolved)) StopMacroAfterFailedRead(alerts, resolved);
  } else {
    Fail(kMsgFileNotFound, file);
  }
  return true;
}

bool SaveCommand(const std::string& line) {
  const std::string file = TrimBlanksAndTabs(AfterFirstToken(line));
  WriteMacroLog("Saving " + file + "\n");
  if (file.empty()) {
    // Nothing to open: the system's "no such file" would be all it said.
    CoreState.CalcErrorCode = 100;
    CoreState.MessageText = "SAVE needs the name of the file to save the document in: SAVE file";
    return true;
  }
  const int64_t alerts = CoreState.ShownAlertCount;
  if (!SaveDocumentFile(file, false, false, false)) {
    StopMacroAfterFailedStep(alerts, "The file " + file + " could not be written.");
    return true;
  }
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
  Macros().DocumentSaved(absolute.empty() ? file : absolute.string());
  return true;
}

bool MergeCommand(const std::string& line) {
  const std::string text = TrimBlanksAndTabs(AfterFirstToken(line));
  EquationsEditor& editor = Equations();
  std::string file = text;
  int32_t position = 0;
  const size_t slash = text.find(" /");
  if (slash == std::string::npos) {
    editor.SetText(editor.GetText() + "\r\n");
    position = int32_t(editor.GetText().size());
  } else {
    file = TrimBlanksAndTabs(text.substr(0, slash));
    const std::string number = TrimBlanksAndTabs(text.substr(slash + 2));
    if (!MacroTryInteger(number, position)) {
      MacroIntegerConversionError(number);
      return true;
    }
    if (position > int32_t(editor.GetText().size())) editor.SetText(editor.GetText() + "\r\n");
  }
  WriteMacroLog("Merging " + file + "  /" + std::to_string(position) + "\n");
  const int32_t length = int32_t(editor.GetText().size());
  Macros().SetEquationsCaret(position < 0 || position > length ? 0 : position);
  std::string resolved = file;
  FileExistsOnPath(file, &resolved);
  const int64_t alerts = CoreState.ShownAlertCount;
  if (!ReadDocumentFile(resolved, true)) {
    StopMacroAfterFailedRead(alerts, resolved);
    return true;
  }
  // The merged equations are a change of the document, as after the File
  // menu's Merge: NEW or QUIT asks before they are lost.
  MarkDocumentChanged();
  return true;
}

bool NewCommand(const std::string&) {
  WriteMacroLog("NEW\n");
  Macros().NewDocument();
  return true;
}

bool QuitCommand(const std::string&) {
  // The Macro window's own text never ends the program.
  if (CoreState.MacroPlayingFromWindow) return true;
  WriteMacroLog("Quitting\n");
  Macros().ExitProgram();
  return true;
}

bool LoadLibCommand(const std::string& line) {
  const std::string file = TrimBlanksAndTabs(AfterFirstToken(line));
  WriteMacroLog("Loading library file " + file + "\n");
  std::string resolved;
  if (FileExistsOnPath(file, &resolved)) {
    Macros().LoadLibrary(resolved);
  } else {
    Fail(kMsgLibraryLoadFailed, file);
  }
  return true;
}

// --- Solving ---------------------------------------------------------------------------

bool SolveCommand(const std::string&) {
  WriteMacroLog("Solving " + Macros().DocumentFileName() + "\n");
  Macros().Solve(MacroLineContext());
  return true;
}

bool SolveTableCommand(const std::string& line) {
  TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get();
  if (form == nullptr) {
    CoreState.CalcErrorCode = kMsgSolveTableWithoutTable;
    return true;
  }
  std::string rest = AfterFirstToken(line);
  std::string name;
  SplitFirstToken(rest, name);
  RemoveQuoteChars(name);
  if (CoreState.CalcErrorCode == kMsgUnmatchedQuotes) {
    // Unbalanced quotes around the table name.
    SetMessageArg(1, line);
    return true;
  }
  std::vector<std::string> names = form->TabCaptions;
  if (names.empty() && TablesState.TableLists[size_t(kParametricTableKind)])
    for (const auto& h : *TablesState.TableLists[size_t(kParametricTableKind)]) names.push_back(h->Name);
  if (names.empty()) names.push_back(form->TableName);
  int32_t tab = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (SameTextNoCase(names[i], name)) {
      tab = int32_t(i);
      break;
    }
  if (tab < 0) return true;
  // The tab is shown first: showing a table brings back its own run range,
  // which the range of the line then replaces.
  if (form->CurrentTable != tab + 1) form->SwitchToTab(tab);
  LanguageState.FirstRun = 1;
  TablesState.LastRun = TablesState.TableRowCounts[size_t(kParametricTableKind)];
  std::string token;
  SplitFirstToken(rest, token);
  if (token.compare(0, 3, "ROW") == 0 || token.compare(0, 3, "RUN") == 0) SplitFirstToken(rest, token);
  std::string a = token;
  std::string b;
  const size_t dots = token.find("..");
  if (dots != std::string::npos) {
    a = token.substr(0, dots);
    b = TrimLeftBlanksAndTabs(token.substr(dots + 2));
  } else if (!token.empty()) {
    SplitFirstToken(rest, b);
  }
  int32_t value = 0;
  if (MacroTryInteger(a, value)) LanguageState.FirstRun = value;
  if (MacroTryInteger(b, value)) TablesState.LastRun = value;
  WriteMacroLog("Solving Table '" + names[size_t(tab)] + "'  Runs " + std::to_string(LanguageState.FirstRun) + ".." +
                std::to_string(TablesState.LastRun) + "\n");
  RunSolveTable();
  // The table's window shows the values of the runs, as after Solve Table.
  Macros().TablesChanged(kParametricTableKind, false);
  return true;
}

// The variable of the main program named name; 0 with error 652 when none.
int32_t MainVariable(const std::string& name) {
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t i = name.empty() ? 0 : FindVariable(name);
  ModelState.CurrentProgramUnit = saved;
  if (i <= 0) Fail(kMsgVariableMissing, name);
  return i;
}

bool MinMaxCommand(const std::string& line) {
  std::string rest = line;
  std::string token;
  SplitFirstToken(rest, token);
  const bool maximise = UpperCaseText(token) == "MAXIMIZE";
  // The variables are looked up in equations compiled for this search, as
  // the Min/Max command compiles them each time: a search or a solve before
  // leaves the unknowns ordered for itself (its independent variables out
  // of the order, what one equation gives taken out), and a second search
  // over that would find its variables fixed. The compile also leaves no
  // solution standing, so a search that is refused or fails is never
  // taken for one by a SAVESOL after it.
  CoreState.CalcErrorCode = 0;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  if (CoreState.CalcErrorCode > 0) return true;
  std::string name;
  SplitFirstToken(rest, name);
  const int32_t objective = MainVariable(name);
  if (objective <= 0) return true;
  std::vector<int16_t> independent;
  for (;;) {
    std::string x;
    SplitFirstToken(rest, x);
    if (x.empty()) break;
    const int32_t i = MainVariable(x);
    if (i <= 0) return true;
    independent.push_back(int16_t(i));
  }
  // The settings hold ten independent variables at most, as the Min/Max
  // dialog's check says.
  if (int32_t(independent.size()) > kMacroMaxIndependent) {
    SetMessageArg(1, std::to_string(independent.size()));
    SetMessageArg(2, std::to_string(kMacroMaxIndependent));
    CoreState.CalcErrorCode = kMsgFreedomLimit;
    return true;
  }
  SessionState.MinMaxSetup.Maximise = maximise ? 1 : 0;
  SessionState.MinMaxSetup.ObjectiveVariable = int16_t(objective);
  SessionState.MinMaxSetup.IndependentVariables.fill(0);
  SessionState.MinMaxSetup.IndependentCount = int16_t(independent.size());
  for (size_t k = 0; k < independent.size(); ++k) SessionState.MinMaxSetup.IndependentVariables[k + 1] = independent[k];
  WriteMacroLog(line + "\n");
  // Refused as the dialog refuses it: the run stops with the reason.
  if (!CheckMinMaxSelection()) return true;
  ModelState.MinMaxMode = true;
  RunMinMax();
  ModelState.MinMaxMode = false;
  Macros().SolutionChanged();
  return true;
}

bool CheckCommand(const std::string&) {
  CoreState.CalcErrorCode = 0;
  ModelState.CheckOnlyMode = true;
  if (!ModelState.EquationsCompiled) CompileEquations(true, false);
  ModelState.CheckOnlyMode = false;
  // A macro file gets the check's summary as a prepared text, the one way
  // the compile hands it on without a box. A check that passed is no
  // failure: its summary goes to the log and the run goes on; an
  // overspecified problem, or a module without outputs, stops it.
  if (CoreState.CalcErrorCode == kMsgPreparedText &&
      CoreState.MessageText.find(GetMessageText(kMsgNoSyntaxErrors)) != std::string::npos) {
    WriteMacroLog(CoreState.MessageText + "\n");
    CoreState.CalcErrorCode = 0;
    CoreState.MessageText.clear();
  }
  return true;
}

bool UpdateGuessCommand(const std::string&) {
  WriteMacroLog("Updating guess values\n");
  UpdateGuessesFromSolution(-1);
  return true;
}

bool ResetGuessCommand(const std::string&) {
  WriteMacroLog("Reseting guess values\n");
  Macros().ResetGuesses();
  return true;
}

// --- Settings ---------------------------------------------------------------------------

bool UnitsCommand(const std::string& line) {
  std::string rest = TrimLeftBlanksAndTabs(line.substr(5));
  WriteMacroLog("Setting the Unit Sytem to " + rest + "\n");
  TDocumentSettingsRecord& s = ModelState.DocumentSettings;
  for (;;) {
    std::string word;
    SplitFirstToken(rest, word);
    if (word.empty()) break;
    word = UpperCaseText(word);
    auto si = [&](int absolute) {
      s.UnitSystem = 0;
      if (absolute >= 0) s.AbsoluteTemperature = uint8_t(absolute);
    };
    auto english = [&](int absolute) {
      s.UnitSystem = 1;
      if (absolute >= 0) s.AbsoluteTemperature = uint8_t(absolute);
    };
    if (word == "C") si(0);
    else if (word == "F") english(0);
    else if (word == "K") si(1);
    else if (word == "R") english(1);
    else if (word == "KPA") si(-1), s.PressureUnit = 0;
    else if (word == "PSIA") english(-1), s.PressureUnit = 0;
    else if (word == "BAR") si(-1), s.PressureUnit = 1;
    else if (word == "ATM") english(-1), s.PressureUnit = 1;
    else if (word == "MASS") s.MolarBasis = 0;
    else if (word == "MOLAR") s.MolarBasis = 1;
    // The angle factor follows the flag, as the Unit System dialog sets it.
    else if (word == "RAD") s.AngleUnit = 1, s.AngleFactor = 1;
    else if (word == "DEG") s.AngleUnit = 0, s.AngleFactor = kDegreeAngleFactor;
    else if (word == "PA") si(-1), s.PressureUnit = 2;
    else if (word == "MPA") si(-1), s.PressureUnit = 3;
    else if (word == "J") si(-1), s.EnergyUnit = 0;
    else if (word == "KJ") si(-1), s.EnergyUnit = 1;
  }
  ApplyUnitSettingsChange();
  return true;
}

bool StopCritCommand(const std::string& line) {
  std::string rest = AfterFirstToken(line);
  for (;;) {
    std::string key;
    SplitFirstToken(rest, key);
    if (key.empty()) break;
    key = UpperCaseText(key);
    if (key == "IT" || key == "TIME") {
      std::string value;
      SplitFirstToken(rest, value);
      int32_t n = 0;
      if (!MacroTryInteger(value, n)) {
        MacroIntegerConversionError(value);
        return true;
      }
      // A count the Tolerances dialog refuses is refused here too: a time
      // of -1 would end nothing, and the document saved with it would be
      // refused when read.
      const bool iterations = key == "IT";
      if (iterations ? !UsableIterationLimit(n) : !UsableTimeLimit(n)) {
        CoreState.CalcErrorCode = 100;
        CoreState.MessageText = "STOPCRIT " + key + " " + TrimBlanksAndTabs(value) + ": the " +
                      (iterations ? "number of iterations must be from 1 to " + std::to_string(kMaxStopIterations)
                                  : "elapsed time must be from 1 to " + std::to_string(kMaxStopSeconds) + " seconds");
        return true;
      }
      (iterations ? ModelState.StopCriteria.MaxIterations : ModelState.StopCriteria.MaxElapsedSeconds) = n;
      // An optimisation's iterations are its function calls (its progress
      // window counts them so): a macro or a client has no dialog to raise
      // them in, and nobody answers the question that would double them.
      if (iterations) SessionState.MinMaxSetup.MaxFunctionCalls = n;
    } else if (key == "RES" || key == "VAR") {
      std::string value;
      SplitFirstToken(rest, value);
      Extended v = 0;
      if (TryStrToReal(TrimBlanksAndTabs(value), v))
        (key == "RES" ? ModelState.StopCriteria.RelativeResidualTolerance : ModelState.StopCriteria.ChangeTolerance) =
            v;
    }
  }
  MarkDocumentChanged();
  return true;
}

// The six items of a variable or of a letter's defaults.
struct VarInfoTarget {
  Extended* Guess;
  Extended* Lower;
  Extended* Upper;
  uint8_t* Style;
  int16_t* Digits;
  std::string* Units;
};

// The messages of VAR (362, 363) and DEFVARINFO (364, 365).
struct VarInfoMessages {
  int32_t Conversion;
  int32_t Instruction;
};

// Applies the items of rest to target, logging each; stops at the end of
// the line or at an error (CalcErrorCode set).
void ApplyVarInfoItems(std::string rest, const std::string& line, const VarInfoTarget& target,
                       const VarInfoMessages& messages) {
  auto readValue = [&](const std::string& text, Extended& value) {
    bool ok = false;
    const Extended v = ParseReal(text, ok);
    if (!ok) {
      Fail(messages.Conversion, line);
      return false;
    }
    value = v;
    return true;
  };
  for (;;) {
    std::string key;
    SplitFirstToken(rest, key);
    if (key.empty()) return;
    const std::string upper = UpperCaseText(key);
    if (upper == "GUESS" || upper == "LOWER" || upper == "UPPER") {
      std::string value;
      SplitFirstToken(rest, value);
      if (value.empty()) return;
      Extended* field = upper == "GUESS" ? target.Guess : upper == "LOWER" ? target.Lower : target.Upper;
      if (!readValue(value, *field)) return;
      const char* label = upper == "GUESS" ? "Guess=" : upper == "LOWER" ? "Lower=" : "Upper=";
      WriteMacroLog(label + value + "  ");
    } else if (upper == "DISPLAY") {
      std::string format;
      SplitFirstToken(rest, format);
      if (format.empty()) return;
      format = UpperCaseText(format);
      WriteMacroLog("Format=" + format + "  ");
      const char kind = format[0];
      // The digits are the whole number after the letter: a recorded line
      // writes E12 for twelve decimals, and reading only its first digit
      // would show two. A letter followed by no digit gives -1, as before.
      auto digits = [&format]() -> int16_t {
        int32_t n = 0;
        size_t at = 1;
        for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at) {
          n = std::min(n * 10 + (format[at] - '0'), 99);
        }
        return at == 1 ? int16_t(-1) : int16_t(n);
      };
      if (kind == 'F' || kind == 'E') {
        *target.Style = kind == 'F' ? kStyleFixed : kStyleExponential;
        if (format.size() > 1) *target.Digits = digits();
      } else if (kind == 'H') {
        *target.Style = kStyleExponentialSet;
      } else {
        // Automatic keeps the digits a recorded line gives it (A5), 3 when
        // none are given.
        *target.Style = kStyleAutomatic;
        const int16_t given = format.size() > 1 ? digits() : int16_t(-1);
        *target.Digits = given >= 0 ? given : int16_t(3);
      }
    } else if (upper == "UNITS") {
      rest = TrimLeftBlanksAndTabs(rest);
      if (!rest.empty() && rest[0] == '\'') {
        const size_t close = rest.find('\'', 1);
        if (close == std::string::npos) {
          Fail(kMsgUnmatchedQuotes, "(" + line + ")");
          return;
        }
        const std::string units = rest.substr(1, close - 1).substr(0, 30);
        *target.Units = units;
        WriteMacroLog("Units=" + units);
        rest = TrimLeftBlanksAndTabs(rest.substr(close + 1));
      } else {
        // Without quotes the rest of the line is the units.
        *target.Units = TrimBlanksAndTabs(rest).substr(0, 30);
        WriteMacroLog("Units=" + *target.Units);
        return;
      }
    } else {
      // A bare value is the guess.
      bool ok = false;
      const Extended v = ParseReal(key, ok);
      if (!ok) {
        Fail(messages.Instruction, line);
        return;
      }
      *target.Guess = v;
      WriteMacroLog("Guess=" + key + "  ");
    }
  }
}

std::string AfterFirstBlank(const std::string& line) {
  const size_t blank = line.find(' ');
  return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

bool VarCommand(const std::string& line) {
  std::string rest = AfterFirstBlank(line);
  std::string name;
  SplitFirstToken(rest, name);
  if (name.empty()) return true;
  TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  const size_t slash = name.find('/');
  if (slash != std::string::npos) {
    const std::string unitName = name.substr(0, slash);
    name = name.substr(slash + 1);
    unit = nullptr;
    for (TProgramUnitRecord* u : ModelState.ProgramUnitList)
      if (u != nullptr && SameTextNoCase(u->Name, unitName)) unit = u;
    if (unit == nullptr) return true;
  }
  if (unit == nullptr) return true;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = unit;
  int32_t index = FindVariable(name);
  if (index <= 0) index = FindOrAddVariable(name, -1, -1);
  TVariableRecord* v = unit->Variable(index);
  if (v != nullptr) {
    WriteMacroLog("Setting VarInfo for " + v->Name + ":");
    ApplyVarInfoItems(rest, line, {&v->Guess, &v->LowerLimit, &v->UpperLimit, &v->Style, &v->Digits, &v->Units},
                      {kMsgVarInfoNumber, kMsgVarInfoInstruction});
    WriteMacroLog("\n");
    MarkDocumentChanged();
  }
  ModelState.CurrentProgramUnit = saved;
  return true;
}

bool DefVarInfoCommand(const std::string& line) {
  std::string rest = AfterFirstBlank(line);
  std::string letter;
  SplitFirstToken(rest, letter);
  letter = UpperCaseText(letter);
  if (letter.empty() || letter[0] < 'A' || letter[0] > 'Z') {
    Fail(kMsgUnknownCommand, line);
    return true;
  }
  TLetterDefaultRecord& d = ModelState.LetterDefaults[size_t(letter[0] - 'A')];
  WriteMacroLog("Setting Default VarInfo for " + letter.substr(0, 1) + "  ");
  ApplyVarInfoItems(rest, line, {&d.Guess, &d.LowerLimit, &d.UpperLimit, &d.Style, &d.Digits, &d.Units},
                    {kMsgDefVarInfoNumber, kMsgDefVarInfoInstruction});
  WriteMacroLog("\n");
  MarkDocumentChanged();
  return true;
}

}  // namespace

TCommandContext MacroLineContext() {
  TCommandContext context;
  context.Recorded = false;
  return context;
}

void ApplyUnitSettingsChange() {
  MarkDocumentChanged();
  // The J/kJ choice is an SI one: English units keep kJ for a later switch.
  if (ModelState.DocumentSettings.UnitSystem == 1) ModelState.DocumentSettings.EnergyUnit = 1;
  ModelState.SolutionAvailable = false;
  ModelState.EquationsCompiled = false;
  // Every variable back to status 0 and the property caches emptied.
  ClearCompiledEquations();
  Macros().UnitSettingsChanged();
}

void InstallDocumentMacroCommands() {
  SetMacroCommand("OPEN ", OpenCommand);
  SetMacroCommand("UNITS", UnitsCommand);
  SetMacroCommand("QUIT", QuitCommand);
  SetMacroCommand("SOLVETABLE", SolveTableCommand);
  SetMacroCommand("SOLVE", SolveCommand);
  SetMacroCommand("VAR", VarCommand);
  SetMacroCommand("DEFVARINFO", DefVarInfoCommand);
  SetMacroCommand("LOADLIB", LoadLibCommand);
  SetMacroCommand("SAVE", SaveCommand);
  SetMacroCommand("MERGE", MergeCommand);
  SetMacroCommand("NEW", NewCommand);
  SetMacroCommand("UPDATEGUESS", UpdateGuessCommand);
  SetMacroCommand("RESETGUESS", ResetGuessCommand);
  SetMacroCommand("STOPCRIT", StopCritCommand);
  SetMacroCommand("MINIMIZE", MinMaxCommand);
  SetMacroCommand("MAXIMIZE", MinMaxCommand);
  SetMacroCommand("CHECK", CheckCommand);
}

}  // namespace voq
