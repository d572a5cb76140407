#include "session/program_start.h"

#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "session/session_state.h"

namespace voq {

void SetCurveFitDefaults() {
  // The compiled user equation is the settings' own record.
  DisposeEquationRecord(SessionState.CurveFitSettings.FitEquation);
  SessionState.CurveFitSettings = TCurveFitSettings{};
}

void InitMainProgramUnit() {
  TProgramUnitRecord* unit = EnsureMainProgramUnit();
  if (unit != nullptr) unit->UnitComplexMode = ModelState.Preferences.ComplexMode;
}

}  // namespace voq
