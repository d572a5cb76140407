#include "solver/complex_start.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "model/warnings_window.h"
#include "solver/evaluator.h"

namespace voq {

namespace {

// A complex quantity Z defined by a statement Z = expression: the real and
// imaginary copies of the statement (same code), Z's two parts, and the
// variables the expression reads.
struct TDefinedPair {
  TEquationRecord* Real = nullptr;
  TEquationRecord* Imaginary = nullptr;
  int32_t RealPart = 0;
  int32_t ImaginaryPart = 0;
  std::vector<int32_t> Reads;
  bool Done = false;
};

// The guess a new variable of this name gets: its first letter's default.
Extended LetterDefaultGuess(const std::string& name) {
  char c = name.empty() ? ' ' : name[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return TLetterDefaultRecord{}.Guess;
  return ModelState.LetterDefaults[static_cast<size_t>(c - 'A')].Guess;
}

// Nothing has been said of the part's start: an unknown of the block at its
// letter-default guess, its value still that guess.
bool StartsAtDefault(const TVariableRecord* v, int32_t b) {
  return v != nullptr && v->IsString == 0 && v->UnknownPosition > 0 && v->Block == b && v->Value == v->Guess &&
         v->Guess == LetterDefaultGuess(v->Name);
}

// The statement's code begins with Z's pair (its real part, then its
// imaginary part as the pair's second half) and the expression after it
// does not read Z.
bool DefinesPair(const TEquationRecord& e, TDefinedPair& pair) {
  const std::vector<int32_t>& code = e.Code;
  if (code.size() < 6 || code[0] != CodeVariable || code[2] != CodeComplexVariable) return false;
  pair.RealPart = code[1];
  pair.ImaginaryPart = code[3];
  for (size_t k = 4; k < code.size(); ++k) {
    if (!OperandHasIndex(code[k])) continue;
    if (k + 1 >= code.size()) return false;
    if (code[k] == CodeVariable || code[k] == CodeComplexVariable) {
      const int32_t i = code[k + 1];
      if (i == pair.RealPart || i == pair.ImaginaryPart) return false;
      pair.Reads.push_back(i);
    }
    ++k;
  }
  return true;
}

// The variable of column position i of the range, or null.
TVariableRecord* RangeUnknown(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return u.Variable(e->Variable);
  }
  return nullptr;
}

}  // namespace

bool StartComplexIntermediates(int32_t b) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (u.UnitComplexMode == 0) return false;
  std::vector<TDefinedPair> pairs;
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    TEquationRecord* partner = e->Next;
    if (e->Block != b || e->EquationKind != 0 || e->LeftIsRealPart != 0 || partner == nullptr ||
        partner->EquationKind != 1 || partner->Block != b || partner->Code != e->Code)
      continue;
    TDefinedPair pair;
    if (!DefinesPair(*e, pair)) continue;
    if (!StartsAtDefault(u.Variable(pair.RealPart), b) || !StartsAtDefault(u.Variable(pair.ImaginaryPart), b)) continue;
    pair.Real = e;
    pair.Imaginary = partner;
    pairs.push_back(std::move(pair));
  }
  if (pairs.empty()) return false;

  // The evaluations leave no trace: their errors, the equation they mark
  // and the arguments of a message are put back.
  TCoreState& core = CoreState;
  const int32_t errorBefore = core.CalcErrorCode;
  const int32_t helpBefore = core.MessageHelpContext;
  const auto argsBefore = core.MessageArgs;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;

  // In the order the definitions depend on each other: a quantity is
  // started once none of the quantities its expression reads waits for its
  // own start. Definitions in a circle keep their guesses.
  auto waiting = [&pairs](int32_t variable) {
    return std::any_of(pairs.begin(), pairs.end(), [variable](const TDefinedPair& p) {
      return !p.Done && (p.RealPart == variable || p.ImaginaryPart == variable);
    });
  };
  bool started = false;
  bool progress = true;
  while (progress) {
    progress = false;
    for (TDefinedPair& pair : pairs) {
      if (pair.Done || std::any_of(pair.Reads.begin(), pair.Reads.end(), waiting)) continue;
      pair.Done = true;
      progress = true;
      TVariableRecord* re = u.Variable(pair.RealPart);
      TVariableRecord* im = u.Variable(pair.ImaginaryPart);
      const Extended re0 = re->Value, im0 = im->Value;
      // Z - expression, part by part: Z takes the expression's value.
      core.CalcErrorCode = 0;
      const Extended dr = EvaluateEquation(pair.Real, 0);
      const Extended di = core.CalcErrorCode == 0 ? EvaluateEquation(pair.Imaginary, 0) : 0;
      if (core.CalcErrorCode == 0 && std::isfinite(dr) && std::isfinite(di)) {
        re->Value = re0 - dr;
        im->Value = im0 - di;
        // The left side must have been Z alone: then the statement holds.
        const Extended rr = EvaluateEquation(pair.Real, 0);
        const Extended ri = core.CalcErrorCode == 0 ? EvaluateEquation(pair.Imaginary, 0) : 0;
        const Extended size = std::max({std::fabs(re->Value), std::fabs(im->Value), Extended{1}});
        if (core.CalcErrorCode != 0 || !(std::fabs(rr) <= 1e-9L * size) || !(std::fabs(ri) <= 1e-9L * size)) {
          re->Value = re0;
          im->Value = im0;
        } else {
          started = true;
        }
      }
    }
  }
  core.CalcErrorCode = errorBefore;
  core.MessageHelpContext = helpBefore;
  core.MessageArgs = argsBefore;
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  return started;
}

bool RestartFromComplexIntermediates(int32_t b, const std::vector<Extended>& start, size_t warningMark) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  if (u.UnitComplexMode == 0 || core.AbortRequested || (core.CalcErrorCode != kMsgSingular && core.CalcErrorCode != kMsgDiverged))
    return false;
  // The failed attempt's last values, to go back to when nothing starts.
  std::vector<Extended> reached;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    TVariableRecord* v = RangeUnknown(u, i);
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    reached.push_back(v != nullptr ? v->Value : 0);
    if (v != nullptr && k < start.size()) v->Value = start[k];
  }
  if (!StartComplexIntermediates(b)) {
    for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
      if (TVariableRecord* v = RangeUnknown(u, i)) v->Value = reached[static_cast<size_t>(i - u.RangeFirst)];
    }
    return false;
  }
  ClearWarningsAfter(warningMark);
  core.CalcErrorCode = 0;
  core.MessageHelpContext = 0;
  return true;
}

}  // namespace voq
