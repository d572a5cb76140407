#pragma once
// The roads a user takes through the engine, run headless for the engine
// state test: a macro that opens and solves a document of every kind of
// statement, saves its solution and the document and opens it again, makes
// a Parametric table and solves it, plots it, makes and saves a lookup
// table, draws a property plot, loads a user fluid and two libraries of
// external routines and sets stop criteria and variable information; then
// the Diagram window's input typed and solved. What they leave in the
// records is what the engine reset must clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/messages.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"

namespace voq::testing {

// A document with a statement of every kind the compiler, the solver and
// the substance models keep something of: a Newton block, units and
// conversions, a string, a DUPLICATE loop, the five model families (ideal
// gas, moist air, NBS steam, the high-accuracy water and R134a, the
// Martin-Hou R134a), a lookup file's table functions, a FUNCTION with a
// block IF and a REPEAT loop, a PROCEDURE, a MODULE, an integral with its
// table, and the variables the table and the diagram use.
inline constexpr const char* kRoadsDocument =
    "\"Every kind of statement the roads need\"\r\n"
    "$UNITSYSTEM SI MASS KPA K KJ\r\n"
    "$IntegralTable time:60 T_c\r\n"
    "FUNCTION Clip(a)\r\n"
    "  IF a > 0 THEN\r\n    c := a\r\n  ELSE\r\n    c := 0\r\n  ENDIF\r\n"
    "  n := 0\r\n  REPEAT\r\n    n := n + 1\r\n  UNTIL n >= 3\r\n"
    "  Clip := c + n - 3\r\n"
    "END\r\n"
    "PROCEDURE Doubled(a : b)\r\n  b := 2*a\r\nEND\r\n"
    "MODULE Half(a : b)\r\n  b = a/2\r\nEND\r\n"
    "T1 = 300\r\n"
    "P1 = 100\r\n"
    "x^3 + y = 10\r\ny = 2*x\r\n"
    "DUPLICATE i = 1, 3\r\n  a[i] = i*x\r\nEND\r\n"
    "L = 3 * convert(ft, m)\r\n"
    "s$ = 'text'\r\n"
    "h_air = Enthalpy(Air, T=T1)\r\n"
    "w_moist = HumRat(AirH2O, T=T1, R=0.5, P=101.325)\r\n"
    "h_steam = Enthalpy(Steam, T=T1 + 400, P=P1)\r\n"
    "p_sat = Pressure(Steam, T=T1 + 73.15, x=0)\r\n"
    "x_steam = Quality(Steam, P=P1, h=1000)\r\n"
    "p_sat2 = Pressure(Steam, T=T1 + 80, x=0)\r\n"
    "h_water = Enthalpy(Water, T=T1, P=P1)\r\n"
    "h_r134a = Enthalpy(R134a, T=T1, P=P1)\r\n"
    "h_mh = Enthalpy(R134a_mh, T=T1, P=P1)\r\n"
    "v_lookup = INTERPOLATE('lookup_cube.csv', Column2, Column1, Column1=2.5)\r\n"
    "c1 = Clip(T1 - 290)\r\n"
    "CALL Doubled(c1 : d1)\r\n"
    "CALL Half(d1 : e1)\r\n"
    "dTdt = -0.05*(T_c - 20)\r\n"
    "T_c = 100 + INTEGRAL(dTdt, time, 0, 300)\r\n"
    "z = 2*q\r\n";

// The macro of the roads, in the folder. The document leaves q to the
// table: SOLVE finds it underspecified, and the solution is saved after
// the table's runs.
inline std::string RoadsMacro(const std::filesystem::path& folder) {
  const std::string f = folder.string() + "/";
  return "OPEN " + f + "roads.txt\r\n"
         "SOLVE\r\n"
         "SAVE " + f + "roads.VOQ\r\n"
         "NEW\r\n"
         "OPEN " + f + "roads.VOQ\r\n"
         "SOLVE\r\n"
         "NEWTABLE 'Table 1' 4 q z\r\n"
         "ALTERVAL 'Table 1' q ROWS=1..4 FIRST=1 LAST=4\r\n"
         "SOLVETABLE 'Table 1' 1..4\r\n"
         "SAVESOL " + f + "roads_solution.txt\r\n"
         "NEWPLOT TABLE PAR1 X=q Y=z\r\n"
         "MODIFYAX Y MIN 0 MAX 10\r\n"
         "NEWLOOK 'Lookup 1' COLS 2 ROWS 3\r\n"
         "SAVELOOK 'Lookup 1' " + f + "lookup.lkt\r\n"
         "PROPPLOT R134A TS 1 100 0 \r\n"
         "LOADLIB " + f + "MyR134a.MHE\r\n"
         "LOADLIB " + std::string(VOQ_TEST_LIBRARY_DIR) + "/TWICE.DLF\r\n"
         "LOADLIB " + std::string(VOQ_TEST_LIBRARY_DIR) + "/PAIR.DLP\r\n"
         "STOPCRIT IT 50 RES 1E-8\r\n"
         "DEFVARINFO p GUESS=100 LOWER=0 UNITS 'kPa'\r\n"
         "VAR q GUESS=1 LOWER=0 UPPER=10\r\n";
}

// Runs the macro, then the Diagram window's road: an input item for q and
// an output item for z, a value typed into the input and the equations
// solved from the diagram. The program folder is the folder while the
// macro runs (its log goes there) and comes back afterwards.
inline void RunTheRoads(const std::filesystem::path& folder, MacroHost& host) {
  std::filesystem::create_directories(folder);
  // The export goes to the test's own folder: a relative name would land in
  // whatever folder the test binary was started from.
  std::ofstream(folder / "roads.txt", std::ios::binary)
      << kRoadsDocument << "$EXPORT '" << (folder / "roads_export.csv").string() << "' x, y\r\n";
  std::filesystem::copy_file(std::string(VOQ_CASES_DIR) + "/lookup_cube.csv", folder / "lookup_cube.csv",
                             std::filesystem::copy_options::overwrite_existing);
  // A user fluid of the Martin-Hou family, read from its file.
  std::ofstream(folder / "MyR134a.MHE", std::ios::binary) << "// a user fluid\nMyR134a|R134a of a test\n102.03\n";
  std::ofstream(folder / "roads.vmf", std::ios::binary) << RoadsMacro(folder);
  const std::string programDirectory = CoreState.ProgramDirectory;
  CoreState.ProgramDirectory = folder.string();
  SetMacroHost(&host);
  const TMacroRunResult run = RunMacro((folder / "roads.vmf").string(), false);
  SetMacroHost(nullptr);
  CoreState.ProgramDirectory = programDirectory;
  std::ifstream logFile(host.MacroLogFile(), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(run.Stopped) << run.Message << "\n" << log;

  TDiagramWindowModel window;
  TDiagramEditState edit;
  edit.Shown = true;
  TDiagramInputReader reader{edit};
  SetDiagramInputs(&reader);
  TProgramUnitRecord* const saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t q = FindVariable("q");
  const int32_t z = FindVariable("z");
  ModelState.CurrentProgramUnit = saved;
  TDiagramItemRecord* input = NewDiagramText("", kDiagramInputItem, 0);
  input->VarIndex = int16_t(q);
  input->Pending = 0;
  TDiagramItemRecord* output = NewDiagramText("", kDiagramOutputItem, 0);
  output->VarIndex = int16_t(z);
  output->Pending = 0;
  DiagramState.MainDiagram.CurrentItem = input;
  LoadShow(window, edit);
  edit.EditText = "3";
  DiagramEditChanged();
  EXPECT_TRUE(UnloadHide(window, edit));
  ModelState.UseDiagramInput = true;
  ModelState.EquationsCompiled = false;
  CoreState.CalcErrorCode = 0;
  ModelState.CheckOnlyMode = false;
  CompileEquations(false, false);
  SetDiagramInputs(nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << GetMessageText(CoreState.CalcErrorCode);
  EXPECT_TRUE(ModelState.SolutionAvailable);
}

}  // namespace voq::testing
