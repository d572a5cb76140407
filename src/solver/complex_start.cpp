#include "solver/complex_start.h"

#include <algorithm>
#include <cmath>
#include <complex>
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

// A statement holds its quantity affinely when the step that zeroes its
// residual leaves it within this part of the residuals it was found from.
constexpr Extended kAffineRounding = 1e-9L;

// A complex quantity of the block whose start is still to be found: its
// two parts, both unknowns of the block at their letter-default guesses.
struct TQuantity {
  int32_t RealPart = 0;
  int32_t ImaginaryPart = 0;
  bool Waiting = true;
};

// A statement of the block as its two rows (the real and imaginary copies
// of one code) and the quantities of the list it reads.
struct TStatementRows {
  TEquationRecord* Real = nullptr;
  TEquationRecord* Imaginary = nullptr;
  std::vector<size_t> Reads;
  bool Tried = false;
};

// Nothing has been said of the part's start: an unknown of the block at its
// letter-default guess, its value still that guess.
bool StartsAtDefault(const TVariableRecord* v, int32_t b) {
  return v != nullptr && v->IsString == 0 && v->UnknownPosition > 0 && v->Block == b && v->Value == v->Guess &&
         v->Guess == LetterDefaultFor(v->Name).Guess;
}

// The statement's residual, real and imaginary rows together, with the
// quantity at z; false when it cannot be evaluated there.
bool StatementResidual(const TStatementRows& s, TVariableRecord* re, TVariableRecord* im, std::complex<Extended> z,
                       std::complex<Extended>& r) {
  re->Value = z.real();
  im->Value = z.imag();
  CoreState.CalcErrorCode = 0;
  const Extended rr = EvaluateEquation(s.Real, 0);
  const Extended ri = CoreState.CalcErrorCode == 0 ? EvaluateEquation(s.Imaginary, 0) : 0;
  r = {rr, ri};
  return CoreState.CalcErrorCode == 0 && std::isfinite(rr) && std::isfinite(ri);
}

// The quantity's value from a statement that holds it affinely, however it
// is written: Z = expression, the same scaled (1E-20*Z = 1E-20*(...)),
// moved to the other side, or multiplied through (Z*(i*w*C) = 1). Its
// residual r(Z) = a*Z + c then has the slope a = (r(2*Z0) - r(Z0))/Z0, and
// Z = Z0 - r(Z0)/a makes it vanish to its rounding. A statement in which Z
// is not affine (Z^2, conj(Z), abs(Z)) misses that test and leaves Z at
// its guess. Returns whether Z took the value.
bool StartFromStatement(const TStatementRows& s, TVariableRecord* re, TVariableRecord* im) {
  const std::complex<Extended> z0(re->Value, im->Value);
  const std::complex<Extended> step = z0 != std::complex<Extended>(0, 0) ? z0 : std::complex<Extended>(1, 0);
  std::complex<Extended> r0, r1, r;
  bool started = false;
  if (StatementResidual(s, re, im, z0, r0) && StatementResidual(s, re, im, z0 + step, r1)) {
    const std::complex<Extended> slope = (r1 - r0) / step;
    const std::complex<Extended> z = z0 - r0 / slope;
    const Extended size = std::max(std::abs(r0), std::abs(r1));
    started = std::isfinite(z.real()) && std::isfinite(z.imag()) && StatementResidual(s, re, im, z, r) &&
              std::abs(r) <= kAffineRounding * size;
  }
  if (!started) {
    re->Value = z0.real();
    im->Value = z0.imag();
  }
  return started;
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
    if (v == nullptr || v->IsString != 0 || v->PartnerVariable == 0 || v->Guess == LetterDefaultFor(v->Name).Guess)
      continue;
    const TVariableRecord* partner = u.Variable(v->PartnerVariable);
    if (partner != nullptr && partner->UnknownPosition > 0 && partner->Block == b) continue;
    held.push_back(i);
  }
  return held;
}

// The range's rows by their distance from the held columns through the
// block's incidence (breadth first), the nearest first; rows out of reach
// come last, in their order. Positions from 0.
std::vector<int32_t> RowOrderFrom(const TProgramUnitRecord& u, const std::vector<int32_t>& held,
                                  std::vector<std::vector<int32_t>>& rowColumns) {
  const int32_t first = u.RangeFirst;
  const size_t n = static_cast<size_t>(u.RangeLast - first + 1);
  rowColumns.assign(n, {});
  std::vector<std::vector<int32_t>> columnRows(n);
  for (int32_t p = first; p <= u.RangeLast; ++p) {
    for (const TOccurrenceRecord* e = u.RowHeads[p]; e != nullptr; e = e->NextInRow) {
      if (e->Variable <= 0 || e->Column < first || e->Column > u.RangeLast) continue;
      rowColumns[static_cast<size_t>(p - first)].push_back(e->Column - first);
      columnRows[static_cast<size_t>(e->Column - first)].push_back(p - first);
    }
  }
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
  return order;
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
  std::vector<std::vector<int32_t>> rowColumns;
  const std::vector<int32_t> order = RowOrderFrom(u, held, rowColumns);
  std::vector<bool> isHeld(n, false);
  for (int32_t c : held) isHeld[static_cast<size_t>(c - first)] = true;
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

// The statements of block b as row pairs, and the quantities they read
// whose start is still to be found.
void BlockStatements(const TProgramUnitRecord& u, int32_t b, std::vector<TStatementRows>& statements,
                     std::vector<TQuantity>& quantities) {
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    TEquationRecord* partner = e->Next;
    if (e->Block != b || e->EquationKind != 0 || e->LeftIsRealPart != 0 || partner == nullptr ||
        partner->EquationKind != 1 || partner->Block != b || partner->Code != e->Code)
      continue;
    TStatementRows s;
    s.Real = e;
    s.Imaginary = partner;
    // A complex operand is a pair: its real part, then its imaginary part.
    const std::vector<int32_t>& code = e->Code;
    for (size_t k = 0; k + 3 < code.size(); ++k) {
      if (code[k] != CodeVariable || code[k + 2] != CodeComplexVariable) {
        if (OperandHasIndex(code[k])) ++k;
        continue;
      }
      const int32_t re = code[k + 1], im = code[k + 3];
      k += 3;
      if (!StartsAtDefault(u.Variable(re), b) || !StartsAtDefault(u.Variable(im), b)) continue;
      size_t q = 0;
      while (q < quantities.size() && quantities[q].RealPart != re) ++q;
      if (q == quantities.size()) quantities.push_back(TQuantity{re, im, true});
      if (std::find(s.Reads.begin(), s.Reads.end(), q) == s.Reads.end()) s.Reads.push_back(q);
    }
    if (!s.Reads.empty()) statements.push_back(std::move(s));
  }
}

// StartComplexIntermediates, and whether quantities were left at their
// guesses (circleLeft): those that only statements reading another such
// quantity as well determine, as definitions that read each other in a
// circle do.
bool StartDefinedPairs(int32_t b, bool& circleLeft) {
  circleLeft = false;
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (u.UnitComplexMode == 0) return false;
  std::vector<TStatementRows> statements;
  std::vector<TQuantity> quantities;
  BlockStatements(u, b, statements, quantities);
  if (quantities.empty()) return false;

  // The evaluations leave no trace: their errors, the equation they mark
  // and the arguments of a message are put back.
  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;

  // In the order the statements depend on each other: a statement that
  // reads one quantity still waiting, every other one known, starts it.
  bool started = false;
  bool progress = true;
  while (progress) {
    progress = false;
    for (TStatementRows& s : statements) {
      if (s.Tried) continue;
      size_t waiting = 0, only = 0;
      for (const size_t q : s.Reads) {
        if (quantities[q].Waiting) {
          ++waiting;
          only = q;
        }
      }
      if (waiting > 1) continue;
      s.Tried = true;
      if (waiting == 0) continue;
      TQuantity& q = quantities[only];
      if (StartFromStatement(s, u.Variable(q.RealPart), u.Variable(q.ImaginaryPart))) {
        q.Waiting = false;
        started = true;
        progress = true;
      }
    }
  }
  circleLeft = std::any_of(quantities.begin(), quantities.end(), [](const TQuantity& q) { return q.Waiting; });
  errorBefore.PutBack();
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  return started;
}

// The block's unknowns other than the held columns solved from the given
// rows, the held ones at their values; the error state, message arguments
// and marked equations are put back. Whether they were solved.
bool SolveRowsWithColumnsHeld(TProgramUnitRecord& u, const std::vector<int32_t>& held, const std::vector<int32_t>& rows,
                              const TBlockRowEvaluation& evaluate) {
  TCoreState& core = CoreState;
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastBefore = u.LastEquation;
  TEquationRecord* const warningBefore = core.WarningEquation;
  core.CalcErrorCode = 0;
  const bool solved = SolveWithColumnsHeld(u, held, rows, evaluate);
  errorBefore.PutBack();
  u.LastEquation = lastBefore;
  core.WarningEquation = warningBefore;
  return solved;
}

// The same from the rows a matching leaves them.
void SolveOthersWithColumnsHeld(TProgramUnitRecord& u, const std::vector<int32_t>& held,
                                const TBlockRowEvaluation& evaluate) {
  const std::vector<int32_t> rows = RowsForOtherUnknowns(u, held);
  if (!rows.empty()) SolveRowsWithColumnsHeld(u, held, rows, evaluate);
}

}  // namespace

std::vector<int32_t> GuessedRealColumns(int32_t b) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  return u.UnitComplexMode != 0 ? GuessedRealColumns(u, b) : std::vector<int32_t>{};
}

TVariableRecord* RangeColumnVariable(int32_t i) { return RangeUnknown(*ModelState.CurrentProgramUnit, i); }

TEquationRecord* RangeRowEquation(int32_t p) {
  for (const TOccurrenceRecord* e = ModelState.CurrentProgramUnit->RowHeads[p]; e != nullptr; e = e->NextInRow) {
    if (e->Equation != nullptr) return e->Equation;
  }
  return nullptr;
}

std::vector<int32_t> RowsForOtherUnknowns(const std::vector<int32_t>& held) {
  return RowsForOtherUnknowns(*ModelState.CurrentProgramUnit, held);
}

std::vector<int32_t> RowsFarthestFirst(const std::vector<int32_t>& held) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  std::vector<std::vector<int32_t>> rowColumns;
  std::vector<int32_t> order = RowOrderFrom(u, held, rowColumns);
  std::reverse(order.begin(), order.end());
  for (int32_t& p : order) p += u.RangeFirst;
  return order;
}

bool SolveOthersWithColumnsHeld(const std::vector<int32_t>& held, const std::vector<int32_t>& rows,
                                const TBlockRowEvaluation& evaluate) {
  return SolveRowsWithColumnsHeld(*ModelState.CurrentProgramUnit, held, rows, evaluate);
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
