#include "output/solution_text.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/search_path.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/entry_text.h"

namespace voq {

std::string SolutionTextLine(const std::string& name, const std::string& valueText, const TVariableRecord& v) {
  // Built in place: a long loop's listing has a line per copy.
  const bool units = !v.Units.empty() && !v.IsString;
  std::string line;
  line.reserve(name.size() + valueText.size() + (units ? 32 : 1));
  line.append(name);
  line.push_back('=');
  line.append(valueText);
  if (units) {
    line.push_back(' ');
    line.append(BracketUnits(v.Units));
  }
  return line;
}

std::string SolutionValueText(const TVariableRecord& v) {
  TDisplayFormat format{v.Style, v.Digits};
  if (v.IsString) format.Style = kStyleStringConstant;
  return FormatValue(format, v.Value);
}

bool SavedInSolution(const TVariableRecord& v, bool macroRunning) {
  if (v.DisplayCode == 0) return false;
  if (IsArrayElement(v) && ModelState.Preferences.UseArraysWindow != 0 && !ModelState.UncertaintyMode) return false;
  if (v.DisplayCode % 10 == 0 && !macroRunning) return false;
  return true;
}

bool SaveSolution(const std::string& file, bool append, bool macroRunning) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  if (!folder.empty()) AddSearchDirectory(folder);
  std::string text;
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  for (int32_t k = 1; main != nullptr && k <= main->UsedVariableCount; ++k) {
    const TVariableRecord* v = main->Variable(main->UsedVariableList[size_t(k)]);
    if (v == nullptr || !SavedInSolution(*v, macroRunning)) continue;
    text += SolutionTextLine(v->Name, SolutionValueText(*v), *v) + "\r\n";
  }
  ModelState.CurrentProgramUnit = saved;
  text += "\r\n";
  // Written beside the file and renamed over it: a full disk or a second
  // program saving the same file leaves the old solution whole.
  const int32_t code = append ? AppendFileBytes(file, text) : ReplaceFileBytes(file, text);
  if (code == 0) return true;
  ReportFileWriteError(file, code);
  return false;
}

std::string SolutionClipboardText(const TSolutionState& state) {
  const std::string tab = SelectedTabName(state);
  std::string text;
  TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
  auto block = [&](TProgramUnitRecord* u, int32_t unitIndex, int32_t call, const std::string& title) {
    std::string lines;
    bool any = false;
    ModelState.CurrentProgramUnit = u;
    for (int32_t k = 1; k <= u->UsedVariableCount; ++k) {
      const TVariableRecord* v = u->Variable(u->UsedVariableList[size_t(k)]);
      if (v == nullptr || v->DisplayCode % 10 == 0) continue;
      std::string name = v->Name;
      const bool moduleLocal = !name.empty() && name[0] == '@';
      if (moduleLocal) {
        const std::string prefix = "@" + std::to_string(unitIndex) + "\\" + std::to_string(call) + ".";
        if (call <= 0 || name.compare(0, prefix.size(), prefix) != 0) continue;
        name = name.substr(prefix.size());
      } else if (call > 0) {
        continue;
      }
      any = true;
      std::string value = SolutionValueText(*v);
      if (v->IsString) value = "'" + value + "'";
      lines += SolutionTextLine(name, value, *v) + "\r\n";
    }
    if (call > 0 && !any) return false;
    if (!text.empty()) text += "\r\n";
    text += title + "\r\n" + lines;
    return true;
  };
  if (const int32_t j = SelectedRoutine(state); j > 0) {
    const TRoutineRecord* r = j <= ModelState.FunctionCount ? ModelState.FunctionTable[size_t(j)] : nullptr;
    if (r != nullptr) {
      text += "Local variables in " + std::string(r->OutputCount > 0 ? "PROCEDURE " : "FUNCTION ") + r->Name + "\r\n";
      const TLocalVariableRecord* l = r->Locals;
      if (r->OutputCount > 0 && l != nullptr) l = l->Next;
      for (; l != nullptr; l = l->Next) {
        TDisplayFormat format{l->Style, l->Digits};
        if (l->IsString) format.Style = kStyleStringConstant;
        std::string value = FormatValue(format, l->Value);
        if (l->IsString) value = "'" + value + "'";
        text += l->Name + "=" + value + "\r\n";
      }
    }
  } else if (tab == "Main") {
    if (ModelState.MainProgramUnit != nullptr) block(ModelState.MainProgramUnit, 0, 0, "Variables in Main");
  } else {
    for (size_t i = 1; i < ModelState.ProgramUnitList.size(); ++i) {
      TProgramUnitRecord* u = ModelState.ProgramUnitList[i];
      if (u == nullptr || u->Name != tab) continue;
      if (u->Merged == 0) {
        block(u, int32_t(i), 0, "Local variables in " + u->Name);
      } else {
        for (int32_t n = 1; n < 10000; ++n) {
          std::string title = "Local variables in " + u->Name + "\\" + std::to_string(n);
          if (size_t(n) <= u->CallTexts.size() && !u->CallTexts[size_t(n) - 1].empty())
            title += "  (" + u->CallTexts[size_t(n) - 1] + ")";
          if (!block(ModelState.MainProgramUnit, int32_t(i), n, title)) break;
        }
      }
    }
  }
  ModelState.CurrentProgramUnit = saved;
  // Values a failed solve left are pasted under what they are.
  if (!ModelState.SolutionAvailable) text = GetMessageText(kMsgLastIterationValues) + "\r\n" + text;
  return text;
}

}  // namespace voq
