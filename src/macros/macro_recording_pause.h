#pragma once
// What a data-exchange client's command does is no step of the macro the
// user records (a PLAY would pour its whole macro into the Macro window):
// recording pauses for the command's length, and the lines the user's own
// steps left stay. The scope puts both back when the command ends, also
// when it throws; a command that closed the Macro window ended the
// recording.
#include <string>
#include <utility>

#include "macros/macros_state.h"
#include "tables/tables_state.h"

namespace voq {

class TMacroRecordingPause {
 public:
  TMacroRecordingPause() : recording_(TablesState.MacroRecording), recorded_(TablesState.MacroText) {
    TablesState.MacroRecording = false;
  }
  ~TMacroRecordingPause() {
    TablesState.MacroText = std::move(recorded_);
    TablesState.MacroRecording = recording_ && MacrosState.MacroWindow != nullptr;
  }
  TMacroRecordingPause(const TMacroRecordingPause&) = delete;
  TMacroRecordingPause& operator=(const TMacroRecordingPause&) = delete;

 private:
  bool recording_;
  std::string recorded_;
};

}  // namespace voq
