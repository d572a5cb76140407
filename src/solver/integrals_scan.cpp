#include "solver/integrals_scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/warnings_window.h"
#include "solver/integral_terms.h"
#include "solver/integrals_accuracy.h"
#include "solver/newton_solver.h"

namespace voq {

namespace {

// More samples than this the scan never takes, whatever the maximum
// number of steps.
constexpr int32_t kMostSamples = 20000;
// A variable of the slot's blocks moved by this share of its size (and
// as much outright) must leave every integrand as it was.
constexpr Extended kProbeMove = 1E-3L;

TProgramUnitRecord& ScanUnit() { return *ModelState.CurrentProgramUnit; }

bool HoldsSlotTerm(const TEquationRecord& e, const TIntegralRecord& s) {
  for (const TIntegralTermRecord* t = e.IntegralTerms; t != nullptr; t = t->Next) {
    if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) return true;
  }
  return false;
}

// The integrands of the slot's terms at t, in order; NaN for those of an
// equation that fails there by its arithmetic (a singular point). False
// when an equation fails otherwise.
bool IntegrandsAt(const std::vector<TEquationRecord*>& equations, const TIntegralRecord& s, Extended t,
                  std::vector<Extended>& f) {
  f.clear();
  if (TVariableRecord* v = ScanUnit().Variable(s.IntegrationVariable)) v->Value = t;
  for (TEquationRecord* e : equations) {
    CoreState.CalcErrorCode = 0;
    EvalResidualChecked(e);
    const int32_t code = CoreState.CalcErrorCode;
    if (code > 0 && !IntegrandArithmeticFailure(code)) return false;
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased != 0 || t->IntegrationVariable != s.IntegrationVariable) continue;
      f.push_back(code > 0 || !std::isfinite(t->CurrentIntegrand) ? std::numeric_limits<Extended>::quiet_NaN()
                                                                  : t->CurrentIntegrand);
    }
  }
  return true;
}

// The variables the equations read that the slot's blocks solve.
std::vector<TVariableRecord*> SolvedWithTheSlot(const std::vector<TEquationRecord*>& equations,
                                                const TIntegralRecord& s) {
  std::vector<TVariableRecord*> found;
  for (const TEquationRecord* e : equations) {
    const std::vector<int32_t>& code = e->Code;
    for (size_t w = 0; w + 1 < code.size(); ++w) {
      if (code[w] == CodeVariable || code[w] == CodeComplexVariable) {
        TVariableRecord* v = ScanUnit().Variable(code[w + 1]);
        if (v != nullptr && code[w + 1] != s.IntegrationVariable && v->UnknownPosition > 0 &&
            v->Block >= s.FirstBlock && v->Block <= s.LastBlock &&
            std::find(found.begin(), found.end(), v) == found.end())
          found.push_back(v);
      }
      if (OperandHasIndex(code[w])) ++w;
    }
  }
  return found;
}

// Whether the integrands ignore the given variables here: moving them
// leaves each as it was, at two positions inside the range.
bool IntegrandsIgnore(const std::vector<TEquationRecord*>& equations, const TIntegralRecord& s,
                      const std::vector<TVariableRecord*>& moved) {
  if (moved.empty()) return true;
  const Extended span = s.UpperLimit - s.LowerLimit;
  for (const Extended at : {0.3819660112501051518L, 0.7236067977499789696L}) {
    const Extended t = s.LowerLimit + at * span;
    std::vector<Extended> before;
    std::vector<Extended> after;
    if (!IntegrandsAt(equations, s, t, before)) return false;
    std::vector<Extended> kept;
    for (TVariableRecord* v : moved) {
      kept.push_back(v->Value);
      v->Value += kProbeMove * (std::fabs(v->Value) + 1);
    }
    const bool evaluated = IntegrandsAt(equations, s, t, after);
    for (size_t i = 0; i < moved.size(); ++i) moved[i]->Value = kept[i];
    if (!evaluated || after.size() != before.size()) return false;
    for (size_t i = 0; i < before.size(); ++i) {
      if (!(before[i] == after[i])) return false;  // NaN too: no judgement there
    }
  }
  return true;
}

// The last of the blocks that give the integrands the variables they read,
// where those blocks can be solved at any position on their own: the
// integrands ignore every variable the slot's blocks solve from the first
// equation holding an integral of the slot on (as y = INTEGRAL(f, x, 0, 1)
// reads y), and no equation of the blocks from the slot's first to that
// one holds an integral. 0 otherwise.
int32_t InputBlocksEnd(const std::vector<TEquationRecord*>& equations, const TIntegralRecord& s, int32_t first) {
  int32_t firstTermBlock = std::numeric_limits<int32_t>::max();
  for (const TEquationRecord* e : equations) firstTermBlock = std::min(firstTermBlock, e->Block);
  std::vector<TVariableRecord*> late;
  int32_t last = 0;
  for (TVariableRecord* v : SolvedWithTheSlot(equations, s)) {
    if (v->Block >= firstTermBlock) {
      late.push_back(v);
    } else {
      last = std::max<int32_t>(last, v->Block);
    }
  }
  if (first < 1 || last < first || !IntegrandsIgnore(equations, s, late)) return 0;
  for (const TEquationRecord* e = ScanUnit().FirstEquation; e != nullptr; e = e->Next) {
    if (e->Block >= first && e->Block <= last && e->IntegralTerms != nullptr) return 0;
  }
  return last;
}

// What solving the blocks first..last changes, put back as it was.
class TInputsScope {
 public:
  TInputsScope(int32_t first, int32_t last) {
    TProgramUnitRecord& u = ScanUnit();
    for (int32_t i = 1; i <= u.VariableCount; ++i) {
      TVariableRecord* v = u.Variable(i);
      if (v != nullptr && v->Block >= first && v->Block <= last) values_.emplace_back(v, v->Value);
    }
    for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
      if (e->Block >= first && e->Block <= last)
        rows_.push_back({e, {e->Residual, e->RelativeResidual, e->ResidualScale, e->RightSide}});
    }
  }
  ~TInputsScope() {
    for (const auto& [v, value] : values_) v->Value = value;
    for (const auto& [e, row] : rows_) {
      e->Residual = row[0];
      e->RelativeResidual = row[1];
      e->ResidualScale = row[2];
      e->RightSide = row[3];
    }
  }
  TInputsScope(const TInputsScope&) = delete;
  TInputsScope& operator=(const TInputsScope&) = delete;

 private:
  std::vector<std::pair<TVariableRecord*, Extended>> values_;
  std::vector<std::pair<TEquationRecord*, std::array<Extended, 4>>> rows_;
};

// A sample at which |integrand| is largest and toward which it grows as a
// power of the distance over 1, 2 and 4 samples on one side at least: a
// singular point, whatever its value there (tan at the rounded pi/2 is
// finite in 10-byte reals, and sqrt(tan(x)) there is 3E1999). It counts as
// one that failed: no mean or stretch is measured through it, and at a
// limit the steps end beside it.
void MarkSingularSamples(std::vector<std::vector<Extended>>& samples, TIntegrandScan& scan) {
  const int32_t n = static_cast<int32_t>(samples.size()) - 1;
  const size_t terms = samples[0].size();
  std::vector<size_t> marked;
  for (int32_t j = 0; j <= n; ++j) {
    bool singular = false;
    for (size_t i = 0; i < terms && !singular; ++i) {
      const Extended at = std::fabs(samples[size_t(j)][i]);
      singular = !std::isfinite(at);
      for (const int32_t side : {-1, 1}) {
        if (singular || j + 4 * side < 0 || j + 4 * side > n) continue;
        const Extended f1 = std::fabs(samples[size_t(j + side)][i]);
        const Extended f2 = std::fabs(samples[size_t(j + 2 * side)][i]);
        const Extended f4 = std::fabs(samples[size_t(j + 4 * side)][i]);
        if (!(at > f1) || !(f4 > 0) || !std::isfinite(f1)) continue;
        const Extended p1 = std::log2(f1 / f2);
        const Extended p2 = std::log2(f2 / f4);
        singular = p1 > 0.05L && p2 > 0.05L && std::fabs(p1 - p2) < 0.1L * std::max(p1, p2);
      }
    }
    if (singular) marked.push_back(size_t(j));
  }
  for (const size_t j : marked) {
    samples[j].assign(terms, std::numeric_limits<Extended>::quiet_NaN());
    if (j == 0) scan.SingularLower = true;
    if (j == size_t(n)) scan.SingularUpper = true;
  }
}

// The integrands of the slot's terms at n + 1 positions evenly over the
// range, the limits the first and last: [point][term], NaN where one fails
// by its arithmetic. False where one of them depends on what the slot's
// blocks solve, or fails otherwise. What the evaluations change is put back.
bool SampleIntegrands(TIntegralRecord& s, const TIntegrandInputs& inputs, int32_t n,
                      std::vector<std::vector<Extended>>& samples) {
  const Extended span = s.UpperLimit - s.LowerLimit;
  std::vector<TEquationRecord*> equations;
  for (TEquationRecord* e = ScanUnit().FirstEquation; e != nullptr; e = e->Next) {
    if (HoldsSlotTerm(*e, s)) equations.push_back(e);
  }
  if (equations.empty()) return false;
  size_t termCount = 0;
  for (const TEquationRecord* e : equations) {
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) ++termCount;
    }
  }
  TIntegrandEvaluationScope scope(equations, s.IntegrationVariable);
  int32_t inputsEnd = 0;
  const int32_t first = s.FirstBlock;
  if (!IntegrandsIgnore(equations, s, SolvedWithTheSlot(equations, s))) {
    inputsEnd = inputs ? InputBlocksEnd(equations, s, first) : 0;
    if (inputsEnd == 0) return false;
  }
  std::optional<TInputsScope> kept;
  if (inputsEnd > 0) kept.emplace(first, inputsEnd);
  // A failure by its arithmetic in the blocks before the integrals is
  // the named integrand's at a singular point, as in its own equation.
  auto sample = [&](Extended t, std::vector<Extended>& f) {
    if (inputsEnd == 0) return IntegrandsAt(equations, s, t, f);
    if (TVariableRecord* v = ScanUnit().Variable(s.IntegrationVariable)) v->Value = t;
    CoreState.CalcErrorCode = 0;
    if (!inputs(inputsEnd)) {
      if (!IntegrandArithmeticFailure(CoreState.CalcErrorCode) || CoreState.AbortRequested) return false;
      f.assign(termCount, std::numeric_limits<Extended>::quiet_NaN());
      return true;
    }
    return IntegrandsAt(equations, s, t, f);
  };
  samples.assign(static_cast<size_t>(n) + 1, {});
  for (int32_t j = 0; j <= n; ++j) {
    // The limits themselves are the ends of the grid, reached exactly.
    const Extended t = j == n ? s.UpperLimit : s.LowerLimit + span * j / n;
    if (!sample(t, samples[size_t(j)]) || samples[size_t(j)].size() != termCount) return false;
  }
  return true;
}

}  // namespace

TIntegrandScan ScanIntegrands(TIntegralRecord& s, const TIntegrandInputs& inputs) {
  TIntegrandScan scan;
  const TIntegrationSettings& g = ModelState.IntegrationSettings;
  const Extended span = s.UpperLimit - s.LowerLimit;
  if (!(g.MaxStepsReciprocal > 0) || !(g.ReduceThreshold > 0) || span == 0 || !std::isfinite(span)) return scan;
  const int32_t n = static_cast<int32_t>(
      std::clamp(std::nearbyint(1 / g.MaxStepsReciprocal), 16.0L, static_cast<Extended>(kMostSamples)));
  std::vector<std::vector<Extended>> samples;  // [point][term]
  if (!SampleIntegrands(s, inputs, n, samples)) return scan;
  const size_t terms = samples[0].size();
  const Extended h = std::fabs(span) / n;
  MarkSingularSamples(samples, scan);
  auto f = [&](int32_t j, size_t i) { return samples[size_t(j)][i]; };
  scan.MeanAbsolute.assign(terms, 0);
  for (size_t i = 0; i < terms; ++i) {
    Extended area = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (std::isfinite(f(j, i)) && std::isfinite(f(j + 1, i)))
        area += (std::fabs(f(j, i)) + std::fabs(f(j + 1, i))) / 2;
    }
    scan.MeanAbsolute[i] = area * h / std::fabs(span);
  }

  // Each stretch of b samples as a compared step of that length sees it:
  // the whole step against its halves (what the step control measures),
  // and the halves against the fine samples (what it would miss).
  const int32_t largest = std::max(int32_t{2}, static_cast<int32_t>(2 * n * g.MinStepsReciprocal));
  std::vector<char> fine(static_cast<size_t>(n), 0);
  for (int32_t b = 2; b <= largest && b <= n; b *= 2) {
    for (int32_t j0 = 0; j0 + b <= n; j0 += b) {
      for (size_t i = 0; i < terms; ++i) {
        Extended fineArea = 0;
        Extended absolute = 0;
        bool finite = true;
        for (int32_t j = j0; j < j0 + b && finite; ++j) {
          finite = std::isfinite(f(j, i)) && std::isfinite(f(j + 1, i));
          fineArea += (f(j, i) + f(j + 1, i)) / 2 * h;
          absolute += (std::fabs(f(j, i)) + std::fabs(f(j + 1, i))) / 2 * h;
        }
        if (!finite) continue;
        const Extended length = b * h;
        const Extended whole = (f(j0, i) + f(j0 + b, i)) / 2 * length;
        const Extended halves = (f(j0, i) + 2 * f(j0 + b / 2, i) + f(j0 + b, i)) / 4 * length;
        const Extended allowed = g.ReduceThreshold * std::max(absolute, length * scan.MeanAbsolute[i]);
        if (std::fabs(fineArea - halves) > allowed && !(std::fabs(halves - whole) > allowed)) {
          // A step starting anywhere near may span it: a stretch of b on
          // either side keeps to the smallest step too.
          for (int32_t j = std::max(0, j0 - b); j < std::min(n, j0 + 2 * b); ++j) fine[size_t(j)] = 1;
        }
      }
    }
  }
  const Extended direction = span > 0 ? 1 : -1;
  for (int32_t j = 0; j < n;) {
    if (fine[size_t(j)] == 0) {
      ++j;
      continue;
    }
    int32_t k = j;
    while (k < n && fine[size_t(k)] != 0) ++k;
    scan.FineStretches.emplace_back(s.LowerLimit + direction * h * j, s.LowerLimit + direction * h * k);
    j = k;
  }
  scan.Done = true;
  return scan;
}

bool ProbeIntegrandSizes(TIntegralRecord& s, const TIntegrandInputs& inputs, std::vector<Extended>& sums) {
  constexpr int32_t kProbes = 16;
  std::vector<std::vector<Extended>> samples;
  sums.clear();
  const Extended span = s.UpperLimit - s.LowerLimit;
  if (span == 0 || !std::isfinite(span) || !SampleIntegrands(s, inputs, kProbes, samples)) return false;
  sums.assign(samples[0].size(), 0);
  for (const std::vector<Extended>& f : samples) {
    for (size_t i = 0; i < f.size(); ++i) {
      if (std::isfinite(f[i])) sums[i] += std::fabs(f[i]);
    }
  }
  return true;
}

Extended FineStretchStepLimit(const TIntegrandScan& scan, Extended from, Extended direction, Extended smallest,
                              Extended unlimited) {
  const Extended u = direction * from;
  for (const auto& [start, end] : scan.FineStretches) {
    const Extended us = direction * start;
    const Extended ue = direction * end;
    if (u >= ue) continue;
    if (u >= us) return smallest;
    return std::max(smallest, us - u);
  }
  return unlimited;
}

}  // namespace voq
