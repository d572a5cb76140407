#include "core/calc_state.h"

#include "core/message_ids.h"

namespace voq {

void SetMessageArg(int index, const std::string& text) {
  if (index < 1 || index > 4) return;
  CoreState.MessageArgs[index] = text.substr(0, kMessageArgLength);
}

void SetCalcError(int32_t code) { CoreState.CalcErrorCode = code; }

void SetCalcError(int32_t code, const std::string& arg1) {
  SetMessageArg(1, arg1);
  CoreState.CalcErrorCode = code;
}

void SetCalcErrorWithHelp(int32_t code, int32_t helpContext) {
  CoreState.CalcErrorCode = code;
  CoreState.MessageHelpContext = helpContext;
}

void ClearCalcError() { CoreState.CalcErrorCode = 0; }

void ReportOutOfMemory() { CoreState.CalcErrorCode = kMsgOutOfMemory; }

}  // namespace voq
