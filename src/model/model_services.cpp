#include "model/model_services.h"

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/lookup_table_access.h"
#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/property_caches.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"

namespace voq {

void InstallModelServices() {
  SetEquationRangeReader([](const TEquationRecord* e) {
    return EquationTextRange{e->TextStart, e->TextEnd, e->LineNumber};
  });
  SetClearLastEquationHook([] {
    if (ModelState.CurrentProgramUnit != nullptr) ModelState.CurrentProgramUnit->LastEquation = nullptr;
  });
  // String variables of the program units (routine locals come with the
  // routine store).
  SetStringVariableReader([](const std::string& name, int32_t routineSlot, Extended& value) {
    if (routineSlot != 0) return false;
    int32_t savedError = CoreState.CalcErrorCode;
    int32_t i = FindVariable(name);
    CoreState.CalcErrorCode = savedError;
    const TVariableRecord* v =
        ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit->Variable(i) : nullptr;
    if (v == nullptr) return false;
    value = v->Value;
    return true;
  });
}

void ResetModelState() {
  // What the record owns is freed first, as it always was: every unit
  // (library ones too), equation and pending record, the routines with the
  // stored local formats (which survive a compact, not an engine reset), the
  // user libraries (the start state has none loaded) and the screen fonts.
  FreeProgramStore();
  ResetRoutineStore();
  DisposeExternalRoutines();
  DeleteDisplayFonts();
  ModelState = {};
  // The start state has one empty main program and the display fonts of
  // the start preferences, made through the host's font factory (the test's
  // or the front end's).
  EnsureMainProgramUnit();
  CreateDisplayFonts();
  // The services the other layers install went with the record (its seams):
  // the built-in ones answer until the installs put them back.
}

}  // namespace voq
