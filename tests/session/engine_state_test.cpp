// Every folder's state record after the engine reset: each one is a fresh
// record again, but for what the reset keeps (the program directory, the
// count of changes to the kept high-accuracy states) and what it builds
// again (the main program, the fonts, the tables read from the data files,
// the fluid catalogue, the language's catalogues).
//
// What the reset builds again is compared by content with a capture of the
// engine taken before anything was changed, never with what the reset left:
// a reset that forgot to build something fails here. Owned pointers and
// lists are compared by what they hold, field by field, not by address.
// Each record has a row of setters that changes every member it can reach;
// a member added to a record and left behind by its folder's reset fails
// here once its row sets it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_state.h"
#include "documents/documents_state.h"
#include "documents/user_libraries.h"
#include "language/function_catalog.h"
#include "language/language_state.h"
#include "language/routine_reader.h"
#include "language/store_fixture.h"
#include "macros/macros_state.h"
#include "model/display_fonts.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "output/debug_listing.h"
#include "output/equation_typesetter.h"
#include "output/format_box.h"
#include "output/formatted_offsets.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/print_run.h"
#include "output/residual_listing.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "output/var_info.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"
#include "session/compile_driver.h"
#include "session/engine.h"
#include "session/session_state.h"
#include "solver/evaluator.h"
#include "solver/progress.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/unit_conversion_info.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {
namespace {

// ---- What owned pointers and lists hold -------------------------------------------

// One definition of the unit table's linked list.
struct TUnitRowContent {
  std::string Name;
  Extended Factor = 0;
  TDimensionVector Exponents{};
  std::string DimensionName;
  std::string UpperName;
  bool operator==(const TUnitRowContent&) const = default;
};

TUnitRowContent Marker(const char* what) {
  TUnitRowContent row;
  row.Name = what;
  return row;
}

// The unit table in list order; a back link or tail that does not match the
// walk shows as a row of its own.
std::vector<TUnitRowContent> UnitTableContent() {
  std::vector<TUnitRowContent> rows;
  const TUnitDefinitionRecord* previous = nullptr;
  for (const TUnitDefinitionRecord* u = UnitTableHead; u != nullptr; u = u->Next) {
    if (u->Previous != previous) rows.push_back(Marker("<broken back link>"));
    rows.push_back({u->Name, u->Factor, u->Exponents, u->DimensionName, u->UpperName});
    previous = u;
  }
  if (UnitTableTail != previous) rows.push_back(Marker("<tail not at the end>"));
  return rows;
}

// The catalogue rows with the model data reduced to whether there is any:
// the data is shared by address, and a fresh row has none.
struct TCatalogueContent {
  std::vector<TFluidCatalogRecord> Rows;
  std::vector<bool> HasModelData;
  bool operator==(const TCatalogueContent&) const = default;
};

TCatalogueContent CatalogueContent() {
  TCatalogueContent content;
  content.Rows = SubstanceCatalog;
  for (TFluidCatalogRecord& row : content.Rows) {
    content.HasModelData.push_back(row.ModelData != nullptr);
    row.ModelData.reset();
  }
  return content;
}

// A program unit field by field; what its pointers lead to is counted or
// named rather than compared by address.
struct TProgramUnitContent {
  std::string Name, UpperName, LibraryFile, HelpFile, Title, HeaderText;
  std::array<int32_t, 16> Flags{};
  std::array<int32_t, 20> Counts{};
  std::array<uint8_t, 7> DocumentBytes{};
  std::array<int16_t, 7> DocumentWords{};
  std::array<Extended, 7> DocumentReals{};
  std::array<Extended, 3> Figures{};
  std::vector<Extended> SavedGuesses;
  std::array<int16_t, kMaxUnitParameters + 1> ParameterList{};
  std::array<int16_t, kMaxUnitParameters + 1> OutputList{};
  std::vector<std::string> VariableNames;
  std::vector<std::string> CallTexts;
  std::vector<int16_t> CommonVariables;
  std::vector<int16_t> UnknownSlots;
  std::vector<int16_t> BlockEnds;
  std::vector<uint8_t> ColumnMarks;
  std::array<int16_t, 4> FormattedWords{};
  std::array<uint8_t, 2> FormattedBytes{};
  bool operator==(const TProgramUnitContent&) const = default;
};

TProgramUnitContent ContentOf(const TProgramUnitRecord& u) {
  TProgramUnitContent c;
  c.Name = u.Name;
  c.UpperName = u.UpperName;
  c.LibraryFile = u.LibraryFile;
  c.HelpFile = u.HelpFile;
  c.Title = u.Title;
  c.HeaderText = u.HeaderText;
  c.Flags = {u.IsLibraryUnit, u.Defined,         u.HeaderHasColon, u.Merged,
             u.IsSubprogram,  u.IsPrivate,       u.UnitClosed,     u.UnitUnbalanced,
             u.CompiledThisPass, u.HasModuleStatements, u.UnitComplexMode,
             u.LastEquation != nullptr, u.ArgumentList != nullptr, 0, 0, 0};
  int32_t equations = 0;
  for (const TEquationRecord* e = u.FirstEquation; e != nullptr && equations <= 1000000; e = e->Next) ++equations;
  c.Counts = {u.UnitIndex,     u.CallerIndex,       u.InputCount,   u.OutputCount,
              u.EquationCount, u.VariableCount,     u.BlockStart,   u.BlockEnd,
              u.CallCount,     u.UsedVariableCount, u.UnknownCount, u.BlockCount,
              u.RangeFirst,    u.RangeLast,         u.IntegralCount, u.IterationCount,
              u.RangeSize,     u.CurrentBlock,      equations,      u.HeaderLine + 7 * u.DisplayedCallCount +
                                                                       13 * u.UnknownListHoles};
  c.DocumentBytes = u.DocumentBytes;
  c.DocumentWords = u.DocumentWords;
  c.DocumentReals = u.DocumentReals;
  c.Figures = {u.MaxResidual, u.PreviousMaxResidual, u.MaxChange};
  c.SavedGuesses = u.SavedGuesses;
  c.ParameterList = u.ParameterList;
  c.OutputList = u.OutputList;
  for (int32_t i = 1; i <= u.VariableCount; ++i) {
    const TVariableRecord* v = u.Variable(i);
    c.VariableNames.push_back(v != nullptr ? v->Name : "<none>");
  }
  c.CallTexts = u.CallTexts;
  c.CommonVariables = u.CommonVariables;
  c.UnknownSlots = u.UnknownSlots;
  c.BlockEnds = u.BlockEnds;
  c.ColumnMarks = u.ColumnMarks;
  c.FormattedWords = u.FormattedWords;
  c.FormattedBytes = u.FormattedBytes;
  return c;
}

// A catalogue entry of the language, field by field (absent: an empty name
// and -1 arguments).
struct TFunctionRowContent {
  std::string Name, UpperName, Example;
  std::array<int32_t, 5> Numbers{};
  Extended ConstantValue = 0;
  bool operator==(const TFunctionRowContent&) const = default;
};

template <size_t N>
std::vector<TFunctionRowContent> FunctionTableContent(
    const std::array<std::unique_ptr<TFunctionCatalogRecord>, N>& table) {
  std::vector<TFunctionRowContent> rows;
  for (const auto& r : table) {
    if (r == nullptr) {
      rows.push_back({"", "", "", {-1, 0, 0, 0, 0}, 0});
    } else {
      rows.push_back({r->Name, r->UpperName, r->Example,
                      {r->ArgumentCount, r->HelpContext, r->Opcode, r->SubCode, r->TypesetClass}, r->ConstantValue});
    }
  }
  return rows;
}

struct TCataloguesContent {
  std::vector<TFunctionRowContent> Builtin;
  std::vector<TFunctionRowContent> Property;
  std::array<uint8_t, 28> LetterIndex{};
  std::vector<std::string> Texts;
  TScannerCharClasses CharClasses;
  bool operator==(const TCataloguesContent& o) const {
    return Builtin == o.Builtin && Property == o.Property && LetterIndex == o.LetterIndex && Texts == o.Texts &&
           CharClasses.Delimiter == o.CharClasses.Delimiter && CharClasses.Flags == o.CharClasses.Flags &&
           CharClasses.BuiltForDecimal == o.CharClasses.BuiltForDecimal;
  }
};

TCataloguesContent CataloguesContent() {
  const TLanguageCatalogues& c = LanguageState.Catalogues;
  TCataloguesContent content;
  content.Builtin = FunctionTableContent(c.BuiltinFunctionTable);
  content.Property = FunctionTableContent(c.PropertyFunctionTable);
  content.LetterIndex = c.BuiltinFunctionLetterIndex;
  content.Texts.assign(c.UnitSystemKeywords.begin(), c.UnitSystemKeywords.end());
  for (const std::string* s : {&c.DelimiterChars, &c.TokenSeparators, &c.WordSeparators, &c.DigitChars,
                               &c.NumberChars, &c.LetterSet})
    content.Texts.push_back(*s);
  content.CharClasses = c.ScannerCharClasses;
  return content;
}

// ---- The fresh engine --------------------------------------------------------------

// The records of the engine as it stands before a test changes anything,
// with what their owned pointers hold in place of the pointers.
struct TFreshEngine {
  TCoreState Core;
  TModelState Model;  // its units and font handles set aside, see Comparable
  std::vector<TProgramUnitContent> ProgramUnits;
  std::array<bool, kDisplayFontCount + 1> FontsMade{};
  TUnitsState Units;  // its list ends set aside
  std::vector<TUnitRowContent> UnitTable;
  TCatalogueContent Catalogue;
  int32_t SubstanceCount = 0;
  TMartinHouSolverServices MartinHouSolverServices{};
  TCataloguesContent LanguageCatalogues;
  // Set by the dirtying: the count of changes to the kept states is never
  // lowered by the reset.
  uint64_t EosKeptStatesVersion = 0;
  // Set by the dirtying: an open Macro window outlives the reset.
  TMacroWindow* MacroWindow = nullptr;
};

// The model record with the unit list and the font handles, which the reset
// makes anew, replaced by nothing; the caller compares them by content.
TModelState ComparableModel() {
  TModelState m = ModelState;
  m.ProgramUnitList.clear();
  m.MainProgramUnit = nullptr;
  m.CurrentProgramUnit = nullptr;
  m.DisplayFonts = {};
  return m;
}

std::vector<TProgramUnitContent> ProgramUnitsContent() {
  std::vector<TProgramUnitContent> units;
  for (const TProgramUnitRecord* u : ProgramUnitList) {
    if (u != nullptr) {
      units.push_back(ContentOf(*u));
    } else {
      units.emplace_back().Name = "<null unit>";
    }
  }
  return units;
}

std::array<bool, kDisplayFontCount + 1> FontsMade() {
  std::array<bool, kDisplayFontCount + 1> made{};
  for (int i = 0; i <= kDisplayFontCount; ++i) made[static_cast<size_t>(i)] = DisplayFonts[i].Screen != 0;
  return made;
}

TUnitsState ComparableUnits() {
  TUnitsState u = UnitsState;
  u.UnitTableHead = nullptr;
  u.UnitTableTail = nullptr;
  return u;
}

TFreshEngine CaptureFreshEngine() {
  TFreshEngine f;
  f.Core = CoreState;
  f.Model = ComparableModel();
  f.ProgramUnits = ProgramUnitsContent();
  f.FontsMade = FontsMade();
  f.Units = ComparableUnits();
  f.UnitTable = UnitTableContent();
  f.Catalogue = CatalogueContent();
  f.SubstanceCount = SubstanceCount;
  f.MartinHouSolverServices = MartinHouSolverServices;
  f.LanguageCatalogues = CataloguesContent();
  return f;
}

// What the capture must hold for it to be a started engine at all (a reset
// that forgot to build something would leave the capture without it too):
// one empty main program current, six fonts, the
// units and constants files read, the 77 built-in fluids, the function
// catalogue with SIN.
void ExpectStarted(const TFreshEngine& f) {
  ASSERT_EQ(f.ProgramUnits.size(), 1u);
  EXPECT_EQ(f.ProgramUnits[0].Counts[5], 0);   // VariableCount
  EXPECT_EQ(f.ProgramUnits[0].Counts[18], 0);  // equations chained
  EXPECT_EQ(MainProgramUnit, ProgramUnitList[0]);
  EXPECT_EQ(CurrentProgramUnit, MainProgramUnit);
  for (int i = 1; i <= kDisplayFontCount; ++i) EXPECT_TRUE(f.FontsMade[static_cast<size_t>(i)]) << i;
  EXPECT_GT(f.UnitTable.size(), 100u);
  EXPECT_FALSE(f.Units.ConstantsList.empty());
  EXPECT_GE(f.SubstanceCount, 77);
  EXPECT_GT(FindBuiltinFunctionRow("SIN"), 0);
  EXPECT_NE(f.MartinHouSolverServices.ConvertArgument, nullptr);
}

// ---- Each record: its setters and its comparison --------------------------------

struct TRecordRow {
  const char* Name;
  // Changes every member the row reaches, to a value no reset leaves.
  void (*Dirty)(TFreshEngine& fresh);
  // The record equals the fresh one: default members by value, what the
  // reset keeps or builds again by content.
  bool (*Fresh)(const TFreshEngine& fresh);
  // Values a fresh record has, known independently of the record's
  // defaults (hand-checked start values).
  void (*Spot)();
};

void DirtyCore(TFreshEngine&) {
  CalcErrorCode = 58;
  SetMessageArg(2, "x");
  MessageText = "Warning";
  MessageHelpContext = 12;
  CalcErrorStart = 3;
  CalcErrorEnd = 9;
  AbortRequested = true;
  WarningEquation = reinterpret_cast<TEquationRecord*>(&CoreState);
  DiagramInputStatement = true;
  LastAbortPollTicks = 5;
  AbortPollCountdown = 7;
  BusyCursorSwitchTicks = 6;
  BusyCursorAlternate = true;
  CoreState.LastBeepTicks = 8;
  CoreState.ShownAlertCount = 2;
  CoreState.LastAlertText = "Stop";
  CoreState.LastAlertKind = 3;
  CoreState.DeadlineStartTicks = 4;
  CoreState.DeadlineMilliseconds = 1000;
  CoreState.DeadlineReached = true;
  CoreState.SignificantDigits = 9;
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  CoreState.DecimalSeparator = ',';
  CoreState.SavedDecimalSeparator = ',';
  CoreState.ArgumentSeparator = ';';
  CoreState.StatementSeparator = ':';
  ActiveChildWindow = kPlotWindow;
  LoadingLibrary = true;
  DistributableMode = true;
  PlayingMacroFile = true;
  HiddenMode = true;
  ShowWarningMessages = false;
  ProgramDirectory = "/opt/elsewhere";
  CoreState.SearchPathList = {"/data"};
  CoreState.StringConstants.push_back("'steam'");
}
bool FreshCore(const TFreshEngine& f) {
  // The reset keeps the program's directory and its document reset makes
  // the Equations window the active one.
  TCoreState expected;
  expected.ProgramDirectory = f.Core.ProgramDirectory;
  expected.ActiveChildWindow = kEquationsWindow;
  return CoreState == expected;
}
void SpotCore() {
  EXPECT_EQ(CalcErrorCode, 0);
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(ArgumentSeparator, ',');
  EXPECT_EQ(StatementSeparator, ';');
  EXPECT_EQ(SignificantDigits, 4);
  EXPECT_TRUE(ShowWarningMessages);
  EXPECT_EQ(StringConstants, std::vector<std::string>{"??"});
}

void DirtyModel(TFreshEngine&) {
  // Owned records of every kind the reset frees (the sanitizer build sees a
  // leak or a double free).
  CreateProgramUnit();
  MainProgramUnit->Name = "Changed";
  MainProgramUnit->SavedGuesses = {1, 2};
  MainProgramUnit->CallTexts = {"F(1)"};
  FunctionTable[1] = new TRoutineRecord();
  FunctionCount = 1;
  LocalFormatList.push_back(new TLocalVariableRecord());
  ExternalFunctionList = new TExternalFunctionRecord();
  ExternalFunctionCount = 1;
  ExternalProcedureCount = 2;
  RoutineLibraryDlls.push_back("PAIR.DLL");
  PendingArgumentLists = new TArgumentListRecord();
  PendingTextPieces = new TTextPiece{"x[1]", nullptr};
  // Plain members of every group.
  DviFileName = "/tmp/VOQ_DFLT.DVI";
  MaxVariables = 12;
  LetterDefaults[2].Digits = 7;
  StoredLetterDefaults[3].Digits = 6;
  TrialCompile = true;
  DefaultScreenRect.Left = 5;
  EquationsCompiled = true;
  SolutionAvailable = true;
  CompileWithoutSolving = true;
  ModelState.MainStatementSeen = true;
  ModuleNesting = 2;
  ReadingIncludedText = true;
  CompilingFunctionIndex = 3;
  SourceShift = 4;
  PendingUnits = {"kJ/kg", 3};
  CompiledEquationsClears = 4;
  DocumentSettings.AngleUnit = 1;
  StoredDocumentSettings.AngleUnit = 1;
  DefaultsWritable = 1;
  StartupNoticeBlock[0] = 2;
  StoredDefaultsReserved.TextBlocks[1] = "kept";
  Preferences.DisplayFontSize = 5;
  StoredPreferences.DisplayFontSize = 5;
  StopCriteria.MaxIterations = 3;
  StoredStopCriteria.MaxIterations = 4;
  IntegrationSettings.UseRichardson = 1;
  RunStartTicks = 5;
  SolveStartTicks = 6;
  SolutionStarted = true;
  MinMaxMode = true;
  UncertaintyMode = true;
  UncertaintyTableMode = true;
  CompileStartTicks = 7;
  CompileEndTicks = 8;
  CheckOnlyMode = true;
  UseDiagramInput = true;
  DiagramUpdatingInputs = true;
  EditorFontName = "Changed";
  EditorFontPoints = 99;
  ScreenCharWidth = 99;
  ScreenLineHeight = 98;
  AddWarning("a warning");
}
bool FreshModel(const TFreshEngine& f) {
  return ComparableModel() == f.Model && ProgramUnitsContent() == f.ProgramUnits && FontsMade() == f.FontsMade &&
         MainProgramUnit != nullptr && MainProgramUnit == ProgramUnitList[0] && CurrentProgramUnit == MainProgramUnit;
}
void SpotModel() {
  EXPECT_EQ(FunctionTable[1], nullptr);
  EXPECT_TRUE(LocalFormatList.empty());
  EXPECT_EQ(ExternalFunctionList, nullptr);
  EXPECT_EQ(PendingTextPieces, nullptr);
  EXPECT_FALSE(WarningsPending);
  EXPECT_EQ(MaxVariables, kMaxVariablesPerUnit);
  EXPECT_EQ(StopCriteria.MaxIterations, 250);
  EXPECT_EQ(WarningLineCount(), 0u);
}

void DirtyUnits(TFreshEngine&) {
  // A definition of its own at the end of the list, then the lookups' flags.
  auto* extra = new TUnitDefinitionRecord{"zz", 2, {}, "Extra", "ZZ", nullptr, UnitTableTail};
  UnitTableTail->Next = extra;
  UnitTableTail = extra;
  UnitTableHead->Name = "changed";
  UnitSearchFromEnd = true;
  ConstantsList.pop_back();
  LastDimensionIndex = 4;
}
bool FreshUnits(const TFreshEngine& f) { return ComparableUnits() == f.Units && UnitTableContent() == f.UnitTable; }

void DirtyProperties(TFreshEngine& f) {
  PropertiesState.LastIdealGasObject = reinterpret_cast<TSubstanceBase*>(&PropertiesState);
  PropertiesState.LastPlaceholderObject = reinterpret_cast<TSubstanceBase*>(&PropertiesState);
  PropertiesState.UnitConversionEnabled = true;
  SubstanceCatalog[1].RefEnthalpyOffset = 5;
  SubstanceCatalog[2].ModelData = std::make_shared<int>(1);
  SubstanceCount -= 1;
  PropertiesState.FluidDescriptions.push_back("user fluid");
  PropertiesState.ReferenceStateList.push_back({"R134A", 2});
  PropertiesState.AdditionalLibraryFolder = "/lib";
  PropertiesState.EosStateCache[1] = 300;
  PropertiesState.EosSolveCount = 3;
  PropertiesState.EosStateReuse = true;
  PropertiesState.EosStateReuseCount = 4;
  PropertiesState.EosKeptStatesVersion += 1000;
  f.EosKeptStatesVersion = PropertiesState.EosKeptStatesVersion;
  PropertiesState.EosCallRepeatsAsIs = true;
  PropertiesState.EosPairNewton = false;
  PropertiesState.SteamStateBlock[1] = 400;
  PropertiesState.SteamKeptSatStates[0].T = 1;
  PropertiesState.SteamKeptSatNext = 1;
  PropertiesState.MartinHouFluidNumber = 3;
  PropertiesState.MartinHouCurrentFluid[0] = 1;
  PropertiesState.PropertyStateVector[1] = 1;
  PropertiesState.MartinHouLastFluid = -99;
  PropertiesState.MartinHouPairSolveCount = 5;
  PropertiesState.MartinHouSolverServices = TMartinHouSolverServices{};
  PropertiesState.MartinHouPlotState = nullptr;
  PropertiesState.PropertyLibraryDirectory = "/elsewhere/";
  PropertiesState.PropertyLibraryFileName = "OTHER.DLL";
}
bool FreshProperties(const TFreshEngine& f) {
  // The reset keeps the Martin-Hou coefficient records (set aside for the
  // comparison) and keeps counting the changes to the kept states.
  if (PropertiesState.EosKeptStatesVersion < f.EosKeptStatesVersion) return false;
  if (CatalogueContent() != f.Catalogue) return false;
  TPropertiesState expected;
  expected.SubstanceCatalog = SubstanceCatalog;
  expected.SubstanceCount = f.SubstanceCount;
  expected.MartinHouSolverServices = f.MartinHouSolverServices;
  expected.EosKeptStatesVersion = PropertiesState.EosKeptStatesVersion;
  auto table = std::move(PropertiesState.MartinHouCoefTable);
  const bool fresh = PropertiesState == expected;
  PropertiesState.MartinHouCoefTable = std::move(table);
  return fresh;
}

void DirtyLanguage(TFreshEngine&) {
  // Owned records of every kind the reset releases (the sanitizer build sees
  // a leak, a double free or an unclosed file).
  IfBlockStack = new TIfBlockNode{1, 0, new TIfBlockNode{2, 1, nullptr}};
  DuplicateOutermost = new TDuplicateLoopRecord();
  DuplicateOutermost->Inner = new TDuplicateLoopRecord();
  DuplicateOutermost->Inner->Outer = DuplicateOutermost;
  DuplicateCurrent = DuplicateOutermost->Inner;
  ImportSource.file = std::tmpfile();
  ImportSource.active = true;
  // Plain members of every group, and the catalogues.
  EquationTextBuffer = "x = 1\r\n";
  LanguageState.EquationTextLength = 7;
  EquationLineStarts = {0, 7};
  LanguageState.EquationLineNo = 2;
  PendingStatements.push_back("y = 2");
  CommentKind = 2;
  CommentRecordList.push_back({3, 9, 1, 0, 77, 0, 0, 0});
  LanguageState.KeptCommentRecordList.push_back({3, 9, 1, 0, 77, 0, 0, 0});
  TextReader.restOfLine = "z = 3";
  LanguageState.RecompileRequested = true;
  IntegralTableDirective = "$INTEGRALTABLE t";
  PolarAngleChar = '@';
  LanguageState.ComplexLetter = 'j';
  StringLiteralStack.push_back("'a'");
  LanguageState.PropertyCallRewrite = "h(Air)";
  LanguageState.StringOutputAssignment = true;
  CurrentStatementPosition = {4, 1, 9};
  LanguageState.RangeInFunctionArguments = true;
  RangeInCallArguments = true;
  FreshCompileCount = 12;
  ExportDirectives.push_back("$EXPORT a.csv x");
  SaveLookupDirectives.push_back({"t.lkt", 1});
  FirstRun = 0;
  LanguageState.IfBlockCounter = 3;
  RepeatStack.push_back(32001);
  LanguageState.RepeatCounter = 2;
  InternalLabels = true;
  LanguageState.PendingIfHasElse = true;
  RepeatLabelPending = true;
  LanguageState.InternalLabelsBeforeRepeat = true;
  LanguageState.DuplicateInnerClosed = 1;
  LanguageState.UnbalancedUnit = MainProgramUnit;
  BodyReuseOpen = true;
  LanguageState.LastHeaderNew = true;
  LanguageState.Catalogues.BuiltinFunctionTable[1]->HelpContext = -5;
  LanguageState.Catalogues.LetterSet = "ABC";
}
bool FreshLanguage(const TFreshEngine& f) {
  TLanguageCatalogues catalogues;
  std::swap(catalogues, LanguageState.Catalogues);
  const bool fresh = LanguageState == TLanguageState{};
  std::swap(catalogues, LanguageState.Catalogues);
  return fresh && CataloguesContent() == f.LanguageCatalogues;
}
void SpotLanguage() {
  EXPECT_EQ(FirstRun, 1);
  EXPECT_GT(FindBuiltinFunctionRow("SIN"), 0);
  EXPECT_FALSE(TokenSeparators.empty());
  EXPECT_EQ(PolarAngleChar, '<');
  EXPECT_NE(PropertyFunctionTable[kPropertyFunctionCount], nullptr);
  EXPECT_EQ(ScannerCharClasses.BuiltForDecimal, DecimalSeparator);
}

void DirtySolver(TFreshEngine&) {
  Converged = 1;
  FactorBlockNumber = 4;
  LastPivotMagnitude = 1e-9;
  CurrentRun = 7;
  UnitSettingsUsed = 1;
  ProgressDlg = reinterpret_cast<TProgressDlg*>(&SolverState);
  SolverState.KeepBlockLuMemories = true;
  SolverState.BlockFactorisations = 9;
  SolverState.BlockLuMemories.emplace_back();
}
bool FreshSolver(const TFreshEngine&) { return SolverState == TSolverState{}; }
void SpotSolver() {
  EXPECT_EQ(CurrentRun, 0);
  EXPECT_EQ(ProgressDlg, nullptr);
}

void DirtySession(TFreshEngine&) {
  CheckOnlyStarted = true;
  SessionState.DiagramRefreshCompile = true;
  SessionState.DocumentUnchanged = false;
  LenientCompile = true;
  SolveOrderCounter = 7;
  DebugProgramUnit = MainProgramUnit;
  IncludedFiles.push_back({"$Include pump.lib", 3});
  LastCompileCounts = {12, 4};
  SolveFromDiagram = true;
  DegreesOfFreedom = 2;
  VarInfoDialogSize = {480, 640};
  MinMaxSetup.Maximise = 1;
  MinMaxSetup.IndependentVariables[1] = 5;
  MinMaxListOptions = {0, 1};
  MinMaxBestValue = 3.5L;
  MinMaxSign = -1;
  MinMaxCallCount = 40;
  MinMaxBestPoint[1] = 2;
  UncertaintySettings.MeasuredVariables[1] = 4;
  UncertaintySettings.PartialDerivatives[1] = 0.25L;
  ProgramVersion = "0.1";
  ApplyStoredDefaults = false;
  CurveFitSettings.FitType = 5;
  CurveFitSettings.EquationText = "a + b*x";
  // Owned by the settings: the reset must free it (the sanitizer build
  // reports it otherwise).
  CurveFitSettings.FitEquation = new TEquationRecord();
  DebugWindowRect.Width = 900;
  ContourPlotChoices.Resolution = 60;
  SessionState.PropertyPlotQualityLines = 0;
  PropertyPlotChoice = 3;
  SessionState.PropertyPlotKind = 2;
  PropertyPlotLineTexts[10] = "100 [kPa]";
  PropertyPlotLineChecks[10] = true;
  PrintSelection[100] = true;
  InsertArrayDialogState = {10, 20, 300, 200};
  LastArrayName = "T";
}
bool FreshSession(const TFreshEngine&) { return SessionState == TSessionState{} && CurveFitSettings.FitEquation == nullptr; }
void SpotSession() {
  EXPECT_EQ(CurveFitSettings.FitEquation, nullptr);
  EXPECT_EQ(ProgramVersion, "6.462");
  EXPECT_TRUE(ApplyStoredDefaults);
  EXPECT_EQ(MinMaxBestValue, BlankValue);
  EXPECT_EQ(PropertyPlotChoice, -1);
  EXPECT_EQ(UncertaintySettings.MeasuredVariables[1], -1);
  EXPECT_EQ(VarInfoDialogSize.Height, -1);
}

void DirtyPlots(TFreshEngine&) {
  CreateMPRPtr();
  CreateMPRPtr();
  ShowPlot(2);
  PlotWorkingCopy.HitTextIndex = 3;
  CurrentPlotNumber = 2;
  PlotTextClipboard.emplace(2);
  PlotObjectClipboard.emplace(1);
  PlotDrawScale = 6;
  PlotTabStripHeight = 24;
  LastSelectedKind = 2;
  AlignTags = {1, 3};
}
bool FreshPlots(const TFreshEngine&) { return PlotsState == TPlotsState{}; }
void SpotPlots() {
  EXPECT_TRUE(PlotList.empty());
  EXPECT_EQ(CurrentPlotNumber, 0);
  EXPECT_FALSE(PlotTextClipboard.has_value());
  EXPECT_FALSE(PlotObjectClipboard.has_value());
  EXPECT_EQ(PlotDrawScale, 1);
  EXPECT_EQ(PlotTabStripHeight, 0);
}

void DirtyTables(TFreshEngine&) {
  TablesState.TableLists[1] = std::make_unique<std::vector<std::unique_ptr<TTableHeaderRecord>>>();
  TablesState.NewTableKind = 2;
  TablesState.TableRowCounts[1] = 5;
  TablesState.TableColumnCounts[1] = 3;
  TablesState.ParametricColumnOrder = {2, 1};
  TablesState.NewTableColumnCount = 4;
  TablesState.LastRun = 9;
  TablesState.TableRunOffset = 3;
  TablesState.DefaultColumnFormat = TDisplayFormat{kStyleFixed, 2};
  TablesState.MacroRecording = true;
  TablesState.MacroText = "Solve";
  TablesState.UpdateGuesses = true;
  TablesState.StopOnWarning = true;
  TablesState.TableCompileFailed = true;
  TablesState.NextLookupFileId = 4;
  TablesState.WarnedRunsText = "2";
  TablesState.ConstrainedRunsText = "3";
  TablesState.TableBlockAllocationBudget = 5;
}
bool FreshTables(const TFreshEngine&) { return TablesState == TTablesState{}; }

void DirtyOutput(TFreshEngine&) {
  PrinterDpi = 600;
  PixelScaleX = 4;
  PixelScaleY = 4;
  LineStep = 40;
  PrintState.CurrentLine = 12;
  PrintState.JobTitle = "PUMP";
  PrintPageState = kPageStateCancel;
  Printing = true;
  PrinterDpiCopy = 600;
  OutputState.PrintCharWidth = 9;
  PrintLineHeight = 50;
  OutputState.PrintTextHeight = 40;
  OutputState.PrintLeftMargin = 30;
  OutputState.PrintRightMargin = 20;
  PrintPageRange = "2-3";
  PrintAllPages = false;
  OutputState.PrintPageSelected = false;
  PrintChoices[kPrintEquations] = 1;
  VarInfoRestricted = true;
  VarInfoFromEquations = true;
  IfDepth = 2;
  PendingElseLabel = 30001;
  OutputState.PendingUntilLabel = 30002;
  FormattedOffsets[12] = {3, 4};
  FormattedHeaderOffsets[{kRoutineHeaderLine, "F"}] = {60, 90};
  SolutionState().SelectedTab = 1;
  SolutionState().Tabs.push_back({"Main", 0});
  FormatUndoList().push_back(UndoFormatRecord{});
  ResidualState().FoundLine = 7;
  DebugState().Mode = 1;
  // The printer fonts live outside the record and are released too.
  DisplayFonts[1].Printer = 5;
}
bool FreshOutput(const TFreshEngine&) { return OutputState == TOutputState{} && DisplayFonts[1].Printer == 0; }
void SpotOutput() {
  // The names the program uses still read the record.
  EXPECT_EQ(PrinterDpi, 300);
  EXPECT_EQ(LineStep, 13);
  EXPECT_TRUE(PrintAllPages);
  EXPECT_EQ(PrintChoices, FreshPrintChoices());
  EXPECT_TRUE(FormattedOffsets.empty());
  EXPECT_EQ(SolutionState().SelectedTab, -1);
  EXPECT_TRUE(FormatUndoList().empty());
  PrinterDpi = 150;
  EXPECT_EQ(OutputState.PrinterDpi, 150);
  PrinterDpi = 300;
}

void DirtyMacros(TFreshEngine& f) {
  MacrosState.MacroPlayingFromWindow = true;
  MacrosState.MacroParameters.emplace(1, "a");
  MacrosState.WordApplication = "word";
  MacrosState.MacroLogPath = "/tmp/run.log";
  MacrosState.MacroFileName = "run.mac";
  MacrosState.MacroWindow = reinterpret_cast<TMacroWindow*>(&MacrosState);
  f.MacroWindow = MacrosState.MacroWindow;
}
bool FreshMacros(const TFreshEngine& f) {
  TMacrosState expected;
  expected.MacroWindow = f.MacroWindow;
  return MacrosState == expected;
}

void DirtyDiagram(TFreshEngine&) {
  DiagramState.MainDiagram = TDiagramContent{};
  DiagramState.DiagramRedrawPending = false;
  DiagramState.DiagramChoiceReplay = true;
  DiagramState.DistributableFitPending = true;
}
bool FreshDiagram(const TFreshEngine&) { return DiagramState == TDiagramState{}; }

void DirtyDocuments(TFreshEngine&) {
  WindowLayoutEntries.assign(2, std::vector<uint8_t>(19, 7));
  WindowLayoutActive = -3;
  CustomColors = {"ColorA=123456"};
  PrinterLandscape = true;
  LibraryFileList = {"/lib/steam.lib"};
  TextbookFile = "/lib/book.tbk";
  PrintSetupPrinter = "Office Laser";
  PrintSetupCopies = 3;
  PrintSetupPage.PaperWidthMm = 210;
  LibraryHelpFiles = {"/lib/steam.htm"};
}
bool FreshDocuments(const TFreshEngine&) { return DocumentsState == TDocumentsState{}; }
void SpotDocuments() {
  EXPECT_EQ(PrintSetupCopies, 1);
  EXPECT_TRUE(WindowLayoutEntries.empty());
  EXPECT_EQ(WindowLayoutActive, 1);
  EXPECT_TRUE(LibraryFileList.empty());
}

void NoSpot() {}

const TRecordRow kRecords[] = {
    {"core", DirtyCore, FreshCore, SpotCore},
    {"model", DirtyModel, FreshModel, SpotModel},
    {"units", DirtyUnits, FreshUnits, NoSpot},
    {"properties", DirtyProperties, FreshProperties, NoSpot},
    {"language", DirtyLanguage, FreshLanguage, SpotLanguage},
    {"solver", DirtySolver, FreshSolver, SpotSolver},
    {"session", DirtySession, FreshSession, SpotSession},
    {"plots", DirtyPlots, FreshPlots, SpotPlots},
    {"tables", DirtyTables, FreshTables, NoSpot},
    {"output", DirtyOutput, FreshOutput, SpotOutput},
    {"macros", DirtyMacros, FreshMacros, NoSpot},
    {"diagram", DirtyDiagram, FreshDiagram, NoSpot},
    {"documents", DirtyDocuments, FreshDocuments, SpotDocuments},
};

class EngineStateTest : public testing::LanguageStoreTest {
 protected:
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
};

// Each record alone: its setters reach it (it is no longer fresh), and the
// reset makes it and every other record fresh again.
TEST_F(EngineStateTest, EachRecordsSettersAndTheReset) {
  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    ResetEngineState();
    TFreshEngine fresh = CaptureFreshEngine();
    ExpectStarted(fresh);
    for (const TRecordRow& r : kRecords) ASSERT_TRUE(r.Fresh(fresh)) << r.Name << " before the setters";
    row.Dirty(fresh);
    EXPECT_FALSE(row.Fresh(fresh));
    ResetEngineState();
    for (const TRecordRow& r : kRecords) EXPECT_TRUE(r.Fresh(fresh)) << r.Name;
    row.Spot();
    // No window stands behind it.
    MacrosState.MacroWindow = nullptr;
  }
}

TEST_F(EngineStateTest, EveryRecordIsFreshAfterARunAndTheReset) {
  TFreshEngine fresh = CaptureFreshEngine();
  ExpectStarted(fresh);
  // A run that reaches every engine folder it can from the equations: a
  // block solved by Newton's method, a DUPLICATE loop, a unit conversion, a
  // string, a property call.
  SetEquationsEditor(&editor);
  editor.SetText(
      "x^3 + y = 10\r\ny = 2*x\r\n"
      "DUPLICATE i = 1, 3\r\n  a[i] = i*x\r\nEND\r\n"
      "L = 3 * convert(ft, m)\r\n"
      "s$ = 'text'\r\n"
      "h = enthalpy(Air, T=300)");
  CompileEquations(false, false);
  ASSERT_EQ(CalcErrorCode, 0);
  ASSERT_TRUE(SolutionAvailable);
  SetEquationsEditor(nullptr);
  // Then every record's setters on top.
  for (const TRecordRow& row : kRecords) {
    row.Dirty(fresh);
    EXPECT_FALSE(row.Fresh(fresh)) << row.Name;
  }

  ResetEngineState();

  for (const TRecordRow& row : kRecords) {
    SCOPED_TRACE(row.Name);
    EXPECT_TRUE(row.Fresh(fresh));
    row.Spot();
  }
  MacrosState.MacroWindow = nullptr;
}

}  // namespace
}  // namespace voq
