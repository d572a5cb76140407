// The typesetter's builders of calls of routines (user functions and
// procedures, subprograms, modules, external procedures and functions),
// array elements by a computed index, and ERROR and WARNING: the second
// half of the function layouts, dispatched by LayoutFunctionCode
// (function_layouts.cpp).
#include "output/function_layouts.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_text.h"
#include "core/string_constants.h"
#include "model/equation_parts.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "output/display_names.h"
#include "output/function_layouts_internal.h"

namespace voq::function_layouts_detail {

// --- Calls of routines ----------------------------------------------------------------------

namespace {

constexpr int32_t kMaxOutputNames = 1000;

const TArgumentListRecord* FindCallList(TTypesetWalk& walk, const std::string& name) {
  return FindArgumentList(walk.CallList, walk.Equation.CallLists, name);
}

// name(inputs : outputs) over the inputs + |outputs| top entries; with
// outputs the call is a statement of its own ("Call  name(...)"), the
// bottom entry (the statement's output) goes unless outputs < 0, and the
// walk ends. A prefix (the text an external routine receives first) goes
// in front of the arguments in quotes; the call's argument list then
// records it first (displaySkip 1).
void LayoutCallN(TTypesetWalk& walk, const std::string& name, int32_t inputs, bool withColon, int32_t outputs,
                 const std::string& prefix = "", size_t displaySkip = 0) {
  TFormattedForm& form = walk.Form;
  const int32_t shownOutputs = std::min(std::abs(outputs), kMaxOutputNames);
  const size_t n = static_cast<size_t>(inputs + shownOutputs);
  if (n == 0 || Missing(walk, n)) return;
  std::vector<TFormatBox*> args(n);
  for (size_t k = n; k-- > 0;) args[k] = walk.Pop();
  const TArgumentListRecord* list = FindCallList(walk, name);
  std::vector<int32_t> display(n, 0);
  if (list != nullptr) {
    for (size_t k = 0; k < n && k + displaySkip < list->Codes.size(); ++k) display[k] = list->Codes[k + displaySkip];
  }
  for (size_t k = 0; k < n; ++k) FixArrayDotDot(form, args[k], display[k]);
  auto laterShown = [&](size_t from) {
    for (size_t k = from; k < n; ++k) {
      if (display[k] != -1) return true;
    }
    return false;
  };
  TFormatBox* joined = args[0];
  TFormatBox* previous = args[0];
  for (size_t i = 1; i < n; ++i) {
    std::string text;
    if (withColon && outputs != 0 && static_cast<int32_t>(i) == inputs) {
      text = " : ";
    } else if (laterShown(i)) {
      text = Sep();
    }
    TFormatBox* sep = form.NewBox(text, form.BaseFontSize, 0);
    sep->Role = kRoleBreakOperator;
    const int32_t previousWidth = form.GetWidth(previous);
    SetLeft(sep, (previousWidth > 0 ? RightEdge(form, previous) : previous->Rect.Left) + form.Px(1));
    form.AlignMidLines(previous, sep);
    const bool bothEmpty = sep->Width == 0 && form.GetWidth(args[i]) == 0;
    StartAt(args[i], bothEmpty ? sep->Rect.Right : sep->Rect.Right + form.Px(1));
    form.AlignMidLines(sep, args[i]);
    sep->Next = args[i];
    AppendList(joined, sep);
    previous = args[i];
  }
  if (!prefix.empty()) {
    TFormatBox* first = form.NewBox("'" + prefix + "'" + Sep(), form.BaseFontSize, 0);
    SetLeft(first, joined->Rect.Left);
    form.AlignMidLines(joined, first);
    StartAt(joined, first->Rect.Right);
    first->Next = joined;
    joined = first;
  }
  form.GroupBoxes(joined);
  std::string shownName = name;
  if (outputs != 0) {
    shownName = "Call  " + name;
    if (outputs > 0 && !walk.Stack.empty()) Free(walk, walk.Stack.size() - 1);
  }
  form.Parenthesize(joined);
  TFormatBox* nameBox = form.NewBox(shownName, form.BaseFontSize, 1);
  form.AlignMidLines(joined, nameBox);
  SetLeft(nameBox, joined->Rect.Left);
  nameBox->Rect.Right = nameBox->Rect.Left + form.GetWidth(nameBox) + form.Px(3);
  StartAt(joined, nameBox->Rect.Right);
  nameBox->Next = joined;
  form.GroupBoxes(nameBox);
  walk.Push(nameBox);
  if (outputs != 0) walk.Finished = true;
}

}  // namespace

// A call of a user FUNCTION or PROCEDURE. A procedure's outputs are one
// statement each; only the last shows the call, with every output's name.
bool UserRoutineCall(TTypesetWalk& walk) {
  if (Missing(walk, 1)) return true;
  bool ok = false;
  const int32_t slot = EntryNumber(walk, 0, ok);
  const TRoutineRecord* r = ok ? RoutineAt(slot) : nullptr;
  if (r == nullptr) return UnknownMember();
  Free(walk, 0);
  const int32_t outputs = r->OutputCount;
  if (outputs == 0) {
    LayoutCallN(walk, r->Name, r->InputCount, true, 0);
    return true;
  }
  if (Missing(walk, 2)) return true;
  const int32_t k = EntryNumber(walk, 0, ok);
  if (!ok) {
    EndWithNothing(walk);
    return true;
  }
  TFormattedForm& form = walk.Form;
  if (form.OutputNames.size() < static_cast<size_t>(kMaxOutputNames) + 1) form.OutputNames.resize(kMaxOutputNames + 1);
  const std::string left = walk.Stack.front()->Text;
  if (k >= 1 && k < kMaxOutputNames) {
    form.OutputNames[static_cast<size_t>(k)] = left;
  } else if (k >= kMaxOutputNames) {
    form.OutputNames[kMaxOutputNames] = "...";
  }
  if (k < outputs) {
    EndWithNothing(walk);
    return true;
  }
  Free(walk, 0);
  const int32_t shown = std::min(outputs, kMaxOutputNames);
  for (int32_t i = 1; i <= shown; ++i) {
    const std::string& stored = form.OutputNames[static_cast<size_t>(i)];
    bool greek = false;
    std::string text = stored;
    DisplayVarName(text, 255, greek);
    if (!walk.Push(form.NewBox(text, form.BaseFontSize, greek ? 5 : 0))) return true;
  }
  LayoutCallN(walk, r->Name, r->InputCount, true, outputs);
  return true;
}

namespace {

// The program unit a CALL names by its index; null when there is none.
const TProgramUnitRecord* CalledProgramUnit(int32_t index) {
  if (index < 1 || static_cast<size_t>(index) >= ModelState.ProgramUnitList.size()) return nullptr;
  return ModelState.ProgramUnitList[static_cast<size_t>(index)];
}

// Keeps a copy of the first visible box of the statement's output (the
// stack's bottom entry) as output k of a call spread over statements:
// slot k of list, earlier slots that no statement filled show "????".
void KeepOutputBox(TTypesetWalk& walk, TFormatBox*& list, int32_t k) {
  TFormattedForm& form = walk.Form;
  if (k == 1) DisposeFormatEqn(list);
  const TFormatBox* source = walk.Stack.front();
  while (source != nullptr && source->FontSize <= 0) source = source->Next;
  TFormatBox* copy = source != nullptr ? new TFormatBox(*source) : form.NewBox("????", form.BaseFontSize, 0);
  copy->Next = nullptr;
  TFormatBox** slot = &list;
  for (int32_t i = 1; i < k; ++i) {
    if (*slot == nullptr) *slot = form.NewBox("????", form.BaseFontSize, 0);
    slot = &(*slot)->Next;
  }
  if (*slot != nullptr) {
    copy->Next = (*slot)->Next;
    (*slot)->Next = nullptr;
    DisposeFormatEqn(*slot);
  }
  *slot = copy;
}

// Pushes each of the first count kept output boxes as an entry of its own,
// and frees the list.
bool PushOutputBoxes(TTypesetWalk& walk, TFormatBox*& list, int32_t count) {
  TFormattedForm& form = walk.Form;
  TFormatBox* b = list;
  for (int32_t i = 0; i < count; ++i) {
    TFormatBox* box = b != nullptr ? new TFormatBox(*b) : form.NewBox("????", form.BaseFontSize, 0);
    box->Next = nullptr;
    if (b != nullptr) b = b->Next;
    if (!walk.Push(box)) {
      DisposeFormatEqn(list);
      return false;
    }
  }
  DisposeFormatEqn(list);
  return true;
}

// The output number k on top of the stack; the walk ends with nothing
// when it is not a number.
bool OutputNumber(TTypesetWalk& walk, int32_t& k) {
  bool ok = false;
  k = EntryNumber(walk, 0, ok);
  if (!ok) EndWithNothing(walk);
  return ok;
}

}  // namespace

// CALL of a SUBPROGRAM: one statement per output, each with the inputs and
// its output number k on top; the last shows the call with every output.
bool SubprogramCall(TTypesetWalk& walk) {
  if (Missing(walk, 2)) return true;
  const TProgramUnitRecord* unit = CalledProgramUnit(walk.Equation.CalledUnit);
  if (unit == nullptr) return UnknownMember();
  int32_t k = 0;
  if (!OutputNumber(walk, k)) return true;
  TFormattedForm& form = walk.Form;
  KeepOutputBox(walk, form.BoxBreakList, k);
  if (k < unit->OutputCount) {
    EndWithNothing(walk);
    return true;
  }
  Free(walk, 0);
  if (!PushOutputBoxes(walk, form.BoxBreakList, unit->OutputCount)) return true;
  LayoutCallN(walk, unit->Name, unit->InputCount, unit->HeaderHasColon != 0, unit->OutputCount);
  return true;
}

// CALL of a MODULE: the statement that stands for the call carries the
// call's arguments after its own code (the walk starts there).
bool ModuleCall(TTypesetWalk& walk) {
  const TProgramUnitRecord* unit = CalledProgramUnit(-walk.Equation.CalledUnit);
  if (unit == nullptr) return UnknownMember();
  LayoutCallN(walk, unit->Name, unit->InputCount, unit->HeaderHasColon != 0, -unit->OutputCount);
  return true;
}

namespace {

// The text an external routine receives first, as shown: a string
// constant by number, a string variable by name; nothing for the blank
// text the compiler supplies when the call gives none.
std::string ExternalTextArgument(const TFormatBox* entry) {
  int32_t n = 0;
  bool ok = false;
  StrToLongSafe(entry->Text, n, ok);
  if (ok) return n >= 1 && n <= static_cast<int32_t>(CoreState.StringConstants.size()) ? StringConstText(n) : "";
  std::string text = entry->Text;
  if (text == "' '") return "";
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

// CALL of an external procedure: the text, the inputs, the input count
// (the text counted), the output count, the procedure's key and this
// statement's output number k.
bool ExternalProcedureCall(TTypesetWalk& walk) {
  if (Missing(walk, 6)) return true;
  bool ok1 = false;
  bool ok2 = false;
  bool ok3 = false;
  const int32_t key = EntryNumber(walk, 1, ok1);
  const int32_t outputs = EntryNumber(walk, 2, ok2);
  const int32_t inputs = EntryNumber(walk, 3, ok3) - 1;
  int32_t k = 0;
  if (!OutputNumber(walk, k)) return true;
  if (!ok1 || !ok2 || !ok3 || inputs < 0 || outputs < 1 || !walk.Has(static_cast<size_t>(inputs) + 6)) {
    if (CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgSyntaxError;
    return true;
  }
  TFormattedForm& form = walk.Form;
  KeepOutputBox(walk, form.ExternalCallBoxes, k);
  if (k < outputs) {
    EndWithNothing(walk);
    return true;
  }
  for (int32_t i = 0; i < 4; ++i) Free(walk, 0);
  TFormatBox* textEntry = Take(walk, static_cast<size_t>(inputs));
  const std::string prefix = ExternalTextArgument(textEntry);
  DisposeFormatEqn(textEntry);
  const TExternalProcedureRecord* r = FindExternalProcedure(key);
  if (!PushOutputBoxes(walk, form.ExternalCallBoxes, outputs)) return true;
  LayoutCallN(walk, r != nullptr ? r->Name : "????", inputs, true, outputs, prefix, 1);
  return true;
}

// An external function: its key, the text (a string constant's number, or
// a string variable given first), the arguments and their count + 1.
bool ExternalFunctionCall(TTypesetWalk& walk) {
  if (Missing(walk, 2)) return true;
  bool ok = false;
  const int32_t total = EntryNumber(walk, 0, ok);
  if (!ok || total < 1 || !walk.Has(static_cast<size_t>(total) + 2)) {
    if (CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgSyntaxError;
    return true;
  }
  Free(walk, 0);
  TFormattedForm& form = walk.Form;
  const size_t n = static_cast<size_t>(total - 1);
  std::vector<TFormatBox*> args(n);
  for (size_t k = n; k-- > 0;) args[k] = walk.Pop();
  TFormatBox* textEntry = walk.Pop();
  int32_t key = 0;
  StrToLongSafe(walk.Entry(0)->Text, key, ok);
  Free(walk, 0);
  std::string prefix;
  int32_t number = 0;
  bool isNumber = false;
  StrToLongSafe(textEntry->Text, number, isNumber);
  if (isNumber && number >= 1 && number <= static_cast<int32_t>(CoreState.StringConstants.size())) {
    prefix = "'" + StringConstText(number) + "'";
  } else if (!isNumber && !textEntry->Text.empty() && textEntry->Text.back() == '$') {
    prefix = textEntry->Text;
  }
  DisposeFormatEqn(textEntry);
  const TExternalFunctionRecord* r = ok ? FindExternalFunction(key) : nullptr;
  const std::string name = r != nullptr ? r->Name : "????";
  std::vector<int32_t> display;
  if (const TArgumentListRecord* list = FindCallList(walk, name)) {
    if (list->Codes.size() == n) display.assign(list->Codes.begin(), list->Codes.end());
  }
  if (!prefix.empty()) {
    args.insert(args.begin(), form.NewBox(prefix, form.BaseFontSize, 0));
    display.insert(display.begin(), 0);
  }
  if (args.empty()) args.push_back(form.NewBox("", form.BaseFontSize, 0));
  walk.Push(NamedArgumentList(form, name, std::move(args), 2, display));
  return true;
}

// An element of a routine's array whose index is known only when it runs:
// the flag, the quoted array name, the indices and the item count. The
// indices stand as a subscript 2 px smaller, joined by the separator.
bool ArrayElement(TTypesetWalk& walk) {
  if (Missing(walk, 1)) return true;
  bool ok = false;
  const int32_t items = EntryNumber(walk, 0, ok);
  if (!ok || items - 1 < 1 || !walk.Has(static_cast<size_t>(items) + 2)) {
    if (CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgSyntaxError;
    return true;
  }
  Free(walk, 0);
  TFormattedForm& form = walk.Form;
  const size_t n = static_cast<size_t>(items - 1);
  std::vector<TFormatBox*> indices(n);
  for (size_t k = n; k-- > 0;) indices[k] = walk.Pop();
  TFormatBox* name = walk.Pop();
  int32_t flag = 0;
  StrToLongSafe(walk.Entry(0)->Text, flag, ok);
  Free(walk, 0);
  TFormatBox* joined = indices[0];
  TFormatBox* last = indices[0];
  for (size_t k = 1; k < n; ++k) {
    TFormatBox* sep = form.NewBox(std::string(1, CoreState.ArgumentSeparator), form.BaseFontSize, 0);
    SetLeft(sep, RightEdge(form, last));
    form.AlignMidLines(last, sep);
    StartAt(indices[k], sep->Rect.Right);
    form.AlignMidLines(sep, indices[k]);
    sep->Next = indices[k];
    AppendList(joined, sep);
    last = indices[k];
  }
  form.GroupBoxes(joined);
  if (ok && flag == 1) {
    const std::string bare = Unquoted(name->Text);
    TFormatBox* plain = NameBox(form, bare);
    plain->Rect.Top = name->Rect.Top;
    plain->Rect.Bottom = name->Rect.Bottom;
    SetLeft(plain, name->Rect.Left);
    DisposeFormatEqn(name);
    name = plain;
    // Smaller by 2 px: every advance and place scaled by the ratio of the
    // sizes, from the first box's left.
    const int32_t left = joined->Rect.Left;
    const int32_t size = std::max(form.BaseFontSize, 3);
    auto scaled = [&](int32_t v) { return static_cast<int32_t>(std::lround(v * (size - 2.0) / size)); };
    for (TFormatBox* b = joined; b != nullptr; b = b->Next) {
      if (b->FontSize > 0) b->FontSize -= 2;
      b->Rect.Left = left + scaled(b->Rect.Left - left);
      b->Rect.Right = left + scaled(b->Rect.Right - left);
      b->Width = scaled(b->Width);
    }
    form.ShiftV(joined, form.Py(name->FontSize / 2));
    StartAt(joined, name->Rect.Right - form.Px(2));
    // The subscript hangs from the line: it adds nothing below the name.
    for (TFormatBox* b = joined; b != nullptr; b = b->Next) b->Rect.Bottom = name->Rect.Bottom;
  } else {
    form.AlignMidLines(name, joined);
    StartAt(joined, name->Rect.Right);
  }
  name->Next = joined;
  const TRect all = UnionRect(name->Rect, joined->Rect);
  form.GroupBoxes(name);
  name->Rect = UnionRect(name->Rect, all);
  walk.Push(name);
  return true;
}

// ERROR and WARNING inside a routine: Call ERROR('message', value).
bool MessageCall(TTypesetWalk& walk) {
  if (Missing(walk, 3)) return true;
  TFormattedForm& form = walk.Form;
  const bool withValue = walk.Stack.size() > 3;
  TFormatBox* value = withValue ? walk.Pop() : nullptr;
  TFormatBox* messageEntry = walk.Pop();
  if (withValue) Free(walk, 0);
  const std::string name = Unquoted(walk.Entry(withValue ? 0 : 1)->Text);
  bool ok = false;
  int32_t n = 0;
  StrToLongSafe(messageEntry->Text, n, ok);
  std::string text = ok && n >= 1 ? StringConstText(n) : messageEntry->Text;
  if (ok && n < 1) text.clear();
  DisposeFormatEqn(messageEntry);
  if (text.size() > 30) text = text.substr(0, 26) + "..";
  TFormatBox* message = form.NewBox("'" + text + "'", form.BaseFontSize, 0);
  message->Text = "'" + text + "'";  // kept whole: the box texts' limit would cut the quote
  message->Width = form.StringWidth(message->Text);
  message->Rect.Right = message->Rect.Left + message->Width;
  TFormatBox* list = message;
  if (value != nullptr) {
    TFormatBox* sep = form.NewBox(Sep(), form.BaseFontSize, 0);
    SetLeft(sep, RightEdge(form, message));
    form.AlignMidLines(message, sep);
    StartAt(value, sep->Rect.Right);
    form.AlignMidLines(sep, value);
    sep->Next = value;
    message->Next = sep;
  }
  form.GroupBoxes(list);
  form.Parenthesize(list);
  TFormatBox* nameBox = form.NewBox("Call " + name, form.BaseFontSize, 1);
  nameBox->Width += form.Px(2);
  TFormatBox* call = NameInFront(form, nameBox, list);
  EndWithNothing(walk);
  walk.Finished = true;
  walk.Stack.push_back(call);
  return true;
}

}  // namespace voq::function_layouts_detail
