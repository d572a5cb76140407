#pragma once
// The Function Information dialog's model, free of Qt: the lists of its
// five modes (built-in functions; property functions with their units and
// the substances; the library routines, modules and subprograms grouped by
// library file; the external routines grouped by listing library; the
// properties and materials of the solid and liquid property tables), and
// the example call shown for the selection. The dialog (func_info_dlg.h)
// draws these and forwards the user's choices.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

enum TFuncInfoMode : int32_t {
  kFuncInfoNone = 0,
  kFuncInfoMath = 1,
  kFuncInfoProperties = 2,
  kFuncInfoLibrary = 3,
  kFuncInfoExternal = 4,
  kFuncInfoSolidLiquid = 5,
};

// Data of a mode-3 outline item above this is a program unit (+ the unit's
// index); 1..kMaxRoutines is a FunctionTable slot.
inline constexpr int32_t kFuncInfoUnitBase = 300;

// The folder of the solid and liquid property tables below the program
// directory, and its list file and help file.
std::string SolidLiquidFolder(const std::string& programDirectory);
std::string SolidLiquidListFile(const std::string& programDirectory);
std::string SolidLiquidHelpFile(const std::string& programDirectory);

// The unit text shown after a property function's name (1..28) for the
// document's unit system, basis, temperature scale and pressure unit;
// empty outside 1..28.
std::string PropFuncUnits(int32_t position);

// One list entry: its text and the number it carries.
struct TFuncInfoEntry {
  std::string Text;
  int32_t Data = 0;
};

// One outline item; Parent is the index of its group item, -1 at the top.
struct TOutlineItem {
  std::string Label;
  int32_t Data = 0;
  int32_t Parent = -1;
};

// Mode 1: the 85 built-in function names, each with its row, sorted.
std::vector<TFuncInfoEntry> BuiltinFunctionEntries();
// Mode 2: "name " cut to 15 characters and the units, in table order.
std::vector<TFuncInfoEntry> PropertyFunctionEntries();
// Mode 2: substances 1..SubstanceCount, each with its catalogue row.
std::vector<TFuncInfoEntry> SubstanceEntries();

// Mode 3: one group per library file still loaded (help file number in
// helpFiles: a group's data is minus its 1-based place there, 0 without
// help), then the library routines and units that are not private.
std::vector<TOutlineItem> LibraryOutline(std::vector<std::string>& helpFiles);
// Mode 4: one group per listing library, then every external function
// (data 1..F) and procedure (F+1..) sorted together by name.
std::vector<TOutlineItem> ExternalOutline();

// Whether the library and external buttons have anything to show.
bool LibraryRoutinesExist();
bool ExternalRoutinesExist();
int32_t ExternalFunctionTotal();

// Mode 5: the property lines of "SOLID-LIQUID_PROPS.TXT" in the unit
// system's form ("Density [kg/m3] [lbm/ft3]" is "Density [kg/m3]" in SI
// and "Density [lbm/ft3]" in English units).
std::vector<std::string> SolidLiquidProperties(const std::string& fileText, bool english);
// The key a material's table column must begin with.
std::string MaterialKey(const std::string& property);
// The materials of the folder whose tables have a column for key.
std::vector<std::string> SolidLiquidMaterials(const std::string& folder, const std::string& key);

// Every comma of an example becomes the argument separator when that is
// not a comma (a decimal comma).
std::string WithArgumentSeparator(const std::string& example);

// The example calls before the separator swap.
std::string BuiltinExample(int32_t row);
std::string PropertyExample(int32_t property, int32_t substance);
// Mode 3: codeFileName receives the library file of the item ("" for a
// group).
std::string LibraryExample(int32_t data, std::string& codeFileName);
// Mode 4: the routine asked for its calling form; false after the routine
// failed (the alert 662 is shown and the example is to be left as it is).
bool ExternalExample(int32_t data, std::string& example);
std::string SolidLiquidExample(const std::string& property, const std::string& material, bool anyMaterial);

// What the example box shows when nothing is selected in a mode.
std::string NothingSelectedText(int32_t mode);

}  // namespace voq
