#include "documents/document_sections.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "documents/document_bytes.h"
#include "documents/document_file.h"
#include "documents/document_windows.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"
#include "documents/older_layouts.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "plots/plots_state.h"
#include "tables/table_model.h"
#include "tables/table_section.h"
#include "tables/tables_state.h"

namespace voq {

using namespace docbytes;

namespace {

// The version this layout's table sections are read as.

bool SectionsDamaged() {
  SetCalcError(kMsgUnexpectedIOError, "100");
  return false;
}

bool SectionsOutOfMemory() {
  SetCalcError(kMsgOutOfMemory);
  return false;
}

}  // namespace

// --- Table groups ------------------------------------------------------------

void WriteTableGroup(int32_t kind, std::vector<uint8_t>& out, const std::vector<int32_t>* purgedNumbers) {
  TTableForm* form = kind >= 1 && kind <= 3 ? TablesState.TableForms[size_t(kind)].get() : nullptr;
  if (form == nullptr) {
    Put32(out, 0);
    return;
  }
  const int32_t tag = TableKindToWindowTag(kind);
  auto* list =
      (kind == kParametricTableKind || kind == kLookupTableKind) ? TablesState.TableLists[size_t(kind)].get() : nullptr;
  const bool withList = list != nullptr && !list->empty();
  const int32_t count = withList ? int32_t(list->size()) : 1;
  int32_t shown = withList ? form->CurrentTable : 1;
  if (shown < 1 || shown > count) shown = 1;
  Put32(out, count);
  out.push_back(withList ? 1 : 0);
  Put32(out, shown);
  const bool purge = purgedNumbers != nullptr;
  if (!withList) {
    WriteTableSection(out, tag, purge, purgedNumbers);
    return;
  }
  // Every tab is written from its header, the shown table's brought up to
  // date first, so that a save leaves the window as it was: its tab, the
  // pending edit, the grid's widths and the undo copy.
  form->MultipleTableRefresh();
  for (int32_t k = 1; k <= count; ++k) {
    const TTableHeaderRecord& h = *(*list)[size_t(k - 1)];
    uint8_t header[kTableHeaderSize] = {};
    PackTableHeader(h, header);
    out.insert(out.end(), header, header + kTableHeaderSize);
    WriteTabTableSection(out, tag, h, purge, purgedNumbers);
  }
  // The column order ends in line with the shown table, as writing that
  // table's section leaves it.
  if (kind == kParametricTableKind) {
    const TTableHeaderRecord* h = TableHeader(kind, form->CurrentTable);
    if (h != nullptr && h->TableNumber == form->CurrentTable) TablesState.ParametricColumnOrder = TabColumnOrder(*h);
  }
}

bool ReadTableGroup(int32_t kind, const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  if (!in.Has(4)) return SectionsDamaged();
  const int32_t count = Get32(in.Here());
  in.pos += 4;
  if (count == 0) {
    pos = in.pos;
    return true;
  }
  if (!in.Has(5)) return SectionsDamaged();
  const bool withList = in.Here()[0] != 0;
  const int32_t shown = Get32(in.Here() + 1);
  in.pos += 5;
  // Every table takes at least its int16 column count, and its header.
  const size_t least = 2 + (withList ? kTableHeaderSize : 0);
  if (count < 0 || size_t(count) > in.Remaining() / least) return SectionsDamaged();
  const int32_t tag = TableKindToWindowTag(kind);
  for (int32_t k = 1; k <= count; ++k) {
    TTableHeaderRecord stored;
    if (withList) {
      // The count check above holds on average only: the tables before this
      // one may have taken more than their least.
      if (!in.Has(kTableHeaderSize)) return SectionsDamaged();
      UnpackTableHeader(in.Here(), stored);
      in.pos += kTableHeaderSize;
    } else {
      stored.Name = kind == kParametricTableKind ? "Table 1" : kind == kLookupTableKind ? "Lookup 1" : "";
    }
    size_t at = in.pos;
    if (!ReadTableSection(data, size, at, tag, nullptr, ReadingVersion())) {
      if (CoreState.CalcErrorCode == 0) SetCalcError(kMsgUnexpectedIOError, "100");
      return false;
    }
    in.pos = at;
    TTableForm* form = TablesState.TableForms[size_t(kind)].get();
    if (form == nullptr) continue;  // a section of no columns makes no table
    form->TableName = stored.Name;
    form->LeftCol = stored.LeftCol;
    form->TopRow = stored.TopRow;
    if (TTableHeaderRecord* h = TableHeader(kind, form->CurrentTable)) {
      h->Name = stored.Name;
      h->LeftCol = stored.LeftCol;
      h->TopRow = stored.TopRow;
      if (withList) {
        h->FileName = stored.FileName;
        h->FirstRun = stored.FirstRun;
        h->LastRun = stored.LastRun;
        h->FileDate = stored.FileDate;
      }
      if (form->CurrentTable - 1 < int32_t(form->TabCaptions.size()))
        form->TabCaptions[size_t(form->CurrentTable - 1)] = stored.Name;
    }
  }
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form != nullptr && withList && shown >= 1 && shown <= count) form->SwitchToTab(shown - 1);
  pos = in.pos;
  return true;
}

bool ReadSingleTableSection(int32_t kind, const uint8_t* data, size_t size, size_t& pos) {
  size_t at = pos;
  if (!ReadTableSection(data, size, at, TableKindToWindowTag(kind), nullptr, ReadingVersion())) {
    if (CoreState.CalcErrorCode == 0) SetCalcError(kMsgUnexpectedIOError, "100");
    return false;
  }
  pos = at;
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (form == nullptr) return true;
  const char* name = kind == kParametricTableKind ? "Table 1" : kind == kLookupTableKind ? "Lookup 1" : "";
  form->TableName = name;
  if (TTableHeaderRecord* h = TableHeader(kind, form->CurrentTable)) h->Name = name;
  if (form->CurrentTable >= 1 && form->CurrentTable - 1 < int32_t(form->TabCaptions.size()))
    form->TabCaptions[size_t(form->CurrentTable - 1)] = name;
  return true;
}

// --- Window layout -------------------------------------------------------------

namespace {

constexpr int32_t kLayoutWindows = 9;
constexpr int32_t kParametricWindow = 4;
constexpr int32_t kSectionsPlotWindow = 9;
constexpr int32_t kSolutionEntry = 2;
constexpr int32_t kResidualsEntry = 3;
constexpr int32_t kFormattedEntry = 5;
constexpr int32_t kLookupEntry = 6;
constexpr int32_t kArraysEntry = 8;

std::vector<uint8_t> AbsentWindowEntry() {
  std::vector<uint8_t> e(kWindowLayoutEntrySize, 0);
  Set16(e.data(), 20);
  Set16(e.data() + 2, 20);
  Set16(e.data() + 4, 40);
  Set16(e.data() + 6, 40);
  return e;
}

}  // namespace

void WriteWindowLayout(std::vector<uint8_t>& out) {
  Put16(out, kLayoutWindows);
  for (int32_t w = 1; w <= kLayoutWindows; ++w) {
    std::vector<uint8_t> e = size_t(w) <= DocumentsState.WindowLayoutEntries.size()
                                 ? DocumentsState.WindowLayoutEntries[size_t(w - 1)]
                                 : AbsentWindowEntry();
    e.resize(kWindowLayoutEntrySize, 0);
    TWindowLayoutInfo info;
    if (DocumentFiles().WindowLayout(w, info)) {
      if (!info.Exists) {
        e = AbsentWindowEntry();
      } else {
        // The rectangle in the main window's coordinates: the reader takes
        // off the frame (4) and the caption and menu bar (42). The tool
        // bar's 24 pixels are not counted in.
        const int32_t left = info.Left + 4;
        const int32_t top = info.Top + 42;
        Set16(e.data(), left);
        Set16(e.data() + 2, top);
        Set16(e.data() + 4, left + info.Width);
        Set16(e.data() + 6, top + info.Height);
        // The result windows reopen only with a solution; the Formatted
        // Equations window is made again from the equations.
        bool shown = info.Shown;
        if (w == kSolutionEntry || w == kFormattedEntry) shown = false;
        if (w == kResidualsEntry && !ModelState.SolutionAvailable) shown = false;
        e[8] = shown ? 1 : 0;
        int32_t stack = info.Shown && info.Visible ? info.StackPosition : 0;
        if (w == kResidualsEntry || (w == kSolutionEntry && !ModelState.SolutionAvailable)) stack = 0;
        Set16(e.data() + 13, stack);
      }
    }
    if (w == kParametricWindow && TablesState.TableForms[kParametricTableKind] != nullptr) {
      Set16(e.data() + 9, LanguageState.FirstRun);
      Set16(e.data() + 11, TablesState.LastRun);
      Set16(e.data() + 17, (TablesState.UpdateGuesses ? 1 : 0) | (TablesState.StopOnWarning ? 2 : 0) |
                               (ModelState.UseDiagramInput ? 4 : 0));
    }
    if (w == kSectionsPlotWindow && !PlotsState.PlotList.empty()) Set16(e.data() + 17, PlotsState.CurrentPlotNumber);
    out.insert(out.end(), e.begin(), e.end());
  }
  int32_t active = DocumentsState.WindowLayoutActive;
  if (const int32_t now = DocumentFiles().ActiveLayoutWindow(); now != 0) active = now;
  const int32_t window = active < 0 ? -active : active;
  if (window < 1 || window > kLayoutWindows || (window == kSectionsPlotWindow && PlotsState.PlotList.empty()))
    active = 1;
  Put16(out, active);
}

namespace {

// Files before 5.507 had a window per plot: entries 9 to 19. The plot's
// size comes from its window's rectangle; the window stood without the tab
// strip of today's Plot window, so a real window's height gains the strip
// and a margin, and a rectangle too small to have been a window gives the
// frame's size with room around it.
void TakeOldPlotWindowSizes(const std::vector<std::vector<uint8_t>>& entries) {
  for (size_t k = 9; k <= entries.size() && k <= 19; ++k) {
    if (k - 8 > PlotsState.PlotList.size()) break;
    TPlotRecord* plot = PlotsState.PlotList[k - 9].get();
    if (plot == nullptr) continue;
    const uint8_t* e = entries[k - 1].data();
    const int32_t width = Get16(e + 4) - Get16(e);
    const int32_t height = Get16(e + 6) - Get16(e + 2);
    if (height > 49) {
      plot->Axes.WindowWidth = int16_t(width);
      plot->Axes.WindowHeight = int16_t(height + PlotsState.PlotTabStripHeight + 10);
    } else {
      plot->Axes.WindowWidth = int16_t(plot->FrameRight - plot->FrameLeft + 200);
      plot->Axes.WindowHeight = int16_t(plot->FrameBottom - plot->FrameTop + 150);
    }
  }
}

}  // namespace

bool ReadWindowLayout(const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  int32_t w = 0;
  if (ReadingBefore("3.2")) {
    w = 18;
  } else if (ReadingBefore("3.9")) {
    w = 9;
  } else {
    if (!in.Has(2)) return SectionsDamaged();
    w = Get16(in.Here());
    in.pos += 2;
  }
  if (w < 0 || size_t(w) > in.Remaining() / kWindowLayoutEntrySize) return SectionsDamaged();
  if (!in.Has(size_t(w) * kWindowLayoutEntrySize + 2)) return SectionsDamaged();
  std::vector<std::vector<uint8_t>> entries;
  for (int32_t k = 0; k < w; ++k) {
    entries.emplace_back(in.Here(), in.Here() + kWindowLayoutEntrySize);
    in.pos += kWindowLayoutEntrySize;
  }
  DocumentsState.WindowLayoutActive = Get16(in.Here());
  in.pos += 2;
  const bool plotWindows = ReadingBefore("5.507");
  if (plotWindows) {
    TakeOldPlotWindowSizes(entries);
    // The table windows' rectangles then held the client area only.
    for (int32_t table : {kParametricWindow, kLookupEntry, kArraysEntry}) {
      if (size_t(table) > entries.size()) continue;
      uint8_t* e = entries[size_t(table - 1)].data();
      Set16(e + 4, Get16(e + 4) + 20);
      Set16(e + 6, Get16(e + 6) + 20);
    }
    const int32_t magnitude =
        DocumentsState.WindowLayoutActive < 0 ? -DocumentsState.WindowLayoutActive : DocumentsState.WindowLayoutActive;
    if (magnitude >= 9 && magnitude <= 19) {
      if (magnitude - 8 <= int32_t(PlotsState.PlotList.size())) PlotsState.CurrentPlotNumber = magnitude - 8;
      DocumentsState.WindowLayoutActive = int16_t(DocumentsState.WindowLayoutActive < 0 ? -9 : 9);
    }
    // The Plot window's entry is the first plot's place, shown when any
    // plot's window was, at the front-most of their stacking positions.
    if (entries.size() > size_t(kSectionsPlotWindow)) {
      uint8_t* plotEntry = entries[kSectionsPlotWindow - 1].data();
      for (size_t k = kSectionsPlotWindow; k < entries.size(); ++k) {
        if (entries[k][8] == 0) continue;
        const int32_t stack = Get16(entries[k].data() + 13);
        if (plotEntry[8] == 0 || (stack > 0 && stack < Get16(plotEntry + 13))) Set16(plotEntry + 13, stack);
        plotEntry[8] = 1;
      }
      entries.resize(size_t(kSectionsPlotWindow));
    }
    if (entries.size() == size_t(kSectionsPlotWindow)) Set16(entries[kSectionsPlotWindow - 1].data() + 17, 0);
  }
  if (ReadingBefore("6.086")) {
    // Stacking positions came later: the shown windows lie behind the
    // Equations window.
    for (std::vector<uint8_t>& e : entries) {
      if (e[8] != 0) Set16(e.data() + 13, 2);
    }
    if (!entries.empty()) Set16(entries[0].data() + 13, 1);
  }
  if (w >= kParametricWindow && TablesState.TableForms[kParametricTableKind] != nullptr) {
    uint8_t* e = entries[kParametricWindow - 1].data();
    const int32_t rows = TablesState.TableRowCounts[kParametricTableKind];
    if (ReadingBefore("5.155")) {
      // Only the first run was kept, in the word the options hold now.
      LanguageState.FirstRun = Get16(e + 17);
      if (LanguageState.FirstRun < 1 || LanguageState.FirstRun > rows) LanguageState.FirstRun = 1;
      TablesState.LastRun = rows;
      // The entry keeps today's meaning for a later save.
      Set16(e + 9, LanguageState.FirstRun);
      Set16(e + 11, TablesState.LastRun);
      Set16(e + 17, 0);
    } else {
      LanguageState.FirstRun = Get16(e + 9);
      TablesState.LastRun = Get16(e + 11);
      const int32_t options = Get16(e + 17);
      TablesState.UpdateGuesses = (options & 1) != 0;
      TablesState.StopOnWarning = (options & 2) != 0;
      ModelState.UseDiagramInput = (options & 4) != 0;
    }
  }
  if (w >= kSectionsPlotWindow && !plotWindows) {
    const int32_t plot = Get16(entries[kSectionsPlotWindow - 1].data() + 17);
    if (plot >= 1 && plot <= int32_t(PlotsState.PlotList.size())) PlotsState.CurrentPlotNumber = plot;
  }
  DocumentsState.WindowLayoutEntries = std::move(entries);
  pos = in.pos;
  return true;
}

// --- String constants ------------------------------------------------------------

void WriteStringBlock(std::vector<uint8_t>& out) {
  Put32(out, 1);
  out.push_back(0);
}

namespace {

// The string cells of files whose string-constant block holds strings are
// the numbers of those strings (from 1): each becomes the number of the
// program's string constant with that text. The parametric table's string
// variables' columns and the lookup table's string columns hold them.
void RenumberStoredStrings(const std::vector<std::string>& stored) {
  auto renumber = [&](TTableColumnRecord* c, int32_t rows) {
    for (int32_t r = 1; r <= rows; ++r) {
      const Extended v = c->Cell(r);
      if (!(v > 0) || v > Extended(stored.size()) || v != std::floor(v)) continue;
      c->SetCell(r, StringConstIndex(stored[size_t(v) - 1]));
    }
  };
  if (TTableForm* form = TablesState.TableForms[kParametricTableKind].get()) {
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      const TVariableRecord* v =
          ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(c->VariableIndex) : nullptr;
      if (v == nullptr) {
        ThrottledBeep();  // a column of no variable: the numbers cannot be trusted
        break;
      }
      if (v->IsString) renumber(c, TablesState.TableRowCounts[kParametricTableKind]);
    }
  }
  if (TTableForm* form = TablesState.TableForms[kLookupTableKind].get()) {
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      if (c->Format.Style == kStyleStringConstant) renumber(c, TablesState.TableRowCounts[kLookupTableKind]);
    }
  }
}

}  // namespace

bool ReadStringBlock(const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  if (!in.Has(4)) return SectionsDamaged();
  const int32_t length = Get32(in.Here());
  in.pos += 4;
  if (length < 0 || !in.Has(size_t(length))) return SectionsDamaged();
  const std::string block(reinterpret_cast<const char*>(in.Here()), size_t(length));
  in.pos += size_t(length);
  std::vector<std::string> stored;
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find("\r\n", start);
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(start, end - start);
    start = end + 2;
    const size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    if (line.empty()) continue;
    line.resize(std::min(line.size(), kStringConstantLength));
    stored.push_back(line);
    const std::string upper = UpperCaseByLocale(line);
    const bool held = std::any_of(CoreState.StringConstants.begin(), CoreState.StringConstants.end(),
                                  [&](const std::string& s) { return UpperCaseByLocale(s) == upper; });
    if (!held) CoreState.StringConstants.push_back(line);
  }
  if (!stored.empty()) RenumberStoredStrings(stored);
  pos = in.pos;
  return true;
}

// --- Program units ------------------------------------------------------------

namespace {

namespace unit_header {
constexpr size_t Name = 0;
constexpr size_t RecordBytes = 31;  // bytes 31 to 54 of the unit record
constexpr size_t HeaderHasColon = 33;
constexpr size_t Merged = 34;
constexpr size_t Bytes = 55;
constexpr size_t Words = 61;
constexpr size_t Reals = 73;
}  // namespace unit_header

// A unit in use, or one that came with the document and that no compile has
// seen since: it is not in use until the equations call it again, and
// leaving it out would lose its variables on a save straight after opening.
bool UnitWritten(const TProgramUnitRecord* unit) {
  return unit != nullptr && unit->IsLibraryUnit == 0 && (unit->Defined != 0 || !ModelState.EquationsCompiled);
}

}  // namespace

void WriteProgramUnits(std::vector<uint8_t>& out) {
  int32_t count = 0;
  for (size_t k = 1; k < ModelState.ProgramUnitList.size(); ++k)
    count += UnitWritten(ModelState.ProgramUnitList[k]) ? 1 : 0;
  Put16(out, count);
  for (size_t k = 1; k < ModelState.ProgramUnitList.size(); ++k) {
    const TProgramUnitRecord* unit = ModelState.ProgramUnitList[k];
    if (!UnitWritten(unit)) continue;
    uint8_t h[kProgramUnitHeaderSize] = {};
    SetShortString(h + unit_header::Name, unit->Name, 30);
    // The unit record's fields from its library flag on, in record order.
    uint8_t* r = h + unit_header::RecordBytes;
    r[0] = unit->IsLibraryUnit;
    r[1] = 1;  // written because it is in use
    r[2] = unit->HeaderHasColon;
    r[3] = unit->Merged;
    r[4] = unit->IsSubprogram;
    r[5] = unit->IsPrivate;
    Set16(r + 6, unit->UnitIndex);
    Set16(r + 8, unit->CallerIndex);
    Set16(r + 10, unit->InputCount);
    Set16(r + 12, unit->OutputCount);
    Set16(r + 14, unit->EquationCount);
    Set16(r + 16, unit->VariableCount);
    Set32(r + 18, unit->BlockStart);
    Set16(r + 22, unit->BlockEnd);  // the header holds its low half only
    for (size_t i = 1; i <= 6; ++i) {
      h[unit_header::Bytes + i - 1] = unit->DocumentBytes[i];
      Set16(h + unit_header::Words + 2 * (i - 1), unit->DocumentWords[i]);
      PackExtended(h + unit_header::Reals + 10 * (i - 1), unit->DocumentReals[i]);
    }
    out.insert(out.end(), h, h + kProgramUnitHeaderSize);
    WriteVariableSection(*unit, out);
  }
}

bool ReadProgramUnits(const uint8_t* data, size_t size, size_t& pos, char documentSeparator, char systemSeparator) {
  Cursor in{data, size, pos};
  if (!in.Has(2)) return SectionsDamaged();
  const int32_t count = Get16(in.Here());
  in.pos += 2;
  // Each unit is its header and at least its int16 variable count.
  if (count < 0 || size_t(count) > in.Remaining() / (kProgramUnitHeaderSize + 2)) return SectionsDamaged();
  for (int32_t k = 0; k < count; ++k) {
    if (!in.Has(kProgramUnitHeaderSize)) return SectionsDamaged();
    const uint8_t* h = in.Here();
    const std::string name = GetShortString(h + unit_header::Name, 30);
    TProgramUnitRecord* unit = FindOrCreateModule(name);
    if (unit == nullptr) return SectionsOutOfMemory();
    unit->Name = name;
    unit->HeaderHasColon = h[unit_header::HeaderHasColon];
    unit->Merged = h[unit_header::Merged];
    // The other record fields mean nothing until the equations are compiled
    // again, which sets them afresh; kept as stored, an open and a save
    // give the same bytes.
    const uint8_t* r = h + unit_header::RecordBytes;
    unit->IsSubprogram = r[4];
    unit->IsPrivate = r[5];
    unit->CallerIndex = Get16(r + 8);
    unit->InputCount = Get16(r + 10);
    unit->OutputCount = Get16(r + 12);
    unit->EquationCount = Get16(r + 14);
    unit->BlockStart = Get32(r + 18);
    unit->BlockEnd = uint16_t(Get16(r + 22));
    for (size_t i = 1; i <= 6; ++i) {
      unit->DocumentBytes[i] = h[unit_header::Bytes + i - 1];
      unit->DocumentWords[i] = Get16(h + unit_header::Words + 2 * (i - 1));
      unit->DocumentReals[i] = UnpackExtended(h + unit_header::Reals + 10 * (i - 1));
    }
    // Not in use until the equations call it again.
    unit->Defined = 0;
    in.pos += kProgramUnitHeaderSize;
    if (!ReadVariableSection(data, size, in.pos, unit, documentSeparator, systemSeparator)) return false;
    unit->UpperName = UpperCaseName(name);
  }
  pos = in.pos;
  return true;
}

// --- Custom colours ----------------------------------------------------------

void WriteCustomColors(std::vector<uint8_t>& out) {
  Put32(out, int32_t(DocumentsState.CustomColors.size()));
  for (const std::string& colour : DocumentsState.CustomColors) {
    const std::string text = colour.substr(0, 255);
    Put32(out, int32_t(text.size()) + 1);
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
}

bool ReadCustomColors(const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  if (!in.Has(4)) return SectionsDamaged();
  const int32_t count = Get32(in.Here());
  in.pos += 4;
  // An entry is at least its int32 and a length byte.
  if (count < 0 || size_t(count) > in.Remaining() / 5) return SectionsDamaged();
  std::vector<std::string> colours;
  for (int32_t k = 0; k < count; ++k) {
    if (!in.Has(4)) return SectionsDamaged();
    const int32_t n = Get32(in.Here());
    in.pos += 4;
    if (n < 1 || n > 256 || !in.Has(size_t(n))) return SectionsDamaged();
    const size_t length = std::min<size_t>(in.Here()[0], size_t(n) - 1);
    colours.emplace_back(reinterpret_cast<const char*>(in.Here() + 1), length);
    in.pos += size_t(n);
  }
  if (count > 0) DocumentsState.CustomColors = std::move(colours);
  pos = in.pos;
  return true;
}

// --- Local-variable formats -----------------------------------------------------

namespace {
namespace local_offsets {
constexpr size_t Name = 0;
constexpr size_t UpperName = 31;
constexpr size_t Value = 62;
constexpr size_t SpareReals = 72;
constexpr size_t Units = 92;
constexpr size_t Style = 123;
constexpr size_t Digits = 124;
constexpr size_t DisplayCode = 126;
constexpr size_t LocalNumber = 128;
constexpr size_t ConstantFlag = 132;
constexpr size_t Routine = 136;
constexpr size_t SpareLong = 140;
constexpr size_t IsString = 144;
constexpr size_t DefaultUnits = 145;
constexpr size_t FormatGiven = 146;
constexpr size_t SpareBytes = 147;
constexpr size_t Box = 150;
// 166: the next-local pointer, written as 0.
}  // namespace local_offsets
}  // namespace

void PackLocalVariableRecord(const TLocalVariableRecord& l, const std::string& upperNameField, uint8_t* dst) {
  namespace o = local_offsets;
  std::fill(dst, dst + kStoredLocalVariableSize, uint8_t(0));
  SetShortString(dst + o::Name, l.Name, 30);
  SetShortString(dst + o::UpperName, upperNameField, 30);
  PackExtended(dst + o::Value, l.Value);
  PackExtended(dst + o::SpareReals, l.SpareReals[0]);
  PackExtended(dst + o::SpareReals + 10, l.SpareReals[1]);
  SetShortString(dst + o::Units, l.Units, 30);
  dst[o::Style] = l.Style;
  Set16(dst + o::Digits, l.Digits);
  Set16(dst + o::DisplayCode, l.DisplayCode);
  Set32(dst + o::LocalNumber, l.LocalNumber);
  Set32(dst + o::ConstantFlag, l.ConstantFlag);
  // A routine's slot means nothing to another session: the routine's name
  // in the upper-case name field is what finds it again.
  Set32(dst + o::Routine, 0);
  Set32(dst + o::SpareLong, l.SpareLong);
  dst[o::IsString] = l.IsString;
  dst[o::DefaultUnits] = l.DefaultUnits;
  dst[o::FormatGiven] = l.FormatGiven;
  for (size_t k = 0; k < 3; ++k) dst[o::SpareBytes + k] = l.SpareBytes[k];
  Set32(dst + o::Box, l.Box.Left);
  Set32(dst + o::Box + 4, l.Box.Top);
  Set32(dst + o::Box + 8, l.Box.Right);
  Set32(dst + o::Box + 12, l.Box.Bottom);
}

void UnpackLocalVariableRecord(const uint8_t* src, TLocalVariableRecord& l) {
  namespace o = local_offsets;
  l.Name = GetShortString(src + o::Name, 30);
  l.UpperName = GetShortString(src + o::UpperName, 30);
  l.Value = UnpackExtended(src + o::Value);
  l.SpareReals[0] = UnpackExtended(src + o::SpareReals);
  l.SpareReals[1] = UnpackExtended(src + o::SpareReals + 10);
  l.Units = GetShortString(src + o::Units, 30);
  l.Style = src[o::Style];
  l.Digits = Get16(src + o::Digits);
  l.DisplayCode = Get16(src + o::DisplayCode);
  l.LocalNumber = Get32(src + o::LocalNumber);
  l.ConstantFlag = Get32(src + o::ConstantFlag);
  // A stored slot would give the format to whichever routine holds that
  // slot now; only the routine's name may match it.
  l.Routine = 0;
  l.SpareLong = Get32(src + o::SpareLong);
  l.IsString = src[o::IsString];
  l.DefaultUnits = src[o::DefaultUnits];
  l.FormatGiven = src[o::FormatGiven];
  for (size_t k = 0; k < 3; ++k) l.SpareBytes[k] = src[o::SpareBytes + k];
  l.Box = {Get32(src + o::Box), Get32(src + o::Box + 4), Get32(src + o::Box + 8), Get32(src + o::Box + 12)};
  l.Next = nullptr;
}

void WriteLocalFormats(std::vector<uint8_t>& out) {
  std::vector<uint8_t> records;
  std::set<std::pair<std::string, std::string>> written;  // routine, local
  int32_t count = 0;
  uint8_t block[kStoredLocalVariableSize];
  for (int32_t slot = 1; slot <= ModelState.FunctionCount; ++slot) {
    const TRoutineRecord* r = RoutineAt(slot);
    if (r == nullptr || r->IsLibrary != 0) continue;
    for (const TLocalVariableRecord* l = r->Locals; l != nullptr; l = l->Next) {
      if (l->FormatGiven == 0) continue;
      PackLocalVariableRecord(*l, r->UpperName, block);
      records.insert(records.end(), block, block + kStoredLocalVariableSize);
      written.insert({r->UpperName, UpperCaseByLocale(l->Name)});
      ++count;
    }
  }
  // Formats read with the document wait in the list until their routine is
  // compiled; a save before that keeps them.
  for (const TLocalVariableRecord* l : ModelState.LocalFormatList) {
    if (l == nullptr || !written.insert({l->UpperName, UpperCaseByLocale(l->Name)}).second) continue;
    PackLocalVariableRecord(*l, l->UpperName, block);
    records.insert(records.end(), block, block + kStoredLocalVariableSize);
    ++count;
  }
  Put32(out, count);
  out.insert(out.end(), records.begin(), records.end());
}

bool ReadLocalFormats(const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  if (!in.Has(4)) return SectionsDamaged();
  const int32_t count = Get32(in.Here());
  in.pos += 4;
  if (count < 0 || size_t(count) > in.Remaining() / kStoredLocalVariableSize) return SectionsDamaged();
  for (TLocalVariableRecord* l : ModelState.LocalFormatList) delete l;
  ModelState.LocalFormatList.clear();
  try {
    for (int32_t k = 0; k < count; ++k) {
      auto l = std::make_unique<TLocalVariableRecord>();
      UnpackLocalVariableRecord(in.Here(), *l);
      in.pos += kStoredLocalVariableSize;
      ModelState.LocalFormatList.push_back(l.get());
      l.release();
    }
  } catch (const std::bad_alloc&) {
    return SectionsOutOfMemory();
  }
  pos = in.pos;
  return true;
}

}  // namespace voq
