#pragma once
// The engine state test's capture of a freshly started engine: every record
// as the test's own start steps leave it (never as the reset under test
// does), with what its owned pointers and lists hold in place of the
// pointers, compared field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core_reset.h"
#include "core/core_state.h"
#include "diagram/diagram_state.h"
#include "documents/documents_state.h"
#include "documents/distributable_file.h"
#include "language/function_catalog.h"
#include "language/language_services.h"
#include "language/language_state.h"
#include "macros/macros_state.h"
#include "model/display_fonts.h"
#include "model/model_services.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/function_layouts.h"
#include "output/output_state.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_plot_lines_types.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"
#include "properties/state_caches.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "solver/solver_services.h"
#include "tables/table_services.h"
#include "solver/solver_state.h"
#include "tables/tables_state.h"
#include "units/unit_check.h"
#include "units/unit_table.h"
#include "units/units_state.h"
#include "view3d/view3d_state.h"

namespace voq::testing {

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

inline TUnitRowContent Marker(const char* what) {
  TUnitRowContent row;
  row.Name = what;
  return row;
}

// The unit table in list order; a back link or tail that does not match the
// walk shows as a row of its own.
inline std::vector<TUnitRowContent> UnitTableContent() {
  std::vector<TUnitRowContent> rows;
  const TUnitDefinitionRecord* previous = nullptr;
  for (const TUnitDefinitionRecord* u = UnitsState.UnitTableHead; u != nullptr; u = u->Next) {
    if (u->Previous != previous) rows.push_back(Marker("<broken back link>"));
    rows.push_back({u->Name, u->Factor, u->Exponents, u->DimensionName, u->UpperName});
    previous = u;
  }
  if (UnitsState.UnitTableTail != previous) rows.push_back(Marker("<tail not at the end>"));
  return rows;
}

// The catalogue rows with the model data reduced to whether there is any:
// the data is shared by address, and a fresh row has none.
struct TCatalogueContent {
  std::vector<TFluidCatalogRecord> Rows;
  std::vector<bool> HasModelData;
  bool operator==(const TCatalogueContent&) const = default;
};

inline TCatalogueContent CatalogueContent() {
  TCatalogueContent content;
  content.Rows = PropertiesState.SubstanceCatalog;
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

inline TProgramUnitContent ContentOf(const TProgramUnitRecord& u) {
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

inline TCataloguesContent CataloguesContent() {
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
  MartinHouPlotStateFunction MartinHouPlotState = nullptr;
  TCataloguesContent LanguageCatalogues;
  // The hooks the installs put into the seams: the same functions and
  // objects come back with every reset, so they compare by what they point
  // at.
  TLanguageSeams LanguageSeams;
  // Set by the dirtying: the count of changes to the kept states is never
  // lowered by the reset, and the Martin-Hou coefficient records substance
  // objects point into stay where they are.
  uint64_t EosKeptStatesVersion = 0;
  std::vector<const MartinHouCoefRecord*> MartinHouKept;
  // Set by the dirtying: a distributable program, recognised before the
  // engine's first reset, stays for the run with its unit block.
  TDistributableUnitsBlock UnitsBlock;
  std::string DistributableProgramFile;
  TDistributableInfo DistributableInfo;
  // Set by the dirtying: an open Macro window outlives the reset.
  TMacroWindow* MacroWindow = nullptr;
  // The seams of the records a fresh engine's installs fill (those of core,
  // model and units are in their captured records): the same functions and
  // objects come back with every reset.
  decltype(TSolverState::Seams) SolverSeams;
  decltype(TSessionState::Seams) SessionSeams;
  decltype(TPlotsState::Seams) PlotsSeams;
  decltype(TTablesState::Seams) TablesSeams;
  decltype(TOutputState::Seams) OutputSeams;
  decltype(TMacrosState::Seams) MacrosSeams;
  decltype(TDiagramState::Seams) DiagramSeams;
  decltype(TDocumentsState::Seams) DocumentsSeams;
  // Set by the dirtying: what the reset keeps of the session's seams (all
  // of them), of the tables' (the front end's windows, the column-move
  // hook), of the output's (the print devices, the distributable file's
  // text), of the core (the single-copy locks) and of the documents (the
  // read under way; in its seams the Diagram window's print windows and
  // drop-downs and a test's picture probe).
  decltype(TSessionState::Seams) SessionSeamsKept;
  decltype(TTablesState::Seams) TablesSeamsKept;
  decltype(TOutputState::Seams) OutputSeamsKept;
  decltype(TDocumentsState::Seams) DocumentsSeamsKept;
  std::vector<THeldCopyLock> CopyLocksKept;
  TDocumentReading ReadingKept;
  // The program's folder the front end set at the start, which the reset
  // puts back into ProgramDirectory (set by the dirtying, else the start's),
  // and the one to go back to.
  std::string StartProgramDirectoryKept;
  std::string StartProgramDirectory;
  // The platform's seams as the host installed them (the services in force
  // those installed), the help viewer kept by the reset; the rooms of
  // external routines, which the reset keeps (set by the dirtying).
  TPlatformSeams PlatformSeams;
  HelpViewer* HelpAtStart = nullptr;
  std::vector<TRoomMapping> RoomsKept;
  std::vector<TRoomMapping> RoomsAtStart;
};

// The rooms kept for external routines, in order.
inline std::vector<TRoomMapping> KeptRooms() {
  const TForeignRooms& rooms = PlatformState.Rooms;
  return std::vector<TRoomMapping>(rooms.Free, rooms.Free + std::min(rooms.Count, TForeignRooms::kKept));
}

// The model record with the unit list and the font handles, which the reset
// makes anew, replaced by nothing; the caller compares them by content.
inline TModelState ComparableModel() {
  TModelState m = ModelState;
  m.ProgramUnitList.clear();
  m.MainProgramUnit = nullptr;
  m.CurrentProgramUnit = nullptr;
  m.DisplayFonts = {};
  return m;
}

inline std::vector<const MartinHouCoefRecord*> MartinHouRecords() {
  std::vector<const MartinHouCoefRecord*> records;
  for (const auto& r : PropertiesState.MartinHouCoefTable) records.push_back(r.get());
  return records;
}

inline std::vector<TProgramUnitContent> ProgramUnitsContent() {
  std::vector<TProgramUnitContent> units;
  for (const TProgramUnitRecord* u : ModelState.ProgramUnitList) {
    if (u != nullptr) {
      units.push_back(ContentOf(*u));
    } else {
      units.emplace_back().Name = "<null unit>";
    }
  }
  return units;
}

inline std::array<bool, kDisplayFontCount + 1> FontsMade() {
  std::array<bool, kDisplayFontCount + 1> made{};
  for (int i = 0; i <= kDisplayFontCount; ++i) made[static_cast<size_t>(i)] = ModelState.DisplayFonts[i].Screen != 0;
  return made;
}

inline TUnitsState ComparableUnits() {
  TUnitsState u = UnitsState;
  u.UnitTableHead = nullptr;
  u.UnitTableTail = nullptr;
  return u;
}

// A fresh engine made apart from the engine reset under test: the test's
// own list of the start's steps, each folder's reset (its record a default
// one again, what it owned freed, what it builds built: the unit table, the
// catalogues, the main program, the fonts) and each install of the services
// the folders offer one another, called one by one in the order the start
// needs them; the layers above the session layer by the resets they
// registered when the program started. A step ResetEngineState left out is
// taken here all the same, so the reset's records differ from this
// engine's wherever that step shows.
inline void StartAfresh() {
  RestoreInstalledHost();
  ResetCoreState();
  CoreState.ProgramDirectory = SessionState.Seams.StartProgramDirectory;
  ResetDocument();
  ResetModelState();
  ResetUnitsState();
  ResetPropertiesState();
  ResetLanguageState();
  ResetSolverState();
  ResetSessionState();
  for (EngineResetHook reset : SessionState.Seams.UpperLayerResets) reset();
  // What the folders' resets install of each other's services and the
  // layers' installs registered with the reset, by name: a reset that
  // forgot one leaves a seam this engine has.
  SetPropertyUnitsLabel(static_cast<std::string (*)(int32_t)>(PropertyUnitsText));
  InstallPropertyStateCaches();
  InstallTableServices();
  InstallFunctionLayouts();
  InstallModelServices();
  InstallLanguageServices();
  InstallSolverServices();
}

// The fresh engine of StartAfresh, captured.
inline TFreshEngine CaptureFreshEngine() {
  StartAfresh();
  TFreshEngine f;
  f.Core = CoreState;
  f.Model = ComparableModel();
  f.ProgramUnits = ProgramUnitsContent();
  f.FontsMade = FontsMade();
  f.Units = ComparableUnits();
  f.UnitTable = UnitTableContent();
  f.Catalogue = CatalogueContent();
  f.SubstanceCount = PropertiesState.SubstanceCount;
  f.MartinHouSolverServices = PropertiesState.MartinHouSolverServices;
  f.MartinHouPlotState = PropertiesState.MartinHouPlotState;
  f.LanguageCatalogues = CataloguesContent();
  f.LanguageSeams = LanguageState.Seams;
  f.EosKeptStatesVersion = PropertiesState.EosKeptStatesVersion;
  f.SolverSeams = SolverState.Seams;
  f.SessionSeams = SessionState.Seams;
  f.SessionSeamsKept = SessionState.Seams;
  f.PlotsSeams = PlotsState.Seams;
  f.TablesSeams = TablesState.Seams;
  f.TablesSeamsKept = TablesState.Seams;
  f.OutputSeams = OutputState.Seams;
  f.OutputSeamsKept = OutputState.Seams;
  f.MacrosSeams = MacrosState.Seams;
  f.DiagramSeams = DiagramState.Seams;
  f.DocumentsSeams = DocumentsState.Seams;
  f.DocumentsSeamsKept = DocumentsState.Seams;
  f.StartProgramDirectoryKept = SessionState.Seams.StartProgramDirectory;
  f.StartProgramDirectory = SessionState.Seams.StartProgramDirectory;
  f.PlatformSeams = PlatformState.Seams;
  f.HelpAtStart = PlatformState.Seams.Help;
  f.RoomsKept = KeptRooms();
  f.RoomsAtStart = f.RoomsKept;
  return f;
}

// What the capture must hold for it to be a started engine at all, known
// apart from the engine: what a folder's own reset builds or installs
// inside it is taken by StartAfresh through that reset, so a reset that
// forgot it would leave the capture without it too. One empty main program
// current, six fonts, the units and constants files read, the 77 built-in
// fluids in the catalogue, the function catalogue with SIN, the property
// conversions of the Martin-Hou models, the user libraries' include
// loaders.
inline void ExpectStarted(const TFreshEngine& f) {
  ASSERT_EQ(f.ProgramUnits.size(), 1u);
  EXPECT_EQ(f.ProgramUnits[0].Counts[5], 0);   // VariableCount
  EXPECT_EQ(f.ProgramUnits[0].Counts[18], 0);  // equations chained
  EXPECT_EQ(ModelState.MainProgramUnit, ModelState.ProgramUnitList[0]);
  EXPECT_EQ(ModelState.CurrentProgramUnit, ModelState.MainProgramUnit);
  for (int i = 1; i <= kDisplayFontCount; ++i) EXPECT_TRUE(f.FontsMade[static_cast<size_t>(i)]) << i;
  ASSERT_GT(f.UnitTable.size(), 100u);
  ASSERT_FALSE(f.Units.ConstantsList.empty());
  ASSERT_GE(f.SubstanceCount, 77);
  EXPECT_GT(FindBuiltinFunctionRow("SIN"), 0);
  EXPECT_NE(f.MartinHouSolverServices.ConvertArgument, nullptr);
  EXPECT_EQ(f.MartinHouSolverServices.ConvertArgument, &ConvertPropertyArgument);
  EXPECT_EQ(f.MartinHouSolverServices.ConvertResult, &ConvertPropertyResult);
  ASSERT_GT(f.Catalogue.Rows.size(), 77u);
  EXPECT_EQ(f.Catalogue.Rows[1].UpperName.empty(), false);
  EXPECT_NE(f.LanguageSeams.Loaders, nullptr);
}

}  // namespace voq::testing
