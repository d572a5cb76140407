#include "documents/function_info.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "platform/platform.h"
#include "core/text_utils.h"
#include "documents/user_libraries.h"
#include "language/function_catalog.h"
#include "language/property_calls.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "platform/dynamic_library.h"
#include "platform/foreign_buffer.h"
#include "platform/foreign_calls.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "tables/lookup_files.h"
#include "tables/table_section.h"

namespace voq {

namespace {

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Trimmed(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

bool LessNoCase(const std::string& a, const std::string& b) { return UpperCaseText(a) < UpperCaseText(b); }

// The outline item under the group labelled with the library's file name,
// or at the top when no group has that label.
void AddUnderGroup(std::vector<TOutlineItem>& items, size_t groups, const std::string& groupLabel,
                   const std::string& label, int32_t data) {
  int32_t parent = -1;
  for (size_t g = 0; g < groups; ++g) {
    if (items[g].Label == groupLabel) {
      parent = static_cast<int32_t>(g);
      break;
    }
  }
  items.push_back({label, data, parent});
}

// The routine's library folder is current while it is asked, as during a
// calculation, so that it finds its own files.
class RoutineFolderScope {
 public:
  explicit RoutineFolderScope(const std::string& folder) : saved_(CurrentDirectoryPath()) {
    if (!folder.empty()) SetCurrentDirectoryPath(folder);
  }
  ~RoutineFolderScope() {
    if (!saved_.empty()) SetCurrentDirectoryPath(saved_);
  }
  RoutineFolderScope(const RoutineFolderScope&) = delete;
  RoutineFolderScope& operator=(const RoutineFolderScope&) = delete;

 private:
  std::string saved_;
};

bool IsListedUnit(const TProgramUnitRecord* unit) {
  return unit != nullptr && unit->IsLibraryUnit != 0 && unit->IsPrivate == 0 &&
         (unit->EquationCount > 0 || unit->FirstEquation != nullptr);
}

}  // namespace

std::string SolidLiquidFolder(const std::string& programDirectory) {
  return WithTrailingSeparator(programDirectory) + "USERLIB" + kPathSeparator + "SOLID-LIQUID_PROPS";
}
std::string SolidLiquidListFile(const std::string& programDirectory) {
  return SolidLiquidFolder(programDirectory) + kPathSeparator + "SOLID-LIQUID_PROPS.TXT";
}
std::string SolidLiquidHelpFile(const std::string& programDirectory) {
  return SolidLiquidFolder(programDirectory) + kPathSeparator + "SOLID-LIQUID_PROPS.HLP";
}

std::string PropFuncUnits(int32_t position) {
  const bool english = ModelState.DocumentSettings.UnitSystem != 0;
  const bool molar = ModelState.DocumentSettings.MolarBasis != 0;
  const bool absolute = ModelState.DocumentSettings.AbsoluteTemperature != 0;
  // Mass and molar forms of a specific property.
  auto specific = [english, molar](const char* si, const char* siMolar, const char* en, const char* enMolar) {
    return std::string(english ? (molar ? enMolar : en) : (molar ? siMolar : si));
  };
  auto bySystem = [english](const char* si, const char* en) { return std::string(english ? en : si); };
  switch (position) {
    case 1:
      return bySystem("[kg/kmol]", "[lbm/lbmol]");
    case 2:
    case 13:
    case 14:
    case 17:
      return english ? (absolute ? "[R]" : "[F]") : (absolute ? "[K]" : "[C]");
    case 3:
    case 18:
    case 28: {
      if (english) return ModelState.DocumentSettings.PressureUnit == 0 ? "[psia]" : "[atm]";
      static const std::array<const char*, 4> si = {"[kPa]", "[bar]", "[Pa]", "[MPa]"};
      return ModelState.DocumentSettings.PressureUnit < si.size() ? si[ModelState.DocumentSettings.PressureUnit]
                                                                  : si[0];
    }
    case 4:
    case 19:
      return specific("[kg/m3]", "[kmol/m3]", "[lbm/ft3]", "[lbmol/ft3]");
    case 5:
      return specific("[m3/kg]", "[m3/kmol]", "[ft3/lbm]", "[ft3/lbmol]");
    case 6:
    case 7:
      return specific("[kJ/kg]", "[kJ/kmol]", "[Btu/lbm]", "[Btu/lbmol]");
    case 8:
    case 11:
    case 25:
    case 26:
      return specific("[kJ/kg-K]", "[kJ/kmol-K]", "[Btu/lbm-R]", "[Btu/lbmol-R]");
    case 9:
    case 16:
    case 20:
    case 21:
      return "[ ]";
    case 10:
      return bySystem("[W/m-K]", "[Btu/hr-ft-R]");
    case 12:
      return bySystem("[kg/m-s]", "[lbm/ft-hr]");
    case 15:
      return bySystem("[kg/kg]", "[lbm/lbm]");
    case 22:
      return bySystem("[m/s]", "[ft/s]");
    case 23:
      return bySystem("[N/m]", "[lbf/ft]");
    case 24:
      return bySystem("[1/K]", "[1/R]");
    default:
      return std::string();
  }
}

std::vector<TFuncInfoEntry> BuiltinFunctionEntries() {
  std::vector<TFuncInfoEntry> entries;
  for (int32_t row = 1; row <= kBuiltinFunctionCount; ++row) {
    const auto& record = LanguageState.Catalogues.BuiltinFunctionTable[static_cast<size_t>(row)];
    if (record) entries.push_back({record->Name, row});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TFuncInfoEntry& a, const TFuncInfoEntry& b) { return LessNoCase(a.Text, b.Text); });
  return entries;
}

std::vector<TFuncInfoEntry> PropertyFunctionEntries() {
  std::vector<TFuncInfoEntry> entries;
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    entries.push_back({(PropertyFunctionName(i) + " ").substr(0, 15) + PropFuncUnits(i), i});
  }
  return entries;
}

std::vector<TFuncInfoEntry> SubstanceEntries() {
  std::vector<TFuncInfoEntry> entries;
  for (int32_t row = 1;
       row <= PropertiesState.SubstanceCount && row < static_cast<int32_t>(PropertiesState.SubstanceCatalog.size());
       ++row) {
    entries.push_back({PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name, row});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TFuncInfoEntry& a, const TFuncInfoEntry& b) { return LessNoCase(a.Text, b.Text); });
  return entries;
}

std::vector<TOutlineItem> LibraryOutline(std::vector<std::string>& helpFiles) {
  helpFiles.clear();
  std::vector<TOutlineItem> items;
  for (const std::string& entry : DocumentsState.LibraryFileList) {
    if (!entry.empty() && entry.back() == '~') continue;
    const size_t mark = entry.find('\x01');
    int32_t data = 0;
    if (mark != std::string::npos) {
      helpFiles.push_back(entry.substr(mark + 1));
      data = -static_cast<int32_t>(helpFiles.size());
    }
    items.push_back({FileNameOf(entry.substr(0, mark)), data, -1});
  }
  const size_t groups = items.size();
  for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
    const TRoutineRecord* r = RoutineAt(slot);
    if (r == nullptr || r->IsLibrary == 0 || r->IsPrivate != 0) continue;
    AddUnderGroup(items, groups, FileNameOf(r->LibraryTexts[0]), r->Name, slot);
  }
  for (size_t u = 1; u < ModelState.ProgramUnitList.size(); ++u) {
    const TProgramUnitRecord* unit = ModelState.ProgramUnitList[u];
    if (!IsListedUnit(unit)) continue;
    AddUnderGroup(items, groups, FileNameOf(unit->LibraryFile), unit->Name,
                  kFuncInfoUnitBase + static_cast<int32_t>(u));
  }
  return items;
}

int32_t ExternalFunctionTotal() {
  int32_t n = 0;
  for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next) ++n;
  return n;
}

std::vector<TOutlineItem> ExternalOutline() {
  std::vector<TOutlineItem> items;
  for (const std::string& dll : ModelState.RoutineLibraryDlls) items.push_back({FileNameOf(dll), 0, -1});
  const size_t groups = items.size();
  struct TRoutine {
    std::string Name;
    std::string Library;
    int32_t Data;
  };
  std::vector<TRoutine> routines;
  int32_t n = 0;
  for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next) {
    routines.push_back({f->Name, UpperCaseText(FileNameOf(f->FilePath)), ++n});
  }
  for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr; p = p->Next) {
    routines.push_back({p->Name, UpperCaseText(FileNameOf(p->FilePath)), ++n});
  }
  std::stable_sort(routines.begin(), routines.end(),
                   [](const TRoutine& a, const TRoutine& b) { return LessNoCase(a.Name, b.Name); });
  for (const TRoutine& r : routines) AddUnderGroup(items, groups, r.Library, r.Name, r.Data);
  return items;
}

bool LibraryRoutinesExist() {
  for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
    const TRoutineRecord* r = RoutineAt(slot);
    if (r != nullptr && r->IsLibrary != 0) return true;
  }
  for (size_t u = 1; u < ModelState.ProgramUnitList.size(); ++u) {
    const TProgramUnitRecord* unit = ModelState.ProgramUnitList[u];
    if (unit != nullptr && unit->IsLibraryUnit != 0 && (unit->EquationCount > 0 || unit->FirstEquation != nullptr))
      return true;
  }
  return false;
}

bool ExternalRoutinesExist() {
  return ModelState.ExternalFunctionList != nullptr || ModelState.ExternalProcedureList != nullptr;
}

std::vector<std::string> SolidLiquidProperties(const std::string& fileText, bool english) {
  std::vector<std::string> lines;
  std::istringstream in(fileText);
  std::string line;
  while (std::getline(in, line)) {
    if (english) {
      // The SI unit and the blank before it go.
      const size_t open = line.find('[');
      const size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
      if (close != std::string::npos) {
        const size_t from = open > 0 && line[open - 1] == ' ' ? open - 1 : open;
        line.erase(from, close + 1 - from);
      }
    } else {
      const size_t close = line.find(']');
      if (close != std::string::npos) line.erase(close + 1);
    }
    line = Trimmed(line);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string MaterialKey(const std::string& property) {
  std::string key = UpperCaseText(property.substr(0, 30));
  const size_t bar = key.rfind('_');
  if (bar != std::string::npos) key.erase(bar);
  return key;
}

std::vector<std::string> SolidLiquidMaterials(const std::string& folder, const std::string& key) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (UpperCaseText(entry.path().extension().string()) == ".LKT") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> materials;
  const int32_t savedError = CoreState.CalcErrorCode;
  for (const std::string& file : files) {
    TLookupFileRecord record;
    const bool read = LoadLookupFileRecord(record, file, 0);
    CoreState.CalcErrorCode = savedError;
    if (!read || record.Columns.empty()) break;
    for (const TLookupColumnNode& column : record.Columns) {
      std::string name = column.Name.substr(0, column.Name.find('\r'));
      if (UpperCaseText(name).rfind(key, 0) == 0) {
        std::string stem = FileNameOf(file);
        stem.erase(stem.size() - 4);
        materials.push_back(stem);
        break;
      }
    }
    FreeLookupColumns(record);
  }
  std::sort(materials.begin(), materials.end(), LessNoCase);
  return materials;
}

std::string WithArgumentSeparator(const std::string& example) {
  if (CoreState.ArgumentSeparator == ',') return example;
  std::string text = example;
  std::replace(text.begin(), text.end(), ',', CoreState.ArgumentSeparator);
  return text;
}

std::string BuiltinExample(int32_t row) {
  if (row < 1 || row > kBuiltinFunctionCount) return std::string();
  const auto& record = LanguageState.Catalogues.BuiltinFunctionTable[static_cast<size_t>(row)];
  return record ? record->Example : std::string();
}

std::string PropertyExample(int32_t property, int32_t substance) {
  if (property < 1 || property > kPropertyFunctionCount ||
      !LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(property)])
    return std::string();
  if (substance < 1 || substance > PropertiesState.SubstanceCount ||
      substance >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()))
    return std::string();
  const TFluidCatalogRecord& fluid = PropertiesState.SubstanceCatalog[static_cast<size_t>(substance)];
  const int32_t group =
      std::atoi(LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(property)]->Example.c_str());
  const int32_t message = PropertyExampleMessage(group, fluid.Kind);
  const std::string tail = message > 1000 ? GetMessageText(message) : std::string(")");
  if (tail == "-") return "not applicable";
  return PropertyFunctionName(property) + "(" + fluid.Name + tail;
}

std::string LibraryExample(int32_t data, std::string& codeFileName) {
  codeFileName.clear();
  if (data > kFuncInfoUnitBase) {
    const size_t u = static_cast<size_t>(data - kFuncInfoUnitBase);
    if (u >= ModelState.ProgramUnitList.size() || ModelState.ProgramUnitList[u] == nullptr) return std::string();
    const TProgramUnitRecord& unit = *ModelState.ProgramUnitList[u];
    codeFileName = unit.LibraryFile;
    // The declaration's keyword (MODULE or SUBPROGRAM) becomes CALL.
    const std::string upper = UpperCaseText(unit.HeaderText);
    const size_t keyword = upper.rfind("SUBPROGRAM", 0) == 0 ? 10 : upper.rfind("MODULE", 0) == 0 ? 6 : 0;
    return "CALL" + unit.HeaderText.substr(keyword);
  }
  const TRoutineRecord* r = RoutineAt(data);
  if (data <= 0 || r == nullptr) return std::string();
  if (r->LibraryTexts[0].empty()) return "not available";
  codeFileName = r->LibraryTexts[0];
  std::string text = r->HeaderText;
  const std::string upper = UpperCaseText(text);
  for (const char* keyword : {"FUNCTION", "PROCEDURE"}) {
    const size_t at = upper.find(keyword);
    if (at != std::string::npos) {
      text = text.substr(std::min(text.size(), at + std::string(keyword).size() + 1));
      break;
    }
  }
  if (r->OutputCount > 0) {
    // The divider between inputs and outputs, 1-based after the keyword.
    if (r->ColonPosition >= 1 && r->ColonPosition <= static_cast<int32_t>(text.size()))
      text[static_cast<size_t>(r->ColonPosition - 1)] = ':';
    text = "CALL " + text;
  }
  return text;
}

bool ExternalExample(int32_t data, std::string& example) {
  if (data <= 0) {
    example = " ";
    return true;
  }
  TForeignBuffer text(kExternalTextSize);
  std::string name;
  std::string library;
  // A procedure's arrays are rooms of their own; what it wrote outside them.
  std::string arrayStray;
  bool listStyle = true;
  try {
    int32_t n = 0;
    const TExternalFunctionRecord* function = nullptr;
    const TExternalProcedureRecord* procedure = nullptr;
    for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr && function == nullptr;
         f = f->Next) {
      if (++n == data) function = f;
    }
    for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr && function == nullptr &&
                                                                     procedure == nullptr;
         p = p->Next) {
      if (++n == data) procedure = p;
    }
    // The routine runs under the guard of foreign code; a crash is
    // rescued from the folder that was current before the routine's.
    const std::string userDirectory = CurrentDirectoryPath();
    if (function != nullptr) {
      name = function->Name;
      library = function->FilePath;
      RoutineFolderScope scope(function->Directory);
      if (function->Entry != nullptr)
        CallForeign(TForeignCallSite{function->FilePath, function->Name, userDirectory},
                    [&] { function->Entry(text.Data(), VOQ_MODE_SYNTAX, nullptr); });
    } else if (procedure != nullptr) {
      name = procedure->Name;
      library = procedure->FilePath;
      const TForeignCallSite site{procedure->FilePath, procedure->Name, userDirectory};
      RoutineFolderScope scope(procedure->Directory);
      if (procedure->IsFdl) {
        listStyle = false;
        TForeignBuffer inputRoom(kFdlCacheSize * sizeof(double));
        TForeignBuffer outputRoom(kFdlCacheSize * sizeof(double));
        double* inputs = reinterpret_cast<double*>(inputRoom.Data());
        double* outputs = reinterpret_cast<double*>(outputRoom.Data());
        int32_t mode = VOQ_MODE_SYNTAX;
        // The counts go as copies: a routine that writes them while it only
        // reports its calling form must not change the registered record.
        int32_t inputCount = procedure->InputCount;
        int32_t outputCount = procedure->OutputCount;
        if (procedure->FdlEntry != nullptr)
          CallForeign(site, [&] {
            procedure->FdlEntry(text.Data(), 0, &mode, &inputCount, inputs, &outputCount, outputs);
          });
        arrayStray =
            ForeignStrayWriteText(inputRoom, name, library, "inputs", std::to_string(kFdlCacheSize) + " values");
        if (arrayStray.empty())
          arrayStray =
              ForeignStrayWriteText(outputRoom, name, library, "outputs", std::to_string(kFdlCacheSize) + " values");
      } else if (procedure->Entry != nullptr) {
        CallForeign(site, [&] { procedure->Entry(text.Data(), VOQ_MODE_SYNTAX, nullptr, nullptr); });
      }
    } else {
      example = " ";
      return true;
    }
  } catch (...) {
    SetMessageArg(1, name);
    std::string message = GetMessageText(kMsgAccessError);
    if (listStyle) message += GetMessageText(kMsgLibraryCallingChanged);
    ShowAlert(message, kAlertErrorOk, true);
    return false;
  }
  std::string stray =
      ForeignStrayWriteText(text, name, library, "text", std::to_string(kExternalTextSize) + " characters");
  if (stray.empty()) stray = arrayStray;
  if (!stray.empty()) {
    ShowAlert(stray, kAlertErrorOk, true);
    return false;
  }
  text.Data()[kExternalTextSize - 1] = '\0';
  example = text.Data();
  if (example.empty()) example = "no example available";
  return true;
}

std::string SolidLiquidExample(const std::string& property, const std::string& material, bool anyMaterial) {
  if (!anyMaterial) return "no example available";
  const std::string name = property.substr(0, property.find(" ["));
  return name + "('" + material + "'" + CoreState.ArgumentSeparator + " Temperature)";
}

std::string NothingSelectedText(int32_t mode) {
  switch (mode) {
    case kFuncInfoLibrary:
      return "There are no VOQ library files.";
    case kFuncInfoExternal:
      return "There are no external library routines";
    case kFuncInfoSolidLiquid:
      return "The property data in USERLIB\\SOLID-LIQUID_PROPS directory was not loaded";
    default:
      return std::string();
  }
}

}  // namespace voq
