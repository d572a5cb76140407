#include "latex/latex_solution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/core_state.h"
#include "core/extended.h"
#include "core/locale_settings.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/display_names.h"
#include "output/format_codes.h"
#include "output/solution_listing.h"
#include "session/session_state.h"
#include "session/uncertainty.h"

namespace voq {

namespace latex_solution {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
}

bool ShowLocals() { return ModelState.Preferences.ShowLocalVariables != 0; }

// The long table of the cells, count entries laid out in the dialog's
// number of columns.
class CellTable {
 public:
  CellTable(LatexReportContext& context, const std::string& heading, int32_t columns, int32_t count)
      : context_(context), columns_(std::max(columns, 1)), count_(count) {
    if (!heading.empty()) {
      // Unit and routine names may hold "_" and "&": set as a caption.
      std::string caption = heading;
      LatexEscapeCaption(caption);
      context.WriteLine("\\subsubsection*{" + caption + "}");
      context.WriteLine("\\vspace{-0.2in}");
    }
    context.WriteLine("\\setlength\\LTleft{0pt}");
    context.WriteLine("\\setlength\\LTright{0pt}");
    context.WriteLine("\\begin{longtable}{" + std::string(size_t(columns_), 'l') + "}");
  }
  // After each cell: a row ends with " \\", cells of a row are joined by " & ".
  void AfterCell() {
    ++written_;
    if (written_ >= count_) return;
    context_.WriteLine(written_ % columns_ == 0 ? " \\\\" : " & ");
  }
  void Close() {
    if (written_ > 0) context_.WriteLine();
    context_.WriteLine("\\end{longtable}");
  }

 private:
  LatexReportContext& context_;
  int32_t columns_;
  int32_t count_;
  int32_t written_ = 0;
};

TDisplayFormat FormatOf(const TVariableRecord& v) { return TDisplayFormat{v.Style, v.Digits}; }

void WriteCell(const TVariableRecord& v, const std::string& name, int32_t uncertaintyVariable,
               LatexReportContext& context) {
  WriteVariableCell(name, v.DisplayCode, v.IsString != 0, uncertaintyVariable, v.Units, FormatOf(v), v.Value,
                    context);
}

// The uncertainty of a variable as an amount: a relative one is a fraction
// of the value.
Extended UncertaintyAmount(const TVariableRecord& v) {
  if (IsBlank(v.Uncertainty)) return 0;
  return v.UncertaintyIsRelative != 0 ? v.Uncertainty * std::fabs(v.Value) : v.Uncertainty;
}

std::string UncertaintySuffix(int32_t number) {
  if (!ModelState.UncertaintyMode || ModelState.MainProgramUnit == nullptr ||
      number > ModelState.MainProgramUnit->VariableCount)
    return "";
  const TVariableRecord* v = ModelState.MainProgramUnit->Variable(number);
  if (v == nullptr || v->IsString != 0) return "";
  return "\\pm " + FormatValue(FormatOf(*v), UncertaintyAmount(*v));
}

bool ModuleCallExists(int32_t unitIndex, int32_t call) {
  const std::string prefix = "@" + std::to_string(unitIndex) + "\\" + std::to_string(call) + ".";
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  for (int32_t k = 1; k <= main->VariableCount; ++k) {
    const TVariableRecord* v = main->Variable(k);
    if (v != nullptr && v->Name.compare(0, prefix.size(), prefix) == 0 && v->Name.size() > prefix.size()) return true;
  }
  return false;
}

bool RoutineHasValues(const TRoutineRecord* r) {
  return r != nullptr && r->IsLibrary == 0 && r->Locals != nullptr && (r->Called != 0 || r->CallCounter > 0);
}

}  // namespace latex_solution

std::string LatexVariableName(std::string text) {
  LatexGreekLetters(text, true);
  std::string out;
  for (char c : text) {
    if (c == '{' || c == '}') continue;
    if (c == '$' || c == '%' || c == '#' || c == '&') out += '\\';
    out += c;
  }
  LatexAccents(out, "_dot", "\\dot", true);
  LatexAccents(out, "_bar", "\\bar", true);
  LatexAccents(out, "_hat", "\\hat", true);
  LatexSuperscripts(out, true, true);
  LatexSubscripts(out, true);
  LatexReplaceChar(out, '`', "'");
  LatexReplaceChar(out, kLatexSubscriptComma, std::string(1, CoreState.ArgumentSeparator));
  LatexReplaceChar(out, kLatexInfinity, "\\infty");
  LatexItalicNames(out);
  latex_solution::ReplaceAll(out, "^{plus}", "^{+}");
  latex_solution::ReplaceAll(out, "^{star}", "^{*}");
  return out;
}

void WriteVariableCell(const std::string& name, int32_t displayCode, bool isString, int32_t uncertaintyVariable,
                       const std::string& units, const TDisplayFormat& format, Extended value,
                       LatexReportContext& context) {
  std::string shownName = name.substr(0, 30);
  std::replace(shownName.begin(), shownName.end(), '\\', '/');
  shownName = LatexVariableName(shownName);

  // A string variable holds the number of its string constant.
  std::string text = FormatValue(isString ? TDisplayFormat{kStyleStringConstant, format.Digits} : format, value);
  if (uncertaintyVariable > 0) text += latex_solution::UncertaintySuffix(uncertaintyVariable);
  if (isString) {
    // A string's text is shown as typed: nothing in it may act as LaTeX.
    text = "\\SC{" + LatexEscapeLiteral(text) + "}";
  } else if (text.find("//") != std::string::npos) {
    latex_solution::ReplaceAll(text, " ", "\\ ");
    text = LatexVariableName(text);
  } else {
    LatexProtectSpecials(text, true);
    LatexProtectSpecials(text, false);
  }
  if (!isString) LatexExponents(text, false);

  int32_t fore = 0, back = 0, hilite = 0, complexStyle = 0;
  UnpackFormatCode(std::abs(displayCode), fore, back, hilite, complexStyle);
  if (context.Color && fore != 0) text = "{\\color{" + LatexColourName(fore) + "}" + text + "}";

  std::string shownUnits = LatexEscapeUnits(units.substr(0, 30));
  if (!shownUnits.empty()) {
    shownUnits = "\\left[" + shownUnits + "\\right]";
    latex_solution::ReplaceAll(shownUnits, "-", " \\mbox{-} ");
    if (context.Color) shownUnits = "\\ {\\color{blue} " + shownUnits + "}";
    const size_t power = shownUnits.find("^(");
    if (power != std::string::npos) {
      const size_t close = shownUnits.find(')', power);
      if (close != std::string::npos) shownUnits.insert(close + 1, "}");
      shownUnits.insert(power + 1, "{");
    }
  }

  if (!context.Color) back = 0;
  std::string opening, closing;
  if (back != 0) {
    opening = "\\colorbox{" + LatexHighlightColour(back);
    switch (hilite) {
      case kHiliteUnderline: opening += "}{$\\underline{"; closing = "}$}"; break;
      case kHiliteBold: opening += "}{$\\bf{"; closing = "}$}"; break;
      case kHiliteBox: opening += "}{\\fbox{$"; closing = "$}}"; break;
      default: opening += "}{${"; closing = "}$}";
    }
  } else {
    switch (hilite) {
      case kHiliteUnderline: opening = "$\\underline{"; closing = "}$"; break;
      case kHiliteBold: opening = "$\\bf{"; closing = "}$"; break;
      case kHiliteBox: opening = "\\fbox{$"; closing = "$}"; break;
      default: opening = "${"; closing = "}$";
    }
  }
  context.Write(opening + shownName + "=" + text + " \\rm" + shownUnits + closing);
}

void WriteVariableTable(TProgramUnitRecord* unit, LatexReportContext& context) {
  if (unit == nullptr) return;
  std::string heading;
  if (unit == ModelState.MainProgramUnit) {
    if (latex_solution::ShowLocals()) heading = "Variables in Main program";
  } else {
    heading = ("Variables in Subprogram " + unit->Name).substr(0, 54);
  }
  std::vector<const TVariableRecord*> cells;
  for (int32_t k = 1; k <= unit->UsedVariableCount; ++k) {
    const TVariableRecord* v = unit->Variable(unit->UsedVariableList[size_t(k)]);
    if (v == nullptr || v->DisplayCode == 0 || (!v->Name.empty() && v->Name[0] == '@')) continue;
    if (ModelState.Preferences.UseArraysWindow != 0 && v->Name.find('[') != std::string::npos) continue;
    cells.push_back(v);
  }
  latex_solution::CellTable table(context, heading, context.Options.SolutionColumns, int32_t(cells.size()));
  for (const TVariableRecord* v : cells) {
    latex_solution::WriteCell(*v, v->Name, 0, context);
    table.AfterCell();
  }
  table.Close();
}

void WriteModuleTables(int32_t unitIndex, LatexReportContext& context) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr || unitIndex < 1 || size_t(unitIndex) >= ModelState.ProgramUnitList.size()) return;
  const TProgramUnitRecord* unit = ModelState.ProgramUnitList[size_t(unitIndex)];
  if (unit == nullptr) return;
  for (int32_t call = 1; latex_solution::ModuleCallExists(unitIndex, call); ++call) {
    std::string heading = ("Variables in Module " + unit->Name).substr(0, 50) + ":" + std::to_string(call);
    if (size_t(call) <= unit->CallTexts.size() && !unit->CallTexts[size_t(call) - 1].empty())
      heading += "  (" + unit->CallTexts[size_t(call) - 1] + ")";
    std::vector<std::pair<const TVariableRecord*, std::string>> cells;
    for (int32_t k = 1; k <= main->UsedVariableCount; ++k) {
      const TVariableRecord* v = main->Variable(main->UsedVariableList[size_t(k)]);
      if (v == nullptr || v->DisplayCode == 0 || v->Name.empty() || v->Name[0] != '@') continue;
      std::string plain = v->Name;
      int32_t vu = 0, vc = 0;
      ParseLocalVarName(plain, vu, vc);
      if (vu == unitIndex && vc == call) cells.emplace_back(v, plain);
    }
    latex_solution::CellTable table(context, heading, context.Options.SolutionColumns, int32_t(cells.size()));
    for (const auto& [v, plain] : cells) {
      latex_solution::WriteCell(*v, plain, 0, context);
      table.AfterCell();
    }
    table.Close();
  }
}

void WriteRoutineTable(int32_t routineNumber, LatexReportContext& context) {
  if (routineNumber < 1 || routineNumber > ModelState.FunctionCount) return;
  const TRoutineRecord* r = ModelState.FunctionTable[size_t(routineNumber)];
  if (r == nullptr) return;
  const bool procedure = r->OutputCount > 0;
  const TLocalVariableRecord* first = r->Locals;
  if (procedure && first != nullptr) first = first->Next;
  int32_t count = 0;
  for (const TLocalVariableRecord* l = first; l != nullptr; l = l->Next) ++count;
  latex_solution::CellTable table(context,
                                  "Variables in " + std::string(procedure ? "Procedure " : "Function ") + r->Name,
                                  context.Options.SolutionColumns, count);
  for (const TLocalVariableRecord* l = first; l != nullptr; l = l->Next) {
    WriteVariableCell(l->Name, l->DisplayCode, l->IsString != 0, 0, l->Units, TDisplayFormat{l->Style, l->Digits},
                      l->Value, context);
    table.AfterCell();
  }
  table.Close();
}

void WriteUncertaintyTable(LatexReportContext& context) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  const TUncertaintySettingsRecord& settings = SessionState.UncertaintySettings;
  const TVariableRecord* calculated = main->Variable(settings.CalculatedVariable);
  context.WriteLine("\\subsubsection*{Uncertainty Analysis}");
  context.WriteLine("\\vspace{-0.2in}");
  context.WriteLine("\\setlength\\LTleft{0pt}");
  context.WriteLine("\\setlength\\LTright{0pt}");
  context.WriteLine("\\begin{longtable}{lll}");
  context.WriteLine(
      "Variable+Uncertainty & \\hspace{0.5in} Partial Derivative & \\hspace{0.5in} \\% of Uncertainty \\\\");
  if (calculated != nullptr) {
    latex_solution::WriteCell(*calculated, calculated->Name, settings.CalculatedVariable, context);
    context.WriteLine(" \\\\");
    const Extended total = latex_solution::UncertaintyAmount(*calculated);
    for (int32_t k = 1; ModelState.UncertaintyMode && k <= main->UsedVariableCount; ++k) {
      const int32_t index = main->UsedVariableList[size_t(k)];
      int32_t position = 0;
      for (int32_t m = 1; m <= std::min(settings.MeasuredCount, kMaxMeasuredVariables); ++m)
        if (settings.MeasuredVariables[size_t(m)] == index) position = m;
      const TVariableRecord* v = main->Variable(index);
      if (position == 0 || v == nullptr) continue;
      latex_solution::WriteCell(*v, v->Name, index, context);
      context.WriteLine(" & ");
      context.WriteLine("\\hspace{0.5in}");
      const Extended partial = settings.PartialDerivatives[size_t(position)];
      context.Write("${{\\partial} " + LatexVariableName(calculated->Name) + " / {\\partial }" +
                    LatexVariableName(v->Name) + " = " + FormatValue(latex_solution::FormatOf(*v), partial) +
                    " \\rm}$ & ");
      context.WriteLine("\\hspace{0.5in}");
      // Share of the variance: (df/dx u)^2 / U^2.
      const Extended u = latex_solution::UncertaintyAmount(*v);
      const Extended share = total == 0 ? 0 : 100 * (partial * u) * (partial * u) / (total * total);
      char percent[64];
      std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(share));
      std::string shown = percent;
      if (CoreState.DecimalSeparator != '.') std::replace(shown.begin(), shown.end(), '.', CoreState.DecimalSeparator);
      context.WriteLine(shown + " \\% \\\\");
    }
  }
  context.WriteLine("\\end{longtable}");
}

void WriteSolutionSection(LatexReportContext& context) {
  context.WriteLine("\\subsection*{Solution}");
  const TSolutionState& state = SolutionState();
  if (!(state.TabsShown && state.Tabs.size() > 1 && latex_solution::ShowLocals())) {
    WriteVariableTable(ModelState.MainProgramUnit, context);
    return;
  }
  for (size_t tab = 0; tab < state.Tabs.size(); ++tab) {
    if (!SolutionTabPrints(state, tab)) continue;
    const int32_t object = state.Tabs[tab].Object;
    if (object == 0) {
      WriteVariableTable(ModelState.MainProgramUnit, context);
    } else if (object == kUncertaintyTab) {
      WriteUncertaintyTable(context);
    } else if (object > 0) {
      if (size_t(object) >= ModelState.ProgramUnitList.size() || ModelState.ProgramUnitList[size_t(object)] == nullptr)
        continue;
      TProgramUnitRecord* unit = ModelState.ProgramUnitList[size_t(object)];
      if (unit->IsSubprogram != 0) {
        WriteVariableTable(unit, context);
      } else {
        WriteModuleTables(object, context);
      }
    } else if (-object <= ModelState.FunctionCount &&
               latex_solution::RoutineHasValues(ModelState.FunctionTable[size_t(-object)])) {
      WriteRoutineTable(-object, context);
    }
  }
}

}  // namespace voq
