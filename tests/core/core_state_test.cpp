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
  CoreState.CalcErrorCode = 58;
  SetMessageArg(2, "x");
  CoreState.MessageText = "Warning";
  CoreState.CalcErrorStart = 3;
  CoreState.CalcErrorEnd = 9;
  CoreState.AbortRequested = true;
  CoreState.WarningEquation = reinterpret_cast<TEquationRecord*>(&CoreState);
  CoreState.AbortPollCountdown = 7;
  CoreState.BusyCursorAlternate = true;
  CoreState.ShownAlertCount = 2;
  CoreState.LastAlertText = "Stop";
  CoreState.SignificantDigits = 9;
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  SetDecimalSeparator(',');
  CoreState.SavedDecimalSeparator = ',';
  CoreState.ActiveChildWindow = kPlotWindow;
  CoreState.LoadingLibrary = true;
  CoreState.PlayingMacroFile = true;
  CoreState.ShowWarningMessages = false;
  CoreState.ProgramDirectory = "/opt/voq";
  CoreState.SearchPathList = {"/data"};
  StringConstIndex("'steam'");
}

TEST(CoreStateTest, ResetLeavesAFreshRecord) {
  DirtyCoreState();
  ASSERT_FALSE(CoreState == TCoreState{});
  ResetCoreState();
  EXPECT_TRUE(CoreState == TCoreState{});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(CoreState.WarningEquation, nullptr);
  EXPECT_EQ(CoreState.ActiveChildWindow, kNoWindow);
  EXPECT_EQ(CoreState.ArgumentSeparator, ',');
  EXPECT_EQ(CoreState.StatementSeparator, ';');
  EXPECT_EQ(CoreState.SignificantDigits, 4);
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  EXPECT_EQ(CoreState.StringConstants, std::vector<std::string>{"??"});
}

}  // namespace
}  // namespace voq
