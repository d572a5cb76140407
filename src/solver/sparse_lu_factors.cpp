#include "solver/sparse_lu_factors.h"

#include <algorithm>
#include <cstddef>

#include "model/program_units.h"

namespace voq {

SparseLuMemory::SparseLuMemory() = default;
SparseLuMemory::~SparseLuMemory() = default;
void SparseLuMemory::Clear() { factors.reset(); }

void SolveOnFactors(SparseLuMemory::Factors& f, Extended* v, bool transposed) {
  const size_t m = f.pivot.size();
  const int* lStep = f.lStep.data();
  const int* uStep = f.uStep.data();
  const Extended* lValue = f.lValue.data();
  const Extended* uValue = f.uValue.data();
  f.work.resize(m);
  Extended* y = f.work.data();
  // A step's U values from their split where the last replay made it exact
  // (the same values to the bit, read for less); a search's factors have
  // none.
  const double* uSplit = f.uSplit.data();
  const uint8_t* splitExact = f.splitExact.size() == m ? f.splitExact.data() : nullptr;
  auto split = [uSplit](int i) {
    return static_cast<Extended>(uSplit[2 * i]) + static_cast<Extended>(uSplit[2 * i + 1]);
  };
  if (!transposed) {
    // b by row position, x by column position.
    for (size_t k = 0; k < m; ++k) {
      Extended acc = v[f.stepRow[k]];
      const int l1 = f.lStart[k + 1];
      for (int i = f.lStart[k]; i < l1; ++i) acc -= y[static_cast<size_t>(lStep[i])] * lValue[i];
      y[k] = acc;
    }
    for (size_t k = 0; k < m; ++k) y[k] *= 1 / f.pivot[k];
    for (size_t k = m; k-- > 0;) {
      const Extended g = 1 / f.pivot[k];
      Extended acc = y[k];
      const int u1 = f.uStart[k + 1];
      if (splitExact && splitExact[k]) {
        for (int i = f.uStart[k]; i < u1; ++i) acc -= y[static_cast<size_t>(uStep[i])] * (split(i) * g);
      } else {
        for (int i = f.uStart[k]; i < u1; ++i) acc -= y[static_cast<size_t>(uStep[i])] * (uValue[i] * g);
      }
      y[k] = acc;
    }
    for (size_t k = 0; k < m; ++k) v[f.stepColumn[k]] = y[k];
    return;
  }
  // B^T = U^T L^T, b by column position, x by row position: U^T z = b in
  // step order, then L^T w = z backwards; both sweep the stored rows and
  // scatter into the later (earlier) steps.
  for (size_t k = 0; k < m; ++k) y[k] = v[f.stepColumn[k]];
  for (size_t k = 0; k < m; ++k) {
    const Extended z = y[k] / f.pivot[k];
    y[k] = z;
    const int u1 = f.uStart[k + 1];
    if (splitExact && splitExact[k]) {
      for (int i = f.uStart[k]; i < u1; ++i) y[static_cast<size_t>(uStep[i])] -= split(i) * z;
    } else {
      for (int i = f.uStart[k]; i < u1; ++i) y[static_cast<size_t>(uStep[i])] -= uValue[i] * z;
    }
  }
  for (size_t k = m; k-- > 0;) {
    const Extended w = y[k];
    const int l1 = f.lStart[k + 1];
    for (int i = f.lStart[k]; i < l1; ++i) y[static_cast<size_t>(lStep[i])] -= lValue[i] * w;
  }
  for (size_t k = 0; k < m; ++k) v[f.stepRow[k]] = y[k];
}

void MarkChains(SparseLuMemory::Factors& f) {
  const size_t m = f.pivot.size();
  f.chainsOn.assign(m, 0);
  for (size_t j = 0; j + 1 < m; ++j) {
    const int u0 = f.uStart[j], u1 = f.uStart[j + 1], u2 = f.uStart[j + 2];
    if (u1 - u0 != u2 - u1 + 1 || f.uStep[static_cast<size_t>(u0)] != static_cast<int>(j) + 1) continue;
    f.chainsOn[j] = std::equal(f.uStep.begin() + u0 + 1, f.uStep.begin() + u1, f.uStep.begin() + u1) ? 1 : 0;
  }
}

bool KeepsFactorsOf(const TProgramUnitRecord& unit, const SparseLuMemory& memory) {
  const SparseLuMemory::Factors* f = memory.factors.get();
  return f && f->unit == &unit && f->first == unit.RangeFirst && f->last == unit.RangeLast;
}

size_t KeptFactorEntries(const SparseLuMemory& memory) {
  const SparseLuMemory::Factors* f = memory.factors.get();
  return f ? f->lStep.size() + f->uStep.size() : 0;
}

bool SolveWithKeptFactors(const TProgramUnitRecord& unit, const SparseLuMemory& memory, Extended* v, bool transposed) {
  if (!KeepsFactorsOf(unit, memory)) return false;
  SolveOnFactors(*memory.factors, v, transposed);
  return true;
}

}  // namespace voq
