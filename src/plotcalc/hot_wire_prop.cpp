/*
 * Ties plot curves to the columns of the table windows, reading their points and running the state
 * of the dialog that edits the link. FormActivate copies a link in and fills the lists, the change
 * handlers refill them, and OKBtnClick writes the choices back into Link. Kind() follows
 * TableIndex, and the row ranges, tab list and column lists all depend on it, so TableIndex has to
 * be set before they are rebuilt. The windows, row counts and row offset are read live from
 * TablesState, so nothing here owns a table.
 */
#include "plotcalc/hot_wire_prop.h"

#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "plots/plot_modify.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Gives null for a kind outside 1 to 4, so the 0 that Kind() returns for "nothing chosen" behaves
// like a table without a window.
TTableForm* Form(int32_t kind) { return kind >= 1 && kind <= 4 ? TablesState.TableForms[size_t(kind)].get() : nullptr; }

int32_t RowCount(int32_t kind) {
  return kind >= 1 && kind <= 4 ? std::max(TablesState.TableRowCounts[size_t(kind)], 0) : 0;
}

// The curve keys a column by its variable in the parametric and integral
// tables and by its number in the lookup and arrays tables.
bool KeyedByVariable(int32_t kind) { return kind == kParametricTableKind || kind == kIntegralTableKind; }

// The name is empty when there is no main program or it has no variable at that index.
std::string VariableName(int32_t index) {
  const TVariableRecord* v =
      ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
  return v != nullptr ? v->Name : std::string();
}

// Indexed directly by kind, hence the empty entry at 0.
const char* const kKindCaptions[] = {"", "Parametric Table", "Lookup Table", "Arrays Table", "Integral Table"};

}  // namespace

// The key is a variable index or a column number, depending on the kind; the first match in the
// linked list wins.
TTableColumnRecord* FindLinkedColumn(int32_t kind, int32_t key) {
  TTableForm* form = Form(kind);
  if (form == nullptr) return nullptr;
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next)
    if ((KeyedByVariable(kind) ? c->VariableIndex : c->ColumnNumber) == key) return c;
  return nullptr;
}

// Rows here count from 1 for every kind, without the Arrays offset. Both vectors are cleared
// first, so a failed read leaves no old points behind. With 10 rows in the table, a request for
// rows 0 to 99 reads 1 to 10.
TLinkedColumnsRead ReadLinkedTableColumns(int32_t kind, int32_t xColumn, int32_t yColumn, int32_t firstRow,
                                          int32_t lastRow, std::vector<Extended>& xs, std::vector<Extended>& ys) {
  xs.clear();
  ys.clear();
  if (Form(kind) == nullptr) return TLinkedColumnsRead::kNoWindow;
  const TTableColumnRecord* xc = FindLinkedColumn(kind, xColumn);
  const TTableColumnRecord* yc = FindLinkedColumn(kind, yColumn);
  if (xc == nullptr || yc == nullptr) return TLinkedColumnsRead::kMissingColumn;
  // The cell after the last row is the column's sum: never a point.
  const int32_t first = std::max(firstRow, 1);
  const int32_t last = std::min(lastRow, RowCount(kind));
  for (int32_t r = first; r <= last; ++r) {
    const Extended x = xc->Cell(r), y = yc->Cell(r);
    // One blank cell drops the whole row, which keeps xs and ys the same length; a point's index
    // therefore need not match its row.
    if (IsBlank(x) || IsBlank(y)) continue;
    xs.push_back(x);
    ys.push_back(y);
  }
  return TLinkedColumnsRead::kRead;
}

THotWireLink HotWireDialogLink(const TModPlotModel& model) {
  if (model.Current == nullptr) return {};
  const int32_t kind = model.Current->TableKind;
  const int32_t rowBase = kind == kArraysTableKind ? TablesState.TableRunOffset : 1;
  const TTableForm* form = Form(kind);
  const int32_t tabs = form != nullptr ? int32_t(form->TabCaptions.size()) : 0;
  const int32_t number = model.Current->TableNumber;
  // A table number with no matching tab is passed on as 0, which also covers a closed window.
  return model.DataDialogLink(rowBase, number >= 1 && number <= tabs ? number : 0);
}

int32_t THotWirePropModel::Kind() const {
  return TableIndex >= 0 && TableIndex < int32_t(TableItems.size()) ? TableItems[size_t(TableIndex)].Kind : 0;
}

void THotWirePropModel::FormActivate(const THotWireLink& link) {
  Link = link;
  const bool several = link.SelectedCurves >= 2;
  TableListEnabled = !several;
  ColumnsEnabled = !several;
  // -1 marks a kind whose tab has not been chosen in this session of the dialog.
  tableChoice_.fill(-1);
  TableItems.clear();
  TableIndex = -1;
  for (int32_t kind = 1; kind <= 4; ++kind) {
    const TTableForm* form = Form(kind);
    if (form == nullptr) continue;
    TableItems.push_back({form->Caption.empty() ? kKindCaptions[kind] : form->Caption, kind});
    if (kind == link.TableKind) TableIndex = int32_t(TableItems.size()) - 1;
  }
  // When the linked table has no window, the first open one is offered instead.
  if (TableIndex < 0 && !TableItems.empty()) TableIndex = 0;
  SetRowRanges();
  AllRows = link.AllRows;
  RowsEnabled = !AllRows;
  // This may switch the window to another tab, so it comes before the column lists are read from
  // the form.
  TableIDFill();
  FirstRow = link.FirstRow;
  LastRow = link.LastRow;
  SetXList();
  SetYList();
  SelectColumn(link.XColumn, xKeys_, XIndex, Kind() == kIntegralTableKind);
  SelectColumn(link.YColumn, yKeys_, YIndex, Kind() == kIntegralTableKind);
}

// Lookup and arrays keys are positions from 1, so column 3 gives index 2 and a column outside the
// list gives 0. The other kinds search for the variable index, and fall back to the last or first
// entry when it is absent.
void THotWirePropModel::SelectColumn(int32_t column, std::vector<int32_t>& keys, int32_t& index,
                                     bool lastWhenNone) const {
  if (keys.empty()) {
    index = -1;
    return;
  }
  const int32_t kind = Kind();
  if (kind == kLookupTableKind || kind == kArraysTableKind) {
    index = column - 1 >= 0 && column - 1 < int32_t(keys.size()) ? column - 1 : 0;
    return;
  }
  const auto at = std::find(keys.begin(), keys.end(), column);
  if (at != keys.end()) index = int32_t(at - keys.begin());
  else index = lastWhenNone ? int32_t(keys.size()) - 1 : 0;
}

void THotWirePropModel::SetRowRanges() {
  const int32_t kind = Kind();
  const int32_t rows = RowCount(kind);
  if (kind == kArraysTableKind) {
    // The Arrays table numbers its rows from the smallest first index.
    Link.RowBase = TablesState.TableRunOffset;
    // With an offset of 0 and 5 rows, the first row may be 0 to 4 and the last row 1 to 4. The max
    // calls keep each range from turning inside out when the table is empty.
    FirstMin = TablesState.TableRunOffset;
    FirstMax = std::max(rows + TablesState.TableRunOffset - 1, FirstMin);
    LastMin = TablesState.TableRunOffset + 1;
    LastMax = std::max(rows + TablesState.TableRunOffset - 1, LastMin);
  } else {
    Link.RowBase = 1;
    FirstMin = 1;
    FirstMax = std::max(rows, 1);
    LastMin = 1;
    LastMax = std::max(rows, 1);
  }
}

void THotWirePropModel::TableIDFill() {
  const int32_t kind = Kind();
  const TTableForm* form = Form(kind);
  TableIDs.clear();
  TableIDIndex = -1;
  TableIDShown = false;
  if (form == nullptr || kind == kArraysTableKind) return;
  if (kind == kIntegralTableKind && form->TabCaptions.size() < 2) return;
  TableIDShown = true;
  TableIDs = form->TabCaptions;
  // The tab picked earlier for this kind comes first, then the link's own number, which counts
  // from 1 (3 becomes index 2), then the first tab.
  int32_t index = tableChoice_[size_t(kind)];
  if (index < 0) index = Link.TableNumber - 1;
  if (index < 0 || index >= int32_t(TableIDs.size())) index = 0;
  if (TableIDs.empty()) index = -1;
  if (index >= 0) TableIDBoxChange(index);
}

void THotWirePropModel::TableIDBoxChange(int32_t index) {
  const int32_t kind = Kind();
  TTableForm* form = Form(kind);
  if (form == nullptr || index < 0 || index >= int32_t(form->TabCaptions.size())) return;
  TableIDIndex = index;
  // The window itself changes tab, and must do so before the lists below are rebuilt from its
  // columns.
  if (index != form->TabIndex) form->SwitchToTab(index);
  const int32_t x = XIndex, y = YIndex;
  SetXList();
  SetYList();
  // Another table of the same kind: the columns stay where they were.
  if (x >= 0 && x < int32_t(XItems.size())) XIndex = x;
  if (y >= 0 && y < int32_t(YItems.size())) YIndex = y;
}

void THotWirePropModel::SetXList() {
  const int32_t kind = Kind();
  const TTableForm* form = Form(kind);
  XItems.clear();
  xKeys_.clear();
  int32_t position = 0;
  for (const TTableColumnRecord* c = form != nullptr ? form->Columns : nullptr; c != nullptr; c = c->Next) {
    ++position;
    if (KeyedByVariable(kind)) {
      XItems.push_back(VariableName(c->VariableIndex));
      xKeys_.push_back(c->VariableIndex);
    } else {
      XItems.push_back(c->Title());
      // FindLinkedColumn later compares this position with ColumnNumber, so the two have to agree.
      xKeys_.push_back(position);
    }
  }
  if (XIndex < 0 || XIndex >= int32_t(XItems.size())) XIndex = XItems.empty() ? -1 : 0;
}

void THotWirePropModel::SetYList() {
  // The same columns as the X list.
  const int32_t x = XIndex;
  SetXList();
  YItems = XItems;
  yKeys_ = xKeys_;
  // SetXList can move XIndex, so filling the Y list puts the X selection back.
  XIndex = x;
  YIndex = YItems.empty() ? -1 : 0;
}

void THotWirePropModel::WhichTableBoxChange(int32_t index) {
  if (index < 0 || index >= int32_t(TableItems.size())) return;
  const int32_t old = Kind();
  // Saved under the old kind before TableIndex changes, so that returning to that table restores
  // its tab.
  if (old >= 1 && old <= 4 && TableIDShown) tableChoice_[size_t(old)] = TableIDIndex;
  TableIndex = index;
  SetRowRanges();
  // Recomputes the rows for the new table; with the box unticked, the typed rows stay as they are.
  if (AllRows) AllRowsCBClick(true);
  TableIDFill();
  SetXList();
  SetYList();
}

void THotWirePropModel::AllRowsCBClick(bool checked) {
  AllRows = checked;
  RowsEnabled = !checked;
  // Unticking keeps the current rows as the starting point for editing.
  if (!checked) return;
  const int32_t kind = Kind();
  if (kind == kArraysTableKind) {
    FirstRow = TablesState.TableRunOffset;
    LastRow = RowCount(kind) + TablesState.TableRunOffset - 1;
  } else {
    FirstRow = 1;
    LastRow = RowCount(kind);
  }
}

// Scans the rows of a column of the shown table for an empty cell and asks
// whether to go on; false: the dialog stays open.
bool THotWirePropModel::CheckMissing(int32_t key, const std::string& name) {
  const int32_t kind = Kind();
  const TTableColumnRecord* column = FindLinkedColumn(kind, key);
  if (column == nullptr) return true;
  // Turns a displayed row into a cell number: with a row base of 0 the shift is -1, so row 0 is
  // cell 1.
  const int32_t shift = Link.RowBase - 1;
  for (int32_t r = FirstRow; r <= LastRow; ++r) {
    const int32_t cell = r - shift;
    // The scan ends at the first row outside the table, and the rows after it are not looked at.
    if (cell < 1 || cell > RowCount(kind)) break;
    if (!IsBlank(column->Cell(cell))) continue;
    SetMessageArg(1, std::to_string(r));
    const std::string text = GetMessageText(kMsgMissingRowData) + " for " + name + ".  Continue?";
    // Only the first blank cell raises the question; a yes accepts the rest of the column unseen.
    return ShowAlert(text, kAlertWarningYesNo, false) == kResultYes;
  }
  return true;
}

THotWirePropModel::TOk THotWirePropModel::OKBtnClick() {
  const int32_t kind = Kind();
  if (kind == 0) return TOk::kStay;
  Link.TableKind = kind;
  Link.FirstRow = FirstRow;
  Link.LastRow = LastRow;
  Link.AllRows = AllRows;
  // CheckMissing converts rows with this base, so it is set before the columns are scanned.
  Link.RowBase = kind == kArraysTableKind ? TablesState.TableRunOffset : 1;
  if (TableIDShown) Link.TableNumber = TableIDIndex + 1;
  const auto item = [](const std::vector<std::string>& items, int32_t i) {
    return i >= 0 && i < int32_t(items.size()) ? items[size_t(i)] : std::string();
  };
  // With two or more curves selected, the column checks are skipped and XColumn and YColumn keep
  // their values.
  if (Link.SelectedCurves < 2) {
    if (XIndex < 0 || YIndex < 0) return TOk::kStay;
    TTableForm* form = Form(kind);
    if (kind == kParametricTableKind || kind == kLookupTableKind) {
      const auto& list = TablesState.TableLists[size_t(kind)];
      Link.TableHeader = list && TableIDIndex >= 0 && TableIDIndex < int32_t(list->size())
                             ? (*list)[size_t(TableIDIndex)].get()
                             : nullptr;
    } else if (kind == kArraysTableKind) {
      Link.TableHeader = nullptr;
    } else if (form != nullptr) {
      // Replaces the number set above by one that counts the runs before the first tab: tab index
      // 1 with an offset of 2 gives 4.
      Link.TableNumber = form->TabIndex + form->IntegralRunOffset + 1;
    }
    const int32_t xKey = xKeys_[size_t(XIndex)], yKey = yKeys_[size_t(YIndex)];
    const bool scanned = kind != kIntegralTableKind;
    // The keys date from when the lists were filled, so the column is looked up again;
    // CheckMissing would let an absent one pass.
    if (kind == kParametricTableKind && FindLinkedColumn(kind, xKey) == nullptr) {
      ShowAlert("Missing data", kAlertErrorOk, true);
      return TOk::kStay;
    }
    if (scanned && !CheckMissing(xKey, XItems[size_t(XIndex)])) return TOk::kStay;
    // Link is filled as the checks pass, so after a refusal on Y it already holds the new X; only
    // kAccepted marks it as complete.
    Link.XColumn = xKey;
    Link.XName = item(XItems, XIndex).substr(0, 30);
    if (kind == kParametricTableKind && FindLinkedColumn(kind, yKey) == nullptr) {
      ShowAlert("Missing data for " + VariableName(yKey).substr(0, 47), kAlertErrorOk, true);
      return TOk::kStay;
    }
    if (scanned && !CheckMissing(yKey, YItems[size_t(YIndex)])) return TOk::kStay;
    Link.YColumn = yKey;
    Link.YName = item(YItems, YIndex).substr(0, 30);
    return TOk::kAccepted;
  }
  Link.XName = item(XItems, XIndex).substr(0, 30);
  Link.YName = item(YItems, YIndex).substr(0, 30);
  return TOk::kAccepted;
}

}  // namespace voq
