#pragma once
// The report's Equations section: the Equations window's text cut into
// lines, equations and comments as the equation language reads it, each
// equation written as a LaTeX equation (numbered or not) and each comment as
// text, the blocks of functions and procedures shown by indentation.
#include <string>

#include "latex/latex_report_context.h"

namespace voq {

// "\subsection*{Equations}" and every line of the Equations text. When the
// text cannot be had (no memory), message 405 is shown, CalcErrorCode is 75
// and the section stays empty.
void WriteEquationsSection(LatexReportContext& context);
// Writes one equation line, or one comment line (beginning with a double
// quote), in LaTeX.
void TranslateEquationLine(std::string line, LatexReportContext& context);
// Marks the statement keywords of an equation line (\K{...}, \KS{...}) and
// keeps the depths of the open blocks.
void LatexKeywords(std::string& line, LatexReportContext& context);
// The "\I " steps before an equation, by the blocks open around it.
void WriteIndentation(const std::string& line, LatexReportContext& context);

}  // namespace voq
