// Fits the Martin-Hou records of the built-in fluids 10 to 25 to reference
// data and writes them as src/properties/martin_hou_fitted_data.cpp.
//
// Run by hand from the repository root; its output is committed:
//   g++ -std=c++20 -O2 -o /tmp/martin_hou_fit tools/martin_hou_fit.cpp
//   /tmp/martin_hou_fit tests/data/martin-hou > src/properties/martin_hou_fitted_data.cpp
//
// Each fluid keeps its own critical constants (Tc, Pc, vc), gas constant R,
// co-volume b and K, and has no sixth term. Fitted, all by linear least
// squares (Householder QR on scaled columns, extended precision):
// - A2..C5 on P - R T/(v - b) = sum(i=2..5) (Ai + Bi T + Ci E)/(v - b)^i,
//   E = exp(-K T/Tc), over the PVT rows with v >= vc and the saturated
//   vapour of the SAT rows, each row weighted by 1/P (relative error);
// - VP1..VP5 of ln P = VP1/T + VP2 + VP3 T + VP4 (1 - T/Tc)^1.5 + VP5 T^2 on
//   the bubble pressures of the SAT rows (DP1..DP5 likewise on the dew
//   pressures of a blend);
// - Af..Gf of rho = Af + Bf y + Cf y^2 + Df tau + Ef y^4 + Ff sqrt(tau) + Gf tau^2,
//   tau = 1 - T/Tc, y = tau^(1/3), on the saturated-liquid densities,
//   weighted by 1/rho;
// - cv0 = a + b T + c T^2 + d T^3 + f/T^2 on the PVT rows' ideal-gas cv0;
// - for a blend, H0..H4 of hfg = sum Hk y^k (Y0 = 0) on h_g(dew) - h_f(bubble);
// - X and Y so that h and s of the saturated liquid are 0 at the file's
//   reference point (-40 F, or the normal boiling point where the header
//   says so), the liquid taken as the vapour less the latent heat.
// R410A (22) takes its equation-of-state terms and cv0 from the SI values
// of the Modelica Buildings library (Buildings.Media.Refrigerants.R410A),
// converted exactly to English units; R407C (21) takes its dew-pressure
// and latent-heat fields from the program's record and is not refitted there.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Real = long double;

struct FluidConstants {
  int number;
  const char* name;
  double tc, pc, vc, r, b, k, blend;
};

// The program's constants of fluids 10 to 25 (not refitted).
const FluidConstants kFluids[] = {
    {10, "Ammonia", 729.77, 1640.0, 0.06816, 0.63, 0.010082, 5.475, 0},
    {11, "R123", 822.29, 531.1, 0.0291244, 0.070163, 0.0058456, 5.475, 0},
    {12, "Nitrogen", 227.16, 492.35, 0.05128, 0.38323, 0.012955, 5.475, 0},
    {13, "CarbonDioxide", 547.5, 1069.4, 0.03454, 0.24381, 0.0074985, 5.475, 0},
    {14, "Oxygen", 278.246, 731.644, 0.0367259, 0.3355, 0.0089238, 5.475, 0},
    {15, "Propane", 665.67, 614.41845, 0.08109, 0.24349, 0.023069, 5.475, 0},
    {16, "Helium", 9.363, 32.9908, 0.22983, 2.68209, -0.012322, 5.475, 0},
    {17, "Methane", 342.97, 666.4, 0.09877, 0.6692, 0.0050239, 5.475, 0},
    {18, "Butane", 765.3, 550.6, 0.07064, 0.184697, 0.015259, 5.475, 0},
    {19, "R32", 632.808, 849.618, 0.037259031, 0.20636907813, 0.0054536, 5.475, 0},
    {20, "R141b", 859.23, 616.4115, 0.034597, 0.09179409529, 0.0071219, 5.475, 0},
    {21, "R407C", 647.9, 667.0, 0.03124, 0.1245, 0.006976, 5.5, 7},
    {22, "R410A", 621.5, 714.5, 0.03276, 0.147852, 0.006976251, 5.75, 7},
    {23, "R404A", 621.54, 541.888, 0.03279, 0.10999, 0.00479077, 5.475, 7},
    {24, "R507A", 619.0, 538.8, 0.03253, 0.10859, 0.006976, 5.475, 0},
    {25, "R508B", 516.86, 569.4, 0.0277, 0.1125, 0.006902818, 6.25, 7},
};

// R407C's dew-pressure and latent-heat fields (48..52, 56..61).
const double kR407CDew[5] = {-9518.471, 52.21183, -0.08230649, -8.701678, 5.310082e-05};
const double kR407CLatent[6] = {0, -2.892717, 82.55277, 189.4586, -130.8601, 0};

// Unit conversions: 1 psia = 6894.757293168 Pa; 1 ft3/lbm =
// 0.028316846592 m3 / 0.45359237 kg; T[R] = 1.8 T[K]; 1 Btu/(lbm R) =
// 4186.8 J/(kg K).
constexpr Real kPsia = 6894.757293168L;
constexpr Real kFt3PerLbm = 0.028316846592L / 0.45359237L;
constexpr Real kBtuPerLbmR = 4186.8L;

struct SatRow {
  Real T, pBubble, pDew, rhoF, vG, hF, hG, sF, sG;
};
struct PvtRow {
  Real T, P, v, h, s, cv0;
};
struct Reference {
  std::vector<SatRow> sat;
  std::vector<PvtRow> pvt;
  Real referenceT = 419.67L;  // -40 F unless the header names the normal boiling point
  Real criticalT = 0, criticalP = 0;  // the data's critical point, from the header
  bool ok = false;
};

Reference ReadReference(const std::string& path) {
  Reference data;
  std::ifstream in(path);
  if (!in) return data;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (line.find("reference state") != std::string::npos && line.find("normal boiling point") != std::string::npos) {
        const size_t at = line.find("T = ");
        if (at != std::string::npos) data.referenceT = std::stold(line.substr(at + 4));
      }
      const size_t cp = line.find("critical point");
      const size_t tAt = line.find("Tc = ");
      const size_t pAt = line.find("Pc = ");
      if (cp != std::string::npos && tAt != std::string::npos && pAt != std::string::npos) {
        data.criticalT = std::stold(line.substr(tAt + 5));
        data.criticalP = std::stold(line.substr(pAt + 5));
      }
      continue;
    }
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "SAT") {
      SatRow r{};
      f >> r.T >> r.pBubble >> r.pDew >> r.rhoF >> r.vG >> r.hF >> r.hG >> r.sF >> r.sG;
      data.sat.push_back(r);
    } else if (kind == "PVT") {
      PvtRow r{};
      f >> r.T >> r.P >> r.v >> r.h >> r.s >> r.cv0;
      data.pvt.push_back(r);
    }
  }
  data.ok = !data.sat.empty() && !data.pvt.empty();
  return data;
}

// Least squares min |W (A x - y)| by Householder QR; columns are scaled to
// unit norm first so that terms of very different size stay comparable.
std::vector<Real> LeastSquares(std::vector<std::vector<Real>> a, std::vector<Real> y) {
  const size_t m = a.size();
  const size_t n = a.empty() ? 0 : a[0].size();
  std::vector<Real> scale(n, 0);
  for (size_t j = 0; j < n; ++j) {
    Real s = 0;
    for (size_t i = 0; i < m; ++i) s += a[i][j] * a[i][j];
    scale[j] = s > 0 ? std::sqrt(s) : 1;
    for (size_t i = 0; i < m; ++i) a[i][j] /= scale[j];
  }
  for (size_t k = 0; k < n; ++k) {
    Real norm = 0;
    for (size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    if (norm == 0) continue;
    const Real alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<Real> v(m, 0);
    for (size_t i = k; i < m; ++i) v[i] = a[i][k];
    v[k] -= alpha;
    Real vv = 0;
    for (size_t i = k; i < m; ++i) vv += v[i] * v[i];
    if (vv == 0) continue;
    for (size_t j = k; j < n; ++j) {
      Real d = 0;
      for (size_t i = k; i < m; ++i) d += v[i] * a[i][j];
      d = 2 * d / vv;
      for (size_t i = k; i < m; ++i) a[i][j] -= d * v[i];
    }
    Real d = 0;
    for (size_t i = k; i < m; ++i) d += v[i] * y[i];
    d = 2 * d / vv;
    for (size_t i = k; i < m; ++i) y[i] -= d * v[i];
  }
  std::vector<Real> x(n, 0);
  for (size_t k = n; k-- > 0;) {
    Real s = y[k];
    for (size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
    x[k] = a[k][k] != 0 ? s / a[k][k] : 0;
  }
  for (size_t j = 0; j < n; ++j) x[j] /= scale[j];
  return x;
}

// Record fields 0..61.
using Record = std::vector<Real>;

enum {
  Af = 1, VP1 = 8, R = 14, B = 15, A2 = 16, K = 31, Alpha = 32, CPrime = 33, CvA = 34, X = 39, Y = 40,
  Pc = 41, Tc = 42, Vc = 43, Blend = 45, DP1 = 48, Y0 = 56, H0 = 57
};

Real Pressure(const Record& c, Real v, Real T) {
  const Real w = v - c[B];
  const Real e = std::exp(-c[K] * T / c[Tc]);
  Real p = c[R] * T / w;
  Real wp = w;
  for (int i = 0; i < 4; ++i) {
    wp *= w;
    p += (c[A2 + 3 * i] + c[A2 + 3 * i + 1] * T + c[A2 + 3 * i + 2] * e) / wp;
  }
  return p;
}

// The vapour root of P(v, T) = p: Newton from the ideal gas, kept on the
// vapour side by bisection against the last volume with P below p.
Real VapourVolume(const Record& c, Real p, Real T) {
  Real v = c[R] * T / p + c[B];
  Real hi = v * 4;  // P(hi) < p
  Real lo = c[Vc];
  for (int i = 0; i < 200; ++i) {
    const Real f = Pressure(c, v, T) - p;
    if (std::fabs(f) < 1e-12L * p) break;
    if (f < 0) hi = v; else lo = v;
    const Real h = v * 1e-7L;
    const Real slope = (Pressure(c, v + h, T) - Pressure(c, v - h, T)) / (2 * h);
    Real next = slope < 0 ? v - f / slope : (lo + hi) / 2;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    v = next;
  }
  return v;
}

Real LnForm(const Record& c, int first, Real T) {
  const Real tau = 1 - T / c[Tc];
  const Real power = tau > 0 ? std::pow(tau, 1.5L) : 0;
  return std::exp(c[first] / T + c[first + 1] + c[first + 2] * T + c[first + 3] * power + c[first + 4] * T * T);
}

Real LiquidDensity(const Record& c, Real T) {
  Real tau = 1 - T / c[Tc];
  if (tau < 1e-6L) tau = 1e-6L;
  const Real y = std::cbrt(tau);
  return c[Af] + c[Af + 1] * y + c[Af + 2] * y * y + c[Af + 3] * tau + c[Af + 4] * y * y * y * y +
         c[Af + 5] * std::sqrt(tau) + c[Af + 6] * tau * tau;
}

constexpr Real kJ = 0.185053L;

// h and s without the reference constants X and Y.
Real EnthalpyBare(const Record& c, Real T, Real v, Real p) {
  const Real w = v - c[B];
  const Real e = std::exp(-c[K] * T / c[Tc]);
  Real h = c[CvA] * T + c[CvA + 1] * T * T / 2 + c[CvA + 2] * T * T * T / 3 + c[CvA + 3] * T * T * T * T / 4 -
           c[CvA + 4] / T + kJ * p * v;
  Real wp = 1;
  for (int i = 0; i < 4; ++i) {
    wp *= w;
    h += kJ * c[A2 + 3 * i] / ((i + 1) * wp);
    h += kJ * (1 + c[K] * T / c[Tc]) * e * c[A2 + 3 * i + 2] / ((i + 1) * wp);
  }
  return h;
}

Real EntropyBare(const Record& c, Real v, Real T) {
  const Real w = v - c[B];
  const Real e = std::exp(-c[K] * T / c[Tc]);
  Real s = c[CvA] * std::log(T) + c[CvA + 1] * T + c[CvA + 2] * T * T / 2 + c[CvA + 3] * T * T * T / 3 -
           c[CvA + 4] / (2 * T * T) + kJ * c[R] * std::log(w);
  Real wp = 1;
  for (int i = 0; i < 4; ++i) {
    wp *= w;
    s -= kJ * c[A2 + 3 * i + 1] / ((i + 1) * wp);
    s += kJ * (c[K] / c[Tc]) * e * c[A2 + 3 * i + 2] / ((i + 1) * wp);
  }
  return s;
}

Real LatentHeat(const Record& c, Real T) {
  if (c[Blend] >= 1) {
    const Real tau = 1 - T / c[Tc];
    const Real y = (tau > 0 ? std::cbrt(tau) : 0) - c[Y0];
    return c[H0] + y * (c[H0 + 1] + y * (c[H0 + 2] + y * (c[H0 + 3] + y * c[H0 + 4])));
  }
  const Real p = LnForm(c, VP1, T);
  Real tau = 1 - T / c[Tc];
  if (!(tau > 0)) tau = 1e-6L;
  const Real dLnP = -c[VP1] / (T * T) + c[VP1 + 2] - 1.5L * c[VP1 + 3] * std::sqrt(tau) / c[Tc] + 2 * c[VP1 + 4] * T;
  const Real vg = VapourVolume(c, p, T);
  return p * dLnP * T * (vg - 1 / LiquidDensity(c, T)) * kJ;
}

// criticalWeight > 0 adds the data's critical point (criticalT, criticalP)
// with that weight, so that the correlation runs on to the end of the
// saturation line rather than extrapolating freely beyond the last row.
void FitLnForm(Record& c, int first, std::vector<Real> ts, std::vector<Real> ps, Real criticalWeight,
               Real criticalT = 0, Real criticalP = 0) {
  std::vector<std::vector<Real>> a;
  std::vector<Real> y;
  std::vector<Real> weight(ts.size(), 1);
  if (criticalWeight > 0) {
    ts.push_back(criticalT);
    ps.push_back(criticalP);
    weight.push_back(criticalWeight);
  }
  for (size_t i = 0; i < ts.size(); ++i) {
    const Real T = ts[i];
    const Real tau = 1 - T / c[Tc];
    const Real wt = weight[i];
    a.push_back({wt / T, wt, wt * T, wt * (tau > 0 ? std::pow(tau, 1.5L) : 0), wt * T * T});
    y.push_back(wt * std::log(ps[i]));
  }
  const std::vector<Real> x = LeastSquares(a, y);
  for (int k = 0; k < 5; ++k) c[first + k] = x[static_cast<size_t>(k)];
}

// R410A's equation of state and cp0 in SI units (Pa, m3/kg, K, J/(kg K)),
// converted to English units.
void SetR410AFromSi(Record& c) {
  const Real aSi[4] = {-1.721781e2L, 2.381558e-1L, -4.329207e-4L, -6.241072e-7L};
  const Real bSi[4] = {1.646288e-1L, -1.462803e-5L, 0, 1.380469e-9L};
  const Real cSi[4] = {-6.293665e3L, 1.532461e1L, 0, 1.604125e-4L};
  const Real cp0[4] = {2.676087e-1L, 2.115353e-3L, -9.848184e-7L, 6.493781e-11L};  // kJ/(kg K), T in K
  const Real rSi = 114.55L;
  for (int i = 0; i < 4; ++i) {
    // A term X/w^(i+2): w in m3/kg = w' ft3/lbm * kFt3PerLbm.
    const Real unit = kPsia * std::pow(kFt3PerLbm, static_cast<Real>(i + 2));
    c[A2 + 3 * i] = aSi[i] / unit;
    c[A2 + 3 * i + 1] = bSi[i] / (1.8L * unit);
    c[A2 + 3 * i + 2] = cSi[i] / unit;
  }
  c[CvA] = (1000 * cp0[0] - rSi) / kBtuPerLbmR;
  c[CvA + 1] = 1000 * cp0[1] / 1.8L / kBtuPerLbmR;
  c[CvA + 2] = 1000 * cp0[2] / (1.8L * 1.8L) / kBtuPerLbmR;
  c[CvA + 3] = 1000 * cp0[3] / (1.8L * 1.8L * 1.8L) / kBtuPerLbmR;
  c[CvA + 4] = 0;
}

Record Fit(const FluidConstants& f, const Reference& data) {
  Record c(62, 0);
  c[0] = (f.number >= 21 && f.number <= 23) ? 400 : 0;
  c[R] = f.r;
  c[B] = f.b;
  c[K] = f.k;
  c[Alpha] = 0;
  c[CPrime] = 0;
  c[Pc] = f.pc;
  c[Tc] = f.tc;
  c[Vc] = f.vc;
  c[Blend] = f.blend;
  const bool blend = f.blend >= 1;
  if (blend) c[55] = 1;

  // Vapour pressure (bubble point).
  std::vector<Real> ts, pb, pd;
  for (const SatRow& r : data.sat) {
    ts.push_back(r.T);
    pb.push_back(r.pBubble);
    pd.push_back(r.pDew);
  }
  FitLnForm(c, VP1, ts, pb, 0);
  // Where the fit does not end within 1.8 % of the record's critical
  // pressure at Tc - 0.01, the data's own critical point joins the fit
  // with growing weight.
  const Real criticalT = data.criticalT > 0 ? std::fmin(data.criticalT, c[Tc] - 0.01L) : c[Tc] - 0.01L;
  const Real criticalP = data.criticalT > 0 ? data.criticalP : c[Pc];
  for (Real weight = 0.05L; weight < 1e4L && std::fabs(LnForm(c, VP1, c[Tc] - 0.01L) / c[Pc] - 1) > 0.018L;
       weight *= 1.1L)
    FitLnForm(c, VP1, ts, pb, weight, criticalT, criticalP);
  if (blend) {
    if (f.number == 21) {
      for (int k = 0; k < 5; ++k) c[DP1 + k] = kR407CDew[k];
    } else {
      FitLnForm(c, DP1, ts, pd, 0);
    }
  }

  // Saturated-liquid density.
  {
    std::vector<std::vector<Real>> a;
    std::vector<Real> y;
    for (const SatRow& r : data.sat) {
      Real tau = 1 - r.T / c[Tc];
      if (tau < 1e-6L) tau = 1e-6L;
      const Real t3 = std::cbrt(tau);
      const Real w = 1 / r.rhoF;
      a.push_back({w, t3 * w, t3 * t3 * w, tau * w, t3 * t3 * t3 * t3 * w, std::sqrt(tau) * w, tau * tau * w});
      y.push_back(1);
    }
    const std::vector<Real> x = LeastSquares(a, y);
    for (int k = 0; k < 7; ++k) c[Af + k] = x[static_cast<size_t>(k)];
  }

  if (f.number == 22) {
    SetR410AFromSi(c);
  } else {
    // Equation of state.
    std::vector<std::vector<Real>> a;
    std::vector<Real> y;
    auto addRow = [&](Real T, Real p, Real v) {
      const Real w = v - c[B];
      const Real e = std::exp(-c[K] * T / c[Tc]);
      std::vector<Real> row;
      Real wp = w;
      for (int i = 0; i < 4; ++i) {
        wp *= w;
        row.push_back(1 / (wp * p));
        row.push_back(T / (wp * p));
        row.push_back(e / (wp * p));
      }
      a.push_back(row);
      y.push_back((p - c[R] * T / w) / p);
    };
    for (const PvtRow& r : data.pvt)
      if (r.v >= c[Vc]) addRow(r.T, r.P, r.v);
    for (const SatRow& r : data.sat)
      if (r.vG >= c[Vc]) addRow(r.T, r.pDew, r.vG);
    const std::vector<Real> x = LeastSquares(a, y);
    for (int k = 0; k < 12; ++k) c[A2 + k] = x[static_cast<size_t>(k)];

    // Ideal-gas cv0, one row per temperature.
    std::vector<std::vector<Real>> ac;
    std::vector<Real> yc;
    Real lastT = -1;
    for (const PvtRow& r : data.pvt) {
      if (r.T == lastT) continue;
      lastT = r.T;
      ac.push_back({1, r.T, r.T * r.T, r.T * r.T * r.T, 1 / (r.T * r.T)});
      yc.push_back(r.cv0);
    }
    const std::vector<Real> xc = LeastSquares(ac, yc);
    for (int k = 0; k < 5; ++k) c[CvA + k] = xc[static_cast<size_t>(k)];
  }

  // Blend latent heat.
  if (blend) {
    if (f.number == 21) {
      for (int k = 0; k < 6; ++k) c[Y0 + k] = kR407CLatent[k];
    } else {
      std::vector<std::vector<Real>> a;
      std::vector<Real> y;
      for (const SatRow& r : data.sat) {
        const Real t3 = std::cbrt(1 - r.T / c[Tc]);
        a.push_back({1, t3, t3 * t3, t3 * t3 * t3, t3 * t3 * t3 * t3});
        y.push_back(r.hG - r.hF);
      }
      const std::vector<Real> x = LeastSquares(a, y);
      c[Y0] = 0;
      for (int k = 0; k < 5; ++k) c[H0 + k] = x[static_cast<size_t>(k)];
    }
  }

  // Reference constants: the saturated liquid at the reference point is
  // the vapour (at the dew pressure for a blend) less the latent heat.
  const Real T = data.referenceT;
  const Real p = blend ? LnForm(c, DP1, T) : LnForm(c, VP1, T);
  const Real vg = VapourVolume(c, p, T);
  const Real hfg = LatentHeat(c, T);
  c[X] = -(EnthalpyBare(c, T, vg, p) - hfg);
  c[Y] = -(EntropyBare(c, vg, T) - hfg / T);
  return c;
}

// Fit quality on the data, to stderr.
void Report(const FluidConstants& f, const Record& c, const Reference& data) {
  Real maxP = 0, sumP = 0, maxRho = 0, maxPv = 0, sumPv = 0, maxL = 0;
  int nP = 0, nPv = 0;
  const Real atPc = LnForm(c, VP1, c[Tc] - 0.01L) / c[Pc] - 1;
  for (const SatRow& r : data.sat) {
    const Real e = LnForm(c, VP1, r.T) / r.pBubble - 1;
    maxP = std::fmax(maxP, std::fabs(e));
    sumP += e * e;
    ++nP;
    maxRho = std::fmax(maxRho, std::fabs(LiquidDensity(c, r.T) / r.rhoF - 1));
    if (r.T <= 0.9L * c[Tc]) maxL = std::fmax(maxL, std::fabs(LatentHeat(c, r.T) / (r.hG - r.hF) - 1));
  }
  for (const PvtRow& r : data.pvt) {
    if (r.v < c[Vc]) continue;
    const Real e = Pressure(c, r.v, r.T) / r.P - 1;
    maxPv = std::fmax(maxPv, std::fabs(e));
    sumPv += e * e;
    ++nPv;
  }
  std::fprintf(stderr,
               "%-14s Pc %+.4Lf Psat max %.4Lf rms %.4Lf  rho_f max %.4Lf"
               "  P(v,T) max %.4Lf rms %.4Lf (%d rows)  hfg max %.4Lf\n",
               f.name, atPc, maxP, std::sqrt(sumP / nP), maxRho, maxPv, std::sqrt(sumPv / nPv), nPv, maxL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: martin_hou_fit DATA_FOLDER > martin_hou_fitted_data.cpp\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::printf(
      "// Martin-Hou records of the built-in fluids 10 to 25, fields 0 to 61.\n"
      "// Made by tools/martin_hou_fit.cpp (see there for what is fitted and how)\n"
      "// from the reference data in tests/data/martin-hou/*.tsv: CoolProp 8.0.0\n"
      "// (backend HEOS; pseudo-pure models of R404A, R407C, R410A and R507A,\n"
      "// the predefined mixture R508B.mix) in English units; R410A's equation\n"
      "// terms and cv0 from the Modelica Buildings library\n"
      "// (Buildings.Media.Refrigerants.R410A, github.com/lbl-srg/modelica-buildings),\n"
      "// converted from SI. Do not edit by hand: rerun the tool.\n"
      "#include \"properties/martin_hou_fitted_data.h\"\n\n"
      "namespace voq {\n\n"
      "// clang-format off\n"
      "const MartinHouFittedFluid kMartinHouFittedFluids[] = {\n");
  for (const FluidConstants& f : kFluids) {
    const Reference data = ReadReference(folder + "/" + f.name + ".tsv");
    if (!data.ok) {
      std::fprintf(stderr, "no data for %s\n", f.name);
      return 1;
    }
    const Record c = Fit(f, data);
    Report(f, c, data);
    std::printf("    // %s\n    {%d, {", f.name, f.number);
    for (int i = 0; i < 62; ++i) {
      // Four numbers a line keep the longest within the line length.
      if (i % 4 == 0) std::printf("\n        ");
      std::printf("%.17g,%s", static_cast<double>(c[static_cast<size_t>(i)]), i % 4 == 3 ? "" : " ");
    }
    std::printf("}},\n");
  }
  std::printf(
      "};\n"
      "// clang-format on\n"
      "const int kMartinHouFittedFluidCount =\n"
      "    sizeof(kMartinHouFittedFluids) / sizeof(kMartinHouFittedFluids[0]);\n\n"
      "}  // namespace voq\n");
  return 0;
}
