/*
 * Keeps the table of substances and finds a row by name. Built-in rows come first and are followed
 * by rows read from the header lines of fluid files in the user's folders. BuildFluidCatalog
 * counts those files to size the table, registers them, and then sorts an index to give each row
 * its alphabetical position. Look-ups go through a hash index that is built on first use. The
 * table, counts and index live in PropertiesState, so a change to the rows or their names must be
 * followed by ForgetNameIndex.
 */
#include "properties/fluid_catalog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "properties/properties_state.h"

namespace voq {


namespace {

constexpr size_t kNameLength = 30;

struct TBuiltinSubstanceRow {
  const char* Name;
  int32_t Kind;
  int32_t HelpContext;
};

// Rows 0..77: name, kind and help topic of the built-in substances.
constexpr std::array<TBuiltinSubstanceRow, kBuiltinSubstanceCount + 1> kBuiltinRows{{
    {"DEFER", 0, 0},          {"Air", 1, 261},          {"AirH2O", 3, 262},
    {"Ammonia_mh", 2, 263},   {"CH4", 1, 264},          {"C2H6", 1, 265},
    {"C3H8", 1, 266},         {"C4H10", 1, 267},        {"CO", 1, 268},
    {"CO2", 1, 269},          {"H2", 1, 270},           {"H2O", 1, 271},
    {"N2", 1, 272},           {"NO2", 1, 273},          {"O2", 1, 274},
    {"R11", 2, 275},          {"R12", 2, 276},          {"R123", -2, 279},
    {"R13", 2, 277},          {"R134a_mh", 2, 280},     {"R14", 2, 278},
    {"R22_mh", 2, 281},       {"R114", 2, 282},         {"R500", 2, 283},
    {"R502", 2, 284},         {"SO2", 1, 285},          {"Steam", 2, 295},
    {"NO", 1, 287},           {"Nitrogen", -2, 288},    {"CarbonDioxide", -2, 289},
    {"Water", 2, 286},        {"Oxygen", -2, 290},      {"Propane_mh", 2, 291},
    {"Helium", -2, 292},      {"Ethylene", -2, 346},    {"n-pentane", -2, 294},
    {"Steam_NBS", 2, 295},    {"R32", 2, 296},          {"R141b", 2, 297},
    {"R290", 2, 291},         {"R600", 2, 316},         {"R717", 2, 263},
    {"R718", 2, 295},         {"R744", 2, 298},         {"R407C", 2, 299},
    {"R410A", 2, 300},        {"R404A", 2, 301},        {"R134a", -2, 302},
    {"Ethane", -2, 303},      {"R23", -2, 345},         {"Ammonia", -2, 304},
    {"Methane", -2, 305},     {"Propane", -2, 313},     {"Isobutane", -2, 314},
    {"n-Butane", -2, 316},    {"Neon", -2, 317},        {"Steam_IAPWS", -2, 331},
    {"R22", -2, 340},         {"R152a", -2, 341},       {"Argon", -2, 342},
    {"Isopentane", -2, 348},  {"Propylene", -2, 349},   {"RC318", -2, 354},
    {"R507A", 2, 352},        {"Methanol", -2, 353},    {"Hydrogen", -2, 363},
    {"C2H4", 1, 369},         {"CarbonMonoxide", -2, 372}, {"n-Hexane", -2, 373},
    {"C2H2", 1, 374},         {"C8H18", 1, 375},        {"C6H14", 1, 376},
    {"C2H5OH", 1, 386},       {"R125", -2, 404},        {"Air_ha", -2, 405},
    {"Xenon", -2, 406},       {"R508B", 2, 410},        {"Ice", 2, 295},
}};

std::string Cut(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

// "*.MHE" matches a name whose extension is ".MHE" in any case.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // Drops the leading '*', so "*.mhe" is compared as ".MHE".
  const std::string ext = UpperCaseText(pattern.size() > 1 ? pattern.substr(1) : pattern);
  const std::string upper = UpperCaseText(name);
  // The strict comparison means a file named only ".MHE" does not match.
  return upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}


uint32_t NameHash(const std::string& name) {
  // FNV-1a over the upper-cased bytes.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Folding the case here gives "r134a" and the stored "R134A" the same hash. The unsigned cast
    // keeps bytes above 127 from being sign-extended.
    h ^= static_cast<unsigned char>(UpperAscii(c));
    h *= 16777619u;
  }
  return h;
}

// The row's key equals the name upper-cased.
bool KeyIs(const std::string& upper, const std::string& name) {
  // The first argument must already be in upper case; only name is folded, byte by byte, without
  // building a new string.
  if (upper.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (upper[i] != UpperAscii(name[i])) return false;
  }
  return true;
}

// Open addressing with linear probing. Row 0 marks a free slot, so catalog row 0 is never entered,
// and a look-up can use 0 for "not found".
void BuildNameIndex() {
  const int32_t last =
      std::min(PropertiesState.SubstanceCount, static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()) - 1);
  // A power of two lets size - 1 serve as the mask. At least twice as many slots as rows
  // guarantees a free slot, which ends each probe: 100 rows give 256 slots.
  size_t size = 16;
  while (size < 2 * static_cast<size_t>(std::max(last, 0))) size *= 2;
  PropertiesState.FluidNameIndex.assign(size, TFluidNameSlot{});
  PropertiesState.LastLookedUpFluidRow = -1;
  const size_t mask = size - 1;
  for (int32_t r = 1; r <= last; ++r) {
    const std::string& key = PropertiesState.SubstanceCatalog[static_cast<size_t>(r)].UpperName;
    const uint32_t h = NameHash(key);
    size_t i = h & mask;
    // A name given twice stays with its first row, as the search of the
    // rows in order found it.
    while (PropertiesState.FluidNameIndex[i].Row != 0 &&
           !(PropertiesState.FluidNameIndex[i].Hash == h &&
             PropertiesState.SubstanceCatalog[static_cast<size_t>(PropertiesState.FluidNameIndex[i].Row)].UpperName ==
                 key)) {
      i = (i + 1) & mask;
    }
    // The probe also stops at a slot with the same name, which is then left to its earlier row.
    if (PropertiesState.FluidNameIndex[i].Row == 0) PropertiesState.FluidNameIndex[i] = TFluidNameSlot{h, r};
  }
}

// The rows changed: the next look-up builds the index again.
void ForgetNameIndex() {
  // An empty index is the signal to rebuild. The remembered look-up goes too, because its answer
  // may no longer hold.
  PropertiesState.FluidNameIndex.clear();
  PropertiesState.LastLookedUpFluidRow = -1;
}

// Rows the array must hold for the next registration: grown rather than
// written past (files loaded after start-up may outnumber the spare rows).
void EnsureRow(int32_t row) {
  // Rows count from 0, so holding row 90 takes 91 elements.
  if (row >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()))
    PropertiesState.SubstanceCatalog.resize(static_cast<size_t>(row) + 1);
}

}  // namespace

// Returns the row for a name in any case, or 0 if there is none. The index is built before the
// remembered name is tested, since building it discards that memory.
int32_t FindSubstanceRow(const std::string& name) {
  if (PropertiesState.FluidNameIndex.empty()) BuildNameIndex();
  // A remembered miss is row 0 and is a valid answer; only -1 means nothing is remembered. The
  // comparison is exact, so another spelling of the case just takes the hashed path.
  if (PropertiesState.LastLookedUpFluidRow >= 0 && name == PropertiesState.LastLookedUpFluidName)
    return PropertiesState.LastLookedUpFluidRow;
  const uint32_t h = NameHash(name);
  const size_t mask = PropertiesState.FluidNameIndex.size() - 1;
  int32_t row = 0;
  // Meeting a free slot proves the name absent, because insertion would have used that slot.
  for (size_t i = h & mask; PropertiesState.FluidNameIndex[i].Row != 0; i = (i + 1) & mask) {
    const TFluidNameSlot& slot = PropertiesState.FluidNameIndex[i];
    // The record's member itself: the look-up runs for every call site.
    if (slot.Hash == h && KeyIs(PropertiesState.SubstanceCatalog[static_cast<size_t>(slot.Row)].UpperName, name)) {
      row = slot.Row;
      break;
    }
  }
  PropertiesState.LastLookedUpFluidName = name;
  PropertiesState.LastLookedUpFluidRow = row;
  return row;
}

// Orders the entries first..last, both included, by the UpperName of the rows they refer to. The
// rows themselves do not move, and their UpperName must be filled beforehand. A range of one entry
// or none is left as it is.
void SortCatalogIndex(std::vector<int32_t>& index, int32_t first, int32_t last) {
  // Quicksort with the middle element as pivot; std::string's comparison is
  // byte order with a prefix first.
  auto key = [&](int32_t pos) -> const std::string& {
    return PropertiesState.SubstanceCatalog[static_cast<size_t>(index[static_cast<size_t>(pos)])].UpperName;
  };
  while (first < last) {
    int32_t i = first;
    int32_t j = last;
    const std::string pivot = key((first + last) / 2);
    while (i <= j) {
      while (key(i) < pivot) ++i;
      while (pivot < key(j)) --j;
      // Equal keys are exchanged as well, so both indexes always advance and the loop ends.
      if (i <= j) {
        std::swap(index[static_cast<size_t>(i)], index[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller part, loop over the larger: bounded depth.
    if (j - first < last - i) {
      SortCatalogIndex(index, first, j);
      first = i;
    } else {
      SortCatalogIndex(index, i, last);
      last = j;
    }
  }
}

// Appends one row, taking the name and description from the file's first line that is not a "//"
// comment. On failure the row is blanked and the count restored, so the next file takes the same
// place.
void RegisterFluidFile(const std::string& fileName) {
  if (PropertiesState.SubstanceCount >= kMaxSubstanceRows) {
    SetCalcError(kMsgSubstanceLimit, std::to_string(kMaxSubstanceRows));
    return;
  }
  const int32_t row = PropertiesState.SubstanceCount + 1;
  // Must come before the reference below is taken, because growing the vector can move its
  // records.
  EnsureRow(row);
  PropertiesState.SubstanceCount = row;
  TFluidCatalogRecord& r = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)];
  r = TFluidCatalogRecord{};
  r.FileName = fileName;

  auto undo = [&] {
    PropertiesState.SubstanceCatalog[static_cast<size_t>(row)] = TFluidCatalogRecord{};
    --PropertiesState.SubstanceCount;
  };

  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    // 2: file not found, the run-time library's number for a failed open.
    SetMessageArg(1, "2");
    SetMessageArg(2, fileName);
    CoreState.CalcErrorCode = kMsgFileReadIOError;
    CoreState.MessageText = GetMessageText(kMsgFileReadIOError);
    undo();
    return;
  }
  std::string header;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so lines ending in CR LF still carry the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0) continue;
    header = line;
    break;
  }
  in.close();

  // The header reads "name|description"; without a bar the whole line is the name.
  const size_t bar = header.find('|');
  if (bar != std::string::npos) {
    r.Name = Cut(header.substr(0, bar), kNameLength);
    PropertiesState.FluidDescriptions.push_back(header.substr(bar + 1));
    // The negative number points into FluidDescriptions, counted from 1: the third description
    // gives -3 and sits at index 2. Built-in rows use positive help topics, apart from row 0 with
    // its 0.
    r.HelpContext = -static_cast<int32_t>(PropertiesState.FluidDescriptions.size());
  } else {
    r.Name = Cut(header, kNameLength);
  }
  const std::string upper = UpperCaseText(r.Name);
  for (int32_t k = 1; k < row; ++k) {
    // Compares Name in upper case rather than UpperName, which the built-in rows do not have yet
    // while the catalog is being built.
    if (UpperCaseText(PropertiesState.SubstanceCatalog[static_cast<size_t>(k)].Name) == upper) {
      SetCalcError(kMsgDuplicateFluidData, r.Name);
      undo();
      return;
    }
  }
  r.UpperName = upper;
  std::string ext = UpperCaseText(std::filesystem::path(fileName).extension().string());
  r.Kind = ext == ".MHE" ? 2 : 1;
  // A provisional place at the end. BuildFluidCatalog overwrites it after sorting, whereas a file
  // registered on its own later keeps it.
  r.SortPosition = PropertiesState.SubstanceCount;
  r.ModelData.reset();
  ForgetNameIndex();
}

// With countOnly it adds the matching files to count; otherwise it registers them and leaves count
// alone.
void ScanFluidFiles(const std::string& pattern, bool countOnly, int16_t& count, const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms make an unreadable folder end the listing instead of throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (MatchesPattern(name, pattern)) names.push_back(name);
  }
  // Directory order is unspecified. Sorting makes row numbers repeatable, as well as which of two
  // files with the same fluid name is kept.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Stops after the first file that fails, and also before the first one if an error was already
    // pending.
    if (CoreState.CalcErrorCode != 0) break;
    if (countOnly) {
      ++count;
    } else {
      RegisterFluidFile((std::filesystem::path(folder) / name).string());
    }
  }
  if (CoreState.CalcErrorCode > 0) ShowAlert(GetMessageText(CoreState.CalcErrorCode), 0, true);
}

// Both passes visit the same folders in the same order, the additional library before USERLIB.
void ScanUserLibrary(bool countOnly, int16_t& count) {
  count = 0;
  // Holding Ctrl skips the registration only; the counting pass still runs.
  if (!countOnly && CtrlKeyDown()) return;
  if (!PropertiesState.AdditionalLibraryFolder.empty()) {
    // A configured folder that does not exist ends the whole scan, so USERLIB is not read either.
    if (!IsFolder(PropertiesState.AdditionalLibraryFolder)) return;
    ScanFluidFiles("*.MHE", countOnly, count, PropertiesState.AdditionalLibraryFolder);
    ScanFluidFiles("*.IDG", countOnly, count, PropertiesState.AdditionalLibraryFolder);
  }
  const std::string userLib = (std::filesystem::path(CoreState.ProgramDirectory) / "USERLIB").string();
  if (CoreState.ProgramDirectory.empty() || !IsFolder(userLib)) return;
  ScanFluidFiles("*.MHE", countOnly, count, userLib);
  // An error from the .MHE files would otherwise make the next scan stop before its first file.
  CoreState.CalcErrorCode = 0;
  ScanFluidFiles("*.IDG", countOnly, count, userLib);
}

void BuildFluidCatalog() {
  PropertiesState.FluidDescriptions.clear();
  PropertiesState.ReferenceStateList.clear();
  PropertiesState.SubstanceCatalog.clear();
  // Set before registration so that new files are numbered from the row after the last built-in
  // one.
  PropertiesState.SubstanceCount = kBuiltinSubstanceCount;
  int16_t found = 0;
  ScanUserLibrary(true, found);
  int32_t spare = found;
  // Five files found give 15 spare rows. Near the limit a fixed 62 is used instead; this is only a
  // first size, as EnsureRow grows the table when needed.
  spare = (88 + spare < kMaxSubstanceRows) ? spare + 10 : 62;
  PropertiesState.SubstanceCatalog.resize(static_cast<size_t>(kBuiltinSubstanceCount + spare) + 1);
  // The built-in names must be in place before files are registered, because the duplicate check
  // compares against them.
  for (int32_t r = 0; r <= kBuiltinSubstanceCount; ++r) {
    TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(r)];
    row.Name = kBuiltinRows[static_cast<size_t>(r)].Name;
    row.Kind = kBuiltinRows[static_cast<size_t>(r)].Kind;
    row.HelpContext = kBuiltinRows[static_cast<size_t>(r)].HelpContext;
    row.FileName.clear();
  }
  int16_t registered = 0;
  ScanUserLibrary(false, registered);
  for (int32_t r = 0; r <= PropertiesState.SubstanceCount; ++r) {
    TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(r)];
    // Fills the sort key, which the built-in rows lack until now; sorting and the name index both
    // depend on it.
    row.UpperName = UpperCaseText(row.Name);
    row.ReferenceState = 0;
  }
  std::vector<int32_t> index(static_cast<size_t>(PropertiesState.SubstanceCount) + 1);
  for (int32_t r = 0; r <= PropertiesState.SubstanceCount; ++r) index[static_cast<size_t>(r)] = r;
  // Starts at 1, so row 0 keeps position 0.
  SortCatalogIndex(index, 1, PropertiesState.SubstanceCount);
  PropertiesState.SubstanceCatalog[0].SortPosition = 0;
  for (int32_t pos = 1; pos <= PropertiesState.SubstanceCount; ++pos) {
    // Inverts the sorted index: if index[1] is 5, row 5 gets SortPosition 1.
    PropertiesState.SubstanceCatalog[static_cast<size_t>(index[static_cast<size_t>(pos)])].SortPosition = pos;
  }
  // Needed even when no file was registered, since the names were rewritten.
  ForgetNameIndex();
}

void ResetFluidCatalog() {
  PropertiesState.SubstanceCatalog.clear();
  PropertiesState.SubstanceCount = 0;
  PropertiesState.FluidDescriptions.clear();
  PropertiesState.ReferenceStateList.clear();
  PropertiesState.AdditionalLibraryFolder.clear();
  // Swapping with an empty vector releases the memory, which clear would keep. Until the catalog
  // is built again, a look-up finds no rows and returns 0.
  std::vector<TFluidNameSlot>().swap(PropertiesState.FluidNameIndex);
  std::string().swap(PropertiesState.LastLookedUpFluidName);
  PropertiesState.LastLookedUpFluidRow = -1;
}

}  // namespace voq
