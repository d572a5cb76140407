#include "core/core_state.h"

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/locale_settings.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/string_constants.h"

namespace voq {

TCoreState CoreState;

// The calculation error's names are bound in calc_state.h.

int64_t& ShownAlertCount = CoreState.ShownAlertCount;
std::string& LastAlertText = CoreState.LastAlertText;
int32_t& LastAlertKind = CoreState.LastAlertKind;

int32_t& SignificantDigits = CoreState.SignificantDigits;
TDisplayFormat& DefaultDisplayFormat = CoreState.DefaultDisplayFormat;

char& DecimalSeparator = CoreState.DecimalSeparator;
char& SavedDecimalSeparator = CoreState.SavedDecimalSeparator;
char& ArgumentSeparator = CoreState.ArgumentSeparator;
char& StatementSeparator = CoreState.StatementSeparator;

int& ActiveChildWindow = CoreState.ActiveChildWindow;
bool& LoadingLibrary = CoreState.LoadingLibrary;
bool& DistributableMode = CoreState.DistributableMode;
bool& PlayingMacroFile = CoreState.PlayingMacroFile;
bool& HiddenMode = CoreState.HiddenMode;
bool& ShowWarningMessages = CoreState.ShowWarningMessages;
std::string& ProgramDirectory = CoreState.ProgramDirectory;

std::vector<std::string>& SearchPathList = CoreState.SearchPathList;

std::vector<std::string>& StringConstants = CoreState.StringConstants;

void ResetCoreState() {
  CoreState = {};
  // Not part of the record: the tests' full disk is a process-wide atomic
  // limit, and these services belong to the data model, which installs them
  // again (InstallModelServices).
  SetFileWriteLimit(-1);
  SetEquationRangeReader(nullptr);
  SetClearLastEquationHook(nullptr);
  SetStringVariableReader(nullptr);
}

}  // namespace voq
