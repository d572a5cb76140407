// Blocking of a generated chain of N equations, x1 = 1 and xi = x(i-1) + 1:
// building the occurrence lists from the compiled code, the matching, the
// component search, the numbering, the permutation and the split. Must stay
// near linear in N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "solver/blocking.h"

namespace {

using namespace voq;

void AppendEquation(TProgramUnitRecord& unit, std::vector<int32_t> code) {
  auto* e = new TEquationRecord();
  e->Code = std::move(code);
  if (unit.LastEquation) {
    unit.LastEquation->Next = e;
  } else {
    unit.FirstEquation = e;
  }
  unit.LastEquation = e;
  unit.EquationCount += 1;
}

// The unit's lists, equations and variables freed after a benchmark.
void ClearUnit(TProgramUnitRecord& unit) {
  FreeOccurrenceLists();
  DisposeEquationChain(unit.FirstEquation);
  unit.LastEquation = nullptr;
  unit.EquationCount = 0;
  ClearVariableStore(&unit);
}

void BM_BlockingChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TProgramUnitRecord& unit = *EnsureMainProgramUnit();
  for (int i = 1; i <= n; ++i) {
    std::string name = "x" + std::to_string(i);
    AddVariable(name);
    RegisterVariableUse(unit.VariableCount, name);
  }
  // Postfix words: variable, variable, constant, "+", "=".
  AppendEquation(unit, {-2, 1, -1, 7});
  for (int i = 2; i <= n; ++i) AppendEquation(unit, {-2, i, -2, i - 1, -1, 5, 7});

  for (auto _ : state) {
    BlockAllUnits();
    if (CoreState.CalcErrorCode != 0 || unit.BlockCount != n) state.SkipWithError("blocking failed");
  }
  state.SetComplexityN(n);

  ClearUnit(unit);
}
BENCHMARK(BM_BlockingChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Blocking of the one-sided n x n grid of BM_NewtonGridOneSided: equation
// (i,j) holds u(i,j), its four neighbours and u(i+2,j). One block of n^2
// unknowns; the column lists meet the rows a grid line ahead first, so the
// matching shifts by a grid line and ends in n long augmenting paths.
void BM_BlockingGridOneSided(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TProgramUnitRecord& unit = *EnsureMainProgramUnit();
  auto index = [n](int i, int j) { return (i - 1) * n + j; };
  for (int k = 1; k <= n * n; ++k) {
    std::string name = "u" + std::to_string(k);
    AddVariable(name);
    RegisterVariableUse(unit.VariableCount, name);
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // Postfix words: the variables summed, then "= 0".
      std::vector<int32_t> code;
      const int points[6][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}, {i, j}, {i + 2, j}};
      for (const auto& p : points) {
        if (p[0] < 1 || p[0] > n || p[1] < 1 || p[1] > n) continue;
        code.insert(code.end(), {-2, index(p[0], p[1])});
        if (code.size() > 2) code.push_back(5);
      }
      code.push_back(7);
      AppendEquation(unit, std::move(code));
    }
  }
  for (auto _ : state) {
    BlockAllUnits();
    if (CoreState.CalcErrorCode != 0 || unit.BlockCount != 1) state.SkipWithError("blocking failed");
  }

  ClearUnit(unit);
}
BENCHMARK(BM_BlockingGridOneSided)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
