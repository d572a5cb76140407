#include "core/locale_settings.h"

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"

namespace voq {

void SetDecimalSeparator(char separator) {
  CoreState.DecimalSeparator = separator;
  CoreState.ArgumentSeparator = (separator == ',') ? ';' : ',';
  CoreState.StatementSeparator = (separator == ',') ? ':' : ';';
}

void ApplySystemDecimalSeparator(char system) {
  char separator = system;
  if (separator != '.' && separator != ',') {
    ShowAlert(GetMessageText(kMsgDecimalSeparator), kAlertWarningOk, true);
    separator = ',';
  }
  SetDecimalSeparator(separator);
  // The separator in force, not the one the system named: text written now
  // is written with it, and nothing is converted between the two.
  CoreState.SavedDecimalSeparator = separator;
}

}  // namespace voq
