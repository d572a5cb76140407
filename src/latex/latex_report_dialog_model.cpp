#include "latex/latex_report_dialog_model.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"

namespace voq {
namespace latex_dialog_model {
namespace {

// A whole number as the settings file holds it; false for anything else.
bool ReadWhole(const std::string& text, int32_t& value) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  if (t.size() - i > 9) return false;
  value = std::atoi(t.c_str());
  return true;
}

std::string NotWhole(const std::string& text) { return "'" + TrimBlanks(text) + "' is not a valid integer value"; }

// Character i of s, or 0 past its end.
char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : '\0'; }

std::string From(const std::string& s, size_t i) { return i < s.size() ? s.substr(i) : std::string(); }

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

// "[" + mark + "] " + name.
std::string Caption(const std::string& mark, const std::string& name) { return "[" + mark + "] " + name; }

std::string Counted(int32_t n, const std::string& name) {
  return Caption(std::to_string(n), name + (n > 1 ? "s" : ""));
}

void SetMark(TLatexSectionBox& box, bool on) {
  if (box.Caption.size() > 1) box.Caption[1] = on ? 'X' : ' ';
}

// "width unit": before the first blank the width (the whole line without
// one), after it the unit.
void ReadWidth(const std::string& line, std::string& width, std::string& unit) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    width = line;
    return;
  }
  width = line.substr(0, blank);
  unit = TrimBlanks(line.substr(blank + 1));
}

}  // namespace
}  // namespace latex_dialog_model

using namespace latex_dialog_model;

std::string FlagText(bool on) { return on ? "1 " : "0 "; }

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  if (path.empty()) return path;
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

void TMakeLatexModel::TableCaption(int32_t kind) {
  const int32_t count = document_.TableCount(kind);
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) n += document_.TablePrint(kind, i) ? 1 : 0;
  const std::string name = kind == 1 ? "Parametric Table" : "Lookup Table";
  TLatexSectionBox& box = TableBox(kind);
  box.Caption = count == 1 ? Caption(n > 0 ? "X" : " ", name) : Counted(n, name);
}

void TMakeLatexModel::SolutionCaptionFromTabs() {
  int32_t n = 0;
  for (int32_t i = 0; i < document_.SolutionTabCount(); ++i) n += document_.SolutionTabPrints(i) ? 1 : 0;
  Options.SolutionCount = n;
  SolutionBox.Caption = n == 0 ? "[ ] Solution" : Counted(n, "Solution Window");
}

std::string TMakeLatexModel::Show(const std::vector<std::string>& settingsLines) {
  const std::string document = document_.DocumentFileName();
  // The report has a name of its own: its PDF, typeset beside it, is not
  // the printout of the document (which takes the document's name).
  Options.ReportPath = ChangeFileExt(document, "_report.tex");
  Options.Title = document + "   " + document_.ShortDate();

  Options.DiagramIncluded = document_.PrintMainDiagram();
  if (document_.DiagramEmpty()) {
    Options.DiagramIncluded = false;
    DiagramBox.Enabled = false;
  }
  SetMark(DiagramBox, Options.DiagramIncluded);

  Options.EquationsIncluded = true;
  SetMark(EquationsBox, true);

  const bool solution = document_.SolutionAvailable();
  if (solution) {
    Options.SolutionCount = 1;
    SolutionBox.Caption = "[X] Solution";
    if (document_.ShowFunctionValues() && document_.SolutionTabCount() > 1) SolutionCaptionFromTabs();
  } else {
    Options.SolutionCount = 0;
    SolutionBox = {"[ ] Solution ", false};
  }

  Options.ArraysIncluded = solution && document_.ArraysWindowExists();
  ArraysBox.Enabled = Options.ArraysIncluded;
  SetMark(ArraysBox, Options.ArraysIncluded);

  for (int32_t kind = 1; kind <= 2; ++kind) {
    tablesAtShow_[kind].clear();
    if (document_.TableWindowExists(kind) && document_.TableCount(kind) > 0) {
      for (int32_t i = 0; i < document_.TableCount(kind); ++i) {
        document_.SetTablePrint(kind, i, document_.TablePrintSaved(kind, i));
        tablesAtShow_[kind].push_back(document_.TablePrint(kind, i));
      }
      TableCaption(kind);
    } else {
      TableBox(kind) = {kind == 1 ? "[ ] Parametric Tables" : "[ ] Lookup Table", false};
    }
  }

  IntegralTableBox = {"[ ] Integral Table", true};
  Options.IntegralIncluded = false;
  if (solution && document_.IntegralWindowExists()) {
    int32_t n = 0;
    const int32_t tabs = document_.IntegralTabCount();
    if (document_.IntegralPerTabValues() && tabs > 0) {
      for (int32_t i = 1; i <= tabs && i <= 100; ++i) n += document_.PrintSelectionEntry(i) ? 1 : 0;
      if (n > 0) IntegralTableBox.Caption = Counted(n, "Integral Table");
    } else {
      n = document_.PrintSelectionEntry(1) ? 1 : 0;
      SetMark(IntegralTableBox, n > 0);
    }
    Options.IntegralIncluded = n > 0;
  } else {
    IntegralTableBox.Enabled = false;
  }

  plotsAtShow_.clear();
  if (document_.PlotCount() == 0) {
    PlotsBox = {"[ ] Plots", false};
  } else {
    PlotsBox.Enabled = true;
    int32_t n = 0;
    for (int32_t i = 0; i < document_.PlotCount(); ++i) {
      document_.SetPlotPrint(i, document_.PlotPrintSaved(i));
      plotsAtShow_.push_back(document_.PlotPrint(i));
      n += plotsAtShow_.back() ? 1 : 0;
    }
    PlotsBox.Caption = document_.PlotCount() == 1 ? Caption(n > 0 ? "X" : " ", "Plot") : Counted(n, "Plot");
  }

  ShowPdfEnabled = DoPdf;
  if (settingsLines.empty()) return std::string();
  return ReadSettings(settingsLines);
}

std::string TMakeLatexModel::ReadSettings(const std::vector<std::string>& lines) {
  auto shortFile = [](size_t index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
  };
  auto line = [&lines](size_t n) -> const std::string& { return lines[n - 1]; };
  int32_t value = 0;

  if (lines.size() < 1) return shortFile(0);
  std::string version = line(1);
  const size_t comment = version.find("//");
  if (comment != std::string::npos) version = version.substr(0, comment);
  if (!ReadWhole(version, value)) return NotWhole(version);

  if (lines.size() < 2) return shortFile(1);
  TypesetterPath = line(2);
  if (lines.size() < 3) return shortFile(2);
  const bool sameReport = line(3) == Options.ReportPath;
  if (lines.size() < 4) return shortFile(3);
  if (sameReport) Options.Title = line(4);
  if (lines.size() < 5) return shortFile(4);
  ReadWidth(line(5), Options.DiagramWidth, Options.DiagramWidthUnit);

  if (lines.size() < 6) return shortFile(5);
  const std::string flags = TrimLeftBlanks(line(6));
  if (At(flags, 0) == '0') {
    Options.EquationsIncluded = false;
    SetMark(EquationsBox, false);
  }
  Options.LineNumbers = At(flags, 2) == '1';
  Options.OneEquationPerLine = At(flags, 4) == '1';
  Options.CommentsOnNewLine = At(flags, 6) == '1';
  Options.LeftJustify = At(flags, 8) == '1';

  if (lines.size() < 7) return shortFile(6);
  if (!ReadWhole(From(line(7), 2), value)) return NotWhole(From(line(7), 2));
  Options.SolutionColumns = Clamp(value, 1, 8);

  if (lines.size() < 8) return shortFile(7);
  if (document_.SolutionAvailable() && document_.ArraysWindowExists()) {
    Options.ArraysIncluded = At(line(8), 0) == '1';
    SetMark(ArraysBox, Options.ArraysIncluded);
  }
  if (!ReadWhole(From(line(8), 2), value)) return NotWhole(From(line(8), 2));
  Options.ArrayColumns = Clamp(value, 1, 20);

  if (lines.size() < 9) return shortFile(8);
  if (!ReadWhole(line(9), value)) return NotWhole(line(9));
  Options.ParametricColumns = Clamp(value, 1, 20);
  if (lines.size() < 10) return shortFile(9);
  if (!ReadWhole(line(10), value)) return NotWhole(line(10));
  Options.LookupColumns = Clamp(value, 1, 20);

  if (lines.size() < 11) return shortFile(10);
  const size_t blank = line(11).find(' ');
  const std::string integral = blank == std::string::npos ? std::string() : line(11).substr(blank + 1);
  if (!ReadWhole(integral, value)) return NotWhole(integral);
  Options.IntegralColumns = Clamp(value, 1, 20);

  if (lines.size() < 12) return shortFile(11);
  ReadWidth(line(12), Options.PlotWidth, Options.PlotWidthUnit);

  if (lines.size() < 13) return shortFile(12);
  {
    const std::string& text = line(13);
    if (!ReadWhole(text.substr(0, 2), value)) return NotWhole(text.substr(0, 2));
    Options.FontSize = Clamp(value, 10, 12);
    std::string rest = TrimLeftBlanks(From(text, 2));
    std::string tokens[2];
    for (std::string& token : tokens) {
      if (rest.size() < 3) {
        token.clear();
        rest.clear();
      } else {
        token = TrimBlanks(rest.substr(0, 2));
        rest = TrimLeftBlanks(rest.substr(2));
      }
    }
    Options.Color = At(tokens[0], 0) == '1';
    Options.NumberPages = At(tokens[1], 0) != '0';
    if (rest.empty()) {
      Options.JpegQuality = 75;
    } else {
      if (!ReadWhole(rest, value)) return NotWhole(rest);
      Options.JpegQuality = Clamp(value, 1, 99);
    }
  }

  if (lines.size() < 14) return shortFile(13);
  {
    const std::string text = TrimLeftBlanks(line(14));
    Options.MarginUnit = text.substr(0, 2);
    std::string rest = From(text, 3);
    for (std::string* field : {&Options.TextWidth, &Options.TextHeight, &Options.LeftMargin}) {
      const size_t b = rest.find(' ');
      if (b == std::string::npos) continue;
      *field = rest.substr(0, b);
      rest = rest.substr(b + 1);
    }
    Options.TopMargin = rest;
  }

  if (lines.size() < 15) return shortFile(14);
  {
    const std::string& text = line(15);
    DoPdf = At(text, 0) == '1';
    ShowPdf = At(text, 2) == '1';
    if (text.size() > 4) DeleteTex = At(text, 4) == '1';
    SetDoPdf(DoPdf);
  }
  // Our own addition: the typesetter's arguments, only when not the default.
  if (lines.size() >= 16 && !TrimBlanks(lines[15]).empty()) TypesetterArgs = TrimBlanks(lines[15]);
  return std::string();
}

void TMakeLatexModel::EquationsBoxClick() {
  Options.EquationsIncluded = !Options.EquationsIncluded;
  SetMark(EquationsBox, Options.EquationsIncluded);
}

void TMakeLatexModel::ArraysBoxClick() {
  Options.ArraysIncluded = !Options.ArraysIncluded;
  SetMark(ArraysBox, Options.ArraysIncluded);
}

void TMakeLatexModel::DiagramBoxClick() {
  Options.DiagramIncluded = !Options.DiagramIncluded;
  SetMark(DiagramBox, Options.DiagramIncluded);
}

void TMakeLatexModel::SolutionBoxClick() {
  if (document_.ShowFunctionValues() && document_.SolutionTabCount() > 1) {
    document_.RunSelection(2, 2);
    SolutionCaptionFromTabs();
    return;
  }
  const bool on = Options.SolutionCount == 0;
  SolutionBox.Caption = on ? "[X] Solution" : "[ ] Solution";
  Options.SolutionCount = on ? 1 : 0;
}

void TMakeLatexModel::TableBoxClick(int32_t kind) {
  if (!document_.TableWindowExists(kind)) return;
  if (document_.TableCount(kind) < 2) {
    if (document_.TableCount(kind) == 1) document_.SetTablePrint(kind, 0, !document_.TablePrint(kind, 0));
  } else {
    // Modes 4 and 6: the parametric and the lookup tables' selection.
    document_.RunSelection(kind == 1 ? 4 : 6, kind);
  }
  TableCaption(kind);
}

void TMakeLatexModel::IntegralTableBoxClick() {
  const bool was = Options.IntegralIncluded;
  Options.IntegralIncluded = !was;
  IntegralTableBox.Caption = "[ ] Integral Table";
  const bool perTab = document_.IntegralPerTabValues();
  if (!was) {
    SetMark(IntegralTableBox, true);
    if (perTab && document_.IntegralTabCount() > 1) {
      const int32_t n = document_.RunSelection(10, 4);
      IntegralTableBox.Caption = n > 0 ? Counted(n, "Integral Table") : "[ ] Integral Table";
    }
  }
  if (!perTab) document_.SetPrintSelectionEntry(1, Options.IntegralIncluded);
}

void TMakeLatexModel::PlotsBoxClick() {
  const int32_t count = document_.PlotCount();
  if (count == 0) return;
  int32_t n = 0;
  if (count < 2) {
    document_.SetPlotPrint(0, !document_.PlotPrint(0));
    n = document_.PlotPrint(0) ? 1 : 0;
    PlotsBox.Caption = Caption(n > 0 ? "X" : " ", "Plot");
    return;
  }
  document_.RunSelection(9, -1);
  for (int32_t i = 0; i < count; ++i) n += document_.PlotPrint(i) ? 1 : 0;
  PlotsBox.Caption = Counted(n, "Plot");
}

void TMakeLatexModel::MarginUnitClick() {
  const bool toCm = Options.MarginUnit == "in";
  Options.MarginUnit = toCm ? "cm" : "in";
  const TDisplayFormat automatic{kStyleAutomatic, 4};
  for (std::string* field : {&Options.TextWidth, &Options.TextHeight, &Options.LeftMargin, &Options.TopMargin}) {
    Extended value = 0;
    if (!TryStrToReal(TrimBlanks(*field), value)) continue;  // not a number: left as typed
    *field = FormatValue(automatic, toCm ? value * 2.54L : value / 2.54L);
  }
}

void TMakeLatexModel::SetDoPdf(bool on) {
  DoPdf = on;
  ShowPdfEnabled = on;
  if (!on) ShowPdf = false;
}

void TMakeLatexModel::Cancel() {
  for (int32_t kind = 1; kind <= 2; ++kind) {
    if (!document_.TableWindowExists(kind)) continue;
    const auto& at = tablesAtShow_[kind];
    for (size_t i = 0; i < at.size() && int32_t(i) < document_.TableCount(kind); ++i)
      document_.SetTablePrint(kind, int32_t(i), at[i]);
  }
  for (size_t i = 0; i < plotsAtShow_.size() && int32_t(i) < document_.PlotCount(); ++i)
    document_.SetPlotPrint(int32_t(i), plotsAtShow_[i]);
}

bool TMakeLatexModel::TakeOptions() { return !TrimBlanks(Options.ReportPath).empty(); }

std::vector<std::string> TMakeLatexModel::SettingsLines() const {
  const TLatexReportOptions& o = Options;
  std::vector<std::string> lines{
      "1   //Version number: do not change",
      TypesetterPath,
      o.ReportPath,
      o.Title,
      o.DiagramWidth + " " + o.DiagramWidthUnit,
      FlagText(o.EquationsIncluded) + FlagText(o.LineNumbers) + FlagText(o.OneEquationPerLine) +
          FlagText(o.CommentsOnNewLine) + FlagText(o.LeftJustify),
      std::to_string(o.SolutionCount) + " " + std::to_string(o.SolutionColumns),
      FlagText(o.ArraysIncluded) + std::to_string(o.ArrayColumns),
      std::to_string(o.ParametricColumns),
      std::to_string(o.LookupColumns),
      FlagText(o.IntegralIncluded) + std::to_string(o.IntegralColumns),
      o.PlotWidth + " " + o.PlotWidthUnit,
      std::to_string(o.FontSize) + " " + FlagText(o.Color) + FlagText(o.NumberPages) + std::to_string(o.JpegQuality),
      o.MarginUnit + " " + o.TextWidth + " " + o.TextHeight + " " + o.LeftMargin + " " + o.TopMargin,
      FlagText(DoPdf) + FlagText(ShowPdf) + FlagText(DeleteTex)};
  if (TypesetterArgs != kDefaultTypesetterArguments) lines.push_back(TypesetterArgs);
  return lines;
}

std::string TMakeLatexModel::FindTypesetter(const std::string& searchPath) const {
  std::error_code ec;
  if (!TypesetterPath.empty() && std::filesystem::is_regular_file(TypesetterPath, ec)) return TypesetterPath;
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string dir = searchPath.substr(start, end - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/pdflatex";
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

std::string TMakeLatexModel::TypesetterMissingText() const {
  std::string text = GetMessageText(kMsgLatexSetup);
  const std::string named = "PDFLaTeX.exe application";
  std::string looked = "pdflatex application";
  if (!TypesetterPath.empty()) looked += " (" + TypesetterPath + " was not found)";
  if (const size_t at = text.find(named); at != std::string::npos) text.replace(at, named.size(), looked);
  return text;
}

std::vector<std::string> TMakeLatexModel::TypesetterArguments() const {
  std::vector<std::string> args;
  size_t start = 0;
  const std::string& text = TypesetterArgs;
  while (start < text.size()) {
    const size_t p = text.find_first_not_of(' ', start);
    if (p == std::string::npos) break;
    const size_t e = text.find(' ', p);
    args.push_back(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
    start = e == std::string::npos ? text.size() : e;
  }
  args.push_back("-no-shell-escape");
  const size_t slash = Options.ReportPath.find_last_of("/\\");
  args.push_back(slash == std::string::npos ? Options.ReportPath : Options.ReportPath.substr(slash + 1));
  return args;
}

std::vector<std::pair<std::string, std::string>> TMakeLatexModel::TypesetterEnvironment() {
  return {{"openin_any", "p"}, {"openout_any", "p"}, {"shell_escape", "f"}};
}

std::string LatexSettingsPath(const std::string& programDir, const std::string& configDir) {
  std::error_code ec;
  const std::string inConfig = configDir + "/" + kLatexSettingsFileName;
  if (!configDir.empty() && std::filesystem::is_regular_file(inConfig, ec)) return inConfig;
  if (::access(programDir.c_str(), W_OK) == 0 || configDir.empty()) return programDir + "/" + kLatexSettingsFileName;
  return inConfig;
}

std::vector<std::string> ReadLatexSettings(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool WriteLatexSettings(const std::string& path, const std::vector<std::string>& lines) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return SaveFileBytes(path, text);
}

}  // namespace voq
