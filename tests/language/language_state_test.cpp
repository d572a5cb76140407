// The language's state as one record: the engine reset releases what the
// record owns (an open $IMPORT file, the block IF stack, the DUPLICATE loop
// chain) and puts every member back by value; installing the language then
// builds the catalogues again.
#include "language/language_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "language/routine_reader.h"
#include "session/engine.h"

namespace voq {
namespace {

// Compares everything but the catalogues with a fresh record.
bool FreshButTheCatalogues() {
  TLanguageCatalogues catalogues;
  std::swap(catalogues, LanguageState.Catalogues);
  const bool fresh = LanguageState == TLanguageState{};
  std::swap(catalogues, LanguageState.Catalogues);
  return fresh;
}

TEST(LanguageStateTest, EngineResetLeavesAFreshRecordAndBuildsTheCataloguesAgain) {
  ASSERT_TRUE(FreshButTheCatalogues());

  // Owned records of every kind the reset releases (the sanitizer build sees
  // a leak, a double free or an unclosed file).
  IfBlockStack = new TIfBlockNode{1, 0, new TIfBlockNode{2, 1, nullptr}};
  DuplicateOutermost = new TDuplicateLoopRecord();
  DuplicateOutermost->Inner = new TDuplicateLoopRecord();
  DuplicateOutermost->Inner->Outer = DuplicateOutermost;
  DuplicateCurrent = DuplicateOutermost->Inner;
  ImportSource.file = std::tmpfile();
  ASSERT_NE(ImportSource.file, nullptr);
  ImportSource.active = true;
  // Plain members of every group.
  EquationTextBuffer = "x = 1\r\n";
  EquationLineStarts = {0, 7};
  PendingStatements.push_back("y = 2");
  CommentKind = 2;
  CommentRecordList.push_back({3, 9, 1, 0, 77, 0, 0, 0});
  TextReader.restOfLine = "z = 3";
  IntegralTableDirective = "$INTEGRALTABLE t";
  PolarAngleChar = '@';
  StringLiteralStack.push_back("'a'");
  CurrentStatementPosition = {4, 1, 9};
  RangeInCallArguments = true;
  FreshCompileCount = 12;
  ExportDirectives.push_back("$EXPORT a.csv x");
  SaveLookupDirectives.push_back({"t.lkt", 1});
  FirstRun = 0;
  RepeatStack.push_back(32001);
  InternalLabels = true;
  RepeatLabelPending = true;
  BodyReuseOpen = true;
  ASSERT_FALSE(FreshButTheCatalogues());

  ResetEngineState();

  // The whole record, members added later included.
  EXPECT_TRUE(FreshButTheCatalogues());
  EXPECT_EQ(FirstRun, 1);
  EXPECT_EQ(PolarAngleChar, '<');
  // The catalogues as installing builds them.
  EXPECT_GT(FindBuiltinFunctionRow("SIN"), 0);
  EXPECT_NE(PropertyFunctionTable[kPropertyFunctionCount], nullptr);
  EXPECT_FALSE(TokenSeparators.empty());
  EXPECT_EQ(ScannerCharClasses.BuiltForDecimal, DecimalSeparator);
}

}  // namespace
}  // namespace voq
