#include "session/session_state.h"

#include <utility>

#include "model/program_units.h"  // DisposeEquationRecord

namespace voq {

TSessionState SessionState;

void ResetSessionState() {
  // The curve-fit settings own their compiled user equation, which only its
  // own disposal frees.
  DisposeEquationRecord(SessionState.CurveFitSettings.FitEquation);
  // The seams are the front end's and the tables' wiring, which nothing
  // installs again.
  TSessionSeams seams = std::move(SessionState.Seams);
  SessionState = {};
  SessionState.Seams = std::move(seams);
}

}  // namespace voq
