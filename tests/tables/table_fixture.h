/*
 * Builds the parametric and lookup tables that the table tests work on. The helpers fill the
 * shared TablesState first and then have the form created from it, so counts and column order must
 * be in place before CreateTableForm runs. Parametric tables use slot 1 and lookup tables slot 2,
 * so one of each can exist together.
 */
#pragma once
// A fixture for the table tests: a scripted platform and an in-memory
// Equations window, for CompileOnly to give the main program its variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiling_fixture.h"
#include "core/calc_state.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq::testing {

class TableTest : public CompilingTest {
 protected:
  void SetUp() override { SetEquationsEditor(&editor); }
  // The editor is a member of the fixture, so the engine must let go of its address before the
  // fixture is destroyed.
  void TearDown() override { SetEquationsEditor(nullptr); }

  int32_t VariableIndex(const std::string& name) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    // FindVariable takes no program unit, so the main program is made current for the search and
    // the previous unit is put back.
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    ModelState.CurrentProgramUnit = saved;
    return i;
  }
  // A parametric table of rows runs over the named variables.
  TTableForm* MakeParametric(const std::vector<std::string>& names, int32_t rows) {
    // Element 0 is a filler: the columns are numbered from 1.
    TablesState.ParametricColumnOrder.assign(1, 0);
    for (const std::string& name : names) TablesState.ParametricColumnOrder.push_back(VariableIndex(name));
    TablesState.TableRowCounts[1] = rows;
    TablesState.TableColumnCounts[1] = int32_t(names.size());
    TTableForm* form = CreateTableForm(kParametricTableKind);
    if (form != nullptr) form->TableName = "Table 1";
    if (form != nullptr) form->MultipleTableRefresh();
    // The runs to be solved are set to the whole table, 1 to rows.
    LanguageState.FirstRun = 1;
    TablesState.LastRun = rows;
    return form;
  }
  TTableForm* MakeLookup(int32_t columns, int32_t rows, const std::string& name) {
    TablesState.TableRowCounts[2] = rows;
    TablesState.TableColumnCounts[2] = columns;
    // A second call reuses the existing form with the new counts, so pointers from earlier calls
    // refer to the same form.
    TTableForm* form = TablesState.TableForms[2] ? TablesState.TableForms[2].get() : nullptr;
    if (form == nullptr) {
      form = CreateTableForm(kLookupTableKind);
    } else {
      form->MultipleTableSetup();
    }
    form->TableName = name;
    form->MultipleTableRefresh();
    return form;
  }

  ScriptedPlatform platform;
  // Must stay below platform: members are built in order of declaration and destroyed in reverse,
  // so the platform outlives it.
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

}  // namespace voq::testing
