// Every folder's state record after the engine reset: each one is a fresh
// record again, but for what the reset keeps (the program directory, the
// count of changes to the kept high-accuracy states, the Martin-Hou
// coefficient records) and what it builds again (the main program, the
// fonts, the tables read from the data files, the fluid catalogue, the
// language's catalogues, the hooks of the seams).
//
// What the reset builds again and installs is compared by content with a
// fresh engine the test makes by its own steps (engine_state_capture.h,
// StartAfresh: each folder's reset and each install called by name), never
// with what the reset under test left: a reset that forgot to build or
// install something fails here. Owned pointers and lists are compared by
// what they hold, field by field, not by address; what the reset frees is
// measured on the heap and the loaded libraries.
//
// Before the reset the records are dirtied as a user dirties them, by the
// roads of engine_state_roads.h (a document, a Parametric table solved, a
// plot, a lookup table, a macro, the Diagram window's input). Each record
// lists its members in two parts: those the roads must leave changed, and
// those no road reaches headless, which its row of setters changes. The two
// lists together must name every member of the record, counted from its
// type: a member added later fails here until it is put in one of them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/program_flags.h"
#include "diagram/diagram_content.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "documents/user_libraries.h"
#include "engine_state_capture.h"
#include "engine_state_members.h"
#include "engine_state_roads.h"
#include "engine_state_rows.h"
#include "language/conditionals.h"
#include "language/duplicate_loops.h"
#include "language/function_catalog.h"
#include "language/language_state.h"
#include "language/routine_reader.h"
#include "language/store_fixture.h"
#include "record_members.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "macros/word_processor.h"
#include "model/display_fonts.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "output/debug_listing.h"
#include "output/equation_typesetter.h"
#include "output/format_box.h"
#include "output/formatted_offsets.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/print_run.h"
#include "output/residual_listing.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "output/var_info.h"
#include "platform/font_factory.h"
#include "platform/foreign_calls.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_plot_lines_types.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "session/session_state.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/unit_conversion_info.h"
#include "units/unit_table.h"
#include "units/units_state.h"
#include "view3d/view3d_state.h"

namespace voq {
namespace {

using namespace testing;
using namespace engine_state_members;
using namespace engine_state_rows;

// ---- Members one by one ------------------------------------------------------------

using testing::MemberCount;

// ---- Each folder's reset alone --------------------------------------------------

// A default record but for the single-copy locks, which the reset keeps; the
// writers take bytes again (the full disk is a process-wide limit beside the
// record). The program's folder and the active window are the engine
// reset's, the seams the data model's install.
bool AloneCore(const TFreshEngine& f) {
  TCoreState expected;
  expected.HeldCopyLocks = f.CopyLocksKept;
  const bool fresh = CoreState == expected;
  return ReplaceFileBytes(::testing::TempDir() + "voq_engine_state_written", "written") == 0 && fresh;
}

// The start's main program and display fonts made again; empty seams, which
// the tables, the properties and the solver fill.
bool AloneModel(const TFreshEngine& f) {
  TModelState expected = f.Model;
  expected.Seams = {};
  return ComparableModel() == expected && ProgramUnitsContent() == f.ProgramUnits && FontsMade() == f.FontsMade &&
         NoPrinterFonts() && ModelState.MainProgramUnit != nullptr &&
         ModelState.MainProgramUnit == ModelState.ProgramUnitList[0] &&
         ModelState.CurrentProgramUnit == ModelState.MainProgramUnit;
}

// The unit table and the constants read again (from the distributable
// program's block, which the reset keeps); no units labels, which the
// property library installs.
bool AloneUnits(const TFreshEngine& f) {
  TUnitsState expected = f.Units;
  expected.Seams = {};
  expected.DistributableUnitsBlock = f.UnitsBlock;
  return ComparableUnits() == expected && UnitTableContent() == f.UnitTable;
}

// The library's record fresh, the count of changes to the kept states moved
// on past the one before the reset, and what it installs into the units and
// the model installed again.
bool AloneProperties(const TFreshEngine& f) {
  return FreshProperties(f) && PropertiesState.EosKeptStatesVersion > f.EosKeptStatesVersion &&
         UnitsState.Seams.UnitsLabel == f.Units.Seams.UnitsLabel &&
         ModelState.Seams.StateCaches == f.Model.Seams.StateCaches;
}

// Nothing at all: the catalogues and the seams come with the installs.
bool AloneLanguage(const TFreshEngine&) { return LanguageState == TLanguageState{}; }

bool AloneSolver(const TFreshEngine&) { return SolverState == TSolverState{}; }

// Nothing of the front end's: the table services fill the rest of the seams.
bool AloneTables(const TFreshEngine& f) {
  TTablesState expected;
  expected.Seams.ArraysWindow = f.TablesSeamsKept.ArraysWindow;
  expected.Seams.SaveTableResults = f.TablesSeamsKept.SaveTableResults;
  expected.Seams.ColumnMove = f.TablesSeamsKept.ColumnMove;
  return TablesState == expected;
}

// The front end's print devices and file text kept, the function layouts
// installed again.
bool AloneOutput(const TFreshEngine& f) {
  TOutputState expected;
  expected.Seams.Devices = f.OutputSeamsKept.Devices;
  expected.Seams.DistributableFileText = f.OutputSeamsKept.DistributableFileText;
  expected.Seams.FunctionLayout = f.OutputSeams.FunctionLayout;
  return OutputState == expected;
}

// The open Macro window kept; the command table as uninstalled, which the
// layer's install fills.
bool AloneMacros(const TFreshEngine& f) {
  TMacrosState expected;
  expected.MacroWindow = f.MacroWindow;
  return MacrosState == expected;
}

// What outlives the reset on purpose goes, so that the next reset reads the
// shipped files, no window stands behind the Macro window's pointer and the
// hooks the setters gave the reset to keep are the start's again.
void ForgetWhatTheResetKeeps(const TFreshEngine& f) {
  SessionState.Seams.StartProgramDirectory = f.StartProgramDirectory;
  PlatformState.Seams.Help = f.HelpAtStart;
  MacrosState.MacroWindow = nullptr;
  SessionState.Seams.UncertaintyDialog = nullptr;
  CoreState.HeldCopyLocks.clear();
  DocumentsState.Reading = {};
  UnitsState.DistributableUnitsBlock = {};
  ForgetDistributableProgram();
  TablesState.Seams.ArraysWindow = f.TablesSeams.ArraysWindow;
  TablesState.Seams.SaveTableResults = f.TablesSeams.SaveTableResults;
  TablesState.Seams.ColumnMove = f.TablesSeams.ColumnMove;
  OutputState.Seams.Devices = f.OutputSeams.Devices;
  OutputState.Seams.DistributableFileText = f.OutputSeams.DistributableFileText;
  DocumentsState.Seams.DiagramPrintWindows = f.DocumentsSeams.DiagramPrintWindows;
  DocumentsState.Seams.OlderDropDownsFilled = f.DocumentsSeams.OlderDropDownsFilled;
  DocumentsState.Seams.PictureProbe = f.DocumentsSeams.PictureProbe;
}

const TRecordRow kRecords[] = {
    {"core", DirtyCore, FreshCore, SpotCore, ResetCoreState, AloneCore,
     MemberCount<TCoreState>(), &kCoreReached, &kCoreSetOnly},
    {"model", DirtyModel, FreshModel, SpotModel, ResetModelState, AloneModel,
     MemberCount<TModelState>(), &kModelReached, &kModelSetOnly},
    {"units", DirtyUnits, FreshUnits, NoSpot, ResetUnitsState, AloneUnits,
     MemberCount<TUnitsState>(), &kUnitsReached, &kUnitsSetOnly},
    {"properties", DirtyProperties, FreshProperties, SpotProperties, ResetPropertiesState, AloneProperties,
     MemberCount<TPropertiesState>(), &kPropertiesReached, &kPropertiesSetOnly},
    {"language", DirtyLanguage, FreshLanguage, SpotLanguage, ResetLanguageState, AloneLanguage,
     MemberCount<TLanguageState>(), &kLanguageReached, &kLanguageSetOnly},
    {"solver", DirtySolver, FreshSolver, SpotSolver, ResetSolverState, AloneSolver,
     MemberCount<TSolverState>(), &kSolverReached, &kSolverSetOnly},
    {"session", DirtySession, FreshSession, SpotSession, ResetSessionState, FreshSession,
     MemberCount<TSessionState>(), &kSessionReached, &kSessionSetOnly},
    {"plots", DirtyPlots, FreshPlots, SpotPlots, ResetPlotsState, FreshPlots,
     MemberCount<TPlotsState>(), &kPlotsReached, &kPlotsSetOnly},
    {"tables", DirtyTables, FreshTables, SpotTables, ResetTablesState, AloneTables,
     MemberCount<TTablesState>(), &kTablesReached, &kTablesSetOnly},
    {"output", DirtyOutput, FreshOutput, SpotOutput, ResetOutputState, AloneOutput,
     MemberCount<TOutputState>(), &kOutputReached, &kOutputSetOnly},
    {"macros", DirtyMacros, FreshMacros, SpotMacros, ResetMacroState, AloneMacros,
     MemberCount<TMacrosState>(), &kMacrosReached, &kMacrosSetOnly},
    {"diagram", DirtyDiagram, FreshDiagram, SpotDiagram, ResetDiagramState, FreshDiagram,
     MemberCount<TDiagramState>(), &kDiagramReached, &kDiagramSetOnly},
    {"documents", DirtyDocuments, FreshDocuments, SpotDocuments, ResetDocumentsState, FreshDocuments,
     MemberCount<TDocumentsState>(), &kDocumentsReached, &kDocumentsSetOnly},
    {"platform", DirtyPlatform, FreshPlatform, NoSpot, RestoreInstalledHost, FreshPlatform,
     MemberCount<TPlatformState>(), &kPlatformReached, &kPlatformSetOnly},
    {"view3d", DirtyView3d, FreshView3d, NoSpot, ResetView3dState, FreshView3d,
     MemberCount<TView3dState>(), &kView3dReached, &kView3dSetOnly},
};

class EngineStateTest : public testing::LanguageStoreTest {
 protected:
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

// Each record alone: its setters reach it (it is no longer fresh), and the
// reset makes it and every other record fresh again.
TEST_F(EngineStateTest, EachRecordsSettersAndTheReset) {
  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    ResetEngineState();
    TFreshEngine fresh = CaptureFreshEngine();
    ASSERT_NO_FATAL_FAILURE(ExpectStarted(fresh));
    for (const TRecordRow& r : kRecords) ASSERT_TRUE(r.Fresh(fresh)) << r.Name << " before the setters";
    row.Dirty(fresh);
    EXPECT_FALSE(row.Fresh(fresh));
    ResetEngineState();
    for (const TRecordRow& r : kRecords) EXPECT_TRUE(r.Fresh(fresh)) << r.Name;
    row.Spot();
    ForgetWhatTheResetKeeps(fresh);
  }
}

// A new document forgets a share of the output record and nothing else:
// every member the output row reaches changed, then the share's reset; the
// record is the changed one with that share fresh.
TEST_F(EngineStateTest, OutputSharesForgetOnlyTheirMembers) {
  struct TShare {
    const char* Name;
    void (*Reset)();
    void (*Forget)(TOutputState& record);
  };
  const TShare shares[] = {
      {"the moved statements", ResetFormattedOffsets,
       [](TOutputState& o) {
         o.FormattedOffsets.clear();
         o.FormattedHeaderOffsets.clear();
       }},
      {"the print choices and page selection", ResetPrintChoices,
       [](TOutputState& o) {
         const TOutputState fresh;
         o.PrintChoices = fresh.PrintChoices;
         o.PrintPageRange = fresh.PrintPageRange;
         o.PrintAllPages = fresh.PrintAllPages;
         o.PrintPageSelected = fresh.PrintPageSelected;
       }},
  };
  for (const TShare& share : shares) {
    SCOPED_TRACE(share.Name);
    ResetEngineState();
    TFreshEngine fresh = CaptureFreshEngine();
    DirtyOutput(fresh);
    TOutputState expected = OutputState;
    share.Forget(expected);
    ASSERT_FALSE(OutputState == expected);
    share.Reset();
    EXPECT_TRUE(OutputState == expected);
  }
  ResetEngineState();
}

// Owned records of every kind the reset frees, many of each, beside what
// the roads and the setters left: one kind the reset forgot is then some
// tens of kilobytes a round, far above what the loader keeps.
template <class Record>
void PushFront(Record*& head) {
  auto* record = new Record();
  record->Next = head;
  head = record;
}

void AddOwnedRecords(int count) {
  for (int i = 0; i < count; ++i) {
    ModelState.LocalFormatList.push_back(new TLocalVariableRecord());
    ModelState.PendingTextPieces = new TTextPiece{"x[1]", ModelState.PendingTextPieces};
    PushFront(ModelState.PendingArgumentLists);
    PushFront(ModelState.ReusableEquations);
    PushFront(ModelState.ExternalFunctionList);
    PushFront(ModelState.ExternalProcedureList);
    LanguageState.IfBlockStack = new TIfBlockNode{i, 0, LanguageState.IfBlockStack};
  }
  // DUPLICATE loops nested inside what the setters left.
  TDuplicateLoopRecord* innermost = LanguageState.DuplicateOutermost;
  while (innermost != nullptr && innermost->Inner != nullptr) innermost = innermost->Inner;
  for (int i = 0; innermost != nullptr && i < count; ++i) {
    auto* inner = new TDuplicateLoopRecord();
    inner->Outer = innermost;
    innermost->Inner = inner;
    innermost = inner;
  }
  // The curve fit's one compiled equation, made large.
  if (SessionState.CurveFitSettings.FitEquation != nullptr) {
    SessionState.CurveFitSettings.FitEquation->Code.assign(static_cast<size_t>(count) * 64, 0);
  }
}

// The files the process has open.
size_t OpenFiles() {
  std::error_code ec;
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++count;
  }
  return count;
}

// What the process holds, measured from outside the records: the heap in
// use, the libraries of external routines the roads load, and the display
// fonts the model holds.
size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

const std::string kRoadsLibraries[] = {std::string(VOQ_TEST_LIBRARY_DIR) + "/TWICE.DLF",
                                       std::string(VOQ_TEST_LIBRARY_DIR) + "/PAIR.DLP"};

bool Loaded(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

size_t DisplayFontsMade() {
  size_t made = 0;
  for (const TDisplayFontPair& pair : ModelState.DisplayFonts) made += pair.Screen != 0 ? 1 : 0;
  return made;
}

// The heap after the first round has filled what lives for the process
// (the standard library's caches, the data files' buffers) may grow only by
// what the system's library loader and the kept caches vary by (under 2 KB
// a round here), where the records a reset forgot are tens of kilobytes a
// round.
constexpr size_t kHeapNoisePerRound = 8 * 1024;

// What the reset frees leaves no trace in the records once they are fresh
// (a list head set to null looks the same whether its records were freed
// or lost), so the reset is measured from outside: the heap in use, the
// host's fonts and the libraries loaded. The roads, every setter and many
// owned records, then the reset, round after round: the heap grows by no
// more than the noise, no file stays open, the fonts alive are the display
// fonts of the start, and no library of external routines stays loaded.
TEST_F(EngineStateTest, TheResetGivesBackWhatTheRoadsTook) {
  constexpr size_t kRounds = 5;
  // The tests' host makes its fonts with the fixed-metrics factory, which
  // counts the fonts alive.
  const auto* fonts = dynamic_cast<const FixedMetricsFontFactory*>(PlatformState.Seams.InstalledHost.Fonts);
  ASSERT_NE(fonts, nullptr);
  std::vector<size_t> heap;
  std::vector<size_t> files;
  for (size_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TFreshEngine fresh = CaptureFreshEngine();
    ASSERT_NO_FATAL_FAILURE(ExpectStarted(fresh));
    EngineMacroHost host;
    SetEquationsEditor(&editor);
    testing::RunTheRoads(std::filesystem::path(::testing::TempDir()) / "voq_engine_state_heap", host);
    SetEquationsEditor(nullptr);
    for (const std::string& library : kRoadsLibraries) ASSERT_TRUE(Loaded(library)) << library << " after the roads";
    for (const TRecordRow& row : kRecords) row.Dirty(fresh);
    AddOwnedRecords(400);
    const uint64_t keptStatesVersion = PropertiesState.EosKeptStatesVersion;
    ResetEngineState();
    // The count of changes to the kept high-accuracy states moves on, so
    // that no call site takes a state kept before the reset for its own.
    EXPECT_GT(PropertiesState.EosKeptStatesVersion, keptStatesVersion);
    for (const std::string& library : kRoadsLibraries) EXPECT_FALSE(Loaded(library)) << library << " after the reset";
    EXPECT_EQ(fonts->LiveFonts(), DisplayFontsMade());
    EXPECT_EQ(DisplayFontsMade(), size_t{kDisplayFontCount});
    ForgetWhatTheResetKeeps(fresh);
    ResetEngineState();
    heap.push_back(HeapInUse());
    files.push_back(OpenFiles());
  }
  // The files a run left open (an $IMPORT file, a macro's log) are closed.
  EXPECT_EQ(files.back(), files[1]) << "files open after the second round and after the last";
  const size_t grown = heap.back() > heap[1] ? heap.back() - heap[1] : 0;
  EXPECT_LT(grown, (kRounds - 2) * kHeapNoisePerRound)
      << "the heap grew by " << grown << " bytes in " << kRounds - 2 << " rounds";
}

// Each folder's reset alone, with no document reset and no other folder's
// reset before it (the engine reset's document reset frees much of the
// same first, and would hide a folder's reset that forgot it): the roads,
// the row's setters and many owned records, then the row's reset, which
// leaves its record as Alone says. What it forgot to free is lost with its
// record, where no later reset finds it: once the engine reset has put the
// rest back, the heap has grown by no more than a round's noise, no file
// stays open, no font beyond the display fonts is alive and no library of
// external routines stays loaded.
TEST_F(EngineStateTest, EachFoldersResetAloneGivesBackWhatItOwned) {
  const auto* fonts = dynamic_cast<const FixedMetricsFontFactory*>(PlatformState.Seams.InstalledHost.Fonts);
  ASSERT_NE(fonts, nullptr);
  const auto round = [this](const TRecordRow& row) {
    ResetEngineState();
    TFreshEngine fresh = CaptureFreshEngine();
    ASSERT_NO_FATAL_FAILURE(ExpectStarted(fresh));
    EngineMacroHost host;
    SetEquationsEditor(&editor);
    testing::RunTheRoads(std::filesystem::path(::testing::TempDir()) / "voq_engine_state_alone", host);
    SetEquationsEditor(nullptr);
    row.Dirty(fresh);
    AddOwnedRecords(1000);
    row.Reset();
    EXPECT_TRUE(row.Alone(fresh)) << row.Name << " after its reset alone";
    ResetEngineState();
    ForgetWhatTheResetKeeps(fresh);
    ResetEngineState();
  };
  // A first round fills what lives for the process.
  round(kRecords[0]);
  // Each row goes round twice and the smaller growth counts: records a
  // reset forgot are lost again every round, where a cache that lives for
  // the process now and then takes a larger block once (up to 11 KB in one
  // round here, depending on the tests that ran before) and not again.
  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    const size_t files = OpenFiles();
    size_t grown = SIZE_MAX;
    for (int twice = 0; twice < 2; ++twice) {
      const size_t heap = HeapInUse();
      round(row);
      const size_t after = HeapInUse();
      grown = std::min(grown, after > heap ? after - heap : 0);
      for (const std::string& library : kRoadsLibraries) EXPECT_FALSE(Loaded(library)) << library;
      EXPECT_EQ(fonts->LiveFonts(), DisplayFontsMade());
      EXPECT_EQ(OpenFiles(), files);
    }
    EXPECT_LT(grown, kHeapNoisePerRound) << "the heap grew by at least " << grown << " bytes in each of two rounds";
  }
}

// The records whose rows are in the window and console tests: they live in
// the programs those tests build. A row is a test of that file, by name,
// whose comparison of the record, a statement of its own, follows the
// engine reset in that test.
struct TRowElsewhere {
  const char* Record;
  const char* TestFile;
  const char* Test;
  const char* Row;
};
constexpr const char* kWindowRecordsTest = "tests/shell/window_records_reset_test.cpp";
constexpr const char* kLivesForTheProcess = "TheResetKeepsTheRecordsThatLiveForTheProcess";
constexpr TRowElsewhere kRowsElsewhere[] = {
    {"ShellState", kWindowRecordsTest, "TheResetMakesTheShellsRecordFreshButForItsWindows",
     "EXPECT_TRUE(ShellState == expected);"},
    {"QtBaseState", kWindowRecordsTest, kLivesForTheProcess, "EXPECT_TRUE(QtBaseState == qtBaseChanged);"},
    {"QtPlatformState", kWindowRecordsTest, kLivesForTheProcess,
     "EXPECT_TRUE(QtPlatformState == qtPlatformChanged);"},
    {"DiagramViewState", kWindowRecordsTest, kLivesForTheProcess,
     "EXPECT_TRUE(DiagramViewState == diagramViewChanged);"},
    {"PlotViewState", kWindowRecordsTest, kLivesForTheProcess, "EXPECT_TRUE(PlotViewState == plotViewChanged);"},
    {"TableViewState", kWindowRecordsTest, kLivesForTheProcess,
     "EXPECT_TRUE(HooksOf(TableViewState) == tableViewChanged);"},
    {"View3dViewState", kWindowRecordsTest, kLivesForTheProcess,
     "EXPECT_TRUE(View3dViewState == view3dViewChanged);"},
    {"ResultsState", kWindowRecordsTest, kLivesForTheProcess, "EXPECT_TRUE(ResultsState == resultsChanged);"},
    {"VoqSolveState", "tests/voq_solve/voq_solve_state_test.cpp", "TheEngineResetKeepsTheRunsTimeLimit",
     "EXPECT_TRUE(VoqSolveState == changed);"},
};

// Whether a test file's text holds the row: the test of that name, in it
// the engine reset and after it the row's comparison as a line of its own
// (not in a comment, not in the next test), comparing the record itself.
bool HoldsTheRow(const std::string& text, const TRowElsewhere& row) {
  const std::regex comparison("EXPECT_TRUE\\((HooksOf\\()?" + std::string(row.Record) + "\\)? == \\w+\\);");
  if (!std::regex_match(row.Row, comparison)) return false;
  const std::regex head("\\nTEST(_F)?\\(\\w+, " + std::string(row.Test) + "\\) \\{\\n");
  std::smatch found;
  if (!std::regex_search(text, found, head)) return false;
  const size_t start = static_cast<size_t>(found.position(0) + found.length(0));
  const size_t end = std::min(text.find("\n}\n", start), text.size());
  const std::string body = "\n" + text.substr(start, end - start) + "\n";
  const size_t reset = body.find("\n  ResetEngineState();\n");
  if (reset == std::string::npos) return false;
  const std::regex line("\\n *" + std::regex_replace(row.Row, std::regex(R"([()\[\]\\.*+?{}|^$])"), R"(\$&)") +
                        "\\n");
  return std::regex_search(body.begin() + static_cast<std::ptrdiff_t>(reset), body.end(), line);
}

// The finder of rows itself, on texts made for it: a row that stands
// before the reset, in a comment, in the next test or compares another
// record is no row.
TEST(EngineStateRecords, ARowElsewhereIsItsTestsComparisonAfterTheReset) {
  const TRowElsewhere row{"FooState", "", "KeepsFoo", "EXPECT_TRUE(FooState == changed);"};
  const struct {
    const char* Name;
    const char* Text;
    bool Holds;
  } cases[] = {
      {"the row after the reset",
       "\nTEST(FooTest, KeepsFoo) {\n  FooState.X = 1;\n  ResetEngineState();\n"
       "  EXPECT_TRUE(FooState == changed);\n}\n",
       true},
      {"the row before the reset",
       "\nTEST(FooTest, KeepsFoo) {\n  EXPECT_TRUE(FooState == changed);\n  ResetEngineState();\n}\n", false},
      {"the row in a comment",
       "\nTEST(FooTest, KeepsFoo) {\n  ResetEngineState();\n  // EXPECT_TRUE(FooState == changed);\n}\n", false},
      {"the row in the next test",
       "\nTEST(FooTest, KeepsFoo) {\n  ResetEngineState();\n}\n"
       "\nTEST(FooTest, Other) {\n  EXPECT_TRUE(FooState == changed);\n}\n",
       false},
      {"no reset", "\nTEST(FooTest, KeepsFoo) {\n  EXPECT_TRUE(FooState == changed);\n}\n", false},
      {"another test's name",
       "\nTEST(FooTest, KeepsBar) {\n  ResetEngineState();\n  EXPECT_TRUE(FooState == changed);\n}\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsTheRow(c.Text, row), c.Holds) << c.Name;
  const TRowElsewhere otherRecord{"FooState", "", "KeepsFoo", "EXPECT_TRUE(BarState == changed);"};
  EXPECT_FALSE(HoldsTheRow(cases[0].Text, otherRecord));
}

// Every state record of src/ (each folder's, the Qt halves' included) has
// a row: here, or in the test file named above.
TEST(EngineStateRecords, EveryRecordHasARow) {
  const std::filesystem::path source = std::filesystem::path(VOQ_DATA_DIR).parent_path();
  const auto readText = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::regex declaration(R"(\nextern T(\w+)State (\w+)State;)");
  std::set<std::string> declared;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "src")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !name.ends_with("_state.h")) continue;
    const std::string text = readText(entry.path());
    for (auto m = std::sregex_iterator(text.begin(), text.end(), declaration); m != std::sregex_iterator(); ++m) {
      declared.insert((*m)[2].str() + "State");
    }
  }
  EXPECT_EQ(declared.size(), 24u) << "a record came or went: give it a row";
  std::set<std::string> rows;
  for (const TRecordRow& row : kRecords) {
    std::string record = row.Name;
    record[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(record[0])));
    rows.insert(record + "State");
  }
  for (const TRowElsewhere& row : kRowsElsewhere) {
    EXPECT_TRUE(HoldsTheRow(readText(source / row.TestFile), row)) << row.Record << ": " << row.Test << " in "
                                                                   << row.TestFile;
    rows.insert(row.Record);
  }
  EXPECT_EQ(rows, declared);
}

// The two lists of each record name every member once.
TEST_F(EngineStateTest, EveryMemberIsReachedByARoadOrASetter) {
  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    std::set<std::string> names;
    for (const auto* list : {row.Reached, row.SetOnly}) {
      for (const TMember& m : *list) EXPECT_TRUE(names.insert(m.Name).second) << m.Name << " is listed twice";
    }
    EXPECT_EQ(names.size(), row.Members) << "a member of the record is in neither list, or a listed one is gone";
  }
}

// The roads, then the setters of what no road reaches: every member has
// changed, and the reset makes every record fresh again.
TEST_F(EngineStateTest, EveryRecordIsFreshAfterTheRoadsAndTheReset) {
  TFreshEngine fresh = CaptureFreshEngine();
  ASSERT_NO_FATAL_FAILURE(ExpectStarted(fresh));
  EngineMacroHost host;
  SetEquationsEditor(&editor);
  testing::RunTheRoads(std::filesystem::path(::testing::TempDir()) / "voq_engine_state_roads", host);
  SetEquationsEditor(nullptr);
  for (const TRecordRow& row : kRecords) {
    for (const TMember& m : *row.Reached) {
      EXPECT_TRUE(m.Changed(fresh)) << row.Name << ": " << m.Name << " is as a fresh engine has it after the roads";
    }
  }
  for (const TRecordRow& row : kRecords) {
    row.Dirty(fresh);
    for (const TMember& m : *row.SetOnly) {
      EXPECT_TRUE(m.Changed(fresh)) << row.Name << ": " << m.Name << " is as a fresh engine has it after the setters";
    }
  }

  ResetEngineState();

  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    EXPECT_TRUE(row.Fresh(fresh));
    row.Spot();
  }
  ForgetWhatTheResetKeeps(fresh);
}

}  // namespace
}  // namespace voq
