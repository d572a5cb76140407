#include "session/determined_inputs.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "platform/host.h"

namespace voq {

namespace {

// The variables an equation names, each once, in the order of its code.
std::vector<int32_t> VariablesOf(const TEquationRecord& e, int32_t variableCount) {
  std::vector<int32_t> out;
  const size_t n = e.Code.size();
  for (size_t k = 0; k < n; ++k) {
    const int32_t word = e.Code[k];
    if (!OperandHasIndex(word) || k + 1 >= n) continue;
    const int32_t index = e.Code[++k];
    if (word != CodeVariable && word != CodeComplexVariable) continue;
    if (index < 1 || index > variableCount) continue;
    bool seen = false;
    for (const int32_t v : out) seen = seen || v == index;
    if (!seen) out.push_back(index);
  }
  return out;
}

// The main program's variable of that name (names ignore case), or 0.
int32_t MainVariableNamed(const TProgramUnitRecord& unit, const std::string& name) {
  const std::string upper = UpperCaseText(name);
  for (int32_t i = 1; i <= unit.VariableCount; ++i) {
    const TVariableRecord* v = unit.Variable(i);
    if (v != nullptr && UpperCaseText(v->Name) == upper) return i;
  }
  return 0;
}

}  // namespace

std::string DiagramInputTheEquationsDetermine() {
  DiagramInputs& diagram = Diagram();
  const TProgramUnitRecord* unit = ModelState.MainProgramUnit;
  if (unit == nullptr || CoreState.LoadingLibrary || !diagram.UseInputs() || !ModelState.UseDiagramInput) return "";
  const int32_t count = unit->VariableCount;
  // The inputs' variables, in list order; an input marks its variable.
  std::vector<int32_t> inputs;
  std::vector<uint8_t> isInput(size_t(count) + 1, 0);
  for (const TDiagramInputItem& item : diagram.InputItems()) {
    const int32_t v = MainVariableNamed(*unit, item.VariableName);
    if (v == 0) continue;
    inputs.push_back(v);
    isInput[size_t(v)] = 1;
  }
  if (inputs.empty()) return "";
  // Each equation with the variables it names; the inputs stay out of the
  // pairing, so that an equation that needs one to pair is left over.
  std::vector<std::vector<int32_t>> named;
  std::vector<std::vector<int32_t>> pairable;
  int32_t guard = 0;
  for (const TEquationRecord* e = unit->FirstEquation; e != nullptr && guard < 10000000; e = e->Next, ++guard) {
    named.push_back(VariablesOf(*e, count));
    std::vector<int32_t> columns;
    for (const int32_t v : named.back())
      if (isInput[size_t(v)] == 0) columns.push_back(v);
    pairable.push_back(std::move(columns));
  }
  const size_t rows = named.size();
  // A maximum pairing of equations with variables (each augmenting search
  // walks from an unpaired equation to a free variable by a chain of
  // paired ones, breadth first).
  std::vector<int32_t> rowOf(size_t(count) + 1, -1);
  std::vector<int32_t> columnOf(rows, 0);
  std::vector<size_t> seenAt(size_t(count) + 1, 0);
  std::vector<int32_t> cameFrom(size_t(count) + 1, -1);
  for (size_t r = 0; r < rows; ++r) {
    const size_t stamp = r + 1;
    std::deque<size_t> queue{r};
    int32_t free = 0;
    while (!queue.empty() && free == 0) {
      const size_t row = queue.front();
      queue.pop_front();
      for (const int32_t v : pairable[row]) {
        if (seenAt[size_t(v)] == stamp) continue;
        seenAt[size_t(v)] = stamp;
        cameFrom[size_t(v)] = int32_t(row);
        if (rowOf[size_t(v)] < 0) {
          free = v;
          break;
        }
        queue.push_back(size_t(rowOf[size_t(v)]));
      }
    }
    // The chain found is turned over: every equation on it takes the
    // variable it reached.
    for (int32_t v = free; v != 0;) {
      const size_t row = size_t(cameFrom[size_t(v)]);
      const int32_t previous = columnOf[row];
      rowOf[size_t(v)] = int32_t(row);
      columnOf[row] = v;
      v = previous;
    }
  }
  // From the equations left over, along chains of paired variables: the
  // inputs they reach.
  std::vector<uint8_t> reached(size_t(count) + 1, 0);
  std::vector<uint8_t> rowSeen(rows, 0);
  std::deque<size_t> queue;
  for (size_t r = 0; r < rows; ++r) {
    if (columnOf[r] == 0) {
      rowSeen[r] = 1;
      queue.push_back(r);
    }
  }
  while (!queue.empty()) {
    const size_t row = queue.front();
    queue.pop_front();
    for (const int32_t v : named[row]) {
      if (reached[size_t(v)] != 0) continue;
      reached[size_t(v)] = 1;
      const int32_t next = rowOf[size_t(v)];
      if (next >= 0 && rowSeen[size_t(next)] == 0) {
        rowSeen[size_t(next)] = 1;
        queue.push_back(size_t(next));
      }
    }
  }
  for (const int32_t v : inputs)
    if (reached[size_t(v)] != 0) return unit->Variable(v)->Name;
  return "";
}

bool ReportDeterminedDiagramInput(bool overSpecified, bool show) {
  const int32_t error = CoreState.CalcErrorCode;
  if (!overSpecified && error != kMsgPreviouslySet && error != kMsgResetsKnownVariable) return false;
  const std::string name = DiagramInputTheEquationsDetermine();
  if (name.empty()) return false;
  SetMessageArg(1, name);
  CoreState.CalcErrorCode = kMsgDiagramResetsVariable;
  CoreState.MessageText = GetMessageText(kMsgDiagramResetsVariable);
  if (show) ShowAlert(CoreState.MessageText, kAlertInfoOk, true);
  ModelState.SolutionAvailable = false;
  return true;
}

}  // namespace voq
