// The Function Information dialog's lists and examples, headless: the unit
// texts after the property functions, the example calls of each mode, the
// library outline and the outline of the external routines.
#include "documents/function_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/locale_settings.h"
#include "documents/user_libraries.h"
#include "language/property_calls.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "platform/dynamic_library.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "properties/fluid_catalog.h"
#include "tables/lookup_table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

int32_t Property(const char* name) { return FindPropertyFunction(name); }

// The unit texts are the units each property function returns in the
// document's unit system; they are checked here against the units of the
// quantities themselves (a density per mole is kmol/m3, an absolute
// Fahrenheit scale is Rankine), not against the code's own table.
TEST(FunctionInfo, PropertyUnitsFollowTheDocumentSettings) {
  struct Case {
    uint8_t english, molar, absolute, pressure;
    const char* property;
    const char* units;
  } cases[] = {
      {0, 1, 0, 1, "Density", "[kmol/m3]"},
      {0, 1, 0, 1, "Pressure", "[bar]"},
      {0, 0, 0, 0, "Pressure", "[kPa]"},
      {0, 0, 0, 2, "P_crit", "[Pa]"},
      {0, 0, 0, 3, "Fugacity", "[MPa]"},
      {1, 0, 0, 0, "Pressure", "[psia]"},
      {1, 0, 0, 1, "Pressure", "[atm]"},
      {1, 0, 1, 0, "Temperature", "[R]"},
      {1, 0, 0, 0, "Temperature", "[F]"},
      {0, 0, 1, 0, "T_crit", "[K]"},
      {0, 0, 0, 0, "WetBulb", "[C]"},
      {0, 0, 0, 0, "MolarMass", "[kg/kmol]"},
      {0, 1, 0, 0, "MolarMass", "[kg/kmol]"},
      {1, 1, 0, 0, "MolarMass", "[lbm/lbmol]"},
      {1, 1, 0, 0, "v_crit", "[lbmol/ft3]"},
      {0, 1, 0, 0, "Volume", "[m3/kmol]"},
      {1, 0, 0, 0, "Enthalpy", "[Btu/lbm]"},
      {0, 1, 0, 0, "IntEnergy", "[kJ/kmol]"},
      {1, 1, 0, 0, "Cp", "[Btu/lbmol-R]"},
      {0, 0, 0, 0, "Entropy", "[kJ/kg-K]"},
      {0, 0, 0, 0, "Quality", "[ ]"},
      {1, 1, 1, 1, "Prandtl", "[ ]"},
      {1, 0, 0, 0, "Conductivity", "[Btu/hr-ft-R]"},
      {1, 1, 0, 0, "Viscosity", "[lbm/ft-hr]"},
      {0, 1, 0, 0, "HumRat", "[kg/kg]"},
      {1, 0, 0, 0, "SoundSpeed", "[ft/s]"},
      {1, 0, 0, 0, "SurfaceTension", "[lbf/ft]"},
      {0, 0, 0, 0, "VolExpCoef", "[1/K]"},
      {1, 0, 0, 0, "VolExpCoef", "[1/R]"},
      {0, 0, 0, 0, "AcentricFactor", ""},
  };
  for (const Case& c : cases) {
    ModelState.DocumentSettings.UnitSystem = c.english;
    ModelState.DocumentSettings.MolarBasis = c.molar;
    ModelState.DocumentSettings.AbsoluteTemperature = c.absolute;
    ModelState.DocumentSettings.PressureUnit = c.pressure;
    ASSERT_GT(Property(c.property), 0) << c.property;
    EXPECT_EQ(PropFuncUnits(Property(c.property)), c.units) << c.property << " english " << int(c.english)
                                                           << " molar " << int(c.molar);
  }
  EXPECT_EQ(PropFuncUnits(0), "");
  EXPECT_EQ(PropFuncUnits(29), "");
}

TEST(FunctionInfo, PropertyListEntriesCarryTheirPositions) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 1;
  ModelState.DocumentSettings.PressureUnit = 1;
  const std::vector<TFuncInfoEntry> entries = PropertyFunctionEntries();
  ASSERT_EQ(entries.size(), 28u);
  EXPECT_EQ(entries[0].Text, "MolarMass [kg/kmol]");
  EXPECT_EQ(entries[3].Text, "Density [kmol/m3]");
  EXPECT_EQ(entries[3].Data, 4);
  // Name and blank are cut to 15 characters before the units.
  EXPECT_EQ(entries[Property("SurfaceTension") - 1].Text, "SurfaceTension [N/m]");
  EXPECT_EQ(entries[Property("AcentricFactor") - 1].Text, "AcentricFactor ");
}

TEST(FunctionInfo, PropertyExamples) {
  const int32_t water = FindSubstanceRow("Water");
  const int32_t air = FindSubstanceRow("Air");
  const int32_t moist = FindSubstanceRow("AirH2O");
  ASSERT_GT(water, 0);
  ASSERT_GT(air, 0);
  ASSERT_GT(moist, 0);
  struct Case {
    const char* property;
    int32_t substance;
    const char* example;
  } cases[] = {
      // Enthalpy of a two-phase fluid: message 1008's tail.
      {"Enthalpy", water, "Enthalpy(Water,T=T1,P=P1)"},
      // Of an ideal gas, temperature alone: message 1007.
      {"Enthalpy", air, "Enthalpy(Air,T=T1)"},
      // Of moist air, with the humidity ratio: message 1009.
      {"Enthalpy", moist, "Enthalpy(AirH2O,T=T1,P=P1,w=w1)"},
      // The pressure of moist air has no example: message 1006 is "-".
      {"Pressure", moist, "not applicable"},
      // A substance constant takes the substance alone.
      {"MolarMass", water, "MolarMass(Water)"},
      {"T_crit", air, "T_crit(Air)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PropertyExample(Property(c.property), c.substance), c.example) << c.property;
  }
  EXPECT_EQ(PropertyExample(0, water), "");
  EXPECT_EQ(PropertyExample(Property("Enthalpy"), 0), "");
}

TEST(FunctionInfo, DecimalCommaTurnsEveryCommaIntoASemicolon) {
  EXPECT_EQ(WithArgumentSeparator("Enthalpy(Water,T=T1,P=P1)"), "Enthalpy(Water,T=T1,P=P1)");
  SetDecimalSeparator(',');
  EXPECT_EQ(WithArgumentSeparator("Enthalpy(Water,T=T1,P=P1)"), "Enthalpy(Water;T=T1;P=P1)");
  EXPECT_EQ(SolidLiquidExample("Density [kg/m3]", "Copper", true), "Density('Copper'; Temperature)");
  SetDecimalSeparator('.');
  EXPECT_EQ(SolidLiquidExample("Density [kg/m3]", "Copper", true), "Density('Copper', Temperature)");
  EXPECT_EQ(SolidLiquidExample("Density [kg/m3]", "", false), "no example available");
}

TEST(FunctionInfo, BuiltinFunctionsSortedWithTheirExamples) {
  const std::vector<TFuncInfoEntry> entries = BuiltinFunctionEntries();
  ASSERT_EQ(entries.size(), 85u);
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LE(entries[i - 1].Text, entries[i].Text);
  const auto abs =
      std::find_if(entries.begin(), entries.end(), [](const TFuncInfoEntry& e) { return e.Text == "ABS"; });
  ASSERT_NE(abs, entries.end());
  EXPECT_EQ(BuiltinExample(abs->Data), "abs(Value)");
  EXPECT_EQ(BuiltinExample(0), "");
}

TEST(FunctionInfo, SolidLiquidPropertyLinesBySystem) {
  const std::string text =
      "Density [kg/m3] [lbm/ft3]\r\n"
      "  \r\n"
      "Specific_heat [kJ/kg-K] [Btu/lbm-R]  \r\n"
      "Emissivity [-] [-]\r\n";
  EXPECT_EQ(SolidLiquidProperties(text, false),
            (std::vector<std::string>{"Density [kg/m3]", "Specific_heat [kJ/kg-K]", "Emissivity [-]"}));
  EXPECT_EQ(SolidLiquidProperties(text, true),
            (std::vector<std::string>{"Density [lbm/ft3]", "Specific_heat [Btu/lbm-R]", "Emissivity [-]"}));
  struct Case {
    const char* property;
    const char* key;
  } keys[] = {{"Density [kg/m3]", "DENSITY [KG/M3]"},
              {"Specific_heat [kJ/kg-K]", "SPECIFIC"},
              {"Thermal_expansion_coef", "THERMAL_EXPANSION"},
              {"A very long property name that is cut", "A VERY LONG PROPERTY NAME THAT"}};
  for (const Case& c : keys) EXPECT_EQ(MaterialKey(c.property), c.key) << c.property;
  EXPECT_EQ(NothingSelectedText(kFuncInfoSolidLiquid),
            "The property data in USERLIB\\SOLID-LIQUID_PROPS directory was not loaded");
  EXPECT_EQ(NothingSelectedText(kFuncInfoLibrary), "There are no VOQ library files.");
  EXPECT_EQ(NothingSelectedText(kFuncInfoExternal), "There are no external library routines");
  EXPECT_EQ(NothingSelectedText(kFuncInfoMath), "");
}

class FunctionInfoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("voq_funcinfo_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_ = CurrentDirectoryPath();
  }
  void TearDown() override {
    SetCurrentDirectoryPath(saved_);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The labels of the outline with the label of each item's group.
  static std::vector<std::string> Labels(const std::vector<TOutlineItem>& items) {
    std::vector<std::string> labels;
    for (const TOutlineItem& o : items)
      labels.push_back(o.Parent < 0 ? o.Label : items[static_cast<size_t>(o.Parent)].Label + "/" + o.Label);
    return labels;
  }

  fs::path dir_;
  std::string saved_;
};

TEST_F(FunctionInfoLibraryTest, OutlineHidesPrivateRoutinesAndGivesCallForms) {
  const std::string lib = Write("tools.LIB",
                                "FUNCTION Hidden(x)\r\n$PRIVATE\r\n  Hidden := x\r\nEND\r\n"
                                "FUNCTION Area2(w, h)\r\n  Area2 := w*h\r\nEND\r\n"
                                "PROCEDURE Split(x : a, b)\r\n  a := x/2\r\n  b := x/2\r\nEND\r\n"
                                "MODULE Pump(p : q)\r\n  q = 2*p\r\nEND\r\n"
                                "SUBPROGRAM Fan(r : s)\r\n  s = 3*r\r\nEND\r\n");
  Write("tools.HTM", "<html>help</html>");
  LoadLibraryFile(lib, false);
  SortLibraryRoutines(1, ModelState.FunctionCount);
  ASSERT_GT(FindRoutineSlot("HIDDEN"), 0) << "the private routine is loaded, only not listed";
  std::vector<std::string> help;
  const std::vector<TOutlineItem> items = LibraryOutline(help);
  EXPECT_EQ(Labels(items), (std::vector<std::string>{"tools.LIB", "tools.LIB/Area2", "tools.LIB/Split",
                                                     "tools.LIB/Pump", "tools.LIB/Fan"}));
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(fs::path(help[0]).filename(), "tools.HTM");
  EXPECT_EQ(items[0].Data, -1);
  std::string code;
  EXPECT_EQ(LibraryExample(items[1].Data, code), "Area2(w, h)");
  EXPECT_EQ(code, lib);
  EXPECT_EQ(LibraryExample(items[2].Data, code), "CALL Split(x : a, b)");
  EXPECT_GT(items[3].Data, kFuncInfoUnitBase);
  EXPECT_EQ(LibraryExample(items[3].Data, code), "CALL Pump(p : q)");
  EXPECT_EQ(code, lib);
  // The keyword of a subprogram is replaced whole, not its first six letters.
  EXPECT_EQ(LibraryExample(items[4].Data, code), "CALL Fan(r : s)");
  EXPECT_TRUE(LibraryRoutinesExist());
  // An unloaded library's group goes; its routines, while still flagged,
  // stand at the top.
  DocumentsState.LibraryFileList[0] += '~';
  EXPECT_EQ(Labels(LibraryOutline(help)),
            (std::vector<std::string>{"Area2", "Split", "Pump", "Fan"}));
}

TEST_F(FunctionInfoLibraryTest, ExternalRoutinesGroupedByListingLibrary) {
  LoadRoutineLibrary(VOQ_TEST_LIBRARY_DIR, "SHAPES.DLL");
  RegisterExternalFunction(VOQ_TEST_LIBRARY_DIR, "TWICE.DLF", "", true, nullptr, "");
  RegisterExternalProcedure(VOQ_TEST_LIBRARY_DIR, "PAIR.DLP", "", true, true, nullptr, "");
  ASSERT_TRUE(ExternalRoutinesExist());
  const std::vector<TOutlineItem> items = ExternalOutline();
  // One group with its two routines; the routines of one-routine files at
  // the top; all sorted by name.
  EXPECT_EQ(Labels(items), (std::vector<std::string>{"SHAPES.DLL", "SHAPES.DLL/Area", "PAIR", "TWICE",
                                                     "SHAPES.DLL/Volume"}));
  EXPECT_EQ(items[0].Data, 0);
  EXPECT_EQ(ExternalFunctionTotal(), 3);
  std::string example;
  ASSERT_TRUE(ExternalExample(items[1].Data, example));
  EXPECT_EQ(example, "no example available");  // Area writes no calling form
  ASSERT_TRUE(ExternalExample(items[3].Data, example));
  EXPECT_EQ(example, "Y = TWICE(X)");
  ASSERT_TRUE(ExternalExample(items[2].Data, example));
  EXPECT_GT(items[2].Data, ExternalFunctionTotal()) << "procedures are numbered after the functions";
  EXPECT_NE(example.find("PAIR"), std::string::npos) << example;
  ASSERT_TRUE(ExternalExample(0, example));
  EXPECT_EQ(example, " ");  // a group
}

// A routine that writes past its text while it gives its calling form:
// no example is taken from it, and the alert names the routine and its
// library; a routine that behaves gives its form.
TEST_F(FunctionInfoLibraryTest, ARoutineWritingPastItsTextGivesNoExample) {
  LoadRoutineLibrary(VOQ_TEST_LIBRARY_DIR, "HOSTILE.DLL");
  const std::string library = std::string(VOQ_TEST_LIBRARY_DIR) + "/HOSTILE.DLL";
  struct Case {
    int32_t Data;  // functions first, then procedures, in their lists' order
    const char* Routine;
  };
  const Case cases[] = {{1, "SPILL"}, {3, "SPILLP"}, {4, "SPILLF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Routine);
    ScriptedPlatform platform;
    ScopedPlatform scoped(platform);
    std::string example = "unchanged";
    EXPECT_FALSE(ExternalExample(c.Data, example));
    EXPECT_EQ(example, "unchanged");
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, std::string("The external routine ") + c.Routine + " of " + library +
                                           " wrote past the end of its text of 256 characters.");
  }
  std::string example;
  EXPECT_TRUE(ExternalExample(2, example));  // DEAF writes no form
  EXPECT_EQ(example, "no example available");
}

// The materials of a property are the lookup files of the folder with a
// column for it; a column's name is compared up to its units (after the
// carriage return) and from its start.
TEST_F(FunctionInfoLibraryTest, MaterialsFromTheColumnsOfTheLookupFiles) {
  struct Table {
    const char* file;
    std::vector<const char*> columns;
  } tables[] = {
      {"Copper.LKT", {"T\r[K]", "Density\r[kg/m3]"}},
      {"Glass.lkt", {"T\r[K]", "Emissivity\r[-]"}},
      {"Aluminum.LKT", {"T\r[K]", "DENSITY_a\r[kg/m3]"}},
      {"notes.txt", {"Density"}},
  };
  for (const Table& t : tables) {
    TablesState.TableRowCounts[kLookupTableKind] = 2;
    TablesState.TableColumnCounts[kLookupTableKind] = static_cast<int32_t>(t.columns.size());
    TTableForm* form = TablesState.TableForms[kLookupTableKind].get();
    if (form == nullptr) {
      form = CreateTableForm(kLookupTableKind);
    } else {
      form->MultipleTableSetup();
    }
    ASSERT_NE(form, nullptr);
    form->MultipleTableRefresh();
    TTableColumnRecord* column = form->Columns;
    for (const char* name : t.columns) {
      ASSERT_NE(column, nullptr) << t.file;
      column->Name = name;
      column->SetCell(1, 300);
      column->SetCell(2, 400);
      column = column->Next;
    }
    form->MultipleTableRefresh();
    ASSERT_TRUE(WriteLookupFile((dir_ / t.file).string())) << t.file;
  }
  const std::string key = MaterialKey("Density_rho [kg/m3]");
  EXPECT_EQ(key, "DENSITY");
  EXPECT_EQ(SolidLiquidMaterials(dir_.string(), key), (std::vector<std::string>{"Aluminum", "Copper"}));
  EXPECT_EQ(SolidLiquidMaterials(dir_.string(), MaterialKey("Emissivity_eps [-]")),
            (std::vector<std::string>{"Glass"}));
  EXPECT_TRUE(SolidLiquidMaterials(dir_.string(), "CONDUCTIVITY").empty());
  EXPECT_TRUE(SolidLiquidMaterials((dir_ / "none").string(), key).empty());
}

}  // namespace
}  // namespace voq
