#pragma once
// What the LaTeX report's section writers share: the choices the report
// dialog captured when Create was pressed, the open report text, and the
// running state of the Equations section (equation count, the line being
// collected, the open blocks of functions and procedures).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace voq {

// The report dialog's fields as the writers read them. Texts are the edit
// fields as they stand (the geometry fields are read as numbers by the
// preamble, and a field that is not a number drops its line).
struct TLatexReportOptions {
  std::string ReportPath = "VOQLatex.tex";
  std::string Title;
  int32_t FontSize = 10;          // 10 to 12
  bool LeftJustify = true;        // else centred
  bool NumberPages = true;
  bool Color = false;
  // Page geometry with the unit shown beside the text width: "in" or "cm".
  std::string TextWidth = "6.5";
  std::string TextHeight = "9";
  std::string LeftMargin = "1.0";
  std::string TopMargin = "1.0";
  std::string MarginUnit = "in";
  std::string PlotWidth = "5.0";
  std::string PlotWidthUnit = "in";
  std::string DiagramWidth = "5.0";
  std::string DiagramWidthUnit = "in";
  int32_t JpegQuality = 75;       // 1 to 99

  bool DiagramIncluded = true;
  bool EquationsIncluded = true;
  bool LineNumbers = true;         // "Include line numbers"
  bool OneEquationPerLine = true;  // "One equation per line"
  bool CommentsOnNewLine = false;  // "Comments on new line"
  int32_t SolutionCount = 1;       // 0: no Solution section
  int32_t SolutionColumns = 2;     // 1 to 8
  bool ArraysIncluded = true;
  int32_t ArrayColumns = 8;        // 1 to 20 each
  int32_t ParametricColumns = 8;
  int32_t LookupColumns = 8;
  bool IntegralIncluded = false;
  int32_t IntegralColumns = 8;

  // The JPEG pictures written next to the report, by bare name, so that the
  // typesetter step can delete them afterwards.
  std::vector<std::string> PictureFiles;
};

struct LatexReportContext {
  LatexReportContext(std::ostream& out, TLatexReportOptions& options) : Out(out), Options(options) {}

  std::ostream& Out;
  TLatexReportOptions& Options;
  bool Color = false;  // the Color check box as the report was begun

  // The Equations section's state; all of it zero or empty at its start.
  int32_t EquationNumber = 0;
  std::string EquationText;
  std::string CommentText;     // begins with its opening double quote
  std::string PendingComment;  // written inside the equation's environment
  std::vector<std::string> Literals;
  bool PendingSpace = false;
  bool Continuation = false;
  bool ContinuationIndent = false;
  int32_t RepeatDepth = 0;
  int32_t ThenDepth = 0;
  int32_t ElseDepth = 0;
  int32_t DuplicateDepth = 0;
  // Whether the IF of nesting level i (then depth + else depth) is in its
  // ELSE branch; index 0 unused. It grows with the nesting, so IF blocks of
  // any depth keep their own flag.
  std::vector<bool> BranchFlags;
  bool InRoutine = false;

  void Write(const std::string& text) { Out << text; }
  void WriteLine(const std::string& text = std::string()) { Out << text << '\n'; }
  void ResetEquationState();
};

}  // namespace voq
