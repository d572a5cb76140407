#include "language/directives.h"
#include "language/reader_state.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/store_fixture.h"
#include "model/document_settings.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"

namespace voq::testing {
namespace {

// Counts calls instead of acting on them, so a test can tell a window update that was made from
// one that was skipped. The sum row keeps its arguments in order, since there the sequence of
// values matters as well as the number of calls.
class RecordingWindows : public DirectiveWindows {
 public:
  int32_t dpi = 96;
  int fontUpdates = 0;
  int arraysFreed = 0;
  std::vector<bool> sumRows;
  int32_t ScreenPixelsPerInch() override { return dpi; }
  void ApplyEquationFontSettings() override { ++fontUpdates; }
  void FreeArraysWindow() override { ++arraysFreed; }
  void ApplyTableSumRow(bool on) override { sumRows.push_back(on); }
};

class RecordingServices : public DirectiveServices {
 public:
  std::vector<int32_t> privateRoutines;
  void MarkRoutinePrivate(int32_t slot) override { privateRoutines.push_back(slot); }
};

// The directives act on globals, so both SetUp and TearDown reset the fields used here. The base
// SetUp runs first and the base TearDown last, which keeps the store of the base class in place
// while this fixture works on it.
class DirectivesTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    SetDirectiveServices(&services);
    SetDirectiveWindows(&windows);
    ModelState.DocumentSettings = TDocumentSettingsRecord{};
    ModelState.Preferences = TPreferencesRecord{};
    CoreState.ShowWarningMessages = true;
    LanguageState.ExportDirectives.clear();
    LanguageState.IntegralTableDirective.clear();
    ModelState.MainStatementSeen = false;
    CoreState.AbortRequested = false;
    ModelState.CheckOnlyMode = false;
  }
  void TearDown() override {
    // The services and windows are members of this fixture object, and a new object is made for
    // the next test. The registered pointers must be dropped here or they would outlive what they
    // point to.
    SetDirectiveServices(nullptr);
    SetDirectiveWindows(nullptr);
    // The complex-mode test registers an editor that is local to its body and already destroyed
    // when TearDown runs, so the pointer is only cleared here, not used.
    SetEquationsEditor(nullptr);
    ModelState.DocumentSettings = TDocumentSettingsRecord{};
    ModelState.Preferences = TPreferencesRecord{};
    CoreState.ShowWarningMessages = true;
    LanguageState.ExportDirectives.clear();
    ModelState.MainStatementSeen = false;
    CoreState.AbortRequested = false;
    ModelState.CheckOnlyMode = false;
    // The separator is process-wide. A test that ended early while the decimal comma was set would
    // otherwise change how numbers read in later tests.
    SetDecimalSeparator('.');
    LanguageStoreTest::TearDown();
  }

  // Clears the error code first, so a code seen afterwards comes from this statement and not from
  // an earlier one. The result says that the directive was recognised, not that it succeeded: a
  // refused $SAVELOOKUP returns true and leaves error 100. The text is copied because
  // ProcessDirective takes it by reference.
  bool Run(const std::string& statement) {
    std::string text = statement;
    bool handled = false;
    CoreState.CalcErrorCode = 0;
    ProcessDirective(text, handled);
    return handled;
  }

  ScriptedPlatform platform;
  // Declared after platform, so it is destroyed before it; swapping the two members would let the
  // scope object outlive the platform it refers to.
  ScopedPlatform scoped{platform};
  RecordingServices services;
  RecordingWindows windows;
};

TEST_F(DirectivesTest, RecognitionByKeywordPrefix) {
  // The cases cover lower and mixed case and the short form "$warn". A leading "$" is not enough
  // to be handled: $INCLUDE, $COMMON and an unknown word come back as false, just as a plain
  // equation does.
  const struct {
    const char* statement;
    bool handled;
  } cases[] = {
      {"$WARNINGS OFF", true}, {"$warn on", true},     {"$UnitSystem SI", true}, {"$INTEGRALTABLE x", true},
      {"$Local ON", true},     {"$CHECKUNITS ON", true}, {"$SUMROW OFF", true},  {"$ARRAY ON", true},
      {"$INCLUDE a.txt", false}, {"$COMMON x", false},   {"$FOO", false},        {"x = 1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.statement), c.handled) << c.statement;
  }
}

TEST_F(DirectivesTest, OnOffOptions) {
  Run("$WARNINGS OFF");
  EXPECT_FALSE(CoreState.ShowWarningMessages);
  Run("$WARN ON");
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  // Anything but ON or OFF leaves the option and is no error.
  Run("$WARNINGS YES");
  // The option was switched ON just before, so a version that took an unknown word for OFF would
  // show up here.
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  Run("$WARNINGS");
  EXPECT_TRUE(CoreState.ShowWarningMessages);
  Run("$LOCAL O N");  // blanks inside are removed
  EXPECT_EQ(ModelState.Preferences.ShowLocalVariables, 1);
  Run("$CHECKUNITS ON");
  EXPECT_EQ(ModelState.Preferences.CheckUnitsAutomatically, 1);

  Run("$ARRAY ON");
  EXPECT_EQ(ModelState.Preferences.UseArraysWindow, 1);
  // Switching the option on frees nothing; the count moves from 0 to 1 at the OFF that follows.
  EXPECT_EQ(windows.arraysFreed, 0);
  Run("$ARRAY OFF");
  EXPECT_EQ(ModelState.Preferences.UseArraysWindow, 0);
  EXPECT_EQ(windows.arraysFreed, 1);

  // The Parametric table hears of the sum row only when it changes.
  Run("$SUMROW ON");
  Run("$SUMROW ON");
  Run("$SUMROW OFF");
  // Three statements give two calls: the first ON changes the option, the second finds it already
  // on, and OFF changes it back.
  EXPECT_EQ(windows.sumRows, (std::vector<bool>{true, false}));
}

TEST_F(DirectivesTest, UnitSystemWordsApplyLeftToRight) {
  // These fields start at 1 so that SI, MASS, C and KPA have something to change; had they started
  // at 0, a directive that did nothing would pass too.
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.DocumentSettings.MolarBasis = 1;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 1;
  Run("$UNITSYSTEM SI MASS RAD KPA C KJ");
  EXPECT_EQ(ModelState.DocumentSettings.UnitSystem, 0);
  EXPECT_EQ(ModelState.DocumentSettings.MolarBasis, 0);
  EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, 1);
  EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, 1.0L);
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 0);
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 0);
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);

  // PA, MPA, J and KJ only count under SI units as they stand at the word.
  Run("$UNITSYSTEM ENG PA J");
  // ENG is read first, so PA and J already find a system other than SI. Pressure stays at 0 and
  // energy at 1, both left over from the statement before.
  EXPECT_EQ(ModelState.DocumentSettings.UnitSystem, 1);
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 0);
  EXPECT_EQ(ModelState.DocumentSettings.EnergyUnit, 1);
  // The system is still ENG when MPA is read, so the word is dropped; SI comes too late to bring
  // it back. With the order turned round in the next statement, MPA gives 3.
  Run("$UNITSYSTEM MPA SI");
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 0);
  Run("$UNITSYSTEM SI MPA MOLAR DEGREES K WHATEVER");
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 3);
  EXPECT_EQ(ModelState.DocumentSettings.MolarBasis, 1);
  EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, 0);
  // The factor moves together with the angle unit: 1.0 for radians above, the degree constant
  // here. The unknown last word undoes none of the settings before it.
  EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, kDegreeAngleFactor);
  EXPECT_EQ(ModelState.DocumentSettings.AbsoluteTemperature, 1);
}

// round(1.5 / 2.54 * 96 * 100) = round(5669.29) = 5669, by hand.
TEST_F(DirectivesTest, TabWidthInHundredthsOfAPixel) {
  Run("$TABWIDTH 1.5 CM");
  EXPECT_EQ(ModelState.Preferences.TabWidth, 5669);
  EXPECT_EQ(windows.fontUpdates, 1);
  Run("$TABWIDTH 1.5CM");  // the same width: the window is left alone
  EXPECT_EQ(windows.fontUpdates, 1);
  // 0.5 * 96 * 100 = 4800, with no division by 2.54 since the unit is already inches.
  Run("$TABWIDTH 0.5 IN");
  EXPECT_EQ(ModelState.Preferences.TabWidth, 4800);
  // The number is read with the separator in force, so "1,5" must give the same 5669 as "1.5" did
  // under the decimal point.
  SetDecimalSeparator(',');
  Run("$TABWIDTH 1,5 CM");
  EXPECT_EQ(ModelState.Preferences.TabWidth, 5669);
  SetDecimalSeparator('.');

  // A number that does not read is an alert; the read goes on.
  for (const char* bad : {"$TABWIDTH x CM", "$TABWIDTH 1.5 MM", "$TABWIDTH", "$TABWIDTH 1000 IN"}) {
    // Emptied in each round, so that the size of 1 below counts the alert of this statement alone.
    platform.alerts.clear();
    EXPECT_TRUE(Run(bad));
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << bad;
    ASSERT_EQ(platform.alerts.size(), 1u) << bad;
    EXPECT_EQ(platform.alerts[0].text, "Syntax error in the TABWIDTH directive.");
    EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  }
  // None of the four bad statements touched the width; 5669 is still that of "1,5 CM". The last
  // one is well formed, but 1000 inches would be 9600000 hundredths of a pixel, and it is refused
  // with the same alert as an unreadable number.
  EXPECT_EQ(ModelState.Preferences.TabWidth, 5669);
}

// The GUI runs under the user's locale; a decimal-comma process locale must
// not change how the directive's number reads.
TEST_F(DirectivesTest, TabWidthWhateverTheProcessLocale) {
  // Copied into a string because setlocale returns a pointer to storage that a later setlocale
  // call may overwrite.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* commaLocale = voq::testing::SwitchToCommaLocale();
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma installed";
  Run("$TABWIDTH 1.5 CM");
  // The locale belongs to the whole process, so it is put back before the checks and later tests
  // do not run under the comma locale.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(ModelState.Preferences.TabWidth, 5669);
}

TEST_F(DirectivesTest, RecordedDirectives) {
  // The keyword and the blanks behind it are dropped before the rest is stored.
  Run("$IntegralTable   t:0.1 x y");
  EXPECT_EQ(LanguageState.IntegralTableDirective, "T:0.1 X Y");
  Run("$Export 'Out.csv' a, b$");
  // The switch is upper-cased, but "clipboard" stands where the file name goes and so keeps its
  // case.
  Run("$EXPORT /a clipboard x");
  // A leading "/" does not make a switch by itself: this path is kept as the file name, unlike
  // "/a" above. The directives are collected in the order read, one entry for each.
  Run("$export /tmp/Out.csv a");
  // Outside quotes upper-cased; the file name keeps its case, quoted or not.
  EXPECT_EQ(LanguageState.ExportDirectives,
            (std::vector<std::string>{"'Out.csv' A, B$", "/A clipboard X", "/tmp/Out.csv A"}));
}

TEST_F(DirectivesTest, PrivateMarksTheRoutineOrUnit) {
  Run("$PRIVATE");  // the main program: nothing
  EXPECT_EQ(ModelState.MainProgramUnit->IsPrivate, 0);
  // A non-zero function index sends the mark to the services with that index, here 4, instead of
  // to a program unit. It goes back to 0 at once, so that the module case below is not taken for a
  // routine.
  ModelState.CompilingFunctionIndex = 4;
  Run("$PRIVATE");
  ModelState.CompilingFunctionIndex = 0;
  EXPECT_EQ(services.privateRoutines, (std::vector<int32_t>{4}));
  TProgramUnitRecord* module = FindOrCreateModule("Pump");
  // Being inside a module takes both fields, the current unit and the nesting index. The test
  // resets both at its end, as this fixture's own TearDown does not.
  ModelState.CurrentProgramUnit = module;
  ModelState.ModuleNesting = module->UnitIndex;
  Run("$PRIVATE");
  EXPECT_EQ(module->IsPrivate, 1);
  ModelState.ModuleNesting = 0;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
}

TEST_F(DirectivesTest, LookupDirectivesAreRefusedUntilAvailable) {
  for (const char* d : {"$SAVELOOKUP 'T1' 'a.csv'", "$OPENLOOKUP 'a.lkt'"}) {
    // The directive counts as handled although it is refused; the refusal shows in the error code
    // alone.
    EXPECT_TRUE(Run(d));
    EXPECT_EQ(CoreState.CalcErrorCode, 100) << d;
  }
  // The reference-state directive is carried out.
  EXPECT_TRUE(Run("$REFERENCE R134a NBP"));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(DirectivesTest, ImportFromTheClipboard) {
  // Two values on the first line and one on the second: the list of names is filled across the
  // line break.
  platform.clipboard = "1 2\r\n3";
  platform.hasClipboardText = true;
  Run("$IMPORT CLIPBOARD a b c");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const struct {
    const char* name;
    long double value;
  } expected[] = {{"a", 1}, {"b", 2}, {"c", 3}};
  for (const auto& e : expected) {
    TVariableRecord* v = VarNamed(e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(v->Value, e.value) << e.name;
    // An imported value has to be marked as determined too, otherwise the variable would hold a
    // number and still count as an unknown.
    EXPECT_EQ(v->UnknownPosition, kDeterminedVariable) << e.name;
  }

  // A string variable takes the token as text; a range takes one value each.
  platform.clipboard = "'hot';4,5;6";
  SetDecimalSeparator(',');  // the argument separator is ";"
  // Under the decimal comma ";" parts both the names and the clipboard values, so "4,5" is the one
  // number 4.5. The three tokens go to s$, X[1] and X[2] in that order.
  Run("$IMPORT CLIPBOARD s$;X[1..2]");
  SetDecimalSeparator('.');
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // The Value of a string variable is not its text but a number that StringConstText turns into
  // the text.
  EXPECT_EQ(StringConstText(static_cast<int32_t>(VarNamed("s$")->Value)), "hot");
  EXPECT_EQ(VarNamed("X[1]")->Value, 4.5L);
  EXPECT_EQ(VarNamed("X[2]")->Value, 6.0L);
}

TEST_F(DirectivesTest, ImportErrors) {
  platform.hasClipboardText = false;
  Run("$IMPORT CLIPBOARD a");
  EXPECT_EQ(CoreState.CalcErrorCode, 653);

  platform.clipboard = "1";
  platform.hasClipboardText = true;
  // Two names for one value run out of data, and the first argument of the message names the
  // source.
  Run("$IMPORT CLIPBOARD a b");
  EXPECT_EQ(CoreState.CalcErrorCode, 654);
  EXPECT_EQ(CoreState.MessageArgs[1], "Clipboard");
  // With check-only mode on, one value for two new names ends in 58 and not in 654. The flag is
  // cleared again before the cases that follow.
  ModelState.CheckOnlyMode = true;
  Run("$IMPORT CLIPBOARD c d");
  EXPECT_EQ(CoreState.CalcErrorCode, 58);
  ModelState.CheckOnlyMode = false;

  platform.clipboard = "1x";
  Run("$IMPORT CLIPBOARD e");
  EXPECT_EQ(CoreState.CalcErrorCode, 370);
  // The first argument is the position, counted from 1, of the character that does not read: in
  // "1x" that is the x at 2. The token and the source follow it.
  EXPECT_EQ(CoreState.MessageArgs[1], "2");
  EXPECT_EQ(CoreState.MessageArgs[2], "1x");
  EXPECT_EQ(CoreState.MessageArgs[3], "Clipboard");

  // No string variable of this name exists, so there is no file to open. The message names the
  // directive as "$Import", however it was typed.
  Run("$IMPORT name$ a");
  EXPECT_EQ(CoreState.CalcErrorCode, 566);
  EXPECT_EQ(CoreState.MessageArgs[2], "$Import");
  Run("$IMPORT '/nonexistent/dir/none.txt' a");
  EXPECT_EQ(CoreState.CalcErrorCode, 374);
  // The clipboard still holds "1x", which would give 370 if it were read. Getting 266 shows that
  // the four ranges are turned down before a value is taken.
  Run("$IMPORT CLIPBOARD X[1..2,1..2,1..2,1..2]");
  EXPECT_EQ(CoreState.CalcErrorCode, 266);
}

TEST_F(DirectivesTest, ImportFromAFile) {
  // The process id in the name keeps test processes running side by side from writing the same
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("voq_import_test_" + std::to_string(::getpid()) + ".txt");
  {
    // Binary mode writes the line breaks exactly as given. The file is closed before the import,
    // which also flushes what stdio has buffered.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("10 20\r\n30\r\n", f);
    std::fclose(f);
  }
  Run("$IMPORT '" + file.string() + "' p q r");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(VarNamed("p")->Value, 10.0L);
  EXPECT_EQ(VarNamed("q")->Value, 20.0L);
  EXPECT_EQ(VarNamed("r")->Value, 30.0L);
  // Three values for four names: the shortage error names the file here, with its case kept, where
  // it said "Clipboard" before.
  Run("$IMPORT '" + file.string() + "' p1 q1 r1 s1");
  EXPECT_EQ(CoreState.CalcErrorCode, 654);
  EXPECT_EQ(CoreState.MessageArgs[1], file.string());
  std::filesystem::remove(file);
}

TEST_F(DirectivesTest, ImportFilesThatDoNotHoldTheData) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("voq_import_edge_test_" + std::to_string(::getpid()) + ".txt");
  // A null argument1 means that the message argument is not compared with a fixed text; for error
  // 654 it is compared with the path instead, which is not known until the test runs.
  const struct {
    std::string content;
    const char* names;
    int32_t error;
    const char* argument1;
  } cases[] = {
      {"", "a", 654, nullptr},                // an empty file: end of data, no read failure
      {"", "", 0, nullptr},                   // nothing wanted of it: no error
      {"\r\n5\r\n", "a", 0, nullptr},         // an empty first line is used up at once
      {"1\r\n\r\n2\r\n", "a b", 654, nullptr},  // an empty line ends the data
      {std::string("\x00\x01\xff\xfe", 4), "a", 370, "1"},  // binary bytes: the first does not read
  };
  for (const auto& c : cases) {
    {
      // Opening with "wb" empties the file, so a single name serves all cases in turn.
      std::FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // Written by length, because the binary case begins with a zero byte, at which fputs would
      // stop.
      std::fwrite(c.content.data(), 1, c.content.size(), f);
      std::fclose(f);
    }
    Run("$IMPORT '" + file.string() + "' " + c.names);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.names;
    if (c.error == 654) {
      EXPECT_EQ(CoreState.MessageArgs[1], file.string());
    }
    if (c.argument1 != nullptr) {
      EXPECT_EQ(CoreState.MessageArgs[1], c.argument1);
    }
  }
  std::filesystem::remove(file);
}

// Inside a MODULE body a range bound names a variable of that module.
TEST_F(DirectivesTest, ImportRangeBoundsInAModule) {
  FindOrAddVariable("a", -1, -1);  // the main program's first variable, unknown
  TProgramUnitRecord* module = FindOrCreateModule("Pump");
  ModelState.CurrentProgramUnit = module;
  ModelState.ModuleNesting = module->UnitIndex;
  const int32_t n = FindOrAddVariable("N", -1, -1);
  // N is 2, so X[1..N] stands for two elements, which take the 7 and the 8. If the index of N were
  // looked up in the main program, it could land on the unknown variable "a".
  module->Variable(n)->Value = 2;
  module->Variable(n)->UnknownPosition = kDeterminedVariable;
  platform.clipboard = "7 8";
  platform.hasClipboardText = true;
  Run("$IMPORT CLIPBOARD X[1..N]");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // Looked up while the module is still current, as X[2] belongs to it. The globals are then
  // restored before the ASSERT, which would leave the test at once on failure.
  TVariableRecord* x2 = VarNamed("X[2]");
  ModelState.ModuleNesting = 0;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ASSERT_NE(x2, nullptr);
  EXPECT_EQ(x2->Value, 8.0L);
}

// The read stops at a change of the complex mode after equations.
TEST_F(DirectivesTest, ComplexModeChangeAfterEquationsStopsTheRead) {
  InMemoryEquationsEditor editor;
  SetEquationsEditor(&editor);
  ModelState.CheckOnlyMode = true;
  editor.SetText("x = 1\r\n$COMPLEX ON\r\ny = 2");
  // Cleared whenever the text is replaced, as compiled results of an earlier text would not fit
  // the new one.
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text.substr(0, 41), "You have changed the complex number mode.");
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  // The new mode is stored even though the read stops, in the preferences as well as in the main
  // unit. The second half relies on it: OFF is a real change there.
  EXPECT_EQ(ModelState.Preferences.ComplexMode, 1);
  EXPECT_EQ(ModelState.MainProgramUnit->UnitComplexMode, 1);
  EXPECT_EQ(VarNamed("y"), nullptr);  // never read

  // Before any equation the change is quiet and the read goes on.
  platform.alerts.clear();
  editor.SetText("$COMPLEX OFF\r\nx = 1\r\ny = 2");
  ModelState.EquationsCompiled = false;
  // A flag left over from the stopped read would end the next one at once, since the reader gives
  // no statements while it is set.
  CoreState.AbortRequested = false;
  CompileEquations(false, false);
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(ModelState.MainProgramUnit->UnitComplexMode, 0);
  EXPECT_NE(VarNamed("y"), nullptr);
}

TEST_F(DirectivesTest, NextListItemSkipsBrackets) {
  // The result is the position of the separator, counted from 1: the comma at 4 lies inside the
  // brackets and is passed over, the one at 7 counts. With no further item the result is 0.
  EXPECT_EQ(NextListItem("X[1,2],Y"), 7);
  EXPECT_EQ(NextListItem("X[1,2]"), 0);
}

// The angle factor's stored bits: exponent 3FF9h, mantissa 8EFA35548F682C28h.
TEST_F(DirectivesTest, DocumentSettingsStoredLayout) {
  TDocumentSettingsRecord s;
  s.UnitSystem = 1;
  s.MolarBasis = 1;
  s.AbsoluteTemperature = 1;
  s.PressureUnit = 3;
  s.EnergyUnit = 1;
  // Sets the unit and its factor together, so that the packed factor is the one for degrees.
  SetAngleUnit(s, 0);
  // The reserved bytes follow the first 16, so index 15 must come out as byte 31, the last one
  // checked.
  s.Reserved[15] = 0xAB;
  uint8_t bytes[kStoredDocumentSettingsSize] = {};
  PackDocumentSettings(s, bytes);
  // The factor takes up bytes 6 to 15 with the low byte first, so the mantissa starts at its 28h
  // end and the exponent comes last.
  const uint8_t expected[16] = {1, 1, 1, 3, 0, 1, 0x28, 0x2C, 0x68, 0x8F, 0x54, 0x35, 0xFA, 0x8E, 0xF9, 0x3F};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(bytes[k], expected[k]) << k;
  EXPECT_EQ(bytes[31], 0xAB);

  // The stored factor is not trusted: it follows the angle unit.
  bytes[4] = 1;
  TDocumentSettingsRecord back;
  UnpackDocumentSettings(bytes, back);
  EXPECT_EQ(back.AngleUnit, 1);
  EXPECT_EQ(back.AngleFactor, 1.0L);
  EXPECT_EQ(back.PressureUnit, 3);
  EXPECT_EQ(back.Reserved[15], 0xAB);
  bytes[4] = 0;
  for (int k = 6; k < 16; ++k) bytes[k] = 0;
  UnpackDocumentSettings(bytes, back);
  EXPECT_EQ(back.AngleFactor, kDegreeAngleFactor);
}

}  // namespace
}  // namespace voq::testing
