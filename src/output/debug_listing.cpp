/*
 * Builds the Debug window's three listings as positioned texts and turns clicks on them into
 * actions. BuildDebugListing picks a list routine by state.Mode; the routine advances a Writer row
 * by row and records in Targets what a row stands for, which DebugClickAt later looks up. Marks
 * and ListedRow live in the shared TDebugState and outlast a listing, so a click has to be paired
 * with the listing last built from that state. In mode 0 the surplus of unknowns over equations
 * decides how candidates are sought, and the occurrence pass comes first because it clears the
 * marks.
 */
#include "output/debug_listing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "language/statement_preparation.h"
#include "model/compiled_code.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/display_names.h"
#include "output/output_state.h"
#include "output/residual_listing.h"
#include "platform/host.h"
#include "session/problem_summary.h"
#include "units/unit_check.h"

namespace voq {

namespace {

TDebugState& TheState() { return OutputState.Debug; }

std::string StripTilde(const std::string& text) { return !text.empty() && text[0] == '~' ? text.substr(1) : text; }

// The unit's variables in use, sorted by name.
std::vector<TVariableRecord*> SortedVariables(const TProgramUnitRecord& unit) {
  std::vector<TVariableRecord*> list;
  // UsedVariableList is read from index 1 to UsedVariableCount inclusive; slot 0 is not used here.
  for (int32_t k = 1; k <= unit.UsedVariableCount; ++k)
    if (TVariableRecord* v = unit.Variable(unit.UsedVariableList[size_t(k)])) list.push_back(v);
  // Names are compared in upper case, so "b" sorts between "A" and "C"; names equal but for case
  // keep their order in the used list.
  std::stable_sort(list.begin(), list.end(), [](const TVariableRecord* a, const TVariableRecord* b) {
    return UpperCaseByLocale(a->Name) < UpperCaseByLocale(b->Name);
  });
  return list;
}

// Appends texts at the current Row, which the list routines move themselves, so several texts can
// share a row. It keeps a reference to the listing and must not outlive it.
class Writer {
 public:
  explicit Writer(TDebugListing& listing) : listing_(listing) {}
  void Write(int32_t column, int32_t kind, const std::string& text) {
    listing_.Texts.push_back({Row, column, kind, text});
    // The width is the column just past the text: ten characters at column 66 give 76. It grows
    // from the listing's default of 50 and never shrinks.
    listing_.WidestColumn = std::max(listing_.WidestColumn, column + int32_t(text.size()));
  }
  int32_t Row = 0;

 private:
  TDebugListing& listing_;
};

// True for subprograms as well as modules, since IsSubprogram is not looked at. DebugSurplus and
// MarkOccurrences rely on this to treat the parameters of both alike.
bool IsModuleUnit(const TProgramUnitRecord& unit) { return &unit != ModelState.MainProgramUnit && unit.UnitIndex != 0; }

// Lists the variables that occur once, then the candidates for the missing or extra equations. The
// rows come from state.Marks; without computeMarks the marks of an earlier pass are shown as they
// are.
void ListMode0(TDebugState& state, TDebugListing& listing, bool computeMarks) {
  TProgramUnitRecord* unit = state.Unit != nullptr ? state.Unit : ModelState.MainProgramUnit;
  if (unit == nullptr) return;
  const int32_t n = DebugSurplus(*unit);
  if (computeMarks) {
    // This pass resets the unit's marks. It has to precede the candidate pass, which leaves alone
    // a variable whose CandidateLine is already set.
    MarkOccurrences(state, *unit);
    if (n > 0) MarkCandidatesMissing(state, *unit);
    else MarkCandidatesExtra(state, *unit);
  }
  Writer w(listing);
  const std::vector<TVariableRecord*> sorted = SortedVariables(*unit);
  // Looks up with find rather than operator[], so reading a variable without marks yields zeros
  // and adds no entry to the shared map.
  auto marks = [&](const TVariableRecord* v) {
    auto it = state.Marks.find(v);
    return it == state.Marks.end() ? TDebugMarks{} : it->second;
  };
  bool once = false;
  for (const TVariableRecord* v : sorted) once = once || marks(v).OnceLine > 0;
  if (once) {
    w.Write(1, kDebugBlue, GetMessageText(545));
    ++w.Row;
    w.Write(1, kDebugRedUnderlined, GetMessageText(546));
    w.Write(31, kDebugRedUnderlined, GetMessageText(547));
    ++w.Row;
    listing.FirstOnceRow = w.Row;
    for (TVariableRecord* v : sorted) {
      // OnceLine is 0 for no occurrence and -1 for several, so just a positive value names the
      // single place.
      if (marks(v).OnceLine <= 0) continue;
      w.Write(2, kDebugPlain, QualifyModuleVarName(v->Name));
      w.Write(32, kDebugPlain, std::to_string(marks(v).OnceLine));
      // Routine 0 on these rows, against -1 on the candidate rows below, tells DebugClickAt which
      // of the two marks to report.
      listing.Targets[w.Row] = TDebugRowTarget{v, unit, nullptr, 0};
      ++w.Row;
    }
    // One past the last variable row, so the range is half open.
    listing.LastOnceRow = w.Row;
    ++w.Row;
  }
  bool candidates = false;
  for (const TVariableRecord* v : sorted) candidates = candidates || marks(v).CandidateLine > 0;
  if (!candidates) {
    w.Write(1, kDebugBlue, GetMessageText(548));
    ++w.Row;
    listing.LastRow = w.Row;
    return;
  }
  const bool french = DebugLocaleIsFrench();
  const auto [first, second] = DebugExplanation(n, french);
  w.Write(1, kDebugBlue, first);
  ++w.Row;
  w.Write(1, kDebugBlue, second);
  ++w.Row;
  w.Write(1, kDebugRedUnderlined, GetMessageText(546));
  w.Write(31, kDebugRedUnderlined, GetMessageText(547));
  // The block column appears for missing equations alone: MarkCandidatesExtra takes its candidates
  // from statements with block 0, so the column would hold nothing but zeros there.
  if (n > 0) w.Write(41, kDebugRedUnderlined, GetMessageText(552));
  ++w.Row;
  listing.FirstCandidateRow = w.Row;
  for (TVariableRecord* v : sorted) {
    const TDebugMarks m = marks(v);
    if (m.CandidateLine <= 0) continue;
    w.Write(2, kDebugPlain, QualifyModuleVarName(v->Name));
    w.Write(32, kDebugPlain, std::to_string(m.CandidateLine));
    if (n > 0) w.Write(43, kDebugPlain, std::to_string(m.CandidateBlock));
    listing.Targets[w.Row] = TDebugRowTarget{v, unit, nullptr, -1};
    ++w.Row;
  }
  ++w.Row;
  w.Write(1, kDebugBlue, GetMessageText(549));
  w.Row += 2;
  if (french) {
    w.Write(1, kDebugBlue, GetMessageText(553));
  } else {
    // The sentence is written in three pieces so that the middle one can be a link. The first
    // piece has 26 characters, which puts "Residuals" at column 27 and the rest at 27 + 9 = 36.
    // DebugClickAt uses the same width of 9, so a change of the word has to be made in both
    // places.
    const std::string before = "The blocking order in the ";
    w.Write(1, kDebugBlue, before);
    w.Write(1 + int32_t(before.size()), kDebugGreen, "Residuals");
    w.Write(1 + int32_t(before.size()) + 9, kDebugBlue, " window may also help identify the problem.");
    listing.HasResidualsLink = true;
    listing.LinkRow = w.Row;
    listing.LinkColumn = 1 + int32_t(before.size());
  }
  ++w.Row;
  listing.LastRow = w.Row;
}

// The main program first, then the subprograms with a positive call count or displayed call count.
// Units whose IsSubprogram is 0 are left out, so modules do not appear in mode 1.
std::vector<TProgramUnitRecord*> ActiveUnits() {
  std::vector<TProgramUnitRecord*> units;
  if (ModelState.MainProgramUnit != nullptr) units.push_back(ModelState.MainProgramUnit);
  for (TProgramUnitRecord* u : ModelState.ProgramUnitList)
    if (u != nullptr && u != ModelState.MainProgramUnit && u->IsSubprogram != 0 &&
        (u->CallCount > 0 || u->DisplayedCallCount > 0))
      units.push_back(u);
  return units;
}

// Lists variables at or beyond a bound, then equations with too large a relative residual. Both
// headings are written on the first hit, so an empty section leaves none behind.
void ListMode1(TDebugState& state, TDebugListing& listing) {
  Writer w(listing);
  bool headed = false;
  for (TProgramUnitRecord* unit : ActiveUnits()) {
    for (TVariableRecord* v : SortedVariables(*unit)) {
      TDebugMarks& m = state.Marks[v];
      // Cleared before the tests, so a variable that has left its bound does not keep the mark of
      // an earlier listing.
      m.OnceLine = 0;
      if (IsBlank(v->Value)) continue;
      // The 1E-99 margin matters just for values near zero. For a value of 5 it vanishes in
      // rounding, so a lower limit of 5 counts as reached and one of 4.999 does not.
      const bool atLower = v->LowerLimit >= v->Value - 1E-99L;
      const bool atUpper = !(v->UpperLimit > v->Value + 1E-99L);
      if (!atLower && !atUpper) continue;
      if (!headed) {
        headed = true;
        ++w.Row;
        w.Write(1, kDebugRedUnderlined, GetMessageText(550));
        ++w.Row;
        w.Write(1, kDebugUnderlined, GetMessageText(539));
        w.Write(21, kDebugUnderlined, GetMessageText(551));
        w.Write(36, kDebugUnderlined, GetMessageText(541));
        w.Write(51, kDebugUnderlined, GetMessageText(542));
        w.Write(66, kDebugUnderlined, "Routine");
        ++w.Row;
        listing.FirstOnceRow = w.Row;
      }
      const TDisplayFormat format{v->Style, v->Digits};
      w.Write(1, kDebugPlain, WriteUnitNames(v->Name));
      w.Write(21, kDebugPlain, RealToStr(format, v->Value));
      w.Write(36, kDebugPlain, RealToStr(format, v->LowerLimit));
      w.Write(51, kDebugPlain, RealToStr(format, v->UpperLimit));
      w.Write(66, kDebugPlain, unit->Name);
      // In this mode OnceLine holds the unit's index plus one, not a source line. The main program
      // with index 0 would give 1, which keeps 0 free to mean "not listed".
      m.OnceLine = int16_t(unit->UnitIndex + 1);
      listing.Targets[w.Row] = TDebugRowTarget{v, unit, nullptr, 0};
      ++w.Row;
    }
  }
  // With no variable listed this is 0 while FirstOnceRow stays -1.
  listing.LastOnceRow = w.Row;
  w.Row += 3;
  bool equationsHeaded = false;
  for (TProgramUnitRecord* unit : ActiveUnits()) {
    for (TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
      // 0 stands for "not listed" here. It cannot clash with a real row: the three rows skipped
      // above and the heading put the first equation at row 4 or lower down.
      state.ListedRow[e] = 0;
      const Extended r = e->RelativeResidual;
      if (IsBlank(r) || !(std::fabs(r) > RunningSolveOptions().RelativeResidualTolerance)) continue;
      if (!equationsHeaded) {
        equationsHeaded = true;
        w.Write(1, kDebugRedUnderlined, GetMessageText(554));
        ++w.Row;
      }
      std::string text = StripTilde(e->Text.value_or(std::string()));
      if (!text.empty() && text[0] == '@') text = WriteUnitNames(text);
      if (IsModuleUnit(*unit)) text = unit->Name + ": " + text;
      w.Write(1, kDebugPlain, text);
      state.ListedRow[e] = int16_t(w.Row);
      listing.Targets[w.Row] = TDebugRowTarget{nullptr, unit, e, 0};
      ++w.Row;
    }
  }
  w.Row += 2;
  w.Write(1, kDebugBlue, GetMessageText(555));
  ++w.Row;
  w.Write(1, kDebugBlue, GetMessageText(556));
  ++w.Row;
  listing.LastRow = w.Row;
}

// The unit check of one statement: its problem's message, or "".
std::string CheckStatement(TEquationRecord* e, int32_t help, int32_t routine) {
  // The check reports through the global CalcErrorCode. The code is set to 0 first so that an
  // older error is not taken for this statement's, and the saved one is put back afterwards so
  // that listing units does not alter the calculation's error state.
  const int32_t saved = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  CoreState.MessageText.clear();
  CheckEquationUnits(e, help, routine);
  std::string message;
  // The text the check left in MessageText wins; the general message for the code is the fallback.
  if (CoreState.CalcErrorCode > 0)
    message = CoreState.MessageText.empty() ? GetMessageText(CoreState.CalcErrorCode) : CoreState.MessageText;
  CoreState.CalcErrorCode = saved;
  return message;
}

// Runs the unit check over the statements of routines, then subprograms and modules, and the main
// program last. Routines and the other units take part just when ShowLocalVariables is on.
void ListMode2(TDebugState& state, TDebugListing& listing) {
  Writer w(listing);
  const bool routines = ModelState.Preferences.ShowLocalVariables != 0;
  bool anything = false;
  if (routines) {
    // Starts at 1 because slot 0 in a row's target means "not a routine statement"; DebugClickAt
    // tests for a slot above 0.
    for (size_t j = 1; j < ModelState.FunctionTable.size(); ++j) {
      // Skips empty slots, library routines, routines without locals, and routines with neither a
      // Called flag nor a positive CallCounter.
      TRoutineRecord* r = ModelState.FunctionTable[j];
      if (r == nullptr || r->IsLibrary != 0 || r->Locals == nullptr || (r->Called == 0 && r->CallCounter <= 0))
        continue;
      bool headed = false;
      for (TEquationRecord* e = r->FirstStatement; e != nullptr; e = e->Next) {
        // -1 marks a statement without a row in this mode, where mode 1 uses 0. It is overwritten
        // below if the check finds a problem.
        state.ListedRow[e] = -1;
        const std::string message = CheckStatement(e, 259, int32_t(j));
        if (message.empty()) continue;
        if (!headed) {
          headed = true;
          // Leaves an empty row above the heading: the first routine's heading lands on row 1, and
          // its rule goes in the gap.
          ++w.Row;
          listing.RuleRows.push_back(w.Row);
          w.Write(1, kDebugBold, std::string(r->OutputCount > 0 ? "Procedure " : "Function ") + r->Name);
          ++w.Row;
        }
        w.Write(1, kDebugPlain, ReadableFunctionText(e->Text.value_or(std::string())));
        state.ListedRow[e] = int16_t(w.Row);
        listing.Targets[w.Row] = TDebugRowTarget{nullptr, nullptr, e, int32_t(j)};
        ++w.Row;
        // The message row gets no entry in Targets, so a click on it does nothing; just the
        // statement row above it reacts.
        w.Write(3, kDebugBlue, WriteUnitNames(message));
        ++w.Row;
        anything = true;
      }
    }
  }
  std::vector<TProgramUnitRecord*> units;
  if (routines) {
    for (TProgramUnitRecord* u : ModelState.ProgramUnitList)
      if (u != nullptr && u != ModelState.MainProgramUnit && u->IsLibraryUnit == 0) units.push_back(u);
  }
  if (ModelState.MainProgramUnit != nullptr) units.push_back(ModelState.MainProgramUnit);
  for (TProgramUnitRecord* unit : units) {
    const bool main = unit == ModelState.MainProgramUnit;
    bool headed = false;
    for (TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
      state.ListedRow[e] = -1;
      const std::string source = e->Text.value_or(std::string());
      // With routines hidden, main program statements that mention an "@" name are passed over
      // unchecked, and their ListedRow stays -1.
      if (!routines && source.find('@') != std::string::npos) continue;
      const std::string message = CheckStatement(e, 0, 0);
      if (message.empty()) continue;
      if (!headed) {
        headed = true;
        // The main program comes last and needs its heading just to set it off from what is above.
        // If nothing was listed before it, its statements start at row 0 without one.
        if (!main || anything) {
          ++w.Row;
          listing.RuleRows.push_back(w.Row);
          w.Write(1, kDebugBold,
                  main ? std::string("Main Program")
                       : std::string(unit->IsSubprogram != 0 ? "Subprogram " : "Module ") + unit->Name);
          ++w.Row;
        }
      }
      std::string text = StripTilde(source);
      if (!text.empty() && text[0] == '@') text = WriteUnitNames(text);
      w.Write(1, kDebugPlain, text);
      state.ListedRow[e] = int16_t(w.Row);
      listing.Targets[w.Row] = TDebugRowTarget{nullptr, unit, e, 0};
      ++w.Row;
      w.Write(3, kDebugBlue, WriteUnitNames(message));
      ++w.Row;
      anything = true;
    }
  }
  if (anything) {
    ++w.Row;
    w.Write(1, kDebugGreen, GetMessageText(556));
    ++w.Row;
    w.Write(1, kDebugGreen, GetMessageText(462));
  } else {
    w.Write(1, kDebugGreen, GetMessageText(461));
  }
  ++w.Row;
  listing.LastRow = w.Row;
}

}  // namespace

std::string TDebugListing::AllText() const {
  // The texts follow in the order they were written, one per line, so the pieces of a single row
  // end up on separate lines.
  std::string text;
  for (const TDebugText& t : Texts) text += t.Text + "\n";
  return text;
}

// The pointer refers into Texts and is no longer valid once Texts is changed or the listing is
// gone.
const TDebugText* TDebugListing::Find(const std::string& text) const {
  for (const TDebugText& t : Texts)
    if (t.Text.find(text) != std::string::npos) return &t;
  return nullptr;
}

TDebugState& DebugState() { return TheState(); }

// Example: a module with 5 variables in use, 2 inputs and 2 counted equations gives 5 - 2 - 2 = 1,
// one equation missing. For the main program the inputs are taken as 0.
int32_t DebugSurplus(const TProgramUnitRecord& unit) {
  const int32_t inputs = IsModuleUnit(unit) ? unit.InputCount : 0;
  return unit.UsedVariableCount - inputs - CountModuleEquations(&unit);
}

void MarkOccurrences(TDebugState& state, TProgramUnitRecord& unit) {
  for (int32_t k = 1; k <= unit.VariableCount; ++k)
    if (const TVariableRecord* v = unit.Variable(k)) state.Marks[v] = TDebugMarks{};
  if (IsModuleUnit(unit)) {
    // The header counts as an occurrence of its parameters. A parameter that no statement uses
    // keeps the header's line, and one that a statement does use goes to -1.
    for (int32_t k = 1; k <= unit.InputCount + unit.OutputCount && k <= kMaxUnitParameters; ++k)
      if (const TVariableRecord* v = unit.Variable(unit.ParameterList[size_t(k)]))
        state.Marks[v].OnceLine = int16_t(unit.HeaderLine);
  }
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
    std::vector<int32_t> refs = EquationVariableIndexes(*e);
    // Integration variables are added to the statement's own references, but not when already
    // present: a second entry would turn the mark to -1 within a single statement.
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next)
      if (std::find(refs.begin(), refs.end(), t->IntegrationVariable) == refs.end())
        refs.push_back(t->IntegrationVariable);
    for (const int32_t index : refs) {
      const TVariableRecord* v = unit.Variable(index);
      if (v == nullptr) continue;
      TDebugMarks& m = state.Marks[v];
      m.OnceLine = m.OnceLine == 0 ? int16_t(e->LineNumber) : int16_t(-1);
    }
  }
}

void MarkStatementVariables(TDebugState& state, TProgramUnitRecord& unit, const TEquationRecord& e, bool determined) {
  for (const int32_t index : EquationVariableIndexes(e)) {
    const TVariableRecord* v = unit.Variable(index);
    if (v == nullptr || v->UnknownPosition <= 0) continue;
    TDebugMarks& m = state.Marks[v];
    // The first mark stands. An unknown already settled by an earlier block therefore cannot
    // become a candidate later.
    if (m.CandidateLine != 0) continue;
    if (determined) {
      m.CandidateLine = int16_t(-e.Block);
    } else {
      m.CandidateLine = int16_t(e.LineNumber);
      m.CandidateBlock = int16_t(e.Block);
    }
  }
}

// Walks the blocks upward until a number has no statement, and takes the unknowns after that gap
// as candidates. Example: with blocks 1, 2, 4 and 5 the first two yield determined marks (-1 and
// -2), the unknowns new in block 4 become candidates, and block 5 adds its own if it refers to one
// of them.
void MarkCandidatesMissing(TDebugState& state, TProgramUnitRecord& unit) {
  auto firstOf = [&](int32_t b) -> const TEquationRecord* {
    for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next)
      if (e->Block == b) return e;
    return nullptr;
  };
  auto isCandidate = [&](const TVariableRecord* v) {
    auto it = state.Marks.find(v);
    return it != state.Marks.end() && it->second.CandidateLine > 0;
  };
  // Bounded by the unit's block count and one block beyond it.
  for (int32_t b = 1; b <= int32_t(unit.BlockCount) + 1; ++b) {
    if (const TEquationRecord* e = firstOf(b)) {
      MarkStatementVariables(state, unit, *e, true);
      continue;
    }
    // The block right after the gap is taken unconditionally, which gives the loop below its first
    // candidates.
    for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next)
      if (e->Block == b + 1) MarkStatementVariables(state, unit, *e, false);
    // Goes in ascending block order because candidates found in one block can draw in the next. A
    // statement that refers to none of them adds nothing.
    for (int32_t later = b + 2; later <= unit.BlockCount; ++later) {
      for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next) {
        if (e->Block != later) continue;
        bool refers = false;
        for (const int32_t index : EquationVariableIndexes(*e)) refers = refers || isCandidate(unit.Variable(index));
        if (refers) MarkStatementVariables(state, unit, *e, false);
      }
    }
    // Just the first gap is examined; later ones are not looked for.
    break;
  }
}

// Works from the statements with block 0 and a blank residual; their unknowns become candidates
// unless marked before.
void MarkCandidatesExtra(TDebugState& state, TProgramUnitRecord& unit) {
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next)
    if (e->Block == 0 && IsBlank(e->Residual)) MarkStatementVariables(state, unit, *e, false);
}

std::pair<std::string, std::string> DebugExplanation(int32_t n, bool french) {
  if (french) {
    if (n > 0)
      return {"Il manque probablement \xE0 votre probl\xE8me " + std::to_string(n) +
                  "\xE9quation(s), utilisant  la ou les",
              "variable(s) suivante(s) :"};
    // The literals are split after \xE9 because a hexadecimal escape takes in the hex digits that
    // follow it, and the next letter, "e", is one.
    return {"Votre probl\xE8me contient " + std::to_string(-n) + " \xE9quation(s) de trop. " +
                (n == -1 ? "L'\xE9quation suspect\xE9" "e contient la ou les "
                         : "Les \xE9quations suspect\xE9" "es contiennent la ou les  "),
            "variable(s) suivante(s) :"};
  }
  if (n > 0) {
    // A single equation is spelled out without a number; n = 3 gives "3 equations that likely
    // involve".
    const std::string w =
        n == 1 ? "one equation that likely involves" : std::to_string(n) + " equations that likely involve";
    return {"Your problem definition is missing " + w + " one or more ", "of the following variables."};
  }
  return {
      "Your problem definition contains " + std::to_string(-n) + " too many equations.  The extraneous",
      std::string(n == -1 ? "equation likely involves " : "equations likely involve ") + "the following variables."};
}

bool DebugLocaleIsFrench() { return UpperCaseByLocale(LocaleLanguageName()).rfind("FR", 0) == 0; }

// Rewrites the relational calls from the left, outer before inner. Example, with C for the \xC7
// byte: "C(7,C(3,a,b),C(4,c,d))" becomes "(C(3,a,b) and C(4,c,d))", then "((a>b) and (c<d))", and
// the loop at the end drops the outer pair, leaving "(a>b) and (c<d)".
std::string ReadableFunctionText(const std::string& source) {
  std::string text = StripTilde(source);
  static const char* const kOperators[] = {"", ">=", "<=", ">", "<", "<>", "=", " and ", " or "};
  bool replaced = false;
  // A pass removes one marker, so inner calls copied into the result are found by a later pass. At
  // most 100 calls are rewritten.
  for (int guard = 0; guard < 100; ++guard) {
    const size_t at = text.find('\xC7');
    // Needs the bracket, the digit and the separator after the marker; otherwise the rest of the
    // text stays as it is.
    if (at == std::string::npos || at + 3 >= text.size() || text[at + 1] != '(') break;
    const char digit = text[at + 2];
    const int code = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : 0;
    // The code picks the operator, 1 for ">=" up to 8 for " or "; a character outside 1 to 8 gives
    // a plain space.
    const std::string op = code >= 1 && code <= 8 ? kOperators[code] : " ";
    // "\xC7(" code separator left separator right ")": the arguments are
    // split at the first separator at depth 0.
    const size_t start = at + 4;
    // Brackets inside the arguments raise the depth, so in "f(a,b),c" the split falls at the
    // second comma. The closing bracket met at depth 0 ends the call.
    int depth = 0;
    size_t split = std::string::npos;
    size_t end = std::string::npos;
    for (size_t k = start; k < text.size(); ++k) {
      const char c = text[k];
      if (c == '(') ++depth;
      else if (c == ')') {
        if (depth == 0) {
          end = k;
          break;
        }
        --depth;
      } else if (depth == 0 && split == std::string::npos && (c == ',' || c == ';')) {
        split = k;
      }
    }
    // Without both a separator and a closing bracket the call cannot be taken apart, and it is
    // left unchanged.
    if (end == std::string::npos || split == std::string::npos) break;
    const std::string left = text.substr(start, split - start);
    const std::string right = text.substr(split + 1, end - split - 1);
    text = text.substr(0, at) + "(" + left + op + right + ")" + text.substr(end + 1);
    replaced = true;
  }
  // Skipped when no call was rewritten, so such a text keeps its "=".
  if (replaced) {
    // From the statement's last "=" on (the "=" of a comparison is not
    // the statement's).
    for (size_t k = text.size(); k-- > 0;) {
      if (text[k] != '=') continue;
      const bool comparison = (k > 0 && (text[k - 1] == '<' || text[k - 1] == '>')) ||
                              (k > 0 && text[k - 1] == ' ' && k + 1 < text.size() && text[k + 1] == ' ');
      if (comparison) continue;
      text.erase(k);
      break;
    }
  }
  while (text.size() >= 4 && text.rfind("((", 0) == 0 && text.compare(text.size() - 2, 2, "))") == 0)
    text = text.substr(1, text.size() - 2);
  return text;
}

// A mode other than 1 or 2 gives the mode 0 listing. Building is not a pure read: mode 1 updates
// marks and listed rows, mode 2 listed rows, and mode 0 the marks if asked to.
TDebugListing BuildDebugListing(TDebugState& state, bool computeMarks) {
  TDebugListing listing;
  switch (state.Mode) {
    case 1:
      listing.Caption = "Constrained Variable Information";
      ListMode1(state, listing);
      break;
    case 2:
      listing.Caption = "Check Units";
      ListMode2(state, listing);
      break;
    default:
      listing.Caption = "Debug";
      ListMode0(state, listing, computeMarks);
      break;
  }
  return listing;
}

std::string DebugFontFace(int32_t faceIndex) {
  switch (faceIndex) {
    case 2: return "Times New Roman";
    case 3: return "Courier New";
    case 4: return "MS Sans Serif";
    case 5: return "Century SchoolBook";
    case 6: return "Bookman Old Style";
    case 7: return "System";
    default: return "Arial";
  }
}

// Indexes 1 to 6 give 8, 10, 12, 14, 16 and 18 points. Zero and negative indexes fall to 10, and
// those above 6 to 0.
int32_t DebugFontPoints(int32_t sizeIndex) {
  switch (sizeIndex) {
    case 1: return 8;
    case 3: return 12;
    case 4: return 14;
    case 5: return 16;
    case 6: return 18;
    default: return sizeIndex > 6 ? 0 : 10;
  }
}

TDebugClick DebugClickAt(const TDebugState& state, const TDebugListing& listing, int32_t x, int32_t y,
                         int32_t scrollY, int32_t lineHeight, int32_t charWidth, int32_t button, bool active,
                         int32_t nowTicks) {
  TDebugClick click;
  // Activated at tick 1000, the window ignores a click at 1099 and takes one at 1100. The size
  // checks also protect the divisions below from a zero divisor.
  if (!active || nowTicks - state.ActivatedTicks <= 99 || lineHeight <= 0 || charWidth <= 0) return click;
  // (x, y) are content coordinates: the link's rectangle is there too.
  if (state.Mode != 2 && listing.HasResidualsLink) {
    const int32_t top = listing.LinkRow * lineHeight;
    const int32_t left = listing.LinkColumn * charWidth;
    if (y >= top && y < top + lineHeight && x >= left && x < left + 9 * charWidth) {
      click.What = TDebugClick::kShowResiduals;
      return click;
    }
  }
  const int32_t viewY = y - scrollY;
  // Adds the row within the view to the rows scrolled away. With a line height of 16, scrollY 32
  // and y 72, viewY is 40, so 34 / 16 + 42 / 16 = 2 + 2 = row 4.
  const int32_t row = (viewY - 6) / lineHeight + (scrollY + 10) / lineHeight;
  // Columns to the right of the limit do not react; it depends on the mode, and column 25 is the
  // last that does in mode 0.
  const int32_t limit = state.Mode == 0 ? 25 : state.Mode == 1 ? 75 : 255;
  if (x / charWidth > limit) return click;
  auto it = listing.Targets.find(row);
  if (it == listing.Targets.end()) return click;
  const TDebugRowTarget& target = it->second;
  click.Target = target;
  if (target.Variable != nullptr) {
    if (state.Mode == 2) return TDebugClick{};
    auto m = state.Marks.find(target.Variable);
    const TDebugMarks marks = m == state.Marks.end() ? TDebugMarks{} : m->second;
    click.What = TDebugClick::kShowVariableSource;
    // In mode 1 the mark is the unit's index plus one, as ListMode1 stored it, rather than a line.
    click.Mark = target.Routine == -1 ? marks.CandidateLine : marks.OnceLine;
    return click;
  }
  // Returns a fresh click instead of the current one, so the target set above is not handed on
  // with an action of kNone.
  if (target.Statement == nullptr || state.Mode == 0) return TDebugClick{};
  // Button 2 asks for variable or unit information; any other button selects the statement.
  // Routine statements are sorted out first, since their target has no Unit to look variables up
  // in.
  if (button == 2) {
    if (target.Routine > 0) {
      click.What = TDebugClick::kRoutineUnits;
      return click;
    }
    // One variable whose name starts with "@" is enough to give the alert in place of the dialog.
    bool moduleVariable = false;
    if (target.Unit != nullptr)
      for (const int32_t index : EquationVariableIndexes(*target.Statement))
        if (const TVariableRecord* v = target.Unit->Variable(index);
            v != nullptr && !v->Name.empty() && v->Name[0] == '@')
          moduleVariable = true;
    click.What = moduleVariable ? TDebugClick::kModuleVariableAlert : TDebugClick::kStatementVarInfo;
    return click;
  }
  click.What = TDebugClick::kSelectStatement;
  return click;
}

std::pair<int32_t, int32_t> VariableSourceRange(const std::string& text, int32_t line, const std::string& name) {
  line = std::max(line, 1);
  size_t start = 0;
  for (int32_t k = 1; k < line; ++k) {
    const size_t next = text.find('\n', start);
    if (next == std::string::npos) break;
    start = next + 1;
  }
  size_t lineEnd = text.find('\r', start);
  if (lineEnd == std::string::npos) lineEnd = text.find('\n', start);
  if (lineEnd == std::string::npos) lineEnd = text.size();
  // Positions found in the upper-case copy are used on the original text, so the conversion has to
  // keep the length.
  const std::string upperText = UpperCaseByLocale(text);
  const std::string upperName = UpperCaseByLocale(name);
  size_t from = start;
  // An empty name skips the search, as it would match at once. The search is not limited to the
  // line: it runs on to the end of the text, so a match further down counts too.
  while (!upperName.empty()) {
    const size_t at = upperText.find(upperName, from);
    if (at == std::string::npos) break;
    const size_t end = at + upperName.size();
    const bool before = at == 0 || IsTokenSeparator(text[at - 1]) || text[at - 1] == '\n' || text[at - 1] == '\r';
    const bool after = end >= text.size() || IsTokenSeparator(text[end]) || text[end] == '\r' || text[end] == '\n';
    if (before && after) return {int32_t(at), int32_t(end)};
    // Moves on by one character, not by the name's length, so overlapping matches are tried as
    // well.
    from = at + 1;
  }
  return {int32_t(start), int32_t(lineEnd)};
}

std::vector<TLocalVariableRecord*> StatementLocals(const TRoutineRecord& routine, const TEquationRecord& e) {
  std::map<std::string, TLocalVariableRecord*> byName;
  const int32_t count = int32_t(e.Code.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t word = e.Code[size_t(i)];
    if (!OperandHasIndex(word) || i + 1 >= count) continue;
    // An operand with an index takes two code words. The index is stepped over here whatever the
    // operand is, because it would otherwise be read as an operand itself.
    const int32_t index = e.Code[size_t(++i)];
    if (word != CodeLocalVariable) continue;
    // emplace keeps the first record for a name, and the map's key order provides the sorting. A
    // number without a local is ignored.
    if (TLocalVariableRecord* l = LocalByNumber(routine, index)) byName.emplace(UpperCaseByLocale(l->Name), l);
  }
  std::vector<TLocalVariableRecord*> locals;
  for (auto& [name, l] : byName) locals.push_back(l);
  return locals;
}

}  // namespace voq
