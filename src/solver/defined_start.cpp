#include "solver/defined_start.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "solver/block_divergence.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/guesses_limits.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// An equation of the block and the unknowns of the block it reads that
// still wait for a start value.
struct TBlockRow {
  TEquationRecord* Equation = nullptr;
  std::vector<int32_t> Waiting;
  bool Used = false;
};

// Nothing has been said of the unknown's start: an unknown of the block at
// its letter-default guess, its value still that guess.
bool RealStartsAtDefault(const TVariableRecord* v, int32_t b) {
  return v != nullptr && v->IsString == 0 && v->UnknownPosition > 0 && v->Block == b && v->Value == v->Guess &&
         v->Guess == LetterDefaultFor(v->Name).Guess;
}

// The variables the equation's code reads, each once.
std::vector<int32_t> CodeVariables(const TEquationRecord& e) {
  std::vector<int32_t> read;
  const std::vector<int32_t>& code = e.Code;
  for (size_t k = 0; k + 1 < code.size(); ++k) {
    if (!OperandHasIndex(code[k])) continue;
    if (code[k] == CodeVariable && std::find(read.begin(), read.end(), code[k + 1]) == read.end()) {
      read.push_back(code[k + 1]);
    }
    ++k;
  }
  return read;
}

// Solves equation e for the unknown x alone, every other value held:
// Newton's method on its residual with difference quotients (one step
// where x enters linearly, as in x = expression or 1E20*(x) = ...). False,
// with x put back, where an evaluation fails or the residual does not come
// within 1e-12 of its scale, or x lies outside its limits.
bool SolveRowForUnknown(TEquationRecord* e, int32_t v, TVariableRecord* x) {
  TCoreState& core = CoreState;
  const Extended x0 = x->Value;
  core.CalcErrorCode = 0;
  Extended r = EvaluateEquation(e, 0);
  for (int32_t n = 0; n < 30 && core.CalcErrorCode == 0 && std::isfinite(r); ++n) {
    if (std::fabs(e->RelativeResidual) <= 1e-12L || r == 0) {
      // A value outside the unknown's limits is no start for it.
      Extended inside = x->Value;
      bool clamped = false;
      ClampToLimits(v, inside, clamped);
      if (!clamped) return true;
      break;
    }
    const Extended at = x->Value;
    const Extended h = 1e-7L * (at != 0 ? std::fabs(at) : Extended{1});
    x->Value = at + h;
    const Extended rh = EvaluateEquation(e, 0);
    const Extended slope = (rh - r) / h;
    if (core.CalcErrorCode != 0 || !std::isfinite(slope) || slope == 0) break;
    x->Value = at - r / slope;
    if (!std::isfinite(x->Value)) break;
    r = EvaluateEquation(e, 0);
  }
  x->Value = x0;
  return false;
}

// Errors a point raises by being that point (a property that refuses its
// state, an operation outside its domain), and a run-away from the start,
// as against the iteration's own verdicts on the set (no convergence in
// the iterations allowed, a singular or inconsistent set), an abort, the
// time limit or a want of memory, which another start does not answer.
bool FailureOfThePoint(int32_t code) {
  return code > 0 && code != kMsgCancelled && code != kMsgTimeLimit && code != kMsgOutOfMemory &&
         code != kMsgNoConvergence && code != kMsgSingular && code != kMsgInconsistentBlock;
}

// The attempt block b just ended, to be put back by RestoreBlockAttempt.
void KeepBlockAttempt(int32_t b, TBlockAttempt& first) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  const TCoreState& core = CoreState;
  first.Values = BlockUnknownValues();
  first.ErrorCode = core.CalcErrorCode;
  first.HelpContext = core.MessageHelpContext;
  first.MessageArgs = core.MessageArgs;
  first.LastEquation = u.LastEquation;
  first.WarningEquation = core.WarningEquation;
  first.Warnings = ModelState.WarningList;
  first.WarningsPending = ModelState.WarningsPending;
  first.SolutionAvailable = ModelState.SolutionAvailable;
  first.SolutionStarted = ModelState.SolutionStarted;
  first.Converged = SolverState.Converged;
  first.IterationCount = u.IterationCount;
  first.MaxResidual = u.MaxResidual;
  first.Rows.clear();
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (e->Block != b) continue;
    first.Rows.push_back({e, e->Residual, e->ResidualScale, e->RelativeResidual, e->TermScale, e->GivenTermScale,
                          e->RightSide, e->LeftZeroAtStart});
  }
}

// How far the unknowns of block b the user guessed (their guess not their
// letter's default) lie from their guesses: the largest |x - g|/|g|, |x|
// for a guess of 0. Negative when the block has no guessed unknown.
Extended DistanceFromGuesses(int32_t b) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  Extended distance = -1;
  for (int32_t i = 1; i <= u.VariableCount; ++i) {
    const TVariableRecord* v = u.Variable(i);
    if (v == nullptr || v->IsString != 0 || v->UnknownPosition <= 0 || v->Block != b ||
        v->Guess == LetterDefaultFor(v->Name).Guess) {
      continue;
    }
    const Extended g = std::fabs(v->Guess);
    const Extended d = std::fabs(v->Value - v->Guess) / (g > 0 ? g : Extended{1});
    distance = std::max(distance, std::isfinite(d) ? d : std::numeric_limits<Extended>::infinity());
  }
  return distance;
}

// Whether every row of block b is at a root where its iteration ended: its
// relative residual within the tolerance, or a row with no right side
// within the rounding of its terms there (BackwardError: (7E6 -
// 3000*L)*(...) - 9E12*(...) = 0, whose terms of 1E20 leave a residual of
// hundreds in their last digits).
// The rows' residual fields are left as the iteration left them.
bool BlockAtRoot(int32_t b, Extended tolerance, TResidualOf residual) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  const TKeptCalcError errorBefore;
  bool atRoot = true;
  for (TEquationRecord* e = u.FirstEquation; e != nullptr && atRoot; e = e->Next) {
    if (e->Block != b || e->EquationKind != 0 || std::fabs(e->RelativeResidual) < tolerance) continue;
    const bool againstRightSide = e->RightSide != 0 && e->ResidualScale == e->RightSide;
    const Extended backward =
        againstRightSide ? -1 : BackwardError(e, e->Residual, tolerance, UnknownsSolvedBy(u, *e), residual);
    atRoot = backward >= 0 && backward <= kTermRoundingError;
  }
  errorBefore.PutBack();
  return atRoot;
}

}  // namespace

bool StartDefinedIntermediates(int32_t b) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (u.UnitComplexMode != 0) return false;
  std::vector<int32_t> waiting;
  std::vector<TBlockRow> rows;
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (e->Block != b || e->EquationKind != 0) continue;
    TBlockRow row;
    row.Equation = e;
    for (const int32_t v : CodeVariables(*e)) {
      if (!RealStartsAtDefault(u.Variable(v), b)) continue;
      row.Waiting.push_back(v);
      if (std::find(waiting.begin(), waiting.end(), v) == waiting.end()) waiting.push_back(v);
    }
    rows.push_back(std::move(row));
  }
  if (waiting.empty()) return false;

  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;

  // A row that reads one waiting unknown, all its others given or started
  // before it, fixes that unknown: it is solved for it, and the rows that
  // read it wait for one unknown fewer. A row that defines its unknown
  // (x = expression) is taken before one that would have to be solved
  // backwards for it (h_ds = Enthalpy(R22, P=P_c, s=s_m) for s_m), whatever
  // the order they are written in. The rows left over, and rows that read
  // unknowns in a circle, are the conditions the iteration meets; one row
  // at least is left to it, so that a block is never solved here whole.
  bool started = false;
  size_t used = 0;
  bool progress = true;
  while (progress) {
    progress = false;
    for (int32_t form = 0; form < 2 && !progress; ++form) {
      for (TBlockRow& row : rows) {
        if (row.Used || used + 1 >= rows.size()) continue;
        std::vector<int32_t> left;
        for (const int32_t v : row.Waiting) {
          if (std::find(waiting.begin(), waiting.end(), v) != waiting.end()) left.push_back(v);
        }
        row.Waiting = left;
        if (left.size() != 1) continue;
        const std::vector<int32_t>& code = row.Equation->Code;
        const bool defines = code.size() >= 2 && code[0] == CodeVariable && code[1] == left[0];
        if (form == 0 && !defines) continue;
        // Tried once: a row that cannot give its unknown a value leaves it
        // to another row.
        row.Used = true;
        progress = true;
        if (!SolveRowForUnknown(row.Equation, left[0], u.Variable(left[0]))) continue;
        ++used;
        started = true;
        waiting.erase(std::find(waiting.begin(), waiting.end(), left[0]));
      }
    }
  }
  errorBefore.PutBack();
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  return started;
}

bool RestartFromDefinedIntermediates(int32_t b, const std::vector<Extended>& start, bool converged,
                                     Extended toleranceReached, TResidualOf residual, TBlockAttempt& first) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  if (u.UnitComplexMode != 0 || core.AbortRequested) return false;
  const bool failed = FailureOfThePoint(core.CalcErrorCode);
  const bool stalled = converged && core.CalcErrorCode <= 0 && !(std::fabs(u.MaxResidual) < toleranceReached) &&
                       !BlockAtRoot(b, toleranceReached, residual);
  if (!failed && !stalled) return false;
  KeepBlockAttempt(b, first);
  SetBlockUnknownValues(start);
  if (!StartDefinedIntermediates(b)) {
    RestoreBlockAttempt(first);
    return false;
  }
  core.CalcErrorCode = 0;
  core.MessageHelpContext = 0;
  return true;
}

bool RestartNearGuessesFromDefinedIntermediates(int32_t b, const std::vector<Extended>& start, bool converged,
                                                Extended toleranceReached, TResidualOf residual,
                                                TBlockAttempt& first) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  if (u.UnitComplexMode != 0 || core.AbortRequested || !converged || core.CalcErrorCode > 0) return false;
  // A root at the guesses themselves has none nearer.
  const Extended reached = DistanceFromGuesses(b);
  if (!(reached > 0) || !BlockAtRoot(b, toleranceReached, residual)) return false;
  KeepBlockAttempt(b, first);
  first.GuessDistance = reached;
  SetBlockUnknownValues(start);
  if (!StartDefinedIntermediates(b)) {
    RestoreBlockAttempt(first);
    return false;
  }
  return true;
}

bool NearerRootToGuesses(int32_t b, Extended toleranceReached, TResidualOf residual, const TBlockAttempt& first) {
  // The same root met again differs from the first in its last digits
  // only, and leaves the first attempt standing.
  constexpr Extended kOtherRoot = 1e-6L;
  const Extended now = DistanceFromGuesses(b);
  return now >= 0 && now < first.GuessDistance - kOtherRoot * (1 + first.GuessDistance) &&
         BlockAtRoot(b, toleranceReached, residual);
}

void RestoreBlockAttempt(const TBlockAttempt& first) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  SetBlockUnknownValues(first.Values);
  core.CalcErrorCode = first.ErrorCode;
  core.MessageHelpContext = first.HelpContext;
  core.MessageArgs = first.MessageArgs;
  u.LastEquation = first.LastEquation;
  core.WarningEquation = first.WarningEquation;
  ModelState.WarningList = first.Warnings;
  ModelState.WarningsPending = first.WarningsPending;
  ModelState.SolutionAvailable = first.SolutionAvailable;
  ModelState.SolutionStarted = first.SolutionStarted;
  SolverState.Converged = first.Converged;
  u.IterationCount = first.IterationCount;
  u.MaxResidual = first.MaxResidual;
  for (const TBlockAttempt::TRow& row : first.Rows) {
    TEquationRecord* e = row.Equation;
    e->Residual = row.Residual;
    e->ResidualScale = row.ResidualScale;
    e->RelativeResidual = row.RelativeResidual;
    e->TermScale = row.TermScale;
    e->GivenTermScale = row.GivenTermScale;
    e->RightSide = row.RightSide;
    e->LeftZeroAtStart = row.LeftZeroAtStart;
  }
}

void DropFirstAttemptWarnings(size_t warningMark, size_t firstEnd) {
  std::vector<std::string>& lines = ModelState.WarningList;
  const size_t from = std::min(warningMark, lines.size());
  const size_t to = std::min(std::max(firstEnd, from), lines.size());
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
  if (lines.empty()) ModelState.WarningsPending = false;
}

}  // namespace voq
