// The guard every call into an external routine runs under (the signal
// mask, the floating-point modes and the locale saved and put back, the
// call armed), against the same call made bare: what a solve that calls a
// routine in every iteration pays for the rescue; and the guarded room its
// text is handed in, made, used and checked once per call.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/foreign_buffer.h"
#include "platform/foreign_calls.h"

namespace {

double Twice(double x) { return 2 * x; }

void BM_BareRoutineCall(benchmark::State& state) {
  double (*volatile routine)(double) = &Twice;
  double x = 1;
  for (auto _ : state) {
    x = routine(x) * 0.5;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_BareRoutineCall);

void BM_GuardedRoutineCall(benchmark::State& state) {
  double (*volatile routine)(double) = &Twice;
  const std::string library = "/lib/TWICE.DLF";
  const std::string name = "TWICE";
  const std::string folder;
  double x = 1;
  for (auto _ : state) {
    voq::CallForeign(voq::TForeignCallSite{library, name, folder}, [&] { x = routine(x) * 0.5; });
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_GuardedRoutineCall);

void BM_GuardedTextRoom(benchmark::State& state) {
  for (auto _ : state) {
    voq::TForeignBuffer room(256);
    room.Data()[0] = 'x';
    benchmark::DoNotOptimize(room.Data());
    const bool stray = room.Overrun() || room.Underrun();
    benchmark::DoNotOptimize(stray);
  }
}
BENCHMARK(BM_GuardedTextRoom);

}  // namespace
