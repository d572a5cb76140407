// CALL JANAF through the procedure library JANAF.DLP that the build makes
// from data/janaf_fits.txt (GRI-Mech 3.0 fits), against the JANAF tables.
#include <gtest/gtest.h>

#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "language/store_fixture.h"
#include "model/external_routines.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"

namespace voq {
namespace {

class JanafProcedureTest : public testing::LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetEquationsEditor(&editor);
    RegisterExternalProcedure(VOQ_USERLIB_DIR, "JANAF.DLP", "", true, true, nullptr, "");
  }
  void TearDown() override {
    SetEquationsEditor(nullptr);
    LanguageStoreTest::TearDown();
  }
  int32_t Solve(const std::string& text) {
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    return CoreState.CalcErrorCode;
  }
  double Value(const std::string& name) {
    const TVariableRecord* v = VarNamed(name);
    return v != nullptr ? static_cast<double>(v->Value) : -1;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

// Reference: NIST-JANAF Thermochemical Tables (M. W. Chase, 4th ed., 1998),
// ideal-gas tables of O2 and H2 at 1000 K: Cp and S in J/(mol K),
// H - H(298.15 K) in kJ/mol (as tabulated in yonghyuklee/sqltm2,
// examples/slabs/thermo/O2.dat and H2.dat). The fits are of GRI-Mech 3.0;
// such fits differ from the tables by a few tenths of a percent in cp (O2:
// +0.03 %, H2: -0.15 % here), much less in s and in h - h(298.15 K).
TEST_F(JanafProcedureTest, AgreesWithTheJanafTablesAt1000K) {
  struct Case {
    const char* species;
    double cp, s, dh;
  };
  const Case cases[] = {
      {"O2", 34.870, 243.578, 22.703},
      {"h2", 30.205, 166.216, 20.680},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("CALL JANAF('") + c.species + "', 1000 : cp, h, s)\n" +
                             "CALL JANAF('" + c.species + "', 298.15 : cp0, h0, s0)";
    ASSERT_EQ(Solve(text), 0) << c.species << ": " << CoreState.MessageText;
    EXPECT_NEAR(Value("cp"), c.cp, 0.005 * c.cp) << c.species;
    EXPECT_NEAR(Value("s"), c.s, 0.001 * c.s) << c.species;
    EXPECT_NEAR((Value("h") - Value("h0")) / 1000, c.dh, 0.005 * c.dh) << c.species;
  }
}

TEST_F(JanafProcedureTest, OutOfRangeAndUnknownSpeciesStopWithTheirText) {
  EXPECT_EQ(Solve("CALL JANAF('CO2', 4000 : cp, h, s)"), kMsgPreparedText);
  EXPECT_EQ(CoreState.MessageText, "The data for CO2 are valid for temperatures between  200 and 3500 K");
  EXPECT_EQ(Solve("CALL JANAF('XENON', 400 : cp, h, s)"), kMsgPreparedText);
  EXPECT_EQ(CoreState.MessageText, "XENON was not found in the database.");
}

}  // namespace
}  // namespace voq
