// Prints the correct-digit table of the user-equation curve fit on the 27
// NIST StRD nonlinear regression problems, each from its two published
// starts, fitted through the Curve Fit dialog's model with its defaults
// (tests/plotcalc/nist_strd.h). One line per fit: the fewest correct
// digits of any coefficient, whether the dialog offers Plot (the fit
// converged), the iterations, the message shown; then the counts that
// matter: fits with 4 correct digits, and fits that offer Plot while a
// coefficient is wrong in its first digit (there must be none).
//
//   nist_fit_table [tests/data [iteration limit [tolerance [problem [bounded]]]]]
//
// Empty texts for the limit and the tolerance keep the dialog's defaults;
// with a problem named, only its two fits are made and each coefficient is
// printed beside its certified value (an empty name: every problem). With
// "bounded", each coefficient in turn gets a lower limit 3 certified
// standard deviations above its certified value and starts 10 deviations
// above it, the others starting from the published start; a line per fit
// gives the coefficients reached, to compare with a bounded least-squares
// reference (tests/plotcalc/nist_bounded_reference.py).
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/plotcalc/nist_strd.h"
#include "assembly/engine_assembly.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"

int main(int argc, char** argv) {
  using namespace voq;
  static ScriptedPlatform platform;
  static QuietHostWindows windows;
  std::string missing;
  if (!AssembleEngine(windows.Record(platform), &missing)) {
    std::fprintf(stderr, "the engine did not start%s%s\n", missing.empty() ? "" : ": no ", missing.c_str());
    return 2;
  }
  const std::string dataDir = argc > 1 ? argv[1] : "tests/data";
  // Empty: the dialog's defaults.
  const std::string maxIterations = argc > 2 ? argv[2] : "";
  const std::string tolerance = argc > 3 ? argv[3] : "";
  const std::string only = argc > 4 ? argv[4] : "";
  if (argc > 5 && std::string(argv[5]) == "bounded") {
    auto text = [](Extended value) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.17Lg", value);
      return std::string(buffer);
    };
    for (const nist::TNistModel& m : nist::NistModels()) {
      if (!only.empty() && only != m.Name) continue;
      nist::TNistProblem p;
      if (!nist::ReadNistProblem(dataDir, m.Name, p)) return 2;
      for (int start = 0; start < 2; ++start) {
        for (size_t k = 0; k < p.Certified.size(); ++k) {
          ResetEngineState();
          platform.alerts.clear();
          nist::TNistBound bound;
          bound.Coefficient = int(k);
          bound.Lower = text(p.Certified[k] + 3 * p.CertifiedDeviation[k]);
          bound.Guess = text(p.Certified[k] + 10 * p.CertifiedDeviation[k]);
          const auto begin = std::chrono::steady_clock::now();
          const nist::TNistFit fit = nist::FitThroughDialog(p, start, maxIterations, tolerance, bound);
          const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
          std::string messages;
          for (const auto& alert : platform.alerts) messages += (messages.empty() ? "" : " | ") + alert.text;
          std::printf("%s %d %zu %d %d %.3f [%s]", m.Name, start + 1, k + 1, fit.Converged ? 1 : 0, fit.Iterations,
                      took, messages.c_str());
          for (const Extended a : fit.Coefficients) std::printf(" %.17Lg", a);
          std::printf("\n");
          std::fflush(stdout);
        }
      }
    }
    return 0;
  }
  int fourDigits = 0, wrongAsSuccess = 0, fits = 0;
  double seconds = 0;
  std::printf("%-9s start  digits  plot  iterations  message\n", "problem");
  for (const nist::TNistModel& m : nist::NistModels()) {
    if (!only.empty() && only != m.Name) continue;
    nist::TNistProblem p;
    if (!nist::ReadNistProblem(dataDir, m.Name, p)) {
      std::fprintf(stderr, "cannot read %s/nist/%s.dat\n", dataDir.c_str(), m.Name);
      return 2;
    }
    for (int start = 0; start < 2; ++start) {
      ResetEngineState();
      platform.alerts.clear();
      const auto begin = std::chrono::steady_clock::now();
      const nist::TNistFit fit = nist::FitThroughDialog(p, start, maxIterations, tolerance);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      ++fits;
      if (fit.Digits >= 4) ++fourDigits;
      if (fit.Converged && fit.Digits < 1) ++wrongAsSuccess;
      const std::string message = platform.alerts.empty() ? "" : platform.alerts.back().text;
      std::printf("%-9s %5d  %6.1f  %-4s  %10d  %s\n", m.Name, start + 1, fit.Digits, fit.Converged ? "yes" : "no",
                  fit.Iterations, message.c_str());
      if (only.empty()) continue;
      for (size_t k = 0; k < fit.Coefficients.size(); ++k) {
        std::printf("    b%zu = %-22.14Le certified %-22.14Le  std. error %-14.6Le certified %.6Le\n", k + 1,
                    fit.Coefficients[k], p.Certified[k], fit.StdErrors[k], p.CertifiedDeviation[k]);
      }    }
  }
  std::printf("\n%d of %d fits with 4 correct digits; %d offer Plot with a coefficient wrong in its first digit;"
              " %.2f s in all\n",
              fourDigits, fits, wrongAsSuccess, seconds);
  return 0;
}
