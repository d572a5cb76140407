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

// The real unknowns of block b the user has guessed: a part whose partner
// is no unknown of the block (C_r beside C_i = 0), its guess not its
// letter's default. Their column positions.
std::vector<int32_t> GuessedRealColumns(const TProgramUnitRecord& u, int32_t b) {
  std::vector<int32_t> held;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const TVariableRecord* v = RangeUnknown(u, i);
    if (v == nullptr || v->IsString != 0 || v->PartnerVariable == 0 || v->Guess == LetterDefaultGuess(v->Name))
      continue;
    const TVariableRecord* partner = u.Variable(v->PartnerVariable);
    if (partner != nullptr && partner->UnknownPosition > 0 && partner->Block == b) continue;
    held.push_back(i);
  }
  return held;
}

// The rows that fix the block's other unknowns while the held columns keep
// their values, one row per such unknown; empty when the block's structure
// admits no such choice. The rows nearest the held unknowns (through the
// block's incidence) are matched first, so the rows left over are the
// farthest ones: the conditions that fix the held unknowns in the end
// (pf = 0.95 several definitions away from C), not the definitions that
// carry their values into the rest of the block.
std::vector<int32_t> RowsForOtherUnknowns(const TProgramUnitRecord& u, const std::vector<int32_t>& held) {
  const int32_t first = u.RangeFirst;
  const size_t n = static_cast<size_t>(u.RangeLast - first + 1);
  std::vector<std::vector<int32_t>> rowColumns(n), columnRows(n);
  for (int32_t p = first; p <= u.RangeLast; ++p) {
    for (const TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr; e = e->NextInRow) {
      if (e->Variable <= 0 || e->Column < first || e->Column > u.RangeLast) continue;
      rowColumns[static_cast<size_t>(p - first)].push_back(e->Column - first);
      columnRows[static_cast<size_t>(e->Column - first)].push_back(p - first);
    }
  }
  std::vector<bool> isHeld(n, false);
  for (int32_t c : held) isHeld[static_cast<size_t>(c - first)] = true;
  // Rows by their distance from the held columns (breadth first); rows out
  // of reach come last, in their order.
  constexpr int32_t kFar = 1 << 30;
  std::vector<int32_t> rowDistance(n, kFar), columnDistance(n, kFar);
  std::vector<int32_t> queue;
  for (int32_t c : held) {
    columnDistance[static_cast<size_t>(c - first)] = 0;
    queue.push_back(c - first);
  }
  for (size_t q = 0; q < queue.size(); ++q) {
    const int32_t c = queue[q];
    for (int32_t r : columnRows[static_cast<size_t>(c)]) {
      if (rowDistance[static_cast<size_t>(r)] != kFar) continue;
      rowDistance[static_cast<size_t>(r)] = columnDistance[static_cast<size_t>(c)] + 1;
      for (int32_t c2 : rowColumns[static_cast<size_t>(r)]) {
        if (columnDistance[static_cast<size_t>(c2)] != kFar) continue;
        columnDistance[static_cast<size_t>(c2)] = rowDistance[static_cast<size_t>(r)];
        queue.push_back(c2);
      }
    }
  }
  std::vector<int32_t> order(n);
  for (size_t r = 0; r < n; ++r) order[r] = static_cast<int32_t>(r);
  std::stable_sort(order.begin(), order.end(), [&rowDistance](int32_t a, int32_t c) {
    return rowDistance[static_cast<size_t>(a)] < rowDistance[static_cast<size_t>(c)];
  });
  // Augmenting paths: a row once matched stays matched, so the rows tried
  // first are the ones kept.
  std::vector<int32_t> columnMatch(n, -1);
  std::vector<int32_t> visited(n, -1);
  std::vector<bool> kept(n, false);
  size_t matched = 0;
  for (int32_t root : order) {
    // Depth first, without recursion: (row, next column index) frames.
    std::vector<std::pair<int32_t, size_t>> stack{{root, 0}};
    bool found = false;
    while (!stack.empty() && !found) {
      auto& [r, k] = stack.back();
      const std::vector<int32_t>& cols = rowColumns[static_cast<size_t>(r)];
      if (k >= cols.size()) {
        stack.pop_back();
        continue;
      }
      const int32_t c = cols[k++];
      if (isHeld[static_cast<size_t>(c)] || visited[static_cast<size_t>(c)] == root) continue;
      visited[static_cast<size_t>(c)] = root;
      const int32_t owner = columnMatch[static_cast<size_t>(c)];
      if (owner < 0) {
        found = true;
        // Flip the path: each row on the stack takes the column it tried last.
        for (size_t s = stack.size(); s-- > 0;) {
          const int32_t row = stack[s].first;
          const int32_t col = rowColumns[static_cast<size_t>(row)][stack[s].second - 1];
          columnMatch[static_cast<size_t>(col)] = row;
        }
      } else {
        stack.emplace_back(owner, 0);
      }
    }
    if (found) {
      kept[static_cast<size_t>(root)] = true;
      ++matched;
    }
  }
  if (matched + held.size() != n) return {};
  std::vector<int32_t> rows;
  for (size_t r = 0; r < n; ++r) {
    if (kept[r]) rows.push_back(static_cast<int32_t>(r) + first);
  }
  return rows;
}

// Newton's method on the chosen rows for the block's other unknowns, the
// held columns fixed. On success the unknowns keep the values reached;
// otherwise they are put back. Errors and warnings are the caller's to clear.
bool SolveWithColumnsHeld(TProgramUnitRecord& u, const std::vector<int32_t>& held, const std::vector<int32_t>& rows,
                          const TBlockRowEvaluation& evaluate) {
  std::vector<TVariableRecord*> unknowns;
  std::vector<int32_t> variables;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    if (std::find(held.begin(), held.end(), i) != held.end()) continue;
    int32_t index = 0;
    for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr && index == 0; e = e->NextInColumn)
      index = e->Variable;
    if (index <= 0) return false;
    variables.push_back(index);
    unknowns.push_back(u.Variable(index));
  }
  std::vector<TEquationRecord*> equations;
  for (int32_t p : rows) {
    TEquationRecord* eq = nullptr;
    for (const TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr && eq == nullptr; e = e->NextInRow) eq = e->Equation;
    if (eq == nullptr) return false;
    equations.push_back(eq);
  }
  const size_t m = unknowns.size();
  if (m == 0 || equations.size() != m) return false;
  std::vector<Extended> start;
  for (const TVariableRecord* v : unknowns) start.push_back(v->Value);
  TCoreState& core = CoreState;
  // The residuals of the chosen rows and their largest relative size.
  auto residuals = [&](std::vector<Extended>& r) {
    Extended worst = 0;
    for (size_t k = 0; k < m && core.CalcErrorCode <= 0; ++k) {
      r[k] = evaluate.Residual(equations[k]);
      equations[k]->Residual = r[k];
      worst = std::max(worst, std::fabs(equations[k]->RelativeResidual));
    }
    return core.CalcErrorCode > 0 ? Extended{-1} : worst;
  };
  std::vector<Extended> r(m), trial(m), a(m * m), step(m);
  Extended worst = residuals(r);
  constexpr int32_t kIterations = 60;
  for (int32_t iteration = 0; iteration < kIterations && worst >= 0 && worst > 1e-12L; ++iteration) {
    for (size_t k = 0; k < m; ++k) {
      for (size_t j = 0; j < m; ++j) {
        a[k * m + j] = 0;
      }
    }
    for (size_t k = 0; k < m && core.CalcErrorCode <= 0; ++k) {
      for (const TOccurrenceRecord* e = u.RowHeads[rows[k]]; e != nullptr; e = e->NextInRow) {
        const auto it = std::find(variables.begin(), variables.end(), e->Variable);
        if (e->Variable <= 0 || it == variables.end()) continue;
        a[k * m + static_cast<size_t>(it - variables.begin())] = evaluate.Derivative(e->Variable, equations[k]);
        if (core.CalcErrorCode > 0) break;
      }
    }
    if (core.CalcErrorCode > 0) break;
    // Gaussian elimination with partial pivoting: a step = -r.
    for (size_t k = 0; k < m; ++k) step[k] = -r[k];
    bool singular = false;
    for (size_t c = 0; c < m && !singular; ++c) {
      size_t pivot = c;
      for (size_t k = c + 1; k < m; ++k) {
        if (std::fabs(a[k * m + c]) > std::fabs(a[pivot * m + c])) pivot = k;
      }
      if (a[pivot * m + c] == 0) {
        singular = true;
        break;
      }
      if (pivot != c) {
        for (size_t j = 0; j < m; ++j) std::swap(a[c * m + j], a[pivot * m + j]);
        std::swap(step[c], step[pivot]);
      }
      for (size_t k = c + 1; k < m; ++k) {
        const Extended f = a[k * m + c] / a[c * m + c];
        if (f == 0) continue;
        for (size_t j = c; j < m; ++j) a[k * m + j] -= f * a[c * m + j];
        step[k] -= f * step[c];
      }
    }
    if (singular) break;
    for (size_t c = m; c-- > 0;) {
      Extended s = step[c];
      for (size_t j = c + 1; j < m; ++j) s -= a[c * m + j] * step[j];
      step[c] = s / a[c * m + c];
    }
    // Halve the step until the largest relative residual falls.
    std::vector<Extended> before;
    for (const TVariableRecord* v : unknowns) before.push_back(v->Value);
    bool better = false;
    Extended scale = 1;
    for (int32_t pass = 0; pass < 20 && !better; ++pass, scale /= 2) {
      for (size_t k = 0; k < m; ++k) unknowns[k]->Value = before[k] + scale * step[k];
      core.CalcErrorCode = 0;
      const Extended w = residuals(trial);
      if (w >= 0 && w < worst) {
        better = true;
        worst = w;
        r = trial;
      }
    }
    if (!better) {
      core.CalcErrorCode = 0;
      for (size_t k = 0; k < m; ++k) unknowns[k]->Value = before[k];
      break;
    }
  }
  const bool solved = worst >= 0 && worst <= 1e-9L && core.CalcErrorCode <= 0;
  if (!solved) {
    for (size_t k = 0; k < m; ++k) unknowns[k]->Value = start[k];
  }
  return solved;
}

// StartComplexIntermediates, and whether definitions in a circle were left
// at their guesses (circleLeft).
bool StartDefinedPairs(int32_t b, bool& circleLeft) {
  circleLeft = false;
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
  circleLeft = std::any_of(pairs.begin(), pairs.end(), [](const TDefinedPair& p) { return !p.Done; });
  core.CalcErrorCode = errorBefore;
  core.MessageHelpContext = helpBefore;
  core.MessageArgs = argsBefore;
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  return started;
}

// The block's unknowns other than the held columns solved from the rows a
// matching leaves them, the held ones at their values; the error state,
// message arguments and marked equations are put back.
void SolveOthersWithColumnsHeld(TProgramUnitRecord& u, const std::vector<int32_t>& held,
                                const TBlockRowEvaluation& evaluate) {
  const std::vector<int32_t> rows = RowsForOtherUnknowns(u, held);
  if (rows.empty()) return;
  TCoreState& core = CoreState;
  const int32_t errorBefore = core.CalcErrorCode;
  const auto argsBefore = core.MessageArgs;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;
  core.CalcErrorCode = 0;
  SolveWithColumnsHeld(u, held, rows, evaluate);
  core.CalcErrorCode = errorBefore;
  core.MessageArgs = argsBefore;
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
}

}  // namespace

Extended GuessedRealDistance(int32_t b) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (u.UnitComplexMode == 0) return 0;
  Extended far = 0;
  for (const int32_t i : GuessedRealColumns(u, b)) {
    const TVariableRecord* v = RangeUnknown(u, i);
    if (v == nullptr) continue;
    const Extended size = std::max(std::fabs(v->Value), std::fabs(v->Guess));
    if (size > 0) far = std::max(far, std::fabs(v->Value - v->Guess) / (v->Value != 0 ? std::fabs(v->Value) : size));
  }
  return far;
}

bool StartComplexIntermediates(int32_t b) {
  bool circleLeft = false;
  return StartDefinedPairs(b, circleLeft);
}

bool StartComplexIntermediatesNearGuesses(int32_t b, const TBlockRowEvaluation& evaluate) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (u.UnitComplexMode == 0) return false;
  const std::vector<int32_t> held = GuessedRealColumns(u, b);
  if (held.empty()) return false;
  bool circleLeft = false;
  const bool started = StartDefinedPairs(b, circleLeft);
  // Definitions that read each other (I = (V - V_N)/Z beside
  // V_N = (I_a + I_b + I_c)*Z_N) keep 1 + i, and from there the first steps
  // can carry the guessed unknown to another root and converge: the rest of
  // the block is solved with the guessed unknowns held before the first
  // attempt, as after a failed one.
  if (started && circleLeft) SolveOthersWithColumnsHeld(u, held, evaluate);
  return started;
}

bool RestartFromComplexIntermediates(int32_t b, const std::vector<Extended>& start, size_t warningMark,
                                     const TBlockRowEvaluation& evaluate) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  TCoreState& core = CoreState;
  if (u.UnitComplexMode == 0 || core.AbortRequested ||
      (core.CalcErrorCode != kMsgSingular && core.CalcErrorCode != kMsgDiverged))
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
  // With the guessed real unknowns held where the user put them, the rest
  // of the block (the currents of V - V_N = I*Z, which no definition
  // starts) is solved first, so the whole block starts near consistency.
  const std::vector<int32_t> held = GuessedRealColumns(u, b);
  if (!held.empty()) SolveOthersWithColumnsHeld(u, held, evaluate);
  ClearWarningsAfter(warningMark);
  core.CalcErrorCode = 0;
  core.MessageHelpContext = 0;
  return true;
}

}  // namespace voq
