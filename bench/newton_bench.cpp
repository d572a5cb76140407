// A full solve of one fully coupled nonlinear tridiagonal block: the
// discretised Bratu problem u'' + exp(u) = 0 on (0,1), u(0) = u(1) = 0,
//   2 x_i - x_(i-1) - x_(i+1) = h^2 exp(x_i),  h = 1/(N+1),
// with N = 1,000 and 10,000 plain variables x1..xN, from x = 0. One solve is
// the blocking and the block Newton iteration (Jacobian over the 3N
// structural entries, sparse LU, damping). The 10,000 case must stay within
// 15 times the 1,000 case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_store.h"
#include "core/extended.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "solver/blocking.h"
#include "solver/newton_solver.h"
#include "solver/solver_state.h"

namespace {

using namespace voq;

std::vector<std::string> BratuStatements(int n) {
  char h2[64];
  std::snprintf(h2, sizeof h2, "%.17g", 1.0 / ((n + 1.0) * (n + 1.0)));
  std::vector<std::string> statements;
  statements.reserve(n);
  for (int i = 1; i <= n; ++i) {
    std::string xi = "x" + std::to_string(i);
    std::string text = "2*" + xi;
    if (i > 1) text += "-x" + std::to_string(i - 1);
    if (i < n) text += "-x" + std::to_string(i + 1);
    text += "=" + std::string(h2) + "*2.718281828459045^" + xi;
    statements.push_back(text);
  }
  return statements;
}

// Compiles statements and times their blocking and block solve, every
// unknown starting from guess. The Newton iterations of the last solve go to
// the counters; returns the number of blocks (-1: the statements did not
// compile).
int32_t TimeBlockSolve(benchmark::State& state, const std::vector<std::string>& statements, Extended guess) {
  bench::ResetStore();
  if (!bench::CompileAll(statements)) {
    state.SkipWithError("compile failed");
    return -1;
  }
  TProgramUnitRecord& u = *ModelState.MainProgramUnit;
  int32_t iterations = 0;
  int64_t jacobians = 0, factorisations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t k = 1; k <= u.UnknownCount; ++k) u.Variable(u.UnknownList[k])->Value = guess;
    CoreState.CalcErrorCode = 0;
    const int64_t jacobiansBefore = SolverState.BlockJacobians;
    const int64_t factorisationsBefore = SolverState.BlockFactorisations;
    state.ResumeTiming();
    BlockAllUnits();
    SolveEquationBlocks();
    if (CoreState.CalcErrorCode != 0) {
      state.SkipWithError("solve failed");
      break;
    }
    iterations = u.IterationCount;
    jacobians = SolverState.BlockJacobians - jacobiansBefore;
    factorisations = SolverState.BlockFactorisations - factorisationsBefore;
  }
  state.counters["newton_iterations"] = iterations;
  // Of the last solve: beyond the iterations' own, what the judgement of
  // the converged blocks cost.
  state.counters["jacobians"] = static_cast<double>(jacobians);
  state.counters["factorisations"] = static_cast<double>(factorisations);
  const int32_t blocks = u.BlockCount;
  bench::ResetStore();
  return blocks;
}

void BM_NewtonTridiagonal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (TimeBlockSolve(state, BratuStatements(n), 0) < 0) return;
  state.SetComplexityN(n);
}
BENCHMARK(BM_NewtonTridiagonal)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One nonlinear block with long-range coupling, the pattern of a large model
// whose equations refer back to far-away unknowns:
//   x1*xN = 2,  x(i+1) = x(i)^1.0001 + 1e-4*x((i*7919 mod N)+1),  i = 1..N-1.
// No equation can be solved alone, so the whole system is one block of N
// unknowns; with the coupling column spread over the block a pivot order
// that ignores fill turns the factors dense. From the default guesses of 1.
std::vector<std::string> CoupledChainStatements(int n) {
  std::vector<std::string> statements;
  statements.reserve(n);
  statements.push_back("x1*x" + std::to_string(n) + "=2");
  for (int i = 1; i < n; ++i) {
    const int k = static_cast<int>((static_cast<long long>(i) * 7919) % n) + 1;
    statements.push_back("x" + std::to_string(i + 1) + "=x" + std::to_string(i) + "^1.0001+1e-4*x" +
                         std::to_string(k));
  }
  return statements;
}

void BM_NewtonCoupledChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t blocks = TimeBlockSolve(state, CoupledChainStatements(n), 1);
  if (blocks >= 0) state.counters["blocks"] = blocks;
}
BENCHMARK(BM_NewtonCoupledChain)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two-dimensional Bratu problem on the unit square, u = 0 on the edge,
// discretised by the 5-point Laplacian on an n x n interior grid,
//   (u(i-1,j) + u(i+1,j) + u(i,j-1) + u(i,j+1) - 4 u(i,j))/h^2 + 6 exp(u(i,j)) = 0,
// h = 1/(n+1), written row by row as a user writes it, from u = 1. No equation
// can be solved alone: one block of n^2 unknowns whose Jacobian has the
// symmetric pattern of a grid, where a pivot order that ignores the pattern
// fills the factors far beyond a nested-dissection-like order.
// The extra term of a grid's equations beyond the Laplacian: none; a central
// convection term 20*(u(i+1,j) - u(i-1,j))/(2h), whose values are
// unsymmetric on the grid's symmetric pattern; or the one-sided term
// 0.3*(u(i+2,j) - u(i,j))/h^2 where i+2 <= n, whose entry two rows ahead has
// no mirror, so the pattern itself is unsymmetric.
enum class GridTerm { None, Convection, OneSided };

std::vector<std::string> GridStatements(int n, GridTerm term) {
  char h2[64], twoH[64];
  std::snprintf(h2, sizeof h2, "%.17g", 1.0 / ((n + 1.0) * (n + 1.0)));
  std::snprintf(twoH, sizeof twoH, "%.17g", 2.0 / (n + 1.0));
  auto name = [](int i, int j) { return "u_" + std::to_string(i) + "_" + std::to_string(j); };
  auto value = [&](int i, int j) { return i < 1 || i > n || j < 1 || j > n ? std::string("0") : name(i, j); };
  std::vector<std::string> statements;
  statements.reserve(static_cast<size_t>(n) * n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      std::string text = "(";
      const int neighbours[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
      for (const auto& nb : neighbours) {
        if (nb[0] < 1 || nb[0] > n || nb[1] < 1 || nb[1] > n) continue;
        text += name(nb[0], nb[1]) + " + ";
      }
      text += "(-4)*" + name(i, j) + ")/" + h2 + " + 6*exp(" + name(i, j) + ")";
      if (term == GridTerm::Convection) {
        text += " + 20*(" + value(i + 1, j) + " - " + value(i - 1, j) + ")/" + twoH;
      } else if (term == GridTerm::OneSided && i + 2 <= n) {
        text += " + 0.3*(" + name(i + 2, j) + " - " + name(i, j) + ")/" + h2;
      }
      statements.push_back(text + " = 0");
    }
  }
  return statements;
}

std::vector<std::string> Grid5PointStatements(int n) { return GridStatements(n, GridTerm::None); }

void BM_NewtonGrid5Point(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t blocks = TimeBlockSolve(state, Grid5PointStatements(n), 1);
  if (blocks >= 0) state.counters["blocks"] = blocks;
}
BENCHMARK(BM_NewtonGrid5Point)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same grid with a central convection term: the pattern stays symmetric,
// the values do not.
void BM_NewtonGridConvection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t blocks = TimeBlockSolve(state, GridStatements(n, GridTerm::Convection), 1);
  if (blocks >= 0) state.counters["blocks"] = blocks;
}
BENCHMARK(BM_NewtonGridConvection)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The same grid with a one-sided term two rows ahead: an unsymmetric pattern.
void BM_NewtonGridOneSided(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int32_t blocks = TimeBlockSolve(state, GridStatements(n, GridTerm::OneSided), 1);
  if (blocks >= 0) state.counters["blocks"] = blocks;
}
BENCHMARK(BM_NewtonGridOneSided)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
