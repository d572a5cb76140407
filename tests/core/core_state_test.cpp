// The core state as one record: its reset puts every member back by value,
// members added to the record later included.
#include "core/core_reset.h"
#include "core/core_state.h"

#include <gtest/gtest.h>

#include <string>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "session/engine.h"

namespace voq {
namespace {

// Leaves something in members of every kind: the error and its texts, the
// abort clock, the separators, the flags, the lists.
void DirtyCoreState() {
  CalcErrorCode = 58;
  SetMessageArg(2, "x");
  MessageText = "Warning";
  CalcErrorStart = 3;
  CalcErrorEnd = 9;
  AbortRequested = true;
  WarningEquation = reinterpret_cast<TEquationRecord*>(&CoreState);
  AbortPollCountdown = 7;
  BusyCursorAlternate = true;
  ShownAlertCount = 2;
  LastAlertText = "Stop";
  SignificantDigits = 9;
  DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  SetDecimalSeparator(',');
  SavedDecimalSeparator = ',';
  ActiveChildWindow = kPlotWindow;
  LoadingLibrary = true;
  PlayingMacroFile = true;
  ShowWarningMessages = false;
  ProgramDirectory = "/opt/voq";
  SearchPathList = {"/data"};
  StringConstIndex("'steam'");
}

TEST(CoreStateTest, ResetLeavesAFreshRecord) {
  DirtyCoreState();
  ASSERT_FALSE(CoreState == TCoreState{});
  ResetCoreState();
  EXPECT_TRUE(CoreState == TCoreState{});
  EXPECT_EQ(CalcErrorCode, 0);
  EXPECT_EQ(WarningEquation, nullptr);
  EXPECT_EQ(ActiveChildWindow, kNoWindow);
  EXPECT_EQ(ArgumentSeparator, ',');
  EXPECT_EQ(StatementSeparator, ';');
  EXPECT_EQ(SignificantDigits, 4);
  EXPECT_TRUE(ShowWarningMessages);
  EXPECT_EQ(StringConstants, std::vector<std::string>{"??"});
}

}  // namespace
}  // namespace voq
