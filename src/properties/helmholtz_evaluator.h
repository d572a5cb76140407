#pragma once
// The reduced Helmholtz energy of a fluid built from the term tables of
// helmholtz_terms.h, evaluated in one pass: the value and every first and
// second derivative at one (tau, delta), with each transcendental taken once
// per evaluation rather than once per term and part.
//
// Per evaluation: ln tau once; the powers tau^t of the tables' exponents
// from repeated products of integer powers and of tau^(1/4) (every exponent
// that is a multiple of 1/4, which covers the published formulations of this
// kind), other exponents as exp(t ln tau); integer powers of delta from one
// table of products; exp(-delta^l) once per exponent l; the critical-region
// terms analytic (helmholtz_non_analytic.h). The term sums run in 8-byte
// reals, which keeps the results within 1e-12 of the same sums in 10-byte
// reals (EvaluateHelmholtzExtended, the check of that) at a fraction of the
// cost.
#include <vector>

#include "core/extended.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_terms.h"

namespace voq {

TEosDerivatives EvaluateHelmholtz(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                  Extended delta);
// EvaluateHelmholtz(...).aRDelta alone, to the same bits, at a fraction of
// the cost: what the density searches at fixed temperature read.
Extended EvaluateHelmholtzAlphaRDelta(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                      Extended delta);
// The residual part alone, for a fluid whose ideal part is no table (the
// ideal entries stay 0), and its aRDelta alone to the same bits.
TEosDerivatives EvaluateResidualHelmholtz(const TResidualPart& residual, Extended tau, Extended delta);
Extended EvaluateResidualHelmholtzAlphaRDelta(const TResidualPart& residual, Extended tau, Extended delta);
// The powers tau^t of one residual table's polynomial and exponential
// terms at the last tau, kept by the caller's object: a density search at
// one temperature raises them once where each evaluation would raise them
// again (exp(t ln tau) for an exponent that is no multiple of 1/4). The
// same values, so the same bits as the two functions above.
struct TEvaluatorTauPowers {
  bool valid = false;
  Extended tau = 0;
  const TResidualPart* residual = nullptr;
  std::vector<double> power;
};
TEosDerivatives EvaluateResidualHelmholtz(const TResidualPart& residual, Extended tau, Extended delta,
                                          TEvaluatorTauPowers& kept);
Extended EvaluateResidualHelmholtzAlphaRDelta(const TResidualPart& residual, Extended tau, Extended delta,
                                              TEvaluatorTauPowers& kept);
// The same sums in 10-byte reals.
TEosDerivatives EvaluateHelmholtzExtended(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                          Extended delta);

}  // namespace voq
