#include "macros/macro_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "documents/document_files.h"
#include "language/export_after_run.h"
#include "language/operands.h"
#include "macro_fixture.h"
#include "core/program_flags.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "properties/fluid_catalog.h"
#include "model/solve_session.h"
#include "session/document_reset.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq::testing {
namespace {

class MacroCommandsTest : public MacroTest {
 protected:
  // A problem file of text in the test folder.
  std::string Document(const std::string& name, const std::string& text) {
    editor.SetText(text);
    EXPECT_TRUE(SaveDocumentFile(Path(name), false, false, false));
    return Path(name);
  }
  // Runs the lines as one macro file and gives the log's lines between the
  // start and stop lines.
  std::vector<std::string> Run(const std::string& text) {
    RunMacro(Write("run.vmf", text), false);
    std::vector<std::string> lines = LogLines();
    if (lines.size() < 2) return {};
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
  }
};

// The command-line road: open, units, a variable's guess and bounds, solve
// and save, each logged as it runs.
TEST_F(MacroCommandsTest, AFileOpensSetsSolvesAndSaves) {
  // T^2 = 4 T + 5 has the roots 5 and -1; from the guess 300 Newton's method
  // reaches 5.
  const std::string model = Document("model.voq", "T^2 = 4*T + 5");
  ResetDocument();
  editor.SetText("");
  const std::string out = Path("out.voq");
  const std::string macro = Write(
      "m.vmf", "OPEN " + model + "\r\nUNITS K KPA KJ\r\nVAR T GUESS=300 LOWER=-INF\r\nSOLVE\r\nSAVE " + out + "\r\n");
  RunMacro(macro, true);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].rfind("Starting execution of " + macro + " at: ", 0), 0u);
  EXPECT_EQ(lines[1], "Opening " + model);
  EXPECT_EQ(lines[2], "Setting the Unit Sytem to K KPA KJ");
  EXPECT_EQ(lines[3], "Setting VarInfo for T:Guess=300  Lower=-INF  ");
  EXPECT_EQ(lines[4], "Solving " + model);
  EXPECT_EQ(lines[5], "Saving " + out);
  EXPECT_EQ(lines[6].rfind("Stopping at: ", 0), 0u);
  EXPECT_TRUE(host.TerminateRequested);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(Solved("T")), 5.0, 1e-6);
  EXPECT_EQ(Var("T")->Guess, 300);
  EXPECT_EQ(Var("T")->LowerLimit, -InfinityValue);
  EXPECT_EQ(ModelState.DocumentSettings.UnitSystem, 0);
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 1);
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 0);
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);
  // The saved document carries the settings and the variable's information.
  ResetDocument();
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ASSERT_TRUE(ReadDocumentFile(out, false));
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 1);
  EXPECT_EQ(Var("T")->Guess, 300);
}

// OPEN and MERGE of a document that cannot be read stop the run, so that
// nothing after them works on the document left open: the reading's alert
// names the file and the part, the log and the run's error carry the same
// words, and from the Macro window the line is selected and the alert is
// shown once.
TEST_F(MacroCommandsTest, ADocumentThatCannotBeReadStopsTheRun) {
  const std::string whole = Read(Document("whole.voq", "x = 2\r\ny = x + 1"));
  ASSERT_GT(whole.size(), 300u);
  struct Case {
    const char* what;
    const char* command;
    std::string bytes;  // the file's bytes; none: no file at all
    bool exists;
    const char* shown;  // how the alert begins
  };
  const Case cases[] = {
      {"cut inside a section", "OPEN", whole.substr(0, whole.size() - 40), true,
       "Unexpected error 100 occurred while reading the "},
      {"cut inside its text", "OPEN", whole.substr(0, 30), true, "Unexpected error 100 occurred while reading /"},
      {"cut inside its text", "MERGE", whole.substr(0, 30), true, "Unexpected error 100 occurred while reading /"},
      {"no document at all", "OPEN", "ab", true, "Unexpected error 100 occurred while reading /"},
      {"no document at all", "MERGE", "ab", true, "Unexpected error 100 occurred while reading /"},
      {"missing", "MERGE", "", false, "/"},
  };
  const std::string after = Path("after.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " of a document " + c.what);
    const std::string file = Path("bad.voq");
    fs::remove(file);
    if (c.exists) Write("bad.voq", c.bytes);
    const std::string line = std::string(c.command) + " " + file;
    for (const bool window : {false, true}) {
      SCOPED_TRACE(window ? "from the Macro window" : "from a file");
      editor.SetText("z = 1");
      platform.alerts.clear();
      host.Selected.clear();
      fs::remove(after);
      std::vector<std::string> log;
      if (window) {
        host.WindowLines = {line, "SAVESOL " + after};
        RunMacro(kMacroWindowSource, false);
        CoreState.MacroPlayingFromWindow = false;
        log = LogLines();
      } else {
        log = Run(line + "\r\nSAVESOL " + after + "\r\n");
      }
      EXPECT_GT(CoreState.CalcErrorCode, 0);
      EXPECT_FALSE(fs::exists(after)) << "the line after the failed read ran";
      ASSERT_EQ(platform.alerts.size(), 1u);
      const std::string& shown = platform.alerts[0].text;
      EXPECT_EQ(shown.rfind(c.shown, 0), 0u) << shown;
      EXPECT_NE(shown.find(file), std::string::npos) << shown;
      std::string logged;
      for (const std::string& entry : log) logged += entry + "\n";
      EXPECT_NE(logged.find("*** Error *** " + shown), std::string::npos) << logged;
      if (window) {
        EXPECT_EQ(host.Selected, std::vector<int32_t>{0});
      }
      // The document open before stays, its text whole.
      EXPECT_EQ(editor.GetText().substr(0, 5), "z = 1");
    }
  }
}

// A command that showed its own error as it arose (the lookup readers,
// the library compiler) stops the run with it; the Macro window's run
// selects the line and does not show the same error a second time.
TEST_F(MacroCommandsTest, AnErrorTheCommandShowedIsShownOnce) {
  struct Case {
    const char* line;  // the command; its file after a blank
    const char* file;
    std::string bytes;
    int32_t error;
  };
  const Case cases[] = {
      {"OPENLOOK", "words.txt", "a b\r\n1 2\r\n", kMsgLookupReadError},
      {"OPENLOOK", "short.txt", "3 2\r\n1 2\r\n", kMsgLookupReadError},
      {"OPENLOOK", "cut.lkt", std::string(16, 'x') + std::string("\x02\x00\x05\x00", 4), kMsgUnexpectedReadError},
      {"LOADLIB", "broken.lib", "FUNCTION HALF(x)\r\n  HALF := x/\r\nEND\r\n", 0},
  };
  const std::string after = Path("after.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.file);
    const std::string line = std::string(c.line) + " " + Write(c.file, c.bytes);
    editor.SetText("z = 1");
    platform.alerts.clear();
    host.Selected.clear();
    host.WindowLines = {line, "SAVESOL " + after};
    RunMacro(kMacroWindowSource, false);
    CoreState.MacroPlayingFromWindow = false;
    if (c.error != 0) {
      EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    } else {
      EXPECT_GT(CoreState.CalcErrorCode, 0);
    }
    EXPECT_FALSE(fs::exists(after));
    EXPECT_EQ(host.Selected, std::vector<int32_t>{0});
    ASSERT_EQ(platform.alerts.size(), 1u);
    std::string logged;
    for (const std::string& entry : LogLines()) logged += entry + "\n";
    EXPECT_NE(logged.find("*** Error *** " + platform.alerts[0].text), std::string::npos) << logged;
  }
}

TEST_F(MacroCommandsTest, MissingFilesAre374And366) {
  EXPECT_EQ(Line("OPEN " + Path("none.voq")), kMsgFileNotFound);
  EXPECT_EQ(CoreState.MessageArgs[1], Path("none.voq"));
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("LOADLIB " + Path("none.lib")), kMsgLibraryLoadFailed);
}

// LOADLIB goes the Load Library command's way in the engine's host too: a
// fluid file joins the substances instead of being compiled as equations, a
// library of routines leaves the document's text and changed state alone,
// and the loading ends with the command, so later reads are the document's.
TEST_F(MacroCommandsTest, LoadLibLoadsEveryKindAndEndsTheLoading) {
  editor.SetText("y = 2");
  MarkDocumentChanged();
  const std::string fluid = Write("MyR134a.MHE", "// a user fluid\nMyR134a|R134a of a test\n102.03\n");
  EXPECT_EQ(Line("LOADLIB " + fluid), 0) << CoreState.MessageText;
  EXPECT_FALSE(CoreState.LoadingLibrary);
  EXPECT_GT(FindSubstanceRow("MyR134a"), 0);
  const std::string library = Write("halve.lib", "FUNCTION HALF(x)\r\n  HALF := x/2\r\nEND\r\n");
  EXPECT_EQ(Line("LOADLIB " + library), 0) << CoreState.MessageText;
  EXPECT_FALSE(CoreState.LoadingLibrary);
  EXPECT_EQ(editor.GetText(), "y = 2");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  // The library's function serves the document: z = HALF(7) = 3.5.
  editor.SetText("z = HALF(7)");
  ASSERT_EQ(Line("SOLVE"), 0) << CoreState.MessageText;
  EXPECT_NEAR(double(Solved("z")), 3.5, 1e-12);
}

TEST_F(MacroCommandsTest, NewQuitAndTheGuessCommandsLogTheirLines) {
  CompileOnly("x = 2");
  const auto lines = Run("UPDATEGUESS\r\nRESETGUESS\r\nNEW\r\nQUIT\r\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"Updating guess values", "Reseting guess values", "NEW", "Quitting"}));
  EXPECT_EQ(editor.GetText(), "");
  EXPECT_EQ(host.ExitCount, 1);
  // From the Macro window QUIT does nothing.
  host.WindowLines = {"QUIT"};
  RunMacro("MACROWINDOW", false);
  EXPECT_EQ(host.ExitCount, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

struct MergeCase {
  const char* line;  // after the file name
  const char* text;  // the Equations text afterwards
  const char* log;   // after the file name
};

TEST_F(MacroCommandsTest, MergeInsertsAtTheEndOrAtTheGivenPosition) {
  const std::string file = Document("part.voq", "b = 2");
  const MergeCase cases[] = {
      {"", "a = 1\r\nb = 2", "  /7"},
      {" /0", "b = 2a = 1", "  /0"},
      // Beyond the end: a line break is appended and the text goes first.
      {" /99", "b = 2a = 1\r\n", "  /99"},
  };
  for (const MergeCase& c : cases) {
    ResetDocument();
    editor.SetText("a = 1");
    const auto lines = Run(std::string("merge ") + file + c.line + "\r\n");
    EXPECT_EQ(editor.GetText(), c.text) << c.line;
    EXPECT_EQ(lines, std::vector<std::string>{"Merging " + file + c.log}) << c.line;
  }
}

TEST_F(MacroCommandsTest, SolveTableSolvesTheNamedTabOverTheRunsGiven) {
  CompileOnly("y = 2*T");
  // Two tables of five runs: "Table 1" and "Table 2", T = 1..5 and 10..50.
  TablesState.ParametricColumnOrder = {0, FindVariableInMain("T"), FindVariableInMain("y")};
  TablesState.TableRowCounts[1] = 5;
  TablesState.TableColumnCounts[1] = 2;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  form->TableName = "Table 1";
  form->MultipleTableRefresh();
  for (int32_t r = 1; r <= 5; ++r) form->SetmyCell(0, 1, r, r, 1, 1);
  form->MultipleTableRefresh();
  form->MultipleTableSetup();
  form->TableName = "Table 2";
  for (int32_t r = 1; r <= 5; ++r) form->SetmyCell(0, 1, 10 * r, r, 1, 1);
  form->MultipleTableRefresh();
  form->SwitchToTab(0);

  auto y = [](int32_t table, int32_t row) {
    return (*TablesState.TableLists[1])[size_t(table)]->Columns->Next->Cell(row);
  };
  EXPECT_TRUE(Run("SOLVETABLE Nope 1 2\r\n").empty());
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(IsBlank(y(1, r)));

  EXPECT_EQ(Run("SOLVETABLE 'Table 2' Rows=3..5\r\n"), std::vector<std::string>{"Solving Table 'Table 2'  Runs 3..5"});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  form->MultipleTableRefresh();
  EXPECT_TRUE(IsBlank(y(1, 2)));
  EXPECT_EQ(y(1, 3), 60);
  EXPECT_EQ(y(1, 5), 100);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(IsBlank(y(0, r))) << r;
  EXPECT_EQ(form->CurrentTable, 2);

  // Tab names are compared without regard to case; two numbers are a range.
  (*TablesState.TableLists[1])[0]->Name = "TABLE2";
  form->TableName = "TABLE2";
  (*TablesState.TableLists[1])[1]->Name = "Other";
  form->TabCaptions = {"TABLE2", "Other"};
  form->SwitchToTab(1);
  Run("SOLVETABLE Table2 3 5\r\n");
  EXPECT_EQ(form->CurrentTable, 1);
  form->MultipleTableRefresh();
  EXPECT_TRUE(IsBlank(y(0, 2)));
  EXPECT_EQ(y(0, 3), 6);
  EXPECT_EQ(y(0, 5), 10);
}

// After Uncertainty Propagation Table the table's uncertainty mode stays
// set, and a SOLVETABLE line propagates the uncertainty in each run again.
// y = 1E10 sqrt(b + 1E-20)/a at b = 0 is 1/a, with dy/da = -1/a^2 and
// dy/db = 5E19/a; a known to 1E-3 of itself and b to 1E-22 give
// U = sqrt(1E-6 + 25E-6)/|a| (hand calculation). Each value steps against
// its own size, b at 0 against its uncertainty: a step of 1E-5 takes the
// root of -1E-5, and the reciprocal of a value below 0 at a = 1E-20 and 5E-7.
TEST_F(MacroCommandsTest, SolveTableStepsEachMeasuredValueAgainstItsOwnSize) {
  CompileOnly("y = sqrt(b + 1E-20)*1E10/a");
  TablesState.ParametricColumnOrder = {0, FindVariableInMain("a"), FindVariableInMain("b"), FindVariableInMain("y")};
  const Extended sizes[] = {1E-20L, 5E-7L, 1, -1E20L};
  TablesState.TableRowCounts[1] = 4;
  TablesState.TableColumnCounts[1] = 3;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  form->TableName = "Table 1";
  for (int32_t r = 1; r <= 4; ++r) {
    form->SetmyCell(0, 1, sizes[r - 1], r, 1, 1);
    form->SetmyCell(0, 1, 0, r, 2, 1);
  }
  form->MultipleTableRefresh();
  TUncertaintySettingsRecord& settings = SessionState.UncertaintySettings;
  settings.CalculatedVariable = FindVariableInMain("y");
  settings.MeasuredCount = 2;
  settings.MeasuredVariables[1] = FindVariableInMain("a");
  settings.MeasuredVariables[2] = FindVariableInMain("b");
  Var("a")->Uncertainty = 1E-3L;
  Var("a")->UncertaintyIsRelative = 1;
  Var("b")->Uncertainty = 1E-22L;
  ModelState.UncertaintyMode = true;
  ModelState.UncertaintyTableMode = true;
  form->RunUncertainties.assign(5, BlankValue);
  form->HasRunUncertainties = true;

  EXPECT_EQ(Run("SOLVETABLE 'Table 1' 1..4\r\n"), std::vector<std::string>{"Solving Table 'Table 1'  Runs 1..4"});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  for (int32_t r = 1; r <= 4; ++r) {
    const double expected = std::sqrt(26E-6) / std::fabs(double(sizes[r - 1]));
    EXPECT_NEAR(double(form->RunUncertainties[size_t(r - 1)]) / expected, 1, 1E-6) << "a = " << double(sizes[r - 1]);
  }
}

TEST_F(MacroCommandsTest, SolveTableWithoutATableIs361) {
  EXPECT_EQ(Line("SOLVETABLE 'Table 1'"), kMsgSolveTableWithoutTable);
}

struct UnitsCase {
  const char* line;
  int system, absolute, pressure, energy, molar, angle;
};

TEST_F(MacroCommandsTest, UnitsAppliesItsKeywordsLeftToRight) {
  const UnitsCase cases[] = {
      {"UNITS K KPA KJ", 0, 1, 0, 1, 0, 0},
      {"UNITS F PSIA", 1, 0, 0, 1, 0, 0},  // English keeps kJ
      {"UNITS R ATM MOLAR RAD", 1, 1, 1, 1, 1, 1},
      {"UNITS C MPA J MASS DEG", 0, 0, 3, 0, 0, 0},
      {"units bar pa", 0, 0, 2, 0, 0, 0},
      {"UNITS SI", 0, 0, 2, 0, 0, 0},  // no keyword: nothing changes
  };
  for (const UnitsCase& c : cases) {
    EXPECT_EQ(Line(c.line), 0) << c.line;
    const TDocumentSettingsRecord& s = ModelState.DocumentSettings;
    EXPECT_EQ(s.UnitSystem, c.system) << c.line;
    EXPECT_EQ(s.AbsoluteTemperature, c.absolute) << c.line;
    EXPECT_EQ(s.PressureUnit, c.pressure) << c.line;
    EXPECT_EQ(s.EnergyUnit, c.energy) << c.line;
    EXPECT_EQ(s.MolarBasis, c.molar) << c.line;
    EXPECT_EQ(s.AngleUnit, c.angle) << c.line;
    EXPECT_EQ(s.AngleFactor, c.angle == 1 ? 1.0L : kDegreeAngleFactor) << c.line;
  }
  EXPECT_EQ(host.UnitChanges, 6);
}

// A second SOLVE of the same text takes over the records of the first. In
// complex mode a circuit whose givens come through a FUNCTION or a
// SUBPROGRAM solves both times as its literal writing does. A series R-L
// branch across 10 V with wL = 4 ohm and |J| = 2 A, by hand: |Z| = 5 ohm,
// R = sqrt(5^2 - 4^2) = 3 ohm, J = 10/(3 + 4i) = 1.2 - 1.6i A.
TEST_F(MacroCommandsTest, AComplexCircuitSolvesAgainWhateverWritesItsGivens) {
  const std::string circuit = "R_i = 0\nJ = V/(R + i*w*L)\nm_r = abs(J)\nm_r = 2\n";
  const std::pair<const char*, std::string> writings[] = {
      {"literal", "V = 10\nw = 1000\nL = 4E-3\n"},
      {"FUNCTION", "FUNCTION given(a)\ngiven := a\nEND\nV = given(10)\nw = given(1000)\nL = given(4E-3)\n"},
      // A FUNCTION's name stays taken in the document.
      {"SUBPROGRAM",
       "SUBPROGRAM sgiven(a : b)\nb = a\nEND\nCALL sgiven(10 : V)\nV_i = 0\nCALL sgiven(1000 : w)\nw_i = 0\n"
       "CALL sgiven(4E-3 : L)\nL_i = 0\n"},
  };
  for (const auto& [writing, givens] : writings) {
    editor.SetText("$COMPLEX ON\n" + givens + circuit);
    for (int solve = 1; solve <= 2; ++solve) {
      SCOPED_TRACE(std::string(writing) + ", solve " + std::to_string(solve));
      Line("SOLVE");
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_NEAR(double(Solved("R_r")), 3, 3e-6);
      EXPECT_NEAR(double(Solved("J_r")), 1.2, 1.2e-6);
      EXPECT_NEAR(double(Solved("J_i")), -1.6, 1.6e-6);
    }
  }
}

TEST_F(MacroCommandsTest, AfterUnitsRadTheNextSolveWorksInRadians) {
  editor.SetText("y = SIN(PI/2)");
  Line("SOLVE");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // In degrees: sin(pi/2 degrees).
  EXPECT_NEAR(double(Solved("y")), std::sin(M_PI / 2 * M_PI / 180), 1e-6);
  Line("UNITS RAD");
  Line("SOLVE");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(Solved("y")), 1.0, 1e-15);
}

// The compiled statements and the property states of a solve in SI must not
// survive a change of units: the solve after UNITS gives what a fresh solve
// in those units gives.
TEST_F(MacroCommandsTest, AfterUnitsASteamModelSolvesAsAFreshOneInTheNewUnits) {
  const std::string text = "T = 150\r\nP = 100\r\nh = Enthalpy(Steam, T=T, P=P)\r\nv = Volume(Steam, T=T, P=P)";
  Line("UNITS C KPA KJ");
  editor.SetText(text);
  Line("SOLVE");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended siH = Solved("h");
  Line("UNITS F PSIA");
  Line("SOLVE");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended afterH = Solved("h");
  const Extended afterV = Solved("v");
  EXPECT_NE(afterH, siH);

  ResetDocument();
  Line("UNITS F PSIA");
  editor.SetText(text);
  Line("SOLVE");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Solved("h"), afterH);
  EXPECT_EQ(Solved("v"), afterV);
}

TEST_F(MacroCommandsTest, StopCritSetsTheCriteriaAndAnIntegerThatIsNoneEndsTheRun) {
  EXPECT_EQ(Line("STOPCRIT IT 50 TIME=20 RES 1E-8 VAR 1E-10 other"), 0);
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 50);
  EXPECT_EQ(SessionState.MinMaxSetup.MaxFunctionCalls, 50);  // an optimisation's iterations
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 20);
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-8L);
  EXPECT_EQ(ModelState.StopCriteria.ChangeTolerance, 1E-10L);
  EXPECT_EQ(Line("STOPCRIT RES x"), 0);  // an unreadable real is passed over
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, 1E-8L);
  EXPECT_EQ(Line("STOPCRIT IT 5.5"), 100);
}

// SAVE without a file name says what it needs, not the system's "no such
// file" as an I/O error number.
TEST_F(MacroCommandsTest, SaveWithoutANameSaysWhatItNeeds) {
  for (const char* line : {"SAVE", "SAVE   ", "SAVE\t"}) {
    SCOPED_TRACE(line);
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Line(line), 100);
    EXPECT_EQ(CoreState.MessageText, "SAVE needs the name of the file to save the document in: SAVE file");
  }
}

// After SAVE the document goes by the name it was saved under, as after
// File > Save As: a PRINT that needs the document's name for its PDF, and
// the next SOLVE's log line, have it. A SAVE that fails keeps the old name.
TEST_F(MacroCommandsTest, SaveGivesTheDocumentItsName) {
  editor.SetText("x = 3");
  host.FileName.clear();
  EXPECT_EQ(Line("SAVE " + Path("named.voq")), 0);
  EXPECT_EQ(host.DocumentFileName(), Path("named.voq"));
  const std::vector<std::string> lines = Run("SOLVE\r\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Solving " + Path("named.voq"));
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("SAVE " + Path("missing/other.voq")) > 0, true);
  EXPECT_EQ(host.DocumentFileName(), Path("named.voq"));
}

// A count the Tolerances dialog refuses (below 1, or past its highest) ends
// the run with a message saying the range, and leaves the criteria as
// they were; the edges are taken.
TEST_F(MacroCommandsTest, StopCritRefusesCountsOutOfTheirRange) {
  ASSERT_EQ(Line("STOPCRIT IT 50 TIME 20"), 0);
  struct Case {
    const char* Line;
    const char* Message;  // "" when taken
  };
  const Case cases[] = {
      {"STOPCRIT TIME -1", "STOPCRIT TIME -1: the elapsed time must be from 1 to 2000000 seconds"},
      {"STOPCRIT TIME 0", "STOPCRIT TIME 0: the elapsed time must be from 1 to 2000000 seconds"},
      {"STOPCRIT TIME 2000001", "STOPCRIT TIME 2000001: the elapsed time must be from 1 to 2000000 seconds"},
      {"STOPCRIT IT 0", "STOPCRIT IT 0: the number of iterations must be from 1 to 1000000"},
      {"STOPCRIT IT 1000001", "STOPCRIT IT 1000001: the number of iterations must be from 1 to 1000000"},
      {"STOPCRIT IT 1 TIME 1", ""},
      {"STOPCRIT IT 1000000 TIME 2000000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const TStopCriteriaRecord before = ModelState.StopCriteria;
    CoreState.CalcErrorCode = 0;
    if (*c.Message == '\0') {
      EXPECT_EQ(Line(c.Line), 0);
      continue;
    }
    EXPECT_EQ(Line(c.Line), 100);
    EXPECT_EQ(CoreState.MessageText, c.Message);
    EXPECT_EQ(ModelState.StopCriteria.MaxIterations, before.MaxIterations);
    EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, before.MaxElapsedSeconds);
  }
}

struct VarCase {
  const char* line;
  int32_t error;
  const char* log;  // the log line
};

TEST_F(MacroCommandsTest, VarInfoItemsAndTheirErrors) {
  CompileOnly("T = 2");
  const VarCase cases[] = {
      {"VAR T 450", 0, "Setting VarInfo for T:Guess=450  "},
      {"VARINFO T GUESS=1 LOWER=-INF UPPER=INF", 0, "Setting VarInfo for T:Guess=1  Lower=-INF  Upper=INF  "},
      {"VAR T DISPLAY F3 UNITS 'kJ/kg K'", 0, "Setting VarInfo for T:Format=F3  Units=kJ/kg K"},
      {"VAR T UNITS kPa bar", 0, "Setting VarInfo for T:Units=kPa bar"},
      {"VAR T UNITS 'kPa", kMsgUnmatchedQuotes, "Setting VarInfo for T:"},
      {"VAR T GUESS=abc", kMsgVarInfoNumber, "Setting VarInfo for T:"},
      {"VAR T BOGUS", kMsgVarInfoInstruction, "Setting VarInfo for T:"},
      {"VAR nomodule/T 5", 0, nullptr},
  };
  for (const VarCase& c : cases) {
    const auto lines = Run(std::string(c.line) + "\r\n");
    if (c.log == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.line;
    } else {
      ASSERT_FALSE(lines.empty()) << c.line;
      EXPECT_EQ(lines[0], c.log) << c.line;
    }
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.line;
  }
  const TVariableRecord* t = Var("T");
  EXPECT_EQ(t->Guess, 1);
  EXPECT_EQ(t->LowerLimit, -InfinityValue);
  EXPECT_EQ(t->UpperLimit, InfinityValue);
  EXPECT_EQ(t->Style, kStyleFixed);
  EXPECT_EQ(t->Digits, 3);
  EXPECT_EQ(t->Units, "kPa bar");
  EXPECT_EQ(CoreState.MessageArgs[1], "VAR T BOGUS");

  struct DisplayCase {
    const char* format;
    int style, digits;
  } displays[] = {{"E", kStyleExponential, 3}, {"e5", kStyleExponential, 5}, {"FX", kStyleFixed, -1},
                  {"H", kStyleExponentialSet, -1}, {"A", kStyleAutomatic, 3}};
  for (const DisplayCase& d : displays) {
    EXPECT_EQ(Line(std::string("VAR T DISPLAY ") + d.format), 0);
    EXPECT_EQ(Var("T")->Style, d.style) << d.format;
    EXPECT_EQ(Var("T")->Digits, d.digits) << d.format;
  }

  // Every width a recorded line can write is read whole: E10 is ten
  // decimals, not one. The value shown then carries them: 1/3 in E with d
  // decimals is "3." and d threes before the exponent (hand count; the
  // conversion keeps at most 18 significant digits).
  for (const char letter : {'E', 'F', 'A'}) {
    for (int width = 0; width <= 20; ++width) {
      const std::string format = letter + std::to_string(width);
      EXPECT_EQ(Line("VAR T DISPLAY " + format), 0) << format;
      EXPECT_EQ(Var("T")->Style, letter == 'E' ? kStyleExponential : letter == 'F' ? kStyleFixed : kStyleAutomatic)
          << format;
      EXPECT_EQ(Var("T")->Digits, width) << format;
      if (letter != 'E' || width == 0) continue;
      const std::string shown = FormatValue(TDisplayFormat{Var("T")->Style, Var("T")->Digits}, 1.0L / 3);
      const size_t point = shown.find('.');
      const size_t e = shown.find('E');
      ASSERT_NE(point, std::string::npos) << shown;
      ASSERT_NE(e, std::string::npos) << shown;
      EXPECT_EQ(shown.substr(point + 1, e - point - 1), std::string(size_t(std::min(width, 17)), '3')) << shown;
    }
  }
}

TEST_F(MacroCommandsTest, DefVarInfoSetsALettersDefaults) {
  EXPECT_EQ(Run("DEFVARINFO p GUESS=100 LOWER=0 UNITS 'kPa'\r\n"),
            std::vector<std::string>{"Setting Default VarInfo for P  Guess=100  Lower=0  Units=kPa"});
  EXPECT_EQ(ModelState.LetterDefaults['P' - 'A'].Guess, 100);
  EXPECT_EQ(ModelState.LetterDefaults['P' - 'A'].LowerLimit, 0);
  EXPECT_EQ(ModelState.LetterDefaults['P' - 'A'].Units, "kPa");
  EXPECT_EQ(Line("DEFVARINFO 1 GUESS=2"), kMsgUnknownCommand);
  EXPECT_EQ(Line("DEFVARINFO T GUESS=x"), kMsgDefVarInfoNumber);
  EXPECT_EQ(Line("DEFVARINFO T BOGUS"), kMsgDefVarInfoInstruction);
  // The line a recording writes for twelve decimals gives twelve back.
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("DEFVARINFO T   DISPLAY=E12"), 0);
  EXPECT_EQ(ModelState.LetterDefaults['T' - 'A'].Style, kStyleExponential);
  EXPECT_EQ(ModelState.LetterDefaults['T' - 'A'].Digits, 12);
}

TEST_F(MacroCommandsTest, MinimizeChecksItsVariablesAndTheirNumber) {
  std::string text = "f = 0";
  std::string line = "MINIMIZE f";
  for (int i = 1; i <= 11; ++i) {
    text += " + (x" + std::to_string(i) + " - 1)^2";
    line += " x" + std::to_string(i);
  }
  CompileOnly(text);
  EXPECT_EQ(Line("MINIMIZE f x1 nothere"), kMsgVariableMissing);
  EXPECT_EQ(CoreState.MessageArgs[1], "nothere");
  EXPECT_EQ(Line("MAXIMIZE nothere x1"), kMsgVariableMissing);
  EXPECT_EQ(Line(line), kMsgFreedomLimit);
  EXPECT_EQ(CoreState.MessageArgs[1], "11");
  EXPECT_EQ(CoreState.MessageArgs[2], "10");
}

TEST_F(MacroCommandsTest, MinimizeFindsTheMinimumAndLogsItsLine) {
  // f = (x - 3)^2 + 1 is least at x = 3.
  CompileOnly("f = (x - 3)^2 + 1");
  EXPECT_EQ(Run("VAR x GUESS=1 LOWER=0 UPPER=10\r\nMINIMIZE f x\r\n"),
            (std::vector<std::string>{"Setting VarInfo for x:Guess=1  Lower=0  Upper=10  ", "MINIMIZE f x"}));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(SessionState.MinMaxSetup.Maximise, 0);
  EXPECT_EQ(SessionState.MinMaxSetup.IndependentCount, 1);
  EXPECT_NEAR(double(Solved("x")), 3.0, 1e-3);
  EXPECT_FALSE(ModelState.MinMaxMode);
}

// An objective's size says nothing of where its minimum lies: w = S*(1 +
// (x1 - 3)^2 [+ (x2 + 1)^2]) is least at x1 = 3, x2 = -1, w = S, for every
// size S (hand calculation). The search measures its changes and its checks
// against the objective's own size; at S = 1E21 the check of its point was
// refused as singular, a difference quotient lost against the large value;
// from S = 1E59 the block solve of w itself refused every point, its
// difference step grown at most to 1E41 against terms of 1E61.
TEST_F(MacroCommandsTest, MinimizeFindsTheMinimumWhateverTheObjectivesSize) {
  // Every decade from 1E-60 to 1E60 and the hundreds to 1E+-300, by both
  // methods (1: golden section or direction set; 2: quadratic steps or
  // variable metric).
  std::vector<int> exponents = {-300, -200, -100, 100, 200, 300};
  for (int exponent = -60; exponent <= 60; ++exponent) exponents.push_back(exponent);
  for (const int exponent : exponents) {
    const std::string size = "1E" + std::to_string(exponent);
    for (const int16_t method : {int16_t(1), int16_t(2)}) {
      for (const bool two : {false, true}) {
        const std::string what = size + (two ? " in x1, x2" : " in x1") + ", method " + std::to_string(method);
        ResetDocument();
        SessionState.MinMaxSetup.Method = method;
        CompileOnly("w = " + size + "*(1 + (x1 - 3)^2" + (two ? " + (x2 + 1)^2)" : ")"));
        Run(std::string("VAR x1 GUESS=-7 LOWER=-10 UPPER=10\r\n") +
            (two ? "VAR x2 GUESS=6 LOWER=-10 UPPER=10\r\nMINIMIZE w x1 x2\r\n" : "MINIMIZE w x1\r\n"));
        EXPECT_EQ(CoreState.CalcErrorCode, 0) << what << ": " << CoreState.MessageText;
        EXPECT_NEAR(double(Solved("x1")), 3.0, 1e-3) << what;
        if (two) {
          EXPECT_NEAR(double(Solved("x2")), -1.0, 1e-3) << what;
        }
        EXPECT_NEAR(double(Solved("w") / std::stold(size)), 1.0, 1e-6) << what;
      }
    }
  }
}

// The search chooses its trial points across the bounds, and some lie where
// the equations fail: sqrt and ln of a negative number, a division by zero.
// Each such point is a trial refused, never the end of the search, which
// goes on to the minimum inside (by hand: d/dx (sqrt(x) + 1/x) = 0 at x^(3/2)
// = 2, x = 2^(2/3), where sqrt(x) + 1/x = 1.5*2^(1/3); ln(y)^2 is least at
// y = 1; sqrt(x - 1) at x = 1). Only where no point can be solved is the
// error the answer.
TEST_F(MacroCommandsTest, MinimizeGoesOnPastTrialPointsWhereTheEquationsFail) {
  const Extended x = std::cbrt(4.0L), least = 1.5L * std::cbrt(2.0L);
  struct TCase {
    const char* Equations;
    const char* Bounds;  // VAR lines
    const char* Line;
    Extended X1, X2, W;  // x2 unused (0) with one independent variable
  } const cases[] = {
      {"w = sqrt(x1) + 1/x1", "VAR x1 GUESS=4 LOWER=-5 UPPER=5", "MINIMIZE w x1", x, 0, least},
      {"w = sqrt(x1 - 1)", "VAR x1 GUESS=3 LOWER=0 UPPER=5", "MINIMIZE w x1", 1, 0, 0},
      {"w = sqrt(x1) + 1/x1 + ln(x2)^2", "VAR x1 GUESS=4 LOWER=-5 UPPER=5\r\nVAR x2 GUESS=3 LOWER=-5 UPPER=5",
       "MINIMIZE w x1 x2", x, 1, least},
      // Through an equation solved at every point: s*s = x1 has its root
      // only where x1 >= 0.
      {"s*s = x1\r\nw = s + 1/s^2 + (x2 - 2)^2", "VAR s GUESS=1 LOWER=0\r\nVAR x1 GUESS=4 LOWER=-5 UPPER=5\r\n"
       "VAR x2 GUESS=-3 LOWER=-5 UPPER=5", "MINIMIZE w x1 x2", x, 2, least},
  };
  for (const TCase& c : cases) {
    for (const int16_t method : {int16_t(1), int16_t(2)}) {
      SCOPED_TRACE(std::string(c.Equations) + ", method " + std::to_string(method));
      ResetDocument();
      SessionState.MinMaxSetup.Method = method;
      CompileOnly(c.Equations);
      Run(std::string(c.Bounds) + "\r\n" + c.Line + "\r\n");
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
      EXPECT_NEAR(double(Solved("x1")), double(c.X1), 1e-3);
      if (c.X2 != 0) {
        EXPECT_NEAR(double(Solved("x2")), double(c.X2), 1e-3);
      }
      EXPECT_NEAR(double(Solved("w")), double(c.W), c.W == 0 ? 0.02 : 1e-6);
    }
  }
  // Nowhere between the bounds can sqrt(x1 - 1) be evaluated: its error.
  for (const int16_t method : {int16_t(1), int16_t(2)}) {
    ResetDocument();
    SessionState.MinMaxSetup.Method = method;
    CompileOnly("w = sqrt(x1 - 1) + x2^2");
    Run("VAR x1 GUESS=-2 LOWER=-5 UPPER=0\r\nVAR x2 GUESS=1 LOWER=-5 UPPER=5\r\nMINIMIZE w x1 x2\r\n");
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgSqrtOfNegative) << CoreState.MessageText;
    EXPECT_FALSE(ModelState.SolutionAvailable);
    ResetDocument();
    SessionState.MinMaxSetup.Method = method;
    CompileOnly("w = sqrt(x1 - 1)");
    Run("VAR x1 GUESS=-2 LOWER=-5 UPPER=0\r\nMINIMIZE w x1\r\n");
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgSqrtOfNegative) << CoreState.MessageText;
    EXPECT_FALSE(ModelState.SolutionAvailable);
  }
}

// Every solve of a search counts against its limit of calls, a gradient's
// difference as much as a line search's: whatever the limit, a search ends
// with its point as the solution, or says it reached the limit. Checked
// only on its line searches, a search whose gradient crossed the limit,
// or that converged with the last call of its limit and then solved its
// best point once more, ended with neither an error nor a solution.
TEST_F(MacroCommandsTest, MinimizeKeepsToItsLimitOfCalls) {
  for (const int16_t method : {int16_t(1), int16_t(2)}) {
    for (int32_t limit = 2; limit <= 120; ++limit) {
      const std::string what = "method " + std::to_string(method) + ", " + std::to_string(limit) + " calls";
      ResetDocument();
      SessionState.MinMaxSetup.Method = method;
      CompileOnly("w = (x1 - 1)^2 + 3*(x2 + 2)^2 + (x3 - x1)^2");
      platform.alertAnswers = {kResultNo};  // the limit's question, as on the command line
      Run("STOPCRIT IT " + std::to_string(limit) +
          "\r\nVAR x1 GUESS=4 LOWER=-5 UPPER=5\r\nVAR x2 GUESS=4 LOWER=-5 UPPER=5\r\n"
          "VAR x3 GUESS=-4 LOWER=-5 UPPER=5\r\nMINIMIZE w x1 x2 x3\r\n");
      if (CoreState.CalcErrorCode == 0) {
        EXPECT_TRUE(ModelState.SolutionAvailable) << what;
      } else {
        EXPECT_NE(CoreState.MessageText.find("limit of " + std::to_string(limit) + " function calls"),
                  std::string::npos)
            << what << ": " << CoreState.MessageText;
      }
      platform.alertAnswers.clear();
    }
  }
}

// MINIMIZE and MAXIMIZE accept what the Min/Max dialog would: variables the
// equations leave free (the dialog lists no other), as many as the degrees
// of freedom, each between finite bounds in order. Anything else stops the
// run with the variable named, and nothing is solved.
TEST_F(MacroCommandsTest, MinimizeRefusesWhatTheDialogWouldNotOffer) {
  struct TCase {
    const char* Equations;
    const char* Bounds;  // VAR lines
    const char* Line;
    const char* Said;
  };
  const TCase cases[] = {
      // x = 2 fixes x; y and w follow from it.
      {"x = 2\r\nw = (x-3)^2\r\ny = x + 10", "VAR x GUESS=0 LOWER=-10 UPPER=10", "MINIMIZE w x",
       "x is fixed by the equations: MINIMIZE can vary only a variable they leave free."},
      // a and b are fixed by their own pair of equations.
      {"a + b = 3\r\na - b = 1\r\ny = (x - a)^2", "VAR a LOWER=-10 UPPER=10", "MAXIMIZE y a",
       "a is fixed by the equations: MAXIMIZE can vary only a variable they leave free."},
      {"w = 5\r\ny = (x - 1)^2", "VAR x LOWER=-10 UPPER=10", "MINIMIZE w x",
       "w is fixed by the equations: MINIMIZE cannot change it."},
      {"w = (x - 3)^2", "VAR x GUESS=1 LOWER=10 UPPER=0", "MINIMIZE w x",
       "The lower bound of x (10) is above its upper bound (0)."},
      {"w = (x - 3)^2", "VAR x GUESS=1 LOWER=0", "MINIMIZE w x",
       "MINIMIZE varies x between its bounds: set both, VAR x LOWER=... UPPER=..."},
      {"w = (x - 3)^2 + (z - 1)^2", "VAR x LOWER=-10 UPPER=10", "MINIMIZE w x",
       "MINIMIZE names 1 independent variable; the equations leave 2 degrees of freedom: name 2."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line + std::string(" over ") + c.Equations);
    ResetDocument();
    CompileOnly(c.Equations);
    ASSERT_EQ(Line(c.Bounds), 0);
    EXPECT_EQ(Line(c.Line), kMsgPreparedText);
    EXPECT_EQ(CoreState.MessageText, c.Said);
    EXPECT_FALSE(ModelState.SolutionAvailable);
    EXPECT_FALSE(ModelState.MinMaxMode);
  }
}

// A one-variable search closes in on a pole or a jump as on a minimum; the
// look around the point it stopped at tells them apart. Poles of 1/(x - p)
// and -1/(x - p)^2 at seeded places inside the range have no minimum (nor
// 1/(x - p) a maximum); smooth, narrow, kinked minima and minima on a bound
// are found and kept. Reference values by hand: the minimum of (x - p)^2 is
// 0 at p, of -1/((x - p)^2 + 1) -1 at p, of -exp(-(100 (x - p))^2) -1 at p,
// of |x - p| 0 at p; x on [0, 4] is least at 0 and (x - 3)^2 greatest on
// [0, 10] at 10 (49). Both methods.
TEST_F(MacroCommandsTest, MinimizeSaysWhereTheObjectiveHasNoMinimum) {
  std::mt19937 random(156);
  std::uniform_real_distribution<double> place(0.5, 3.5);
  struct TCase {
    std::string Objective;  // of x, with p for the place
    const char* Command;
    Extended Lower, Upper, Guess;
    bool Found;
    Extended X, W;  // the extremum, when found
  };
  for (int method = 1; method <= 2; ++method) {
    for (int k = 0; k < 12; ++k) {
      const Extended p = Extended(std::round(place(random) * 1E6) / 1E6);
      char text[32];
      std::snprintf(text, sizeof text, "%.6f", double(p));
      const std::string pt = text;
      const std::vector<TCase> cases = {
          {"1/(x - " + pt + ")", "MINIMIZE", 0, 4, 0.2L, false, 0, 0},
          {"1/(x - " + pt + ")", "MAXIMIZE", 0, 4, 0.2L, false, 0, 0},
          {"-1/(x - " + pt + ")^2", "MINIMIZE", 0, 4, 0.2L, false, 0, 0},
          {"(x - " + pt + ")^2", "MINIMIZE", 0, 4, 0.2L, true, p, 0},
          {"-1/((x - " + pt + ")^2 + 1)", "MINIMIZE", 0, 4, 0.2L, true, p, -1},
          {"-exp(-(100*(x - " + pt + "))^2)", "MINIMIZE", 0, 4, p + 0.004L, true, p, -1},
          {"abs(x - " + pt + ")", "MINIMIZE", 0, 4, 0.2L, true, p, 0},
      };
      for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Command) + " w = " + c.Objective + ", method " + std::to_string(method));
        ResetDocument();
        CompileOnly("w = " + c.Objective);
        Var("x")->LowerLimit = c.Lower;
        Var("x")->UpperLimit = c.Upper;
        Var("x")->Guess = c.Guess;
        SessionState.MinMaxSetup.Method = int16_t(method);
        const int32_t error = Line(std::string(c.Command) + " w x");
        // The quadratic steps may stop on the narrow well's flank; then
        // they say so, naming the lower value beside.
        if (c.Found && c.Objective.rfind("-exp", 0) == 0 && error == kMsgPreparedText) {
          EXPECT_EQ(CoreState.MessageText.rfind("The search for the minimum of w stopped at x = ", 0), 0u)
              << CoreState.MessageText;
          EXPECT_FALSE(ModelState.SolutionAvailable);
        } else if (c.Found) {
          EXPECT_EQ(error, 0) << CoreState.MessageText;
          EXPECT_NEAR(double(Solved("x")), double(c.X), 1E-3);
          EXPECT_NEAR(double(Solved("w")), double(c.W), 1E-3);
          EXPECT_TRUE(ModelState.SolutionAvailable);
        } else if (error == 0) {
          // A search may end on a bound, a true extremum of its own side
          // of the pole (within the search's tolerance); never beside the
          // pole.
          const double x = double(Solved("x"));
          EXPECT_TRUE(std::fabs(x - double(c.Lower)) < 1E-3 || std::fabs(x - double(c.Upper)) < 1E-3) << "x = " << x;
        } else {
          // Either the pole is named, or the search stopped where the
          // objective still falls (towards the pole) and says so.
          const bool maximise = std::string(c.Command) == "MAXIMIZE";
          const std::string pole = std::string("w has no ") + (maximise ? "maximum" : "minimum") +
                                   " between the bounds of x: near x = ";
          const std::string shortOf = std::string("The search for the ") + (maximise ? "maximum" : "minimum") +
                                      " of w stopped at x = ";
          EXPECT_EQ(error, kMsgPreparedText);
          if (CoreState.MessageText.rfind(pole, 0) == 0) {
            EXPECT_NE(CoreState.MessageText.find(maximise ? "it rises without end or jumps"
                                                          : "it falls without end or jumps"),
                      std::string::npos);
            EXPECT_NEAR(double(Solved("x")), double(p), 1E-2);
          } else {
            EXPECT_EQ(CoreState.MessageText.rfind(shortOf, 0), 0u) << CoreState.MessageText;
            EXPECT_NE(CoreState.MessageText.find(maximise ? "where w is not greatest: it is "
                                                          : "where w is not least: it is "),
                      std::string::npos);
          }
          EXPECT_FALSE(ModelState.SolutionAvailable);
        }
      }
    }
    // On a bound.
    for (const TCase& c :
         {TCase{"x", "MINIMIZE", 0, 4, 1, true, 0, 0}, TCase{"(x - 3)^2", "MAXIMIZE", 0, 10, 1, true, 10, 49}}) {
      SCOPED_TRACE(std::string(c.Command) + " w = " + c.Objective + ", method " + std::to_string(method));
      ResetDocument();
      CompileOnly("w = " + c.Objective);
      Var("x")->LowerLimit = c.Lower;
      Var("x")->UpperLimit = c.Upper;
      Var("x")->Guess = c.Guess;
      SessionState.MinMaxSetup.Method = int16_t(method);
      EXPECT_EQ(Line(std::string(c.Command) + " w x"), 0) << CoreState.MessageText;
      EXPECT_NEAR(double(Solved("x")), double(c.X), 1E-3);
      EXPECT_NEAR(double(Solved("w")), double(c.W), 1E-2);
    }
  }
}

// MINIMIZE of several variables whose minimum lies on a bound, by both
// methods, as a command-line macro runs it. Reference values by hand (see
// min_max_methods_test.cpp for the conditions at a bound): (x-2)^2 + (y-3)^2
// with y <= 2 is least at (2, 2), w = 1, from every start; with + 0.5*x*y at
// (1.5, 2), w = 2.75; the three-variable objective at (2, 2, 0), w = 2, with
// y and z on their bounds.
TEST_F(MacroCommandsTest, MinimizeOfSeveralVariablesFollowsTheBounds) {
  struct TCase {
    const char* Equations;
    std::vector<const char*> Bounds;  // VAR lines
    const char* Line;
    std::vector<std::pair<const char*, double>> Expected;
  };
  const char* separable = "w = (x-2)^2 + (y-3)^2";
  const TCase cases[] = {
      {separable, {"VAR x GUESS=0 LOWER=-10 UPPER=10", "VAR y GUESS=0 LOWER=-10 UPPER=2"}, "MINIMIZE w x y",
       {{"x", 2}, {"y", 2}, {"w", 1}}},
      {separable, {"VAR x GUESS=0 LOWER=-10 UPPER=10", "VAR y GUESS=1 LOWER=-10 UPPER=2"}, "MINIMIZE w x y",
       {{"x", 2}, {"y", 2}, {"w", 1}}},
      {separable, {"VAR x GUESS=5 LOWER=-10 UPPER=10", "VAR y GUESS=0 LOWER=-10 UPPER=2"}, "MINIMIZE w x y",
       {{"x", 2}, {"y", 2}, {"w", 1}}},
      {"w = (x-2)^2 + (y-3)^2 + 0.5*x*y", {"VAR x GUESS=0 LOWER=-10 UPPER=10", "VAR y GUESS=0 LOWER=-10 UPPER=2"},
       "MINIMIZE w x y", {{"x", 1.5}, {"y", 2}, {"w", 2.75}}},
      {"w = (x-2)^2 + (y-3)^2 + (z+1)^2 + 0.2*x*z",
       {"VAR x GUESS=1 LOWER=-10 UPPER=10", "VAR y GUESS=1 LOWER=-10 UPPER=2", "VAR z GUESS=1 LOWER=0 UPPER=10"},
       "MINIMIZE w x y z", {{"x", 2}, {"y", 2}, {"z", 0}, {"w", 2}}},
  };
  for (int method = 1; method <= 2; ++method) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Line) + " over " + c.Equations + " from " + c.Bounds[0] + ", method " +
                   std::to_string(method));
      ResetDocument();
      CompileOnly(c.Equations);
      for (const char* bounds : c.Bounds) ASSERT_EQ(Line(bounds), 0);
      SessionState.MinMaxSetup.Method = int16_t(method);
      ASSERT_EQ(Line(c.Line), 0) << CoreState.MessageText;
      for (const auto& [name, value] : c.Expected) EXPECT_NEAR(double(Solved(name)), value, 1E-4) << name;
      EXPECT_TRUE(ModelState.SolutionAvailable);
    }
  }
}

// No search of several variables keeps a point short of the minimum as a
// solution. Rosenbrock's 100*(y - x^2)^2 + (1 - x)^2 (least, 0, at (1, 1))
// from (-12, 10) with x in -132..121 and y in -99..110: the direct search
// alone creeps along the curved valley and stops at x = -10.49 on the bound
// y = 110 (w = 132) where w still falls into the box. Within the default
// 400 calls each method either reaches (1, 1) or stops with an error that
// says where it is; with the limit raised by STOPCRIT IT both reach it.
TEST_F(MacroCommandsTest, MinimizeOfSeveralVariablesReachesTheMinimumOrSaysWhereItStopped) {
  for (const char* limit : {"", "STOPCRIT IT 3000"}) {
    for (int method = 1; method <= 2; ++method) {
      SCOPED_TRACE(std::string(limit) + " method " + std::to_string(method));
      ResetDocument();
      CompileOnly("w = 100*(y - x^2)^2 + (1 - x)^2");
      ASSERT_EQ(Line("VAR x GUESS=-12 LOWER=-132 UPPER=121"), 0);
      ASSERT_EQ(Line("VAR y GUESS=10 LOWER=-99 UPPER=110"), 0);
      if (*limit != '\0') {
        ASSERT_EQ(Line(limit), 0);
      }
      SessionState.MinMaxSetup.Method = int16_t(method);
      platform.alertAnswers = {kResultNo};  // nobody doubles the limit
      const int32_t error = Line("MINIMIZE w x y");
      if (error == 0) {
        EXPECT_NEAR(double(Solved("x")), 1, 1E-4);
        EXPECT_NEAR(double(Solved("y")), 1, 1E-4);
        EXPECT_LT(double(Solved("w")), 1E-8);
        EXPECT_TRUE(ModelState.SolutionAvailable);
        continue;
      }
      EXPECT_EQ(*limit, '\0') << CoreState.MessageText;
      EXPECT_EQ(error, kMsgPreparedText);
      EXPECT_EQ(CoreState.MessageText.rfind("The search for the minimum of w ", 0), 0u) << CoreState.MessageText;
      EXPECT_FALSE(ModelState.SolutionAvailable);
    }
  }
}

// A calculation run again gives its answer again, as the menu's F4 twice
// does: a search or a solve before leaves the unknowns ordered for itself,
// and MINIMIZE over that order found its variables fixed. Each sequence
// runs as one macro file, each step's solution saved and read back.
// Reference values by hand: w = 1E-25*(1 + (x1-3)^2 + (x2+1)^2) is least
// at x1 = 3, x2 = -1 (w = 1E-25); (x-3)^2 + 1 on [0, 10] is least at x = 3
// (1), greatest at x = 10 (50); T^2 = 4 T + 5 has the root 5 reached from
// 300.
TEST_F(MacroCommandsTest, EachCalculationRunAgainGivesItsAnswerAgain) {
  using TValues = std::vector<std::pair<const char*, double>>;
  struct TStep {
    const char* Line;
    TValues Expected;  // the saved solution after the line; none: not saved
  };
  struct TCase {
    const char* Equations;
    const char* Settings;  // VAR lines
    std::vector<TStep> Steps;
  };
  const TValues least2 = {{"x1", 3}, {"x2", -1}, {"w", 1E-25}};
  const TValues least1 = {{"x", 3}, {"w", 1}};
  const TValues greatest1 = {{"x", 10}, {"w", 50}};
  const char* tiny = "w = 1E-25*(1 + (x1-3)^2 + (x2+1)^2)";
  const char* bounds2 = "VAR x1 LOWER=-10 UPPER=10\r\nVAR x2 LOWER=-10 UPPER=10";
  const TCase cases[] = {
      {tiny, bounds2, {{"MINIMIZE w x1 x2", least2}, {"MINIMIZE w x1 x2", least2}, {"MINIMIZE w x1 x2", least2}}},
      {tiny, bounds2, {{"MINIMIZE w x1 x2", least2}, {"CHECK", {}}, {"MINIMIZE w x1 x2", least2}}},
      {"w = (x-3)^2 + 1", "VAR x GUESS=1 LOWER=0 UPPER=10",
       {{"MINIMIZE w x", least1}, {"MAXIMIZE w x", greatest1}, {"MINIMIZE w x", least1}, {"MAXIMIZE w x", greatest1}}},
      {"T^2 = 4*T + 5", "VAR T GUESS=300", {{"SOLVE", {{"T", 5}}}, {"SOLVE", {{"T", 5}}}, {"CHECK", {}}}},
      {"T^2 = 4*T + 5", "VAR T GUESS=300", {{"CHECK", {}}, {"CHECK", {}}, {"SOLVE", {{"T", 5}}}}},
  };
  // "name=value" lines of a saved solution.
  auto values = [](const std::string& text) {
    std::map<std::string, double> read;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos) read[line.substr(0, equals)] = std::stod(line.substr(equals + 1));
    }
    return read;
  };
  for (int method = 1; method <= 2; ++method) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Equations) + ", method " + std::to_string(method));
      ResetDocument();
      SessionState.MinMaxSetup.Method = int16_t(method);
      const std::string document = Document("doc.txt", c.Equations);
      std::string macro = "OPEN " + document + "\r\n" + c.Settings + "\r\n";
      for (size_t k = 0; k < c.Steps.size(); ++k) {
        macro += std::string(c.Steps[k].Line) + "\r\n";
        if (!c.Steps[k].Expected.empty()) macro += "SAVESOL " + Path("step" + std::to_string(k) + ".txt") + "\r\n";
      }
      const TMacroRunResult run = RunMacro(Write("twice.vmf", macro), false);
      EXPECT_FALSE(run.Stopped) << run.Message;
      for (size_t k = 0; k < c.Steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1) + ": " + c.Steps[k].Line);
        const std::string file = Path("step" + std::to_string(k) + ".txt");
        if (c.Steps[k].Expected.empty()) continue;
        const std::map<std::string, double> saved = values(Read(file));
        for (const auto& [name, value] : c.Steps[k].Expected) {
          ASSERT_EQ(saved.count(name), 1u) << name << " not in " << Read(file);
          EXPECT_NEAR(saved.at(name), value, 1E-3 * std::fabs(value)) << name;
        }
        fs::remove(file);
      }
    }
  }
}

// A calculation that fails or is refused leaves no solution standing: the
// values are the last search's or the guesses, and a SAVESOL after it (a
// data-exchange client sends each line on its own) is refused instead of
// writing them as this command's answer.
TEST_F(MacroCommandsTest, AFailedCalculationLeavesNoSolutionToSave) {
  const char* failures[] = {
      "MINIMIZE w x1 nothere",  // no such variable
      "MINIMIZE w x1",          // fewer than the degrees of freedom
      "MINIMIZE w x1 x1 x2",    // more than the degrees of freedom
      "MAXIMIZE nothere x1 x2",
  };
  for (const char* failure : failures) {
    SCOPED_TRACE(failure);
    ResetDocument();
    CompileOnly("w = 1E-25*(1 + (x1-3)^2 + (x2+1)^2)");
    ASSERT_EQ(Line("VAR x1 LOWER=-10 UPPER=10"), 0);
    ASSERT_EQ(Line("VAR x2 LOWER=-10 UPPER=10"), 0);
    ASSERT_EQ(Line("MINIMIZE w x1 x2"), 0) << CoreState.MessageText;
    ASSERT_TRUE(ModelState.SolutionAvailable);
    EXPECT_GT(Line(failure), 0);
    EXPECT_FALSE(ModelState.SolutionAvailable);
    EXPECT_GT(Line("SAVESOL " + Path("after.txt")), 0);
    EXPECT_FALSE(fs::exists(Path("after.txt")));
  }
  // Bounds a VAR line crossed after the search: the next one is refused.
  ASSERT_EQ(Line("MINIMIZE w x1 x2"), 0);
  ASSERT_EQ(Line("VAR x1 LOWER=20"), 0);
  EXPECT_EQ(Line("MINIMIZE w x1 x2"), kMsgPreparedText);
  EXPECT_GT(Line("SAVESOL " + Path("after.txt")), 0);
  EXPECT_FALSE(fs::exists(Path("after.txt")));
}

// Where nobody can answer (a command-line run without a display, a
// client's PLAY), a box a line raised is answered for the script; when
// that answer stops the line, the run ends with what the box said, never
// "Calculations cancelled by user.": nobody cancelled. A person who
// answers No did cancel, and is told so. The boxes: a block that failed to
// converge ("continue?" answered No), a table run that failed to converge
// (OK/Cancel answered Cancel). x^2 + y^2 = -1 with x y = 2 has no real
// solution (by hand: the sum of squares is never negative).
TEST_F(MacroCommandsTest, ABoxAnsweredForTheScriptEndsTheRunWithWhatItSaid) {
  class TNobodyPlatform : public ScriptedPlatform {
   public:
    bool NobodyAnswers() const override { return Nobody; }
    bool Nobody = true;
  };
  struct TCase {
    const char* What;
    const char* Equations;
    const char* Lines;  // after OPEN
    const char* Said;
  };
  const TCase cases[] = {
      {"a block", "x^2 + y^2 = -1\r\nx - y = 0.5", "SOLVE\r\n",
       "The problem failed to converge in the allowable number of iterations  while solving equations in Block 1."},
      {"a table run", "x^2 + y^2 = a\r\nx - y = 0.5",
       "NEWTABLE 'Table 1' 2 a x y\r\nALTERVAL 'Table 1' a 1..2 FIRST -1 INC -1\r\nSOLVETABLE 'Table 1' 1..2\r\n",
       "Run 1 failed to converge in the allowable number of iterations  while solving equations in Block 1."},
  };
  for (const bool nobody : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (nobody ? ", nobody answers" : ", a person answers"));
      TNobodyPlatform answering;
      answering.Nobody = nobody;
      answering.alertAnswers = {kResultNo, kResultCancel};
      const ScopedPlatform scope(answering);
      ResetDocument();
      const std::string document = Document("doc.txt", c.Equations);
      const TMacroRunResult run = RunMacro(Write("m.vmf", "OPEN " + document + "\r\n" + c.Lines), false);
      ASSERT_TRUE(run.Stopped);
      ASSERT_FALSE(answering.alerts.empty());
      std::string shown;
      for (const auto& a : answering.alerts) shown += a.text + "\n";
      EXPECT_EQ(run.Message, nobody ? c.Said : GetMessageText(kMsgCancelled)) << shown;
    }
  }
}

TEST_F(MacroCommandsTest, CheckCompilesTheEquations) {
  editor.SetText("x = 1\r\ny = x + 1");
  EXPECT_EQ(Line("CHECK"), 0);
  EXPECT_TRUE(ModelState.EquationsCompiled);
  EXPECT_FALSE(ModelState.CheckOnlyMode);
}

}  // namespace
}  // namespace voq::testing
