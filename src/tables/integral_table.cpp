/*
 * Turns the stored $IntegralTable directive into a hidden table form and gives the integration
 * stepping a way to read and write that form's cells. SetUpIntegralTable reads an integration
 * variable, an optional step and a list of columns, and records them in the integral slot of that
 * variable. The form is then built from the slot, with the integration variable as column 1. The
 * stepping side is a model that holds no data and looks the form up in TablesState on every call,
 * so a form that was replaced or freed is noticed at once. Problems are passed on through
 * CoreState.CalcErrorCode, which the name lookups here deliberately leave as they found it.
 */
#include "tables/integral_table.h"

#include <array>
#include <cctype>
#include <string>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/operands.h"
#include "language/reader_state.h"
#include "language/statement_readers.h"
#include "model/integral_slots.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "solver/integrals.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr size_t kNameLength = 30;
constexpr int32_t kMaxTableColumns = 500;

std::string Cut(const std::string& text, size_t n = kNameLength) { return text.substr(0, n); }

// The text behind an item, where p is the 1-based position of its separator: "y,z" with p = 2
// leaves "z". The size test matters when the item was the last one, because substr throws for a
// start beyond the end.
std::string After(const std::string& text, int32_t p) {
  return static_cast<size_t>(p) < text.size() ? text.substr(static_cast<size_t>(p)) : std::string();
}

// An unknown name must show only in the returned index, which callers test with > 0. Whatever
// error the lookup sets is undone, so a caller can choose its own message.
int32_t VariableNamed(const std::string& name) {
  const int32_t saved = CoreState.CalcErrorCode;
  const int32_t v = FindVariable(name);
  CoreState.CalcErrorCode = saved;
  return v;
}

// The message is already on the screen when the code becomes kMsgCancelled; the code then tells
// the callers to stop.
void SyntaxAlert(int kind) {
  SetMessageArg(1, "$IntegralTable");
  ShowAlert(GetMessageText(kMsgDirectiveSyntax), kind, true);
  CoreState.CalcErrorCode = kMsgCancelled;
}

// The window of kind 4 as the stepping sees it: columns in chain order,
// rows 1..n and the extra row n + 1 of each column's value block.
class IntegralTableModel final : public IntegralTableWindow {
 public:
  bool Exists() const override { return TablesState.TableForms[kIntegralTableKind] != nullptr; }
  int32_t SlotNumber() const override { return Exists() ? Form()->IntegralId : 0; }
  int32_t ColumnCount() const override {
    // Counts along the chain but stops at the recorded column count, so the smaller of the two is
    // returned.
    if (!Exists()) return 0;
    int32_t n = 0;
    for (const TTableColumnRecord* c = Form()->Columns;
         c != nullptr && n < TablesState.TableColumnCounts[kIntegralTableKind]; c = c->Next)
      ++n;
    return n;
  }
  int32_t ColumnVariable(int32_t column) const override {
    const TTableColumnRecord* c = Column(column);
    return c != nullptr ? c->VariableIndex : 0;
  }
  Extended Cell(int32_t column, int32_t row) const override {
    const TTableColumnRecord* c = Column(column);
    return c != nullptr ? c->Cell(row) : BlankValue;
  }
  // Rows are 1-based and the extra row counts as valid: after Prepare(10), rows 1 to 11 are stored
  // and any other row is ignored.
  void SetCell(int32_t column, int32_t row, Extended value) override {
    if (TTableColumnRecord* c = Column(column)) {
      if (row >= 1 && size_t(row) <= c->Values.size()) c->Values[size_t(row) - 1] = value;
    }
  }
  // Sizes the table for a run and blanks it; earlier values are lost. A missing form is not a
  // failure and gives true. False means memory ran out, with the error code set and the user told;
  // the row counts and some columns may have changed by then.
  bool Prepare(int32_t rows) override {
    TTableForm* form = Form();
    if (form == nullptr) return true;
    try {
      TablesState.TableRowCounts[kIntegralTableKind] = rows;
      form->GridRowCount = rows + 1;
      for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
        c->Values.assign(size_t(rows) + 1, BlankValue);
        c->EnteredFlags.assign(size_t(rows) + 1, 1);
      }
      form->ManageRowInfo();
    } catch (const std::bad_alloc&) {
      CoreState.CalcErrorCode = kMsgOutOfMemory;
      ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
      return false;
    }
    return true;
  }
  void RestoreGrid() override {
    // The engine half keeps no grid placement of its own: a table run's tab
    // control exists only in the view.
  }

 private:
  static TTableForm* Form() { return TablesState.TableForms[kIntegralTableKind].get(); }
  static TTableColumnRecord* Column(int32_t column) {
    TTableForm* form = Form();
    return form != nullptr ? ColumnAtPosition(form->Columns, column) : nullptr;
  }
};

IntegralTableModel integralTableModel;
static_assert(sizeof(IntegralTableModel) == sizeof(void*), "a model without data members: nothing in it can change");

}  // namespace

// Message argument 1 must already hold the step text, since it is not set here.
void RejectIntegralTableStep() {
  if (ShowAlert(GetMessageText(kMsgIntegralTableIncrement), kAlertWarningOk, true) != kResultOk) {
    CoreState.CalcErrorCode = kMsgCancelled;
    LanguageState.IntegralTableDirective.clear();
  }
}

// Adds one variable to the slot's list. Entry 0 belongs to the integration variable, so the count
// is raised first and the first column lands in entry 1.
void AddIntegralTableColumn(const std::string& item, TIntegralRecord& slot) {
  // A column must be a plain variable, so anything with an arithmetic operator is refused before a
  // lookup, subscripts included.
  if (item.find_first_of("+-*/") != std::string::npos) {
    SyntaxAlert(kAlertErrorOk);
    return;
  }
  std::string name = item;
  const size_t bracket = name.find('[');
  if (bracket != std::string::npos) {
    // Subscripts are resolved in place before the lookup. An error there is dropped, and the name
    // then simply fails to be found and gets the message below.
    const int32_t saved = CoreState.CalcErrorCode;
    int32_t position = static_cast<int32_t>(bracket) + 1;
    bool hasVariable = false;
    ResolveSubscripts(name, 255, position, hasVariable);
    CoreState.CalcErrorCode = saved;
  }
  const int32_t v = VariableNamed(Cut(name));
  if (v > 0 && slot.TableColumnCount < kMaxTableColumns) {
    slot.TableColumnCount += 1;
    slot.TableColumns[size_t(slot.TableColumnCount)] = static_cast<int16_t>(v);
    slot.LastTableRow = 0;
    return;
  }
  SetMessageArg(1, item);
  if (ShowAlert(GetMessageText(kMsgIntegralTableVariableNotFound), kAlertWarningOkCancel, true) != kResultOk)
    CoreState.CalcErrorCode = kMsgCancelled;
}

// Expands an array range into single elements, the last subscript running fastest: with a comma as
// separator, "X[1..2,3..4]" adds X[1,3], X[1,4], X[2,3] and X[2,4]. A range whose low bound
// exceeds its high bound adds nothing.
void AddIntegralTableRange(const std::string& item, TIntegralRecord& slot) {
  const size_t bracket = item.find('[');
  if (bracket == std::string::npos) {
    CoreState.CalcErrorCode = kMsgSyntaxError;
    return;
  }
  const std::string base = Cut(item.substr(0, bracket));
  int32_t count = 0;
  std::array<int32_t, 3> lows{};
  std::array<int32_t, 3> highs{};
  ReadRangeBoundsList(item.substr(bracket + 1), count, lows, highs);
  if (CoreState.CalcErrorCode != 0) return;
  const std::string sep(1, CoreState.ArgumentSeparator);
  auto element = [&](std::initializer_list<int32_t> subscripts) {
    std::string name = base + "[";
    bool first = true;
    for (int32_t s : subscripts) {
      if (!first) name += sep;
      name += std::to_string(s);
      first = false;
    }
    return Cut(name + "]");
  };
  if (count == 1) {
    for (int32_t i = lows[0]; i <= highs[0]; ++i) {
      AddIntegralTableColumn(element({i}), slot);
      if (CoreState.CalcErrorCode != 0) return;
    }
  } else if (count == 2) {
    for (int32_t i = lows[0]; i <= highs[0]; ++i)
      for (int32_t j = lows[1]; j <= highs[1]; ++j) AddIntegralTableColumn(element({i, j}), slot);
  } else if (count == 3) {
    for (int32_t i = lows[0]; i <= highs[0]; ++i)
      for (int32_t j = lows[1]; j <= highs[1]; ++j)
        for (int32_t k = lows[2]; k <= highs[2]; ++k) AddIntegralTableColumn(element({i, j, k}), slot);
  } else {
    CoreState.CalcErrorCode = kMsgCommonArrayDimensions;
  }
}

void SetUpIntegralTable() {
  std::string text = LanguageState.IntegralTableDirective;
  if (text.empty()) return;
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  // Stays 0 when the directive has no colon, that is, names no step.
  Extended step = 0;
  std::string name;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    const int32_t p = SplitExportItem(text);
    name = Cut(text.substr(0, size_t(p) - 1));
    text = After(text, p);
  } else {
    name = Cut(text.substr(0, colon));
    text = text.substr(colon + 1);
    text = TrimLeftBlanksAndTabs(text);
    const int32_t p = SplitExportItem(text);
    const std::string stepText = Cut(text.substr(0, size_t(p) - 1));
    // Set before the checks, so each rejection below can name the step as typed.
    SetMessageArg(1, stepText);
    text = After(text, p);
    text = TrimLeftBlanksAndTabs(text);
    // A separator still in front here would make the first column item empty, which the loop below
    // answers with a syntax alert.
    if (!text.empty() && text[0] == CoreState.ArgumentSeparator) {
      text.erase(0, 1);
      text = TrimLeftBlanksAndTabs(text);
    }
    if (stepText.empty()) {
      SetMessageArg(1, "?");
      RejectIntegralTableStep();
      return;
    }
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(stepText[0])));
    if (first >= 'A' && first <= 'Z') {
      // A named step needs its value now, before the integration runs, so a variable is accepted
      // only with UnknownPosition -1.
      const TVariableRecord* v = main->Variable(VariableNamed(stepText));
      if (v == nullptr || v->UnknownPosition != -1) {
        RejectIntegralTableStep();
        return;
      }
      step = v->Value;
    } else {
      bool ok = false;
      step = ParseReal(stepText, ok);
      if (!ok) {
        RejectIntegralTableStep();
        return;
      }
    }
  }
  std::string trimmedName = name;
  TrimShort(trimmedName);
  const int32_t v = VariableNamed(trimmedName);
  int32_t slots = 0;
  // The slots have to be assigned before one can be searched for. The error code is restored so
  // that this early assignment leaves no trace in it.
  const int32_t savedError = CoreState.CalcErrorCode;
  AssignIntegrationVars(*main, slots);
  CoreState.CalcErrorCode = savedError;
  const int32_t k = v > 0 ? FindIntegrationSlot(*main, v) : 0;
  if (k == 0) {
    SetMessageArg(1, trimmedName);
    ShowAlert(GetMessageText(kMsgIntegralTableVariable), kAlertWarningOk, true);
    LanguageState.IntegralTableDirective.clear();
    return;
  }
  TIntegralRecord& slot = main->IntegralSlots[size_t(k)];
  // The slot may still hold an earlier list, so the count restarts at 0 before columns are added.
  slot.TableColumnCount = 0;
  slot.TableColumns[0] = static_cast<int16_t>(v);
  slot.TableStep = step;
  // Each pass takes one item off the front of text until nothing is left. An empty item is an
  // error only while no column has been accepted; later ones are skipped.
  do {
    text = TrimLeftBlanksAndTabs(text);
    const int32_t p = SplitExportItem(text);
    std::string item = text.substr(0, size_t(p) - 1);
    item = TrimLeftBlanksAndTabs(item);
    item = Cut(item);
    if (item.empty() && slot.TableColumnCount == 0) {
      SyntaxAlert(kAlertWarningOk);
      return;
    }
    text = After(text, p);
    text = TrimLeftBlanksAndTabs(text);
    if (item.empty()) continue;
    if (item.find("..") != std::string::npos) {
      AddIntegralTableRange(item, slot);
    } else {
      AddIntegralTableColumn(item, slot);
    }
  } while (!text.empty());
  LanguageState.IntegralTableDirective.clear();
  if (slot.TableColumnCount <= 0 || CoreState.CalcErrorCode > 0) return;

  // One more than the listed columns, for the integration variable: "x:0.1,y,z" lists 2 and gives
  // 3 table columns.
  TablesState.TableColumnCounts[kIntegralTableKind] = slot.TableColumnCount + 1;
  TablesState.TableRowCounts[kIntegralTableKind] = 21;
  TTableForm* form = CreateTableForm(kIntegralTableKind);
  if (form == nullptr) return;
  form->Visible = false;
  form->IntegralId = k;
  int32_t i = 1;
  for (TTableColumnRecord* c = form->Columns; c != nullptr && i <= TablesState.TableColumnCounts[kIntegralTableKind];
       c = c->Next, ++i) {
    // Form column i takes list entry i - 1, so column 1 shows the integration variable from entry
    // 0. Name and display format are copied from the variable as it is now.
    const TVariableRecord* var = main->Variable(slot.TableColumns[size_t(i) - 1]);
    if (var == nullptr) continue;
    c->Name = Cut(var->Name);
    c->VariableIndex = slot.TableColumns[size_t(i) - 1];
    c->Format = TDisplayFormat{var->Style, var->Digits};
  }
}

// Connects both halves: the window the stepping writes to and the routine that builds it. The
// model is a static object, so the pointer handed over stays valid for the whole run.
void InstallIntegralTable() {
  SetIntegralTableWindow(&integralTableModel);
  SetIntegralTableSetUp(&SetUpIntegralTable);
}

}  // namespace voq
