#include "session/problem_summary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "language/property_calls.h"
#include "model/model_state.h"
#include "model/warnings_window.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "session/determined_inputs.h"
#include "session/session_state.h"

namespace voq {

namespace {

constexpr size_t kSummaryLength = 255;
// An optimisation handles at most this many degrees of freedom.
constexpr int32_t kMinMaxFreedomLimit = 10;

// The phrases of the summary in the user's language. Stored text is
// Windows-1252: 0xE9 is e acute, 0xE8 e grave.
struct TSummaryPhrases {
  const char* thereAre;
  const char* equationsAnd;
  const char* oneVariable;
  const char* variables;
  const char* complexMode;
  const char* with;
  const char* andConnector;
  const char* usedSingular;
  const char* usedPlural;
  const char* setInDiagram;
  const char* setInTable;
  const char* theProblem;
  const char* modulePrefix;
  size_t moduleSubjectLength;
  const char* compilationTime;
};

constexpr TSummaryPhrases kEnglish{
    "There are ", " equations and ", "one variable", " variables", " in complex number mode",
    " with ", " and ", " used for integration", " used for integration", " set in the Diagram",
    " set in the Parametric table", "The problem", "Module ", 37, "  Compilation time: "};

constexpr TSummaryPhrases kFrench{
    "Il y a ", " \xE9quations et ", "une variable", " variables", " dans le mode complexe",
    " avec ", " et ", " utilis\xE9" "e pour cette integration", " utilis\xE9" "es pour cette integration",
    " fix\xE9" "e(s) dans le diagramme", " fix\xE9" "e(s) dans la table param\xE9trique",
    "Le probl\xE8" "me ", "Le module ", 40, "  Temps de compilation: "};

// The compile time in tenths of a second with the decimal separator before
// the last digit: 1234 ms gives "1.2", 500 ms ".5".
std::string CompileTimeText() {
  const int32_t tenths = (ModelState.CompileEndTicks - ModelState.CompileStartTicks) / 100;
  std::string digits = std::to_string(tenths);
  digits.insert(digits.size() - 1, 1, CoreState.DecimalSeparator);
  return digits;
}

// The characters of names as the scan below sorts them: digits, letters
// and the underscore (which may start a name), and the rest.
constexpr uint8_t kOtherChar = 0, kDigitChar = 1, kLetterChar = 2;
constexpr std::array<uint8_t, 256> CharKinds() {
  std::array<uint8_t, 256> kinds{};
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<size_t>(c)] = kDigitChar;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<size_t>(c)] = kLetterChar;
  for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<size_t>(c)] = kLetterChar;
  kinds[static_cast<size_t>('_')] = kLetterChar;
  return kinds;
}
constexpr std::array<uint8_t, 256> kCharKinds = CharKinds();

// Two spellings of one variable in the unit's equations, such as a
// temperature T and an integration variable t: "T and t", or empty. Names
// ignore case, so such a pair is one variable, set by more equations than
// there are unknowns. Quoted texts, numbers, the names of functions called,
// the argument names of property calls (the T of T=...) and their
// substance (n-Butane, Water, Steam: no variable) are passed over. One hash
// look-up per name written: a grid of thousands of equations reads it
// after every compile.
std::string CaseVariantPair(const TProgramUnitRecord& unit) {
  // A name is looked up in the unit's own name index; in complex mode the
  // equations also name a quantity Z_c whose variables are its parts Z_c_r
  // and Z_c_i, spelled as its real part's name without the suffix.
  std::unordered_map<std::string, const TVariableRecord*> quantities;
  for (int32_t i = 1; unit.UnitComplexMode != 0 && i <= unit.VariableCount; ++i) {
    const TVariableRecord* v = unit.Variable(i);
    if (v != nullptr && v->PartnerVariable != 0 && v->ComplexPart == 0 && v->Name.size() > 2 && v->Name[0] != '@')
      quantities.emplace(v->UpperName.substr(0, v->UpperName.size() - 2), v);
  }
  // Which lengths of name (1 .. 31, and 32 for any longer) start with each
  // upper-case character: most names written (a loop's u of u[i-1]) are
  // no variable, and are passed over without a look-up.
  std::array<uint32_t, 256> lengths{};
  auto note = [&lengths](const std::string& upperName) {
    if (upperName.empty()) return;
    const size_t bit = std::min<size_t>(upperName.size(), 32) - 1;
    lengths[static_cast<unsigned char>(upperName[0])] |= uint32_t{1} << bit;
  };
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    if (const TVariableRecord* v = unit.Variable(i)) note(v->UpperName);
  }
  for (const auto& [upperName, v] : quantities) note(upperName);
  // The variable's spelling of the upper-case name, or empty.
  auto spelling = [&](const std::string& upperName) -> std::string_view {
    const size_t bit = std::min<size_t>(upperName.size(), 32) - 1;
    if (upperName.empty() || (lengths[static_cast<unsigned char>(upperName[0])] & (uint32_t{1} << bit)) == 0) return {};
    const int32_t at = unit.NameSlots.Find(upperName);
    if (at >= 0 && static_cast<size_t>(at) < unit.NameHash.size()) {
      const TVariableRecord* v = unit.Variable(unit.NameHash[static_cast<size_t>(at)]);
      if (v != nullptr && v->UpperName == upperName && !v->Name.empty() && v->Name[0] != '@') return v->Name;
    }
    const auto found = quantities.find(upperName);
    if (found == quantities.end()) return {};
    return std::string_view(found->second->Name).substr(0, found->second->Name.size() - 2);
  };
  std::string upper;
  // The calls the scan is inside, innermost last: where the function's
  // name starts and ends (empty for a bracket) and which argument is read.
  struct TOpenCall {
    size_t nameStart, nameEnd;
    int argument;
  };
  std::vector<TOpenCall> calls;
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    if (!e->Text.has_value()) continue;
    const std::string& text = *e->Text;
    const size_t n = text.size();
    calls.clear();
    size_t callStart = 0, callEnd = 0;  // the name just read, when a "(" follows
    for (size_t k = 0; k < n;) {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      const uint8_t kind = kCharKinds[c];
      if (c == '\'' || c == '"') {
        const size_t close = text.find(static_cast<char>(c), k + 1);
        k = close == std::string::npos ? n : close + 1;
      } else if (kind == kDigitChar || c == '.') {
        // A number, with its exponent: the E of 1E6 is no name.
        while (k < n && (kCharKinds[static_cast<unsigned char>(text[k])] != kOtherChar || text[k] == '.')) {
          const bool exponent =
              (text[k] == 'E' || text[k] == 'e') && k + 1 < n && (text[k + 1] == '-' || text[k + 1] == '+');
          k += exponent ? 2 : 1;
        }
      } else if (kind == kLetterChar) {
        const size_t start = k;
        while (k < n && kCharKinds[static_cast<unsigned char>(text[k])] != kOtherChar) ++k;
        if (!calls.empty() && k < n && text[k] == '=') continue;
        // A function's name (Cp of a property call beside a variable cp).
        size_t next = k;
        while (next < n && text[next] == ' ') ++next;
        if (next < n && text[next] == '(') {
          callStart = start;
          callEnd = k;
          continue;
        }
        upper.resize(k - start);
        for (size_t j = start; j < k; ++j) {
          const char ch = text[j];
          upper[j - start] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
        }
        const std::string_view name = spelling(upper);
        if (name.empty() || name == std::string_view(text).substr(start, k - start)) continue;
        // A property call's first argument names its substance (n-Butane
        // beside a variable N): asked only of a name in two forms.
        if (!calls.empty() && calls.back().argument == 0 && calls.back().nameEnd > calls.back().nameStart) {
          const TOpenCall& call = calls.back();
          if (FindPropertyFunction(text.substr(call.nameStart, call.nameEnd - call.nameStart)) > 0) continue;
        }
        return std::string(name) + " and " + text.substr(start, k - start);
      } else {
        if (c == '(') {
          calls.push_back({callStart, callEnd, 0});
          callStart = callEnd = 0;
        } else if (c == ')' && !calls.empty()) {
          calls.pop_back();
        } else if (c == ',' && !calls.empty()) {
          ++calls.back().argument;
        }
        if (c != ' ') callStart = callEnd = 0;
        ++k;
      }
    }
  }
  return {};
}

}  // namespace

void WarnNamesInTwoCaseForms() {
  for (const TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr || unit->IsLibraryUnit != 0 || unit->CompiledThisPass == 0) continue;
    const std::string pair = CaseVariantPair(*unit);
    if (!pair.empty()) AddWarning("Names ignore case: " + pair + " are one variable.");
  }
}

bool UseFrenchSummary() { return UpperCaseText(LocaleLanguageName()).rfind("FR", 0) == 0; }

int32_t CountModuleEquations(const TProgramUnitRecord* unit) {
  int32_t count = 0;
  if (unit != nullptr) {
    // The count of an int32 bounds the walk should the list ever be cyclic.
    for (ModelState.CurrentEquation = unit->FirstEquation; ModelState.CurrentEquation != nullptr && count < INT32_MAX;
         ModelState.CurrentEquation = ModelState.CurrentEquation->Next) {
      ++count;
    }
  }
  ModelState.CurrentEquation = nullptr;
  return count;
}

void ProblemSizeMessage(const TProgramUnitRecord* unit, int32_t tableCount, std::string& text) {
  text.clear();
  if (unit == nullptr) return;
  const bool french = UseFrenchSummary();
  const TSummaryPhrases& p = french ? kFrench : kEnglish;
  const ProblemSummaryEnvironment& environment = SummaryEnvironment();
  const bool isModule = unit->UnitIndex != 0;

  int32_t inputs = isModule ? unit->InputCount : 0;
  int32_t diagramInputs = 0;
  // The French text counts the Diagram's inputs whenever the window is shown.
  if (!isModule && environment.DiagramShown() && (french || ModelState.UseDiagramInput)) {
    diagramInputs = environment.DiagramInputCount();
  }
  const int32_t equations = CountModuleEquations(unit);
  // Inputs named twice or not used determine nothing: when they made the
  // header's count of a unit its END refused balance, the unknowns they
  // leave are counted.
  if (isModule && unit->UnitUnbalanced != 0) {
    const int32_t used = CountUsedInputs(*unit);
    const int32_t v = unit->UsedVariableCount - unit->IntegralCount;
    if (equations + inputs == v && equations + used != v) inputs = used;
  }
  const int32_t free = unit->UsedVariableCount - tableCount - equations - diagramInputs - inputs;
  SessionState.DegreesOfFreedom = free - unit->IntegralCount;
  const int32_t shownVariables = unit->UsedVariableCount - inputs;

  auto add = [&text](const std::string& phrase) {
    text += phrase;
    if (text.size() > kSummaryLength) text.resize(kSummaryLength);
  };

  if (equations < 2) {
    add(GetMessageText(kMsgOneEquation));
  } else {
    add(p.thereAre + std::to_string(equations) + p.equationsAnd);
  }
  if (shownVariables < 2) {
    add(p.oneVariable);
  } else {
    add(std::to_string(shownVariables) + p.variables);
    if (environment.ComplexAlgebra()) add(p.complexMode);
  }

  std::string connector = p.with;
  if (unit->IntegralCount > 0) {
    const bool several = unit->IntegralCount > 1;
    add(p.with + std::to_string(unit->IntegralCount) + " variable" + (several ? "s" : "") +
        (several ? p.usedPlural : p.usedSingular));
    connector = p.andConnector;
  }
  if (diagramInputs > 0) add(connector + std::to_string(diagramInputs) + p.setInDiagram);
  if (tableCount > 0) add(connector + std::to_string(tableCount) + p.setInTable);
  add(".  ");

  const std::string unitSubject = (p.modulePrefix + unit->Name).substr(0, p.moduleSubjectLength);
  const std::string subject = isModule ? unitSubject : p.theProblem;
  if (SessionState.DegreesOfFreedom > 0 && !ModelState.CheckOnlyMode) {
    if (ModelState.MinMaxMode) {
      if (free > kMinMaxFreedomLimit) {
        text.clear();
        add(GetMessageText(kMsgMinMaxFreedomLimit));
      }
    } else {
      add(subject + GetMessageText(kMsgUnderspecified));
    }
  } else if (SessionState.DegreesOfFreedom < 0) {
    add(subject + GetMessageText(kMsgOverspecified));
    if (!french) {
      const std::string pair = CaseVariantPair(*unit);
      if (!pair.empty()) add("  Names ignore case: " + pair + " are one variable.");
    }
  } else if (isModule && !french) {
    SetMessageArg(1, unit->IsSubprogram ? ("Subprogram " + unit->Name).substr(0, 41)
                                        : ("Module " + unit->Name).substr(0, 37));
    add(GetMessageText(kMsgModuleWithoutOutputs));
  } else {
    add(GetMessageText(kMsgNoSyntaxErrors) + p.compilationTime + CompileTimeText() + " sec");
  }
}

void UpdateGuessesFromSolution(int32_t unitIndex) {
  const int32_t unitCount = static_cast<int32_t>(ModelState.ProgramUnitList.size());
  int32_t first = 1, last = unitCount;
  if (unitIndex != -1) {
    if (unitIndex < 1 || unitIndex > unitCount) return;
    first = last = unitIndex;
  }
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  for (int32_t u = first; u <= last; ++u) {
    TProgramUnitRecord* unit = ModelState.ProgramUnitList[u - 1];
    if (unit == nullptr || unit->Defined == 0 || unit->VariableCount <= 0) continue;
    const bool isModule = unit->UnitIndex != 0 && unit->IsSubprogram == 0;
    // A MODULE merged by exactly one CALL from the main program has its
    // variables solved as copies in the main program; Block names the copy.
    const bool mergedOnce = unit->CallCount == 1 && unit->CallerIndex == 0;
    for (int32_t i = 1; i <= unit->VariableCount; ++i) {
      TVariableRecord* var = unit->Variable(i);
      if (var == nullptr) continue;
      const Extended remembered = var->Guess;
      Extended guess = remembered;
      if (!isModule) {
        guess = var->Value;
      } else if (mergedOnce && main != nullptr) {
        const int32_t m = var->Block;
        if (m > 0 && m < main->VariableCount) guess = main->Variable(m)->Value;
      }
      var->Guess = IsBlank(guess) ? remembered : guess;
    }
  }
}

void ResetAllGuesses(int32_t variableIndex) {
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr || unit->IsLibraryUnit != 0 || unit->CompiledThisPass == 0) continue;
    int32_t first = 1, last = unit->VariableCount;
    if (variableIndex >= 1 && variableIndex <= unit->VariableCount) first = last = variableIndex;
    for (int32_t i = first; i <= last; ++i) {
      TVariableRecord* var = unit->Variable(i);
      if (var == nullptr) continue;
      // Internal names of module copies ("@unit\call.name") take the
      // defaults of their plain name; any other name not beginning with a
      // letter gets the general defaults (guess 1, no limits).
      std::string name = var->Name;
      if (!name.empty() && name[0] == '@') {
        const size_t dot = name.rfind('.');
        name = dot == std::string::npos ? std::string() : name.substr(dot + 1);
      }
      const char c = name.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      const TLetterDefaultRecord defaults =
          (c >= 'A' && c <= 'Z') ? ModelState.LetterDefaults[static_cast<size_t>(c - 'A')] : TLetterDefaultRecord{};
      var->Guess = defaults.Guess;
      var->LowerLimit = defaults.LowerLimit;
      var->UpperLimit = defaults.UpperLimit;
      var->GuessVariable = 0;
      var->LowerVariable = 0;
      var->UpperVariable = 0;
    }
  }
}

void ShowLastEquationError() {
  // A variable set again, or an equation left with nothing to solve, where
  // the equations determine a Diagram input: the input is named instead.
  if (ReportDeterminedDiagramInput(false, true)) return;
  const TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  const TEquationRecord* e = unit != nullptr ? unit->LastEquation : nullptr;
  if (e != nullptr)
    ShowEquationError(CoreState.CalcErrorCode, e->TextStart, e->TextEnd, e->LineNumber);
  else
    ShowEquationError(CoreState.CalcErrorCode, 0, 0, 0);
}

}  // namespace voq
