// Every property answer is the same whatever was asked before it: a seeded
// set of states of each family of models (the high-accuracy equations of
// both groups, water by IAPWS-95 and by NBS,
// Martin-Hou, an ideal gas and moist air), each asked by every pair road
// the family answers, asked one by one from a new object with every state
// cache cleared, then in one sequence on one object, ascending, descending
// and shuffled, and as drawn (each question back from a state's values
// right after the calls that gave them, as a document's next line). Each
// question goes the road an equation's call takes (AnswerPropertyFunction).
// Value (all ten bytes), error number and the floating-point exceptions the
// call leaves raised must agree with the call alone: a table, a plot or a
// DUPLICATE loop is such a sequence, and a flag left raised by one call and
// not by the same call answered from a memo turns the statement that asked
// it into error 317 or 319.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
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
#include "solver/property_opcodes.h"

namespace voq::property_answer_order_test {
namespace {

using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
constexpr int32_t kW = kKindW, kR = kKindR, kB = kKindB, kD = kKindD;
// Derived properties, by their sub-codes of the property opcode 216.
constexpr int32_t kSpecHeat = 1, kSoundSpeed = 5;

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

// One question: the property wanted (or the derived property of that
// sub-code) and up to three arguments.
struct TQuestion {
  int32_t wanted = 0;
  int32_t derived = 0;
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

// The state opcode of each property kind.
int32_t StateOpcode(int32_t wanted) {
  switch (wanted) {
    case kT: return 209;
    case kP: return 210;
    case kH: return 211;
    case kU: return 212;
    case kS: return 213;
    case kV: return 214;
    case kW: return 221;
    case kR: return 222;
    case kB: return 219;
    case kD: return 220;
    default: return 215;
  }
}

// The question as an equation asks it, the statement's flags clear before.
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
  const bool answered =
      AnswerPropertyFunction(o, q.derived != 0 ? 216 : StateOpcode(q.wanted), q.derived, a, value);
  EXPECT_TRUE(answered);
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

// A state's values by (T, P), then the state asked back by every pair of
// T, P, h, u, s and v the fluid answers ((h, u) none does) for T, P and h.
// Martin-Hou answers a pair from the last state when its values lie within
// 1e-9 of that state's own, and the other families keep solved states:
// right after the (T, P) call each pair back from its values.
void BackFromState(const TFamily& f, Extended T, Extended P, std::vector<TQuestion>& qs) {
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

// A state on the saturation line asked back by its quality with each of
// T, P, h, u, s and v: the quality roads' searches start where they start
// whatever was asked before.
void BackFromQuality(const TFamily& f, Extended T, Extended x, std::vector<TQuestion>& qs) {
  for (const int32_t kind : {kP, kH, kU, kS, kV}) {
    qs.push_back(Question(kind, T, {{kT, T}, {kX, x}}));
    const TAnswer value = AskAlone(f.fluid, qs.back());
    if (value.error != 0) continue;
    qs.push_back(Question(kT, T, {{kind, value.value}, {kX, x}}, true));
    if (kind == kP) qs.push_back(Question(kH, T, {{kP, value.value}, {kX, x}}, true));
  }
}

// An ideal gas's state at (T, P) asked back by each road it has: T from h
// or u alone, and every pair of T, P, h, u, s and v for T, P, s and v (the
// pairs it refuses give their error alike in any order).
void BackFromIdealGasState(const TFamily& f, Extended T, Extended P, std::vector<TQuestion>& qs) {
  std::array<TAnswer, 7> value{};
  value[static_cast<size_t>(kT)] = {T, 0, 0};
  value[static_cast<size_t>(kP)] = {P, 0, 0};
  for (const int32_t kind : {kH, kU}) {
    qs.push_back(Question(kind, T, {{kT, T}}));
    value[static_cast<size_t>(kind)] = AskAlone(f.fluid, qs.back());
    if (value[static_cast<size_t>(kind)].error == 0)
      qs.push_back(Question(kT, T, {{kind, value[static_cast<size_t>(kind)].value}}, true));
  }
  for (const int32_t kind : {kS, kV}) {
    qs.push_back(Question(kind, T, {{kT, T}, {kP, P}}));
    value[static_cast<size_t>(kind)] = AskAlone(f.fluid, qs.back());
  }
  for (int32_t k1 = kT; k1 <= kV; ++k1) {
    for (int32_t k2 = k1 + 1; k2 <= kV; ++k2) {
      const TAnswer& a = value[static_cast<size_t>(k1)];
      const TAnswer& b = value[static_cast<size_t>(k2)];
      if (a.error != 0 || b.error != 0) continue;
      for (const int32_t wanted : {kT, kP, kS, kV}) {
        if (wanted != k1 && wanted != k2) qs.push_back(Question(wanted, T, {{k1, a.value}, {k2, b.value}}, true));
      }
    }
  }
}

// Moist air at (T, R, P): its h, v, W, B and D, then the state asked back
// by every pair of T, h, v, W, R, B and D with P, for T, W and h.
void BackFromMoistAirState(const TFamily& f, Extended T, Extended R, Extended P, std::vector<TQuestion>& qs) {
  const int32_t kinds[] = {kT, kH, kV, kW, kR, kB, kD};
  std::array<TAnswer, 15> value{};
  value[static_cast<size_t>(kT)] = {T, 0, 0};
  value[static_cast<size_t>(kR)] = {R, 0, 0};
  for (const int32_t kind : {kH, kV, kW, kB, kD}) {
    qs.push_back(Question(kind, T, {{kT, T}, {kR, R}, {kP, P}}));
    value[static_cast<size_t>(kind)] = AskAlone(f.fluid, qs.back());
  }
  for (size_t i = 0; i < std::size(kinds); ++i) {
    for (size_t j = i + 1; j < std::size(kinds); ++j) {
      const int32_t k1 = kinds[i], k2 = kinds[j];
      const TAnswer& a = value[static_cast<size_t>(k1)];
      const TAnswer& b = value[static_cast<size_t>(k2)];
      if (a.error != 0 || b.error != 0) continue;
      for (const int32_t wanted : {kT, kW, kH}) {
        if (wanted != k1 && wanted != k2)
          qs.push_back(Question(wanted, T, {{k1, a.value}, {k2, b.value}, {kP, P}}, true));
      }
    }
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
    BackFromState(f, 321.733L, 7460, qs);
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
  // Compressed water at 323.567 K, whose (h, v), (u, v) and (s, v) each
  // answered alone and ended in error 317 asked one after the other.
  if (f.model == TModel::kDome && tCrit > 640 && tCrit < 650) {
    for (const Extended P : {200.0L, 5000.0L, 50000.0L}) BackFromState(f, 323.567L, P, qs);
  }
  for (int32_t i = 0; i < states; ++i) {
    const bool nearCritical = HasDome(f) && i % 3 == 0;
    const Extended T = nearCritical ? uniform(0.9L * tCrit, tCrit) : uniform(f.tLow, f.tHigh);
    const Extended P = f.pLow * std::exp(uniform(0, std::log(f.pHigh / f.pLow)));
    if (f.model == TModel::kMoistAir) {
      BackFromMoistAirState(f, T, uniform(0.05L, 0.95L), P, qs);
      continue;
    }
    if (f.model == TModel::kIdealGas) {
      BackFromIdealGasState(f, T, P, qs);
      continue;
    }
    BackFromState(f, T, P, qs);
    // The derived properties, each of which solves its state and its
    // neighbours, at a third of the states (the dearest questions here).
    for (const int32_t derived : {kSpecHeat, kSoundSpeed}) {
      if (i % 3 != 2) break;
      qs.push_back(Question(0, T, {{kT, T}, {kP, P}}));
      qs.back().derived = derived;
    }
    if (T < tCrit) BackFromQuality(f, T, i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : uniform(0, 1), qs);
  }
  return qs;
}

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int32_t kStatesPerFamily = 4;
#else
constexpr int32_t kStatesPerFamily = 10;
#endif

// One family a test: each is a test of its own, so that none carries the
// whole table's time.
class PropertyAnswerOrderFamilyTest : public ::testing::TestWithParam<size_t> {};

TEST_P(PropertyAnswerOrderFamilyTest, EveryAnswerIsTheSameAloneAndInAnyOrder) {
  testing::UseSiMassKpaKjK();
  {
    const TFamily& f = kFamilies[GetParam()];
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
          << f.fluid << ": property " << qs[i].wanted << "/" << qs[i].derived << " of ("
          << static_cast<double>(qs[i].values[1]) << ", "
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
        ADD_FAILURE() << f.fluid << " " << name << ": property " << qs[i].wanted << "/" << qs[i].derived << " of ("
                      << static_cast<double>(qs[i].values[1]) << ", " << static_cast<double>(qs[i].values[2])
                      << ") gave " << static_cast<double>(got.value) << " error " << got.error << " flags "
                      << got.flags << ", alone " << static_cast<double>(alone[i].value) << " error "
                      << alone[i].error << " flags " << alone[i].flags;
      }
      EXPECT_EQ(differing, 0) << f.fluid << " " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, PropertyAnswerOrderFamilyTest, ::testing::Range<size_t>(0, std::size(kFamilies)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = kFamilies[info.param].fluid;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A flag the statement raised before its property call is the statement's
// own and stays raised; the flags a solve raised or cleared on its way are
// not: the (P, h) search above Ammonia_mh's critical pressure overflows on
// its way, n-pentane's compressed liquid's density search too, and NBS
// water's (h, v), (u, v) and (s, v) of a compressed liquid ended in error
// 317. Each state is asked back by the pair from its own values at (T, P),
// and the temperature found is the state's within the searches' accuracy
// (their 1e-7 on an energy or entropy is some 1e-5 K of a liquid's).
TEST(PropertyAnswerOrderTest, EveryFamilyKeepsTheCallersFlagsAndLeavesNoneOfItsOwn) {
  testing::UseSiMassKpaKjK();
  const struct {
    const char* fluid;
    Extended T, P;
    int32_t k1, k2;
  } rows[] = {
      {"Ammonia_mh", 425.6991667L, 12434.176063521823L, kP, kH},
      {"n-pentane", 461.48L, 5055, kP, kH},
      {"n-pentane", 461.48L, 5055, kH, kS},
      {"Steam_NBS", 323.567L, 50000, kH, kV},
      {"Water", 323.567L, 50000, kU, kV},
      {"Steam", 323.567L, 50000, kS, kV},
      {"Steam_NBS", 323.567L, 5000, kP, kH},
      {"Steam_IAPWS", 323.567L, 50000, kH, kV},
      {"Steam_IAPWS", 323.567L, 50000, kP, kH},
      {"R134a", 300, 5000, kS, kV},
      {"Air", 600, 500, kP, kS},
      {"AirH2O", 300, 101.325L, kH, kW},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.fluid << " " << static_cast<double>(r.T) << " K "
                                      << static_cast<double>(r.P) << " kPa by " << r.k1 << ", " << r.k2);
    const bool moist = std::string(r.fluid) == "AirH2O";
    auto forward = [&](int32_t kind) {
      if (kind == kP) return TAnswer{r.P, 0, 0};
      return moist ? AskAlone(r.fluid, Question(kind, r.T, {{kT, r.T}, {kR, 0.5L}, {kP, r.P}}))
                   : AskAlone(r.fluid, Question(kind, r.T, {{kT, r.T}, {kP, r.P}}));
    };
    const TAnswer a = forward(r.k1), b = forward(r.k2);
    ASSERT_EQ(a.error, 0);
    ASSERT_EQ(b.error, 0);
    const TQuestion back = moist ? Question(kT, r.T, {{r.k1, a.value}, {r.k2, b.value}, {kP, r.P}})
                                 : Question(kT, r.T, {{r.k1, a.value}, {r.k2, b.value}});
    std::unique_ptr<TSubstanceBase> o = Fresh(r.fluid);
    ASSERT_NE(o, nullptr);
    o->ArgCount = back.count;
    TPropertyArgumentRecord args;
    for (size_t i = 1; i <= 3; ++i) {
      o->ArgKind[i] = back.kinds[i];
      args.Value[i] = back.values[i];
    }
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    Extended T = 0;
    EXPECT_TRUE(AnswerPropertyFunction(*o, 209, 0, args, T));
    const int raised = std::fetestexcept(kWatched);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    CoreState.CalcErrorCode = 0;
    EXPECT_NEAR(static_cast<double>(T), static_cast<double>(r.T), 1e-6 * static_cast<double>(r.T));
    EXPECT_EQ(raised, FE_DIVBYZERO);
  }
}

}  // namespace
}  // namespace voq::property_answer_order_test
