// Every property answer is the same whatever was asked before it: a seeded
// set of states of each family of models (the high-accuracy equations of
// both groups, water by IAPWS-95 and by NBS, Martin-Hou, an ideal gas and
// moist air) asked one by one from a new object with every state cache
// cleared, then in one sequence on one object, ascending, descending and
// shuffled, and as drawn (each question back from a state's values right
// after the calls that gave them, as a document's next line). Value (all
// ten bytes), error number and the floating-point
// exceptions a call leaves raised must agree with the call alone: a table,
// a plot or a DUPLICATE loop is such a sequence, and a flag left raised by
// one call and not by the same call answered from a memo turns the
// statement that asked it into error 317 or 319.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/property_caches.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog.h"
#include "properties/substance_factory.h"

namespace voq::property_answer_order_test {
namespace {

using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
constexpr int32_t kW = kKindW, kR = kKindR;

enum class TModel { kDome, kMartinHou, kIdealGas, kMoistAir };

// A family's fluid and the box its states are drawn from (K, kPa). Fluids
// with a dome also draw saturated and two-phase states by (T, x), and a
// third of their temperatures from 0.9 TCrit up to TCrit, where the
// saturation reads the equation's own phase equilibrium.
struct TFamily {
  const char* fluid;
  TModel model;
  Extended tLow, tHigh, pLow, pHigh;
};

const TFamily kFamilies[] = {
    {"Nitrogen", TModel::kDome, 70, 500, 10, 20000},
    {"Xenon", TModel::kDome, 170, 600, 10, 20000},
    {"n-Hexane", TModel::kDome, 230, 640, 10, 10000},
    {"n-pentane", TModel::kDome, 180, 580, 10, 10000},
    {"R123", TModel::kDome, 200, 520, 10, 10000},
    {"n-Butane", TModel::kDome, 200, 500, 10, 10000},
    {"Methanol", TModel::kDome, 200, 560, 10, 20000},
    {"Steam_IAPWS", TModel::kDome, 280, 1000, 1, 50000},
    {"Steam_NBS", TModel::kDome, 280, 1000, 1, 50000},
    // The pseudo-pure air: bubble and dew temperatures apart, each with its
    // pressures and density starts kept by temperature.
    {"Air_ha", TModel::kDome, 65, 500, 10, 10000},
    {"R12", TModel::kMartinHou, 200, 450, 10, 5000},
    {"R13", TModel::kMartinHou, 180, 400, 10, 8000},
    {"Ammonia_mh", TModel::kMartinHou, 200, 600, 10, 25000},
    {"R11", TModel::kMartinHou, 180, 550, 1, 5000},
    {"R14", TModel::kMartinHou, 100, 400, 10, 8000},
    {"R410A", TModel::kMartinHou, 200, 450, 10, 6000},
    {"Air", TModel::kIdealGas, 250, 1500, 10, 10000},
    {"AirH2O", TModel::kMoistAir, 275, 320, 90, 110},
};

// One question: the property wanted and up to three arguments.
struct TQuestion {
  int32_t wanted = 0;
  int32_t count = 0;
  std::array<int32_t, 4> kinds{};
  std::array<Extended, 4> values{};
  Extended order = 0;  // the temperature the question was drawn at
  bool back = false;   // asked with values another question gave
};

bool HasDome(const TFamily& f) { return f.model == TModel::kDome || f.model == TModel::kMartinHou; }

struct TAnswer {
  Extended value = 0;
  int32_t error = 0;
  int flags = 0;
};

bool Same(const TAnswer& a, const TAnswer& b) {
  return std::memcmp(&a.value, &b.value, 10) == 0 && a.error == b.error && a.flags == b.flags;
}

constexpr int kWatched = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

TAnswer Ask(TSubstanceBase& o, const TQuestion& q) {
  PropertiesState.UnitConversionEnabled = true;
  CoreState.CalcErrorCode = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  o.ArgCount = q.count;
  TPropertyArgumentRecord a;
  for (size_t i = 1; i <= 3; ++i) {
    o.ArgKind[i] = q.kinds[i];
    a.Value[i] = q.values[i];
  }
  Extended value = 0;
  switch (q.wanted) {
    case kT: value = o.Temperature(a); break;
    case kP: value = o.Pressure(a); break;
    case kH: value = o.Enthalpy(a); break;
    case kU: value = o.IntEnergy(a); break;
    case kS: value = o.Entropy(a); break;
    case kV: value = o.Volume(a); break;
    case kW: value = o.HumRat(a); break;
    default: value = o.Quality(a); break;
  }
  TAnswer answer{value, CoreState.CalcErrorCode, std::fetestexcept(kWatched)};
  CoreState.CalcErrorCode = 0;
  return answer;
}

std::unique_ptr<TSubstanceBase> Fresh(const char* fluid) {
  InstalledPropertyCaches()->ClearStateCaches();
  CoreState.CalcErrorCode = 0;
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(fluid)));
  EXPECT_NE(o, nullptr) << fluid;
  if (o != nullptr) o->SuppressWarnings = 0;
  return o;
}

TAnswer AskAlone(const char* fluid, const TQuestion& q) {
  std::unique_ptr<TSubstanceBase> o = Fresh(fluid);
  return o != nullptr ? Ask(*o, q) : TAnswer{0, -1, 0};
}

TQuestion Question(int32_t wanted, Extended order, std::initializer_list<std::pair<int32_t, Extended>> args,
                   bool back = false) {
  TQuestion q;
  q.wanted = wanted;
  q.order = order;
  q.back = back;
  for (const auto& [kind, value] : args) {
    ++q.count;
    q.kinds[static_cast<size_t>(q.count)] = kind;
    q.values[static_cast<size_t>(q.count)] = value;
  }
  return q;
}

// Martin-Hou answers every pair but (T, P) by a search, and once answered
// a pair from the last state when its values lay within 1e-9 of that
// state's own: after a (T, P) call the pairs back from its values, every
// pair of T, P, h, u, s and v the fluid answers ((h, u) it does not).
void BackFromMartinHouState(const TFamily& f, Extended T, Extended P, std::vector<TQuestion>& qs) {
  std::array<TAnswer, 7> value{};
  value[static_cast<size_t>(kT)] = {T, 0, 0};
  value[static_cast<size_t>(kP)] = {P, 0, 0};
  for (const int32_t kind : {kH, kU, kS, kV}) {
    qs.push_back(Question(kind, T, {{kT, T}, {kP, P}}));
    value[static_cast<size_t>(kind)] = AskAlone(f.fluid, qs.back());
  }
  const std::pair<int32_t, int32_t> pairs[] = {{kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS},
                                               {kP, kV}, {kH, kS}, {kH, kV}, {kU, kS}, {kU, kV}, {kS, kV}};
  for (const auto& [k1, k2] : pairs) {
    const TAnswer& a = value[static_cast<size_t>(k1)];
    const TAnswer& b = value[static_cast<size_t>(k2)];
    if (a.error != 0 || b.error != 0) continue;
    for (const int32_t wanted : {kT, kP, kH}) {
      if (wanted != k1 && wanted != k2) qs.push_back(Question(wanted, T, {{k1, a.value}, {k2, b.value}}, true));
    }
  }
}

// A Martin-Hou state on the saturation line asked back by its quality with
// each of P, h, u, s and v: the quality roads' searches start where they
// start whatever was asked before.
void BackFromMartinHouQuality(const TFamily& f, Extended T, Extended x, std::vector<TQuestion>& qs) {
  for (const int32_t kind : {kP, kH, kU, kS, kV}) {
    const TAnswer value = AskAlone(f.fluid, Question(kind, T, {{kT, T}, {kX, x}}));
    if (value.error != 0) continue;
    qs.push_back(Question(kT, T, {{kind, value.value}, {kX, x}}, true));
  }
}

// The questions of a family: from each drawn state its forward calls, and
// calls back from the values they gave alone.
std::vector<TQuestion> Questions(const TFamily& f, int32_t states, uint32_t seed) {
  std::mt19937 draw(seed);
  auto uniform = [&](Extended lo, Extended hi) {
    return lo + (hi - lo) * static_cast<Extended>(draw()) / static_cast<Extended>(std::mt19937::max());
  };
  Extended tCrit = 0;
  if (HasDome(f)) {
    std::unique_ptr<TSubstanceBase> o = Fresh(f.fluid);
    tCrit = o->T_crit();
  }
  std::vector<TQuestion> qs;
  // The states the faults were found at, as fractions of TCrit and PCrit:
  // xenon's two-line document (0.9957 and 0.99735 TCrit at 0.3 PCrit), and
  // n-pentane's compressed liquid (0.9825 TCrit, 1.5 PCrit), whose density
  // search overflows on its way.
  if (HasDome(f)) {
    std::unique_ptr<TSubstanceBase> o = Fresh(f.fluid);
    const Extended pCrit = o->P_crit();
    for (const auto& [t, p] : {std::pair{0.9957L, 0.3L}, {0.99735L, 0.3L}, {0.9825L, 1.5L}}) {
      for (const int32_t wanted : {kH, kS}) {
        qs.push_back(Question(wanted, t * tCrit, {{kT, t * tCrit}, {kP, p * pCrit}}));
      }
    }
  }
  // R13 at 321.733 K and 7460 kPa: its (h, s) has a second state, a
  // compressed liquid at 301.84 K, which the search finds; right after the
  // (T, P) call the last state answered with the gas. The values as the
  // seeded generator printed them, and the document's h1, s1.
  if (std::string(f.fluid) == "R13") {
    qs.push_back(Question(kT, 321.733L, {{kH, 100.9039832L}, {kS, 0.3425125857L}}));
    BackFromMartinHouState(f, 321.733L, 7460, qs);
  }
  // Ammonia_mh's (P, h) questions of a user's document of 17, at and
  // above its critical pressure: solved afresh, each one's searches
  // overflowed on their way, and the flag left behind made the statement
  // error 319 once the kept states had turned over.
  if (std::string(f.fluid) == "Ammonia_mh") {
    for (const Extended P : {3391.14L, 10173.42L, 11303.80L, 12434.176063521823L, 22607.59L}) {
      for (const Extended h : {-28.0L, 300.0L, 800.0L, 1200.0L, 1422.1469737007294L, 1670.0L}) {
        qs.push_back(Question(kT, h / 4, {{kP, P}, {kH, h}}));
      }
    }
  }
  for (int32_t i = 0; i < states; ++i) {
    const bool nearCritical = HasDome(f) && i % 3 == 0;
    const Extended T = nearCritical ? uniform(0.9L * tCrit, tCrit) : uniform(f.tLow, f.tHigh);
    const Extended P = f.pLow * std::exp(uniform(0, std::log(f.pHigh / f.pLow)));
    if (f.model == TModel::kMoistAir) {
      const Extended R = uniform(0.05L, 0.95L);
      qs.push_back(Question(kH, T, {{kT, T}, {kR, R}, {kP, P}}));
      const TAnswer h = AskAlone(f.fluid, qs.back());
      qs.push_back(Question(kW, T, {{kT, T}, {kR, R}, {kP, P}}));
      const TAnswer w = AskAlone(f.fluid, qs.back());
      if (h.error == 0 && w.error == 0) qs.push_back(Question(kT, T, {{kH, h.value}, {kW, w.value}, {kP, P}}, true));
      continue;
    }
    if (f.model == TModel::kIdealGas) {
      qs.push_back(Question(kH, T, {{kT, T}}));
      const TAnswer h = AskAlone(f.fluid, qs.back());
      qs.push_back(Question(kS, T, {{kT, T}, {kP, P}}));
      if (h.error == 0) qs.push_back(Question(kT, T, {{kH, h.value}}, true));
      continue;
    }
    for (const int32_t wanted : {kH, kS, kV}) qs.push_back(Question(wanted, T, {{kT, T}, {kP, P}}));
    if (f.model == TModel::kMartinHou) {
      BackFromMartinHouState(f, T, P, qs);
    } else {
      const TAnswer h = AskAlone(f.fluid, qs[qs.size() - 3]);
      if (h.error == 0) qs.push_back(Question(kT, T, {{kP, P}, {kH, h.value}}, true));
    }
    if (T < tCrit) {
      const Extended x = i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : uniform(0, 1);
      for (const int32_t wanted : {kP, kH}) qs.push_back(Question(wanted, T, {{kT, T}, {kX, x}}));
      if (f.model == TModel::kMartinHou) BackFromMartinHouQuality(f, T, x, qs);
    }
  }
  return qs;
}

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int32_t kStatesPerFamily = 4;
#else
constexpr int32_t kStatesPerFamily = 10;
#endif

TEST(PropertyAnswerOrderTest, EveryAnswerIsTheSameAloneAndInAnyOrder) {
  testing::UseSiMassKpaKjK();
  for (const TFamily& f : kFamilies) {
    const std::vector<TQuestion> qs = Questions(f, kStatesPerFamily, 162);
    std::vector<TAnswer> alone;
    for (const TQuestion& q : qs) alone.push_back(AskAlone(f.fluid, q));
    // The questions back from a state's values come after all the others,
    // as a table's second column after its first; as drawn, each follows
    // the calls that gave its values, as a document's next line.
    std::vector<size_t> ascending(qs.size());
    for (size_t i = 0; i < qs.size(); ++i) ascending[i] = i;
    auto byOrder = [&](bool up) {
      return [&qs, up](size_t a, size_t b) {
        if (qs[a].back != qs[b].back) return qs[b].back;
        return up ? qs[a].order < qs[b].order : qs[a].order > qs[b].order;
      };
    };
    std::stable_sort(ascending.begin(), ascending.end(), byOrder(true));
    std::vector<size_t> descending = ascending;
    std::stable_sort(descending.begin(), descending.end(), byOrder(false));
    std::vector<size_t> shuffled = ascending;
    const auto firstBack =
        std::partition_point(shuffled.begin(), shuffled.end(), [&](size_t i) { return !qs[i].back; });
    std::mt19937 mix(1620);
    std::shuffle(shuffled.begin(), firstBack, mix);
    std::shuffle(firstBack, shuffled.end(), mix);
    std::vector<size_t> drawn(qs.size());
    for (size_t i = 0; i < qs.size(); ++i) drawn[i] = i;
    const std::array<std::pair<const char*, const std::vector<size_t>*>, 4> orders{{{"ascending", &ascending},
                                                                                   {"descending", &descending},
                                                                                   {"shuffled", &shuffled},
                                                                                   {"as drawn", &drawn}}};
    // An answer asked again is answered from the kept states without a
    // solve, raising nothing: a solve that succeeds must raise nothing
    // either.
    for (size_t i = 0; i < qs.size(); ++i) {
      EXPECT_TRUE(alone[i].error != 0 || alone[i].flags == 0)
          << f.fluid << ": property " << qs[i].wanted << " of (" << static_cast<double>(qs[i].values[1]) << ", "
          << static_cast<double>(qs[i].values[2]) << ") left flags " << alone[i].flags;
    }
    int32_t answered = 0;
    for (const TAnswer& a : alone) answered += a.error == 0;
    EXPECT_GT(answered, static_cast<int32_t>(qs.size()) / 2) << f.fluid;
    for (const auto& [name, order] : orders) {
      std::unique_ptr<TSubstanceBase> o = Fresh(f.fluid);
      ASSERT_NE(o, nullptr);
      int32_t differing = 0;
      for (const size_t i : *order) {
        const TAnswer got = Ask(*o, qs[i]);
        if (Same(got, alone[i])) continue;
        if (++differing > 3) continue;
        ADD_FAILURE() << f.fluid << " " << name << ": property " << qs[i].wanted << " of ("
                      << static_cast<double>(qs[i].values[1]) << ", " << static_cast<double>(qs[i].values[2])
                      << ") gave " << static_cast<double>(got.value) << " error " << got.error << " flags "
                      << got.flags << ", alone " << static_cast<double>(alone[i].value) << " error "
                      << alone[i].error << " flags " << alone[i].flags;
      }
      EXPECT_EQ(differing, 0) << f.fluid << " " << name;
    }
  }
}

// A flag the statement raised before its property call is the statement's
// own and stays raised; the flags the solve raised on its way do not (the
// (P, h) search above Ammonia_mh's critical pressure overflows on its way).
TEST(PropertyAnswerOrderTest, AMartinHouSolveKeepsTheCallersFlagsAndLeavesNoneOfItsOwn) {
  testing::UseSiMassKpaKjK();
  std::unique_ptr<TSubstanceBase> o = Fresh("Ammonia_mh");
  ASSERT_NE(o, nullptr);
  o->ArgCount = 2;
  o->ArgKind[1] = kP;
  o->ArgKind[2] = kH;
  TPropertyArgumentRecord a;
  a.Value[1] = 12434.176063521823L;
  a.Value[2] = 1422.1469737007294L;
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO);
  const Extended T = o->Temperature(a);
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  CoreState.CalcErrorCode = 0;
  // 425.699166700 K, as the question alone answers in a document.
  EXPECT_NEAR(static_cast<double>(T), 425.6991667, 1e-6);
  EXPECT_EQ(raised, FE_DIVBYZERO);
}

}  // namespace
}  // namespace voq::property_answer_order_test
