// Solve Table in the desktop program: the main window on the real
// QtPlatform (offscreen unless QT_QPA_PLATFORM names another), the
// Parametric table's window shown, the progress window open, and a table
// of 1,000 and 10,000 runs over a 50-equation model of ten coupled blocks
// of five, the model of BM_SolveTableRunsCoupledBlocks in voq_bench: its
// per-run time is the engine's on the same runs, and voq-solve --table on
// the same document the whole process's. The target is at most three times
// the engine's time per run. BM_DesktopSolveTableSmall does the same over
// a model of two equations.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembly/engine_assembly.h"
#include "core/calc_state.h"
#include "core/messages.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/program_units.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/process_heap.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace {

using namespace voq;

// Ten rings of five: 3 x_i + x_(i+1) + 0.01 x_(i-1)^2 = c_i.
std::string CoupledBlocksText() {
  std::string text;
  for (int k = 1; k <= 10; ++k) {
    auto x = [k](int i) { return "x_" + std::to_string(k) + "_" + std::to_string((i + 4) % 5 + 1); };
    for (int i = 1; i <= 5; ++i) {
      const std::string right = i == 1 ? "T/1000 + " + std::to_string(k) : std::to_string(i - 1);
      text += "3*" + x(i) + " + " + x(i + 1) + " + 0.01*" + x(i - 1) + "^2 = " + right + "\r\n";
    }
  }
  return text;
}

int32_t MainVariable(const std::string& name) {
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  return FindVariable(name);
}

// The program's main window with its table windows, made once.
struct Desktop {
  Desktop() {
    dir = (std::filesystem::temp_directory_path() / "voq_desktop_bench").string();
    std::filesystem::create_directories(dir);
    window = std::make_unique<TVOQ_D>();
    window->InstallHostServices(platform);
    platform.SetScriptedAnswer(kResultOk);
    window->FormCreate(dir);
    window->resize(900, 600);
    window->show();
    tables = std::make_unique<TTableWindows>(*window);
    SetDocumentWindows(tables.get());
    SetDirectiveWindows(tables.get());
  }
  ~Desktop() {
    tables->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    tables.reset();
    window.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  QtPlatform platform;
  std::unique_ptr<TVOQ_D> window;
  std::unique_ptr<TTableWindows> tables;
};

Desktop* desktop = nullptr;

// A model's equations and the variables of its table's columns, the first
// entered as 1..runs.
struct TableModel {
  std::string text;
  std::vector<std::string> columns;
};

void DesktopSolveTable(benchmark::State& state, const TableModel& model) {
  const int32_t runs = int32_t(state.range(0));
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    // The last round's table and its window go first.
    desktop->tables->CloseTableWindows();
    Equations().SetText(model.text);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    TablesState.ParametricColumnOrder = {0};
    for (const std::string& name : model.columns) TablesState.ParametricColumnOrder.push_back(MainVariable(name));
    TablesState.TableRowCounts[1] = runs;
    TablesState.TableColumnCounts[1] = int32_t(model.columns.size());
    TTableForm* form = CreateTableForm(kParametricTableKind);
    form->TabCaptions = {"Table 1"};
    form->TabIndex = 0;
    form->MultipleTableRefresh();
    for (int32_t r = 1; r <= runs; ++r) form->SetmyCell(0, 1, Extended(r), r, 1, 1);
    LanguageState.FirstRun = 1;
    TablesState.LastRun = runs;
    desktop->tables->ShowTableWindow(kParametricTableKind);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    RunSolveTable();
    QCoreApplication::processEvents();
    state.PauseTiming();
    const TTableColumnRecord* last = FindColumn(TablesState.TableForms[1]->Columns, int32_t(model.columns.size()));
    if (CoreState.CalcErrorCode != 0 || last == nullptr || IsBlank(last->Cell(runs))) {
      std::fprintf(stderr, "error %d, last %p, %s\n", int(CoreState.CalcErrorCode), static_cast<const void*>(last),
                   CoreState.MessageText.c_str());
      failed = true;
    }
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("the table run did not fill every run");
  state.counters["per_run"] =
      benchmark::Counter(double(runs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DesktopSolveTable(benchmark::State& state) {
  DesktopSolveTable(state, {CoupledBlocksText(), {"T", "x_1_1", "x_10_5"}});
}
BENCHMARK(BM_DesktopSolveTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A small model, where a run costs a few microseconds and whatever the
// windows cost per run shows at once: one 2 x 2 block.
void BM_DesktopSolveTableSmall(benchmark::State& state) {
  DesktopSolveTable(state, {"x - y = 1\r\nx + y^3 = T + 1\r\n", {"T", "x", "y"}});
}
BENCHMARK(BM_DesktopSolveTableSmall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The desktop program's heap settings, as it starts.
  TuneProcessHeap();
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The engine starts as in the window tests: a host without windows, whose
  // services the main window then replaces with its own.
  static ScriptedPlatform scripted;
  static QuietHostWindows windows;
  THost host = windows.Record(scripted);
  host.LocaleLanguage = [] { return std::string("ENU"); };
  std::string missing;
  if (!AssembleEngine(host, &missing)) {
    std::fprintf(stderr, "benchmark host lacks the %s\n", missing.c_str());
    return 2;
  }
  InstallShell();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Desktop made;
  desktop = &made;
  benchmark::RunSpecifiedBenchmarks();
  desktop = nullptr;
  benchmark::Shutdown();
  return 0;
}
