#include "solver/one_unknown.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/numeric_library.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "solver/block_condition.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/guesses_limits.h"
#include "solver/newton_solver.h"
#include "solver/property_opcodes.h"
#include "solver/solved_alone_units.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

constexpr int32_t kHelpSingular = 362;
constexpr int32_t kHelpNoConvergence = 389;

// Randomised retries of an equation that failed with 51 or 23.
constexpr int kRandomRetries = 8;
// Halvings of a step that made the residual worse: h runs 1..20.
constexpr int kHalvingLimit = 20;
// A step below this fraction of the unknown (or of 1) has all but stopped:
// a zero-sided equation's residual is then judged against its terms'
// rounding.
constexpr Extended kTermScaleStep = 1E-6L;
// Thousandfold growths of a probe lost in rounding: up to 1E42 of the first.
constexpr int kProbeGrowths = 14;


bool UncertaintyPropagationRunning() { return ModelState.UncertaintyMode || ModelState.UncertaintyTableMode; }

bool IsIntegrationSlotVariable(const TProgramUnitRecord& unit, int32_t w) {
  const int32_t slots = std::min<int32_t>(unit.IntegralCount, kIntegralSlotCount);
  for (int32_t s = 1; s <= slots; ++s) {
    if (unit.IntegralSlots[s].IntegrationVariable == w) return true;
  }
  return false;
}

// What the scan of an equation's code found.
struct TUnknownScan {
  bool eligible = true;    // no integration variable, no TABLERUN#
  bool hasVariable = false;
  int32_t counted = 0;     // distinct unknowns in a row (see below)
  int32_t variable = 0;    // the last unknown counted
};

// Counts the unknowns of e. A variable is counted again only when it is not
// the one counted just before, so x*x = 4 has one unknown; in uncertainty
// propagation every variable counts, since the measured ones are fixed only
// for the perturbed solves.
TUnknownScan ScanForUnknown(const TProgramUnitRecord& unit, const TEquationRecord& e) {
  TUnknownScan scan;
  const int32_t n = static_cast<int32_t>(e.Code.size());
  int32_t lastCounted = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t word = e.Code[k];
    if ((word == CodeVariable || word == CodeComplexVariable) && k + 1 < n) {
      const int32_t w = e.Code[++k];
      scan.hasVariable = true;
      const TVariableRecord* var = unit.Variable(w);
      if (var == nullptr) continue;
      if (var->UnknownPosition == kIntegrationVariable || IsIntegrationSlotVariable(unit, w)) {
        scan.eligible = false;
        return scan;
      }
      if (w != lastCounted && (var->UnknownPosition > 0 || UncertaintyPropagationRunning())) {
        ++scan.counted;
        lastCounted = w;
        scan.variable = w;
      }
    } else if (word == CodeTableRun) {
      scan.eligible = false;
      return scan;
    }
  }
  return scan;
}

// In uncertainty propagation: the single main-program unknown among the
// variable occurrences of e, or 0 when there is not exactly one occurrence.
int32_t SingleUnknownOccurrence(const TProgramUnitRecord& unit, const TEquationRecord& e) {
  const int32_t n = static_cast<int32_t>(e.Code.size());
  int32_t occurrences = 0;
  int32_t found = 0;
  for (int32_t k = 0; k + 1 < n; ++k) {
    const int32_t word = e.Code[k];
    if (word != CodeVariable && word != CodeComplexVariable) continue;
    const int32_t w = e.Code[++k];
    const TVariableRecord* var = unit.Variable(w);
    if (var != nullptr && var->UnknownPosition > 0) {
      ++occurrences;
      found = w;
    }
  }
  return occurrences == 1 ? found : 0;
}

// The variables of e that are still unknown (a variable named twice is
// listed twice).
void UnknownsOf(const TProgramUnitRecord& unit, const TEquationRecord& e, std::vector<int32_t>& out) {
  out.clear();
  const int32_t n = static_cast<int32_t>(e.Code.size());
  for (int32_t k = 0; k + 1 < n; ++k) {
    const int32_t word = e.Code[static_cast<size_t>(k)];
    if (word != CodeVariable && word != CodeComplexVariable) continue;
    const int32_t w = e.Code[static_cast<size_t>(++k)];
    const TVariableRecord* var = unit.Variable(w);
    if (var != nullptr && var->UnknownPosition > 0) out.push_back(w);
  }
}

// The equations of a one-unknown pass that a solve may have made solvable.
// Built at the first solve: a pass that solves nothing costs nothing more.
class PassWorklist {
 public:
  explicit PassWorklist(const TProgramUnitRecord& unit) : unit_(unit) {}

  // The equations the pass looks at: not solved yet, not kept from solving
  // alone, not a subprogram's call.
  static bool Visited(const TEquationRecord& e) {
    return e.SolvedAlone == 0 && e.Block != kNeverSolveAloneBlock && e.CalledUnit == 0;
  }

  // Variable w was solved by the equation at index i in pass: the equations
  // that name it are queued, for this pass when they lie after i (the first
  // pass reaches them anyway), else for the next.
  void Solved(int32_t w, int32_t i, int32_t pass) {
    if (!built_) Build();
    if (w < 1 || static_cast<size_t>(w) + 1 >= usesStart_.size()) return;
    for (int32_t u = usesStart_[static_cast<size_t>(w)]; u < usesStart_[static_cast<size_t>(w) + 1]; ++u) {
      const int32_t j = uses_[static_cast<size_t>(u)];
      int32_t& queued = queuedFor_[static_cast<size_t>(j)];
      if (j == i || queued > pass) continue;
      if (j > i) {
        if (pass == 1 || queued == pass) continue;
        queued = pass;
        now_.push(j);
      } else {
        queued = pass + 1;
        next_.push_back(j);
      }
    }
  }

  void StartPass(int32_t) {
    for (int32_t j : next_) now_.push(j);
    next_.clear();
  }

  // The next equation of the current pass, smallest index first.
  bool Next(int32_t& i) {
    if (now_.empty()) return false;
    i = now_.top();
    now_.pop();
    return true;
  }
  TEquationRecord* Equation(int32_t i) const { return equations_[static_cast<size_t>(i)]; }

 private:
  // Per variable index, the equations (by list index) whose code names it,
  // read as ScanForUnknown reads the code.
  void Build() {
    built_ = true;
    for (TEquationRecord* e = unit_.FirstEquation; e != nullptr; e = e->Next) equations_.push_back(e);
    const size_t variables = static_cast<size_t>(std::max<int32_t>(unit_.VariableCount, 0)) + 1;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < equations_.size(); ++i) {
      const TEquationRecord& e = *equations_[i];
      if (!Visited(e)) continue;
      const int32_t n = static_cast<int32_t>(e.Code.size());
      for (int32_t k = 0; k + 1 < n; ++k) {
        const int32_t word = e.Code[static_cast<size_t>(k)];
        if (word != CodeVariable && word != CodeComplexVariable) continue;
        const int32_t w = e.Code[static_cast<size_t>(++k)];
        if (w >= 1 && static_cast<size_t>(w) < variables) pairs.push_back({w, static_cast<int32_t>(i)});
      }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    usesStart_.assign(variables + 1, 0);
    uses_.reserve(pairs.size());
    for (const auto& [w, i] : pairs) {
      ++usesStart_[static_cast<size_t>(w) + 1];
      uses_.push_back(i);
    }
    for (size_t w = 1; w <= variables; ++w) usesStart_[w] += usesStart_[w - 1];
    queuedFor_.assign(equations_.size(), 0);
  }

  const TProgramUnitRecord& unit_;
  bool built_ = false;
  std::vector<TEquationRecord*> equations_;
  std::vector<int32_t> usesStart_, uses_;
  // The pass each equation is queued for (0: none).
  std::vector<int32_t> queuedFor_;
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>> now_;
  std::vector<int32_t> next_;
};

// Whether e reads "v = right side" with v alone on the left and nowhere
// else, and a right side that gives the same value at every evaluation of
// the search: constants, other variables, arithmetic and at most one state
// call of a property function (whose repeat the caller checks after the
// first evaluation). The stack is followed word by word, so an operator or
// call that would take v as an operand ("v^2 = a") is refused. Everything
// else (user routines, built-in functions, tables, complex values) is left
// to the evaluator.
bool ExplicitForUnknown(const TProgramUnitRecord& unit, const TEquationRecord& e, int32_t v) {
  if (unit.UnitComplexMode != 0 || e.EquationKind != 0 || e.CallLists != nullptr ||
      e.BuiltinCallLists != nullptr || e.IntegralTerms != nullptr) {
    return false;
  }
  const int32_t n = static_cast<int32_t>(e.Code.size());
  if (n < 4 || e.Code[0] != CodeVariable || e.Code[1] != v || e.Code[static_cast<size_t>(n) - 1] != OpEqual)
    return false;
  const TSubstanceBase* object = e.SubstanceChain;
  if (object != nullptr && (object->Next != nullptr || object->ArgCount < 0)) return false;
  int32_t stateCalls = 0;
  int32_t height = 1;  // v
  for (int32_t k = 2; k < n - 1; ++k) {
    const int32_t word = e.Code[static_cast<size_t>(k)];
    if (word == CodeVariable) {
      if (k + 1 >= n - 1 || e.Code[static_cast<size_t>(++k)] == v) return false;
      ++height;
    } else if (word == CodeConstant || word == CodeStringConstant) {
      ++height;
    } else if (word > 0 && word < OpAdd) {
      continue;
    } else if (word == OpNegate) {
      if (height < 2) return false;
    } else if (word >= OpAdd && word <= OpPower && word != OpEqual) {
      if (height < 3) return false;
      --height;
    } else if (IsRepeatableStateOpcode(word) && object != nullptr) {
      // The substance operand and the arguments give way to the result.
      if (++stateCalls > 1 || height < object->ArgCount + 2) return false;
      height -= object->ArgCount;
    } else {
      return false;
    }
  }
  return height == 2 && (stateCalls == 1) == (object != nullptr);
}

// The residual of an explicit equation at the unknown's value x, given its
// right side: what the evaluator computes for "x = rightSide" (the scaled
// residual and the exceptions it reports included), without running the
// right side's code again.
Extended ExplicitResidual(TEquationRecord& e, Extended x, Extended rightSide) {
  constexpr int kWatched = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  if (std::fetestexcept(kWatched) != 0) std::feclearexcept(kWatched);
  e.ResidualScale = EquationScale(e, x, rightSide);
  e.RightSide = rightSide;
  const Extended r = x - rightSide;
  e.RelativeResidual = RelativeToScale(r, e.ResidualScale);
  const int raised = std::fetestexcept(kWatched);
  if (raised != 0) std::feclearexcept(kWatched);
  const int32_t error = ResidualExceptionError(raised, r);
  if (error == 0) return r;
  CoreState.CalcErrorCode = error;
  return 1;
}

void ReportNoConvergence(const TVariableRecord& var) {
  SetMessageArg(1, var.Name);
  CoreState.MessageHelpContext = kHelpNoConvergence;
  CoreState.CalcErrorCode = kMsgEquationNoConvergence;
}

}  // namespace

void SetSharingRoutineTest(SharingRoutineTest test) { SolverState.Seams.SharingRoutine = test; }

bool CallsSharingRoutine(const TEquationRecord* e) {
  if (e == nullptr || SolverState.Seams.SharingRoutine == nullptr) return false;
  // A statement holds at most a few hundred calls; the bound guards a cycle.
  int32_t guard = 0;
  for (const TArgumentListRecord* list = e->CallLists; list != nullptr && guard < 100000;
       list = list->Next, ++guard) {
    if (list->Kind > 0 && SolverState.Seams.SharingRoutine(list->Kind)) return true;
  }
  return false;
}

void MarkSolvedAlone(TEquationRecord* e, int32_t v, Extended residual) {
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (e == nullptr || unit == nullptr) return;
  e->Residual = residual;
  unit->EquationCount -= 1;
  RemoveFromVarOrder(v);
  e->SolvedAlone = 1;
  e->SolvedVariable = v;
  InferUnitsFromEquation(v, *e);
}

namespace {

// The unknown equation e is solved for, and its variable; null (with the
// error, if any, set) when e is not solved alone.
TVariableRecord* UnknownToSolveFor(TProgramUnitRecord& unit, const TEquationRecord& e, bool randomise, int32_t& v) {
  const TUnknownScan scan = ScanForUnknown(unit, e);
  if (!scan.eligible) return nullptr;
  v = scan.variable;
  if (!scan.hasVariable) {
    CoreState.CalcErrorCode = kMsgNoVariable;
    return nullptr;
  }
  if (scan.counted > 1) {
    // Uncertainty propagation counts every variable; an equation with one
    // real unknown then marks it as a variable the user may move to the
    // measured list, unless it is measured already.
    if (!ModelState.UncertaintyMode || ModelState.UncertaintyTableMode || &unit != ModelState.MainProgramUnit)
      return nullptr;
    v = SingleUnknownOccurrence(unit, e);
    if (v == 0) return nullptr;
    TVariableRecord* candidate = unit.Variable(v);
    if (candidate->MeasuredMark <= 0) {
      candidate->MeasuredMark = -1;
      return nullptr;
    }
  } else if (scan.counted == 0) {
    CoreState.CalcErrorCode = kMsgResetsKnownVariable;
    return nullptr;
  }

  TVariableRecord* const var = unit.Variable(v);
  if (var == nullptr) return nullptr;
  if (var->UnknownPosition < 0) {
    SetMessageArg(1, var->Name);
    CoreState.CalcErrorCode = kMsgPreviouslySet;
    return nullptr;
  }
  // A guess tied to another variable only means something once that variable
  // is solved with it; the block solver keeps them together.
  if (var->GuessVariable > 0 && !randomise && var->IsString == 0) return nullptr;
  return var;
}

// Whether a line solved alone at x1 is dependent on the lines it reads
// from: the first probe's slope over a step of the unknown's own size,
// against the equation's scale (or, without a right side, the pull of the
// values it is given), and a line that barely moves measured once those
// lines are solved to full precision; terms is the size of e's terms where
// firstSlope was measured (TopTermSize). The cursor is put back on e after
// a flat line's measure.
bool FlatLineDependent(TEquationRecord*& cursor, TEquationRecord* e, int32_t v, TVariableRecord& var, Extended x1,
                       Extended firstSlope, Extended terms) {
  const Extended size = std::max(std::fabs(x1), std::fabs(var.Guess));
  const TFeedingEvaluation evaluation{EvalResidualChecked, EvaluateBlockResiduals, ComputeJacobian};
  var.Value = x1;
  const Extended slope = firstSlope * (size > 0 ? size : 1);
  const Extended step = size > 0 ? size : 1;
  // A line that holds wherever its unknown goes (sin(x)^2 + cos(x)^2 - 1 =
  // 0, x*(1/x) = 1: its residual only the rounding of its terms) fixes it
  // no more than a line dependent on the ones before it does. Only a line
  // whose slope is flat beside its own terms here can be one: the range is
  // probed for no other (a property's far states are dear to reach).
  const bool identity = slope <= kFlatLineSlope * terms && IdentityRow({e}, {v}, EvalResidualChecked) != nullptr;
  cursor = e;
  if (!identity && !(FlatBesideRightSide(*e, slope) || FaintBesideFedValues(e, v, slope, evaluation, step)))
    return false;
  const bool dependent = identity || LineDependentOnFedLines(e, v, var.Guess, 0, evaluation);
  cursor = e;
  if (!dependent) return false;
  CoreState.MessageHelpContext = kHelpSingular;
  CoreState.CalcErrorCode = kMsgSingular;
  return true;
}

}  // namespace

void SolveForOneUnknown(TEquationRecord*& cursor, bool& solved, int32_t& counter, bool randomise,
                        const TSolveOptions& options) {
  solved = false;
  TEquationRecord* const e = cursor;
  TProgramUnitRecord* const unit = ModelState.CurrentProgramUnit;
  if (e == nullptr || unit == nullptr) return;
  if (e->IntegralTerms != nullptr) return;
  unit->LastEquation = e;
  if (CallsSharingRoutine(e) || e->TrySolveAlone == 0) return;

  int32_t v = 0;
  TVariableRecord* const var = UnknownToSolveFor(*unit, *e, randomise, v);
  if (var == nullptr) return;

  CheckGuessLimits(v);
  Extended x0 = var->Guess;
  if (randomise) x0 = (static_cast<Extended>(Platform().RandomUniform()) - 0.5L) * 10 * var->Guess;
  bool clamped = false;
  ClampToLimits(v, x0, clamped);
  var->Value = x0;
  if (CoreState.CalcErrorCode > 0) return;

  counter -= 1;
  e->Block = counter;
  const size_t warningMark = WarningLineCount();

  // Every residual is taken at the variable's current value; a nested
  // evaluation (a user routine) may move the cursor, so it is put back.
  // An explicit equation's right side is evaluated once: its later
  // residuals are computed from that value as the evaluator would, and the
  // search takes the same steps to the same answer.
  bool explicitRightSide = false;
  Extended rightSide = 0;
  // Without a right side the residual is measured against the unknown's
  // term, |x dF/dx| at the slope last measured (EquationScale).
  Extended lastSlope = 0;
  // The size of the terms of the probes the first slope is measured from
  // (TopTermSize), the largest: an identity's slope there is only their
  // rounding. Carrying terms costs the evaluator its fast loop, so the
  // guess (taken before an explicit line is known to need none) and the
  // search's own steps carry none.
  Extended terms = -1;
  bool measuringFirstSlope = false;
  e->TermScale = 0;
  e->GivenTermScale = -1;
  auto residual = [&]() {
    e->TermScale = std::isfinite(lastSlope) ? std::fabs(var->Value) * lastSlope : 0;
    if (e->GivenTermScale > 0) e->TermScale += e->GivenTermScale;
    if (explicitRightSide) return ExplicitResidual(*e, var->Value, rightSide);
    Extended r = 0;
    if (measuringFirstSlope)
      terms = std::max(terms, TopTermSize(e, EvalResidualChecked, r));
    else
      r = EvalResidualChecked(e);
    cursor = e;
    return r;
  };

  Extended r0 = residual();
  if (CoreState.CalcErrorCode > 0) {
    e->Residual = BlankValue;
    e->RelativeResidual = BlankValue;
    return;
  }
  // Taken only when the evaluation left no warning (the search keeps those
  // of its last evaluation) and a property call in it would be answered by
  // its repeat at every later evaluation.
  explicitRightSide =
      CoreState.CalcErrorCode == 0 && ExplicitForUnknown(*unit, *e, v) && WarningLineCount() == warningMark &&
      (e->SubstanceChain == nullptr || RepeatableStateCallObject() == e->SubstanceChain) && std::isfinite(e->RightSide);
  rightSide = e->RightSide;
  measuringFirstSlope = true;

  // First probe: a relative step of 1e-3, or an absolute 1e-12 at a guess
  // of about zero; the other side when a limit holds the probe at the guess.
  Extended x1 = std::fabs(x0) > 1e-16L ? x0 * 1.001L : 1e-12L;
  ClampToLimits(v, x1, clamped);
  if (clamped && x1 == x0) {
    x1 = x0 != 0 ? x0 * 0.999L : -1e-12L;
    ClampToLimits(v, x1, clamped);
  }
  var->Value = x1;
  Extended r1 = residual();
  // With both points equal (limits squeezed onto the guess) there is no
  // slope to measure: treated as a flat residual.
  Extended slope = x1 != x0 ? std::fabs(r1 - r0) / std::fabs(x1 - x0) : 0;

  if (slope == 0) {
    x1 = -r1 / 2;
    ClampToLimits(v, x1, clamped);
    if (!clamped) {
      var->Value = x1;
      r1 = residual();
      slope = x1 != x0 ? std::fabs((r1 - r0) / (x1 - x0)) : 0;
      // A probe the equation refuses (x*(1/x) = 1 at 0) measures no slope:
      // the stand-in residual of a failed evaluation is none.
      if (CoreState.CalcErrorCode > 0 || !std::isfinite(r1)) {
        CoreState.CalcErrorCode = 0;
        CoreState.MessageHelpContext = 0;
        slope = 0;
      }
    }
    // The probe may have been lost in the rounding of the equation's
    // terms (w/6.02E23 = 2 does not move when w = 1 moves by 1E-3): it grows
    // a thousandfold at a time, as far as terms of 1E30 beside an unknown
    // of 1E-30 need, before the residual is called flat. A probe outside
    // the equation's domain ends the growth.
    Extended probe = (std::fabs(x0) > 1e-16L ? std::fabs(x0) : 1e-12L) * 1e-3L;
    for (int k = 0; slope == 0 && k < kProbeGrowths && !CoreState.AbortRequested; ++k) {
      probe *= 1000;
      x1 = x0 + probe;
      ClampToLimits(v, x1, clamped);
      if (clamped && x1 == x0) {
        x1 = x0 - probe;
        ClampToLimits(v, x1, clamped);
      }
      if (x1 == x0 || !std::isfinite(x1)) break;
      var->Value = x1;
      r1 = residual();
      if (CoreState.CalcErrorCode > 0 || !std::isfinite(r1)) {
        CoreState.CalcErrorCode = 0;
        CoreState.MessageHelpContext = 0;
        break;
      }
      slope = std::fabs((r1 - r0) / (x1 - x0));
    }
    if (slope == 0 || !std::isfinite(slope)) {
      CoreState.MessageHelpContext = kHelpSingular;
      CoreState.CalcErrorCode = kMsgSingular;
      return;
    }
  }
  const Extended firstSlope = slope;
  measuringFirstSlope = false;
  lastSlope = slope;
  // The probes only measure the slope; their failures are forgotten.
  if (CoreState.CalcErrorCode > 0) CoreState.CalcErrorCode = 0;

  // Whether the step from b to a is one the change test counts (a step that
  // moves nothing is none, whatever the tolerance).
  auto stillAStep = [&](Extended a, Extended b) {
    const Extended change = ScaledChange(a, b, var->Guess);
    return change > 0 && change >= options.ChangeTolerance;
  };
  bool bisecting = false;
  Extended fNeg = 0, xNeg = 0, fPos = 0, xPos = 0;
  bool converged = false;
  int32_t i = 0;
  do {
    ++i;
    // Warnings of trial points that are not the answer are not kept.
    ClearWarningsAfter(warningMark);
    if (CoreState.CalcErrorCode > 0) {
      e->Residual = BlankValue;
      e->RelativeResidual = BlankValue;
      return;
    }
    // (x1, r1) becomes the previous point (x0, r0); x1 is the next trial.
    SecantStep(i, x1, r1, bisecting, fNeg, xNeg, fPos, xPos, r0, x0);
    ClampToLimits(v, x1, clamped);
    var->Value = x1;
    r1 = residual();
    // A trial point that is refused (a state outside a property's range, an
    // argument outside a function's domain) is no sign that the equation
    // has no root, only that the step went too far: it is halved back
    // toward x0, whose residual was evaluated, before the refusal is
    // reported. However far the step overshot (from t = 900 the secant step
    // of exp(-t/20) = 1E-9 is -7E11, and exp of 3.5E10 is refused), the
    // halving goes on until the point is answered or the step is one the
    // change test below would call no step at all.
    while (CoreState.CalcErrorCode > 0 && stillAStep(x0 + (x1 - x0) / 2, x0) && ClearTrialPointRefusal()) {
      x1 = x0 + (x1 - x0) / 2;
      var->Value = x1;
      r1 = residual();
    }
    if (CoreState.CalcErrorCode > 0) return;
    if (x0 > BlankValue || x1 > BlankValue) {
      ReportNoConvergence(*var);
      return;
    }
    // A step that made the residual worse, or whose point is refused, is
    // halved back toward x0.
    int h = 1;
    bool refused = false;
    while ((refused || std::fabs(r1) > std::fabs(r0)) && h < kHalvingLimit && !CoreState.AbortRequested) {
      x1 = x0 + (x1 - x0) / 2;
      var->Value = x1;
      r1 = residual();
      ++h;
      refused = CoreState.CalcErrorCode > 0 && h < kHalvingLimit && ClearTrialPointRefusal();
      if (CoreState.CalcErrorCode > 0) return;
      PollUserAbort();
    }
    if (x1 != x0 && std::isfinite(r1) && r1 != r0) {
      lastSlope = std::fabs((r1 - r0) / (x1 - x0));
      // Without a right side (the scale is not the right side), the
      // residual just taken is measured against the slope through it.
      if (e->ResidualScale != e->RightSide || e->RightSide == 0) {
        e->TermScale = std::fabs(x1) * lastSlope;
        // The unknown's term alone says nothing of a line whose other terms
        // are its given values ((1 + z^2)*(x^2 - 2) + ... = 0 in z): those
        // are measured once, when the unknown's is small.
        if (e->TermScale < 1 && e->GivenTermScale < 0)
          e->GivenTermScale = GivenValuesTermScale(e, {v}, EvalResidualChecked);
        if (e->GivenTermScale > 0) e->TermScale += e->GivenTermScale;
        e->ResidualScale = EquationScale(*e, 0, 0);
        e->RelativeResidual = RelativeToScale(r1, e->ResidualScale);
      }
    }
    // A root within the tolerance, or a step that no longer moves after
    // repeated halving: the search has gone as far as it can. A stall (a
    // flat region or a minimum of |residual| that is no root) keeps its
    // value and is reported by the residual check after the solve
    // (message 54), never as a clean solution.
    const Extended change = ScaledChange(x1, x0, var->Guess);
    // A residual within the tolerance is a root only where the step to the
    // root from it, by the slope last measured, is within the tolerance of
    // the unknown's size (its guess's, or 1, about 0) as well: 1E-9 beside
    // exp(-t/20) is within a millionth of its terms at t = 297, 118 short
    // of its root. A slope at the rounding of the equation's scale fixes
    // nothing: such a line is the flat line judged below.
    const Extended typical = var->Guess != 0 ? std::min<Extended>(1, std::fabs(var->Guess)) : 1;
    const Extended pull = std::max(std::fabs(x1), typical) * lastSlope;
    const bool stepWithin = std::fabs(r1) <= options.RelativeResidualTolerance * pull ||
                            pull < kSingularReciprocalCondition * std::fabs(e->ResidualScale);
    bool within = std::fabs(e->RelativeResidual) < options.RelativeResidualTolerance && stepWithin;
    // An equation with no right side has no size but its terms' at the
    // point (BackwardError): its relative residual was measured against the
    // slope last measured, or 1, and holds only where the residual is within
    // the tolerance of those terms too. Once the steps have all but
    // stopped, a residual at their rounding is a root.
    const bool zeroSided = !explicitRightSide && (e->RightSide == 0 || e->ResidualScale != e->RightSide);
    if (i > 1 && zeroSided &&
        (within || std::fabs(x1 - x0) <= kTermScaleStep * std::max<Extended>(1, std::fabs(x1)))) {
      const Extended backward = BackwardError(e, r1, options.RelativeResidualTolerance, {v}, EvalResidualChecked);
      cursor = e;
      if (within) {
        within = !(backward > options.RelativeResidualTolerance);
      } else if (backward >= 0 && backward <= kTermRoundingError) {
        within = true;
        e->RelativeResidual = backward;
      }
    }
    converged = i > 1 && ((change < options.ChangeTolerance && h > 3) || within);
    // A search that never converges runs to the iteration limit: Esc (and
    // the console's time limit, which answers the same poll) must end it.
    // Polled, as each evaluation is: one clock read per secant step cost
    // more than the step itself for an equation with one property call.
    PollUserAbort();
  } while (!converged && i <= options.MaxIterations && CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested);

  if (converged && !explicitRightSide && !UncertaintyPropagationRunning() &&
      FlatLineDependent(cursor, e, v, *var, x1, firstSlope, terms))
    return;
  if (converged) {
    var->Value = x1;
    var->UnknownPosition = kDeterminedVariable;
    solved = true;
    MarkSolvedAlone(e, v, r1);
    return;
  }
  // A line that is only the rounding the lines before it left, times
  // multipliers, has no root to converge to once that rounding is above
  // the tolerance (the same line times 1E20): it is the dependent line it
  // is at any size, not a search that failed.
  if (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested && !explicitRightSide &&
      !UncertaintyPropagationRunning() && std::isfinite(x1) &&
      FlatLineDependent(cursor, e, v, *var, x1, firstSlope, terms))
    return;
  if (CoreState.CalcErrorCode <= 0) {
    ReportNoConvergence(*var);
    ModelState.SolutionStarted = true;
    counter += 1;
  }
}

bool SolveOneUnknownEquations(bool full, const TSolveOptions& options) {
  bool blocked = false;
  if (full) {
    CheckAllGuessLimits();
    BlockAllUnits();
    blocked = CoreState.CalcErrorCode <= 0;
  }
  TProgramUnitRecord* const unit = ModelState.CurrentProgramUnit;
  if (unit == nullptr) return false;
  unit->MaxResidual = 0;
  // Errors of the preparation do not stop the pass; blocking has shown its own.
  if (CoreState.CalcErrorCode > 0) CoreState.CalcErrorCode = 0;

  // New solutions continue the numbering of the ones kept from before.
  int32_t counter = 0;
  for (TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
    if (e->SolvedAlone != 0 && e->Block != kNeverSolveAloneBlock) counter = std::min(counter, e->Block);
  }

  // The pass goes through the equations in list order, again and again
  // until one pass solves nothing. An equation that could not be solved
  // alone can only become solvable once one of its variables is solved, so
  // after the first pass an equation is visited again only when a variable
  // of it was solved since its last visit: in the same pass when it lies
  // after the equation just solved, else in the next. The visits left out
  // would have found nothing to do: the equations are visited in the order
  // of full passes and get the same block numbers, and a long text in no
  // particular order costs passes over the few equations a solve touched
  // rather than over all of them.
  PassWorklist work(*unit);
  // Solved unknowns leave UnknownList in one sweep at the end.
  const bool batch = BeginVarOrderRemovals(*unit);
  std::vector<int32_t> unknowns;
  bool progress = false;
  bool solvedAny = false;
  int32_t pass = 1;
  int32_t index = 0;  // of the equation visited, in list order
  TEquationRecord* walk = unit->FirstEquation;
  do {
    progress = false;
    while (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested) {
      // The first pass walks the whole list, the later ones their queue.
      TEquationRecord* e = nullptr;
      if (pass == 1) {
        if (walk == nullptr) break;
        e = walk;
        walk = walk->Next;
      } else {
        if (!work.Next(index)) break;
        e = work.Equation(index);
      }
      if (PassWorklist::Visited(*e)) {
        ModelState.CurrentEquation = e;
        e->Residual = BlankValue;
        UnknownsOf(*unit, *e, unknowns);
        bool solved = false;
        SolveForOneUnknown(ModelState.CurrentEquation, solved, counter, false, options);
        if (CoreState.CalcErrorCode == kMsgDiverged || CoreState.CalcErrorCode == kMsgEquationNoConvergence) {
          for (int t = 0; t < kRandomRetries && !solved && !CoreState.AbortRequested; ++t) {
            CoreState.CalcErrorCode = 0;
            SolveForOneUnknown(ModelState.CurrentEquation, solved, counter, true, options);
            CheckUserAbort();
          }
        }
        if (solved) {
          progress = true;
          solvedAny = true;
          if (std::fabs(e->RelativeResidual) > std::fabs(unit->MaxResidual)) unit->MaxResidual = e->RelativeResidual;
          for (int32_t w : unknowns) {
            const TVariableRecord* var = unit->Variable(w);
            if (var != nullptr && var->UnknownPosition <= 0) work.Solved(w, index, pass);
          }
        }
        if (ModelState.CurrentEquation != nullptr && CoreState.CalcErrorCode <= 0)
          ModelState.CurrentEquation = ModelState.CurrentEquation->Next;
      }
      if (pass == 1) ++index;
    }
    if (CoreState.CalcErrorCode > 0 || CoreState.AbortRequested) break;
    work.StartPass(++pass);
  } while (progress);
  if (batch) EndVarOrderRemovals(*unit);
  if (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested && pass > 2) {
    // A full last pass would have visited every equation still unsolved and
    // left the last of them as the unit's last equation.
    TEquationRecord* last = nullptr;
    for (TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
      if (PassWorklist::Visited(*e) && e->IntegralTerms == nullptr) last = e;
    }
    if (last != nullptr) unit->LastEquation = last;
  }
  if (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested) ModelState.CurrentEquation = nullptr;

  if (CoreState.AbortRequested) {
    CoreState.CalcErrorCode = kMsgCancelled;
    unit->LastEquation = nullptr;
  }
  return blocked && !solvedAny && CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested;
}

bool SolveOneUnknownEquations(bool full) {
  return SolveOneUnknownEquations(full, RunningSolveOptions());
}

void SolveEquationOnRead(int32_t& solveOrderCounter, bool testCtrl) {
  if (CoreState.CalcErrorCode > 0 || ModelState.CompilingFunctionIndex != 0 || ModelState.ModuleNesting > 0) return;
  const TEquationRecord* e = ModelState.CurrentEquation;
  if (e == nullptr || e->SolvedAlone != 0 || e->TrySolveAlone == 0) return;
  // Holding Ctrl while compiling leaves every equation to the solve.
  if (testCtrl && CtrlKeyDown()) return;
  bool solved = false;
  // The read solves before any command has built its options: the stop
  // criteria in force as they stand.
  SolveForOneUnknown(ModelState.CurrentEquation, solved, solveOrderCounter, false,
                     RunningSolveOptions());
  // The equation is left to the solve, whatever stopped it here, unless the
  // user (or a time limit) stopped the calculation itself.
  CoreState.CalcErrorCode = CoreState.AbortRequested ? kMsgCancelled : 0;
}

}  // namespace voq
