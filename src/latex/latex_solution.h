#pragma once
// The report's Solution section: the solved variables as cells
// name=value [units] in long tables of the chosen number of columns, one
// table for the main program and, when the Solution window shows them in
// tabs, one for each chosen subprogram, module call, function or procedure,
// and the table of the uncertainty propagation.
#include <cstdint>
#include <string>

#include "core/number_format.h"
#include "latex/latex_report_context.h"

namespace voq {

struct TProgramUnitRecord;

void WriteSolutionSection(LatexReportContext& context);
// The unit's display list (the main program's with the heading "Variables
// in Main program" only while routines' values are shown).
void WriteVariableTable(TProgramUnitRecord* unit, LatexReportContext& context);
// One table per call of a MODULE, headed ":1", ":2", ...
void WriteModuleTables(int32_t unitIndex, LatexReportContext& context);
// The locals of FunctionTable slot routineNumber.
void WriteRoutineTable(int32_t routineNumber, LatexReportContext& context);
// The calculated variable, then each measured one with its partial
// derivative and its share of the calculated uncertainty.
void WriteUncertaintyTable(LatexReportContext& context);
// One cell "name=value [units]" in the variable's format, colour and
// highlight, without a line end. uncertaintyVariable > 0: the main
// program's variable whose uncertainty follows the value as "\pm u".
void WriteVariableCell(const std::string& name, int32_t displayCode, bool isString, int32_t uncertaintyVariable,
                       const std::string& units, const TDisplayFormat& format, Extended value,
                       LatexReportContext& context);
// A variable name in math form.
std::string LatexVariableName(std::string text);

}  // namespace voq
