#include "tables/arrays_table.h"

#include <algorithm>
#include <vector>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "session/document_reset.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr int16_t kIndexUnknown = -32766;
// The sequence number of a column the old window did not have: such
// columns sort after the old ones, by pattern.
constexpr int32_t kNewColumn = 9999;

// One column while the table is built.
struct TColumnDescriptor {
  std::string Pattern;
  std::string Units;
  int32_t FirstVariable = 0;
  int32_t Sequence = 0;
  int32_t ColourIndex = 0;
  TDisplayFormat Format;
};

// The end of the first index in name (the position of the first "]", or of
// an index separator before it); npos when none. Element names separate
// their indices by a comma, or by the argument separator of the locale.
size_t FirstIndexEnd(const std::string& name, size_t open) {
  const size_t close = name.find(']', open);
  if (close == std::string::npos) return close;
  const char separators[] = {',', CoreState.ArgumentSeparator, '\0'};
  const size_t separator = name.find_first_of(separators, open);
  return separator != std::string::npos && separator < close ? separator : close;
}

// A title or name up to and including its first "]", upper-case, with what
// follows "[" up to the first index's end removed.
std::string ColumnKey(const std::string& text) {
  const size_t open = text.find('[');
  if (open == std::string::npos) return UpperCaseText(text);
  const size_t end = FirstIndexEnd(text, open);
  if (end == std::string::npos) return UpperCaseText(text);
  return UpperCaseText(text.substr(0, open + 1) + text.substr(end));
}

// The window when none is installed; the installed one is in the tables'
// seams.
ArraysTableWindow noWindow;
static_assert(sizeof(ArraysTableWindow) == sizeof(void*), "a window without data members: nothing in it can change");

}  // namespace

void SetArraysTableWindow(ArraysTableWindow* window) { TablesState.Seams.ArraysWindow = window; }
ArraysTableWindow& ArraysWindow() {
  return TablesState.Seams.ArraysWindow != nullptr ? *TablesState.Seams.ArraysWindow : noWindow;
}

bool ArrayPattern(const std::string& name, std::string& pattern, std::string& firstIndex) {
  const size_t open = name.find('[');
  if (open == std::string::npos || open == 0 || name.back() != ']') return false;
  const size_t end = FirstIndexEnd(name, open);
  if (end == std::string::npos || end == open + 1) return false;
  firstIndex = name.substr(open + 1, end - open - 1);
  pattern = name.substr(0, open + 1) + "i" + name.substr(end);
  return true;
}

int32_t FindArraysColumn(const TVariableRecord& variable, uint8_t& found) {
  found = 0;
  const TTableForm* form = TablesState.TableForms[size_t(kArraysTableKind)].get();
  if (form == nullptr) return 1;
  const std::string key = ColumnKey(variable.Name.substr(0, 30));
  int32_t position = 0;
  for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    ++position;
    if (ColumnKey(c->Title()) == key) {
      found = 1;
      return position;
    }
  }
  return 1;
}

void FillArraysTableValues() {
  TTableForm* form = TablesState.TableForms[size_t(kArraysTableKind)].get();
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (form == nullptr || unit == nullptr) return;
  for (int32_t k = 1; k <= unit->UsedVariableCount; ++k) {
    TVariableRecord* v = unit->Variable(unit->UsedVariableList[size_t(k)]);
    if (v == nullptr || v->ArrayColumn < 1) continue;
    const int32_t row = v->ArrayRow - TablesState.TableRunOffset + 1;
    uint8_t found = 0;
    const int32_t column = FindArraysColumn(*v, found);
    v->ArrayColumn = static_cast<int16_t>(column);
    form->SetmyCell(form->CurrentTable, 3, v->Value, row, column, 0);
  }
  ++form->RepaintCount;
}

void FreeArraysTable(ArraysTableWindow& window) {
  if (!TablesState.TableForms[size_t(kArraysTableKind)]) return;
  window.Release();
  DestroyTableForm(kArraysTableKind);
  TablesState.TableRowCounts[size_t(kArraysTableKind)] = -10;
  TablesState.TableColumnCounts[size_t(kArraysTableKind)] = 0;
}

void ShowArraysTable(bool show, ArraysTableWindow& window) {
  TTableForm* old = TablesState.TableForms[size_t(kArraysTableKind)].get();
  int32_t left = 40, top = 20;
  if (old != nullptr) {
    if (!window.Place(left, top)) {
      left = old->WindowLeft;
      top = old->WindowTop;
    }
    MarkDocumentChanged();
  }
  std::vector<TColumnDescriptor> descriptors;
  int32_t largest = kIndexUnknown;
  TablesState.TableRunOffset = 32766;
  int32_t columnCount = 0;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  for (int32_t k = 1; unit != nullptr && k <= unit->UsedVariableCount; ++k) {
    TVariableRecord* v = unit->Variable(unit->UsedVariableList[size_t(k)]);
    if (v == nullptr || v->Name.empty() || v->Name[0] == '@') continue;
    std::string pattern, indexText;
    if (!ArrayPattern(v->Name, pattern, indexText)) {
      v->ArrayColumn = 0;
      continue;
    }
    // The first index is read once and kept with the variable.
    if (v->ArrayRow == kIndexUnknown) {
      int32_t n = 0;
      bool ok = false;
      StrToLongSafe(indexText, n, ok);
      v->ArrayRow = static_cast<int16_t>(std::clamp<int32_t>(n, -32765, 32765));
    }
    largest = std::max<int32_t>(largest, v->ArrayRow);
    TablesState.TableRunOffset = std::min<int32_t>(TablesState.TableRunOffset, v->ArrayRow);
    const std::string upper = UpperCaseText(pattern);
    auto same = std::find_if(descriptors.begin(), descriptors.end(),
                             [&](const TColumnDescriptor& d) { return UpperCaseText(d.Pattern) == upper; });
    if (same != descriptors.end()) {
      v->ArrayColumn = static_cast<int16_t>(same->Sequence);
      continue;
    }
    ++columnCount;
    TColumnDescriptor d;
    d.Pattern = pattern.substr(0, 30);
    d.Units = v->Units.substr(0, 30);
    d.FirstVariable = unit->UsedVariableList[size_t(k)];
    d.Sequence = columnCount;
    d.Format = {v->Style, v->Digits};
    if (old != nullptr) {
      // A column the old window showed keeps its place, format and colour.
      d.Sequence = kNewColumn;
      const std::string key = ColumnKey(pattern);
      int32_t position = 0;
      for (const TTableColumnRecord* c = old->Columns; c != nullptr; c = c->Next) {
        ++position;
        if (ColumnKey(c->Title()) == key) {
          d.Format = c->Format;
          d.ColourIndex = c->ColourIndex;
          d.Sequence = position;
          break;
        }
      }
    }
    if (pattern.find("$[") != std::string::npos) d.Format.Style = kStyleStringConstant;
    v->ArrayColumn = static_cast<int16_t>(d.Sequence);
    descriptors.push_back(d);
  }
  if (old != nullptr) {
    window.Release();
    DestroyTableForm(kArraysTableKind);
  }
  TablesState.TableColumnCounts[size_t(kArraysTableKind)] = columnCount;
  TablesState.TableRowCounts[size_t(kArraysTableKind)] = largest - TablesState.TableRunOffset + 1;
  if (columnCount == 0) {
    TablesState.TableRowCounts[size_t(kArraysTableKind)] = -10;
    TablesState.TableRunOffset = 1;
    return;
  }
  TTableForm* form = CreateTableForm(kArraysTableKind);
  if (form == nullptr) {
    FreeArraysTable(window);
    return;
  }
  form->LeftCol = 1;
  form->TopRow = 1;
  std::stable_sort(descriptors.begin(), descriptors.end(), [](const TColumnDescriptor& a, const TColumnDescriptor& b) {
    if (a.Sequence > 9900 && b.Sequence > 9900) return a.Pattern < b.Pattern;
    return a.Sequence < b.Sequence;
  });
  int32_t c = 0;
  for (TTableColumnRecord* column = form->Columns; column != nullptr && c < int32_t(descriptors.size());
       column = column->Next, ++c) {
    const TColumnDescriptor& d = descriptors[size_t(c)];
    std::string name = d.Pattern;
    if (!d.Units.empty()) name += "\r[" + d.Units + "]";
    column->Name = name.substr(0, 30);
    column->VariableIndex = c + 1;
    column->ColourIndex = d.ColourIndex;
    column->Format = d.Format;
    column->IsString = d.Format.Style == kStyleStringConstant ? 1 : 0;
    column->ColumnNumber = c + 1;
  }
  FillArraysTableValues();
  MarkDocumentChanged();
  form->Visible = false;
  form->WindowLeft = left;
  form->WindowTop = top;
  window.Rebuilt(left, top);
  if (show && ModelState.Preferences.UseArraysWindow != 0) {
    form->Visible = true;
    window.Show();
    if (TablesState.MacroRecording) {
      std::string fileName;
      bool append = false;
      if (window.AskResultsFile("Save Arrays Table Results in File", fileName, append)) {
        if (append) fileName += "  /APPEND";
        TablesState.MacroText += "SaveArrays " + fileName + "\r\n";
      }
    }
  }
}

}  // namespace voq
