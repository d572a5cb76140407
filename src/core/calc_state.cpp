#include "core/calc_state.h"

#include "core/message_ids.h"

namespace voq {

void SetMessageArg(int index, const std::string& text) {
  if (index < 1 || index > 4) return;
  MessageArgs[index] = text.substr(0, kMessageArgLength);
}

void SetCalcError(int32_t code) { CalcErrorCode = code; }

void SetCalcError(int32_t code, const std::string& arg1) {
  SetMessageArg(1, arg1);
  CalcErrorCode = code;
}

void SetCalcErrorWithHelp(int32_t code, int32_t helpContext) {
  CalcErrorCode = code;
  MessageHelpContext = helpContext;
}

void ClearCalcError() { CalcErrorCode = 0; }

void ReportOutOfMemory() { CalcErrorCode = kMsgOutOfMemory; }

}  // namespace voq
