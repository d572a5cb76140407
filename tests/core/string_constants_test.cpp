#include "core/string_constants.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/calc_state.h"
#include "core/messages.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

class StringConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStringConstants();
    CoreState.CalcErrorCode = 0;
    CoreState.MessageText.clear();
  }
  void TearDown() override {
    SetStringVariableReader(nullptr);
    ResetStringConstants();
    CoreState.CalcErrorCode = 0;
  }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

// Two spellings are two values: a later spelling neither shares the entry
// of an earlier one nor rewrites the text that value shows.
TEST_F(StringConstantsTest, IndexMatchesTheExactTextAndKeepsEachSpelling) {
  const int32_t first = StringConstIndex("'Abc'");
  EXPECT_EQ(first, 2);
  const struct {
    const char* text;
    int32_t index;
  } cases[] = {
      {"ABC", 3}, {"abc", 4}, {"Abc", 2}, {"'abc'", 4}, {"aBC", 5}, {"??", 1}, {"ABC", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(StringConstIndex(c.text), c.index) << c.text;
  EXPECT_EQ(StringConstText(first), "Abc");
  EXPECT_EQ(StringConstText(3), "ABC");
  EXPECT_EQ(StringConstText(4), "abc");
  EXPECT_EQ(CoreState.StringConstants.size(), 5u);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(StringConstantsTest, TextOutsideTheListIsError302) {
  std::string text = "x";
  StringConstText(0, text);
  EXPECT_EQ(text, "??");
  EXPECT_EQ(CoreState.CalcErrorCode, 302);
  EXPECT_EQ(CoreState.MessageText, GetMessageText(302));
  EXPECT_EQ(CoreState.MessageText.substr(0, 25), "String index range error.");

  CoreState.CalcErrorCode = 0;
  StringConstText(1, text);
  EXPECT_EQ(text, "??");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  StringConstText(2, text);
  EXPECT_EQ(CoreState.CalcErrorCode, 302);
}

// The entry is the text without one pair of enclosing quotes, cut to the
// constants' length; only then is it matched or kept.
TEST_F(StringConstantsTest, QuotesAndLengthBeforeMatching) {
  const std::string longText(300, 'q');
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"'", "'"},    // one quote is text
      {"''", ""},    // an empty literal
      {"'''", "'"},  // the pair goes, the middle stays
      {"'a'b'", "a'b"},
      {"'" + longText + "'", longText.substr(0, kStringConstantLength)},
      {"x" + longText, "x" + longText.substr(0, kStringConstantLength - 1)},
  };
  for (const auto& c : cases) {
    const int32_t n = StringConstIndex(c.text);
    EXPECT_EQ(StringConstText(n), c.kept) << c.text.substr(0, 10);
    // The same text finds the same entry again.
    EXPECT_EQ(StringConstIndex(c.text), n) << c.text.substr(0, 10);
  }
  // Texts that differ only past the cut are one entry.
  EXPECT_EQ(StringConstIndex(longText + "abc"), StringConstIndex(longText));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(StringConstantsTest, LongTextsAreCut) {
  const int32_t n = StringConstIndex(std::string(300, 'q'));
  EXPECT_EQ(StringConstText(n).size(), kStringConstantLength);
}

TEST_F(StringConstantsTest, StringVarTextReadsThroughTheInstalledReader) {
  const int32_t water = StringConstIndex("Water");
  std::map<std::string, Extended> mainUnit = {{"F$", water}, {"UNSET$", 1}, {"BAD$", 99}};
  int32_t slotSeen = -1;
  SetStringVariableReader([&](const std::string& name, int32_t slot, Extended& value) {
    slotSeen = slot;
    auto it = mainUnit.find(name);
    if (it == mainUnit.end()) return false;
    value = it->second;
    return true;
  });
  std::string text;
  StringVarText("F$", 7, text);
  EXPECT_EQ(text, "Water");
  EXPECT_EQ(slotSeen, 7);
  StringVarText("UNSET$", 0, text);  // value 1: never set, shows the name
  EXPECT_EQ(text, "UNSET$");
  StringVarText("BAD$", 0, text);
  EXPECT_EQ(text, "BAD$");
  StringVarText("MISSING$", 0, text);
  EXPECT_EQ(text, "MISSING$");
  slotSeen = -1;
  StringVarText("$", 0, text);  // too short to be a string variable
  EXPECT_EQ(text, "$");
  StringVarText("F", 0, text);
  EXPECT_EQ(text, "F");
  EXPECT_EQ(slotSeen, -1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(StringConstantsTest, StringVarTextWithoutReaderShowsTheName) {
  std::string text;
  StringVarText("A$", 0, text);
  EXPECT_EQ(text, "A$");
}

}  // namespace
}  // namespace voq
