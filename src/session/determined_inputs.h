#pragma once
// A Diagram input whose variable the equations themselves determine: the
// variable is then given twice, by the input and by the equations, and the
// read or the calculation meets it as a variable set again (error 310), an
// equation left with nothing to solve (error 22) or more equations than
// unknowns, wherever the equations determine it (a value written for it, an
// assignment or an implicit equation that needs it, a function's result, a
// procedure's, module's or subprogram's output, a DUPLICATE's copy). The
// error the user meets is the input's (error 177): it names the variable
// and selects no statement, so the Diagram window the user types in stays
// in front.
#include <string>

namespace voq {

// The first Diagram input, in the window's list order, whose variable the
// main program's equations (those read so far) determine; "" when there is
// none, or when the calculation does not take the Diagram's inputs. The
// equations are paired with the variables they name, the inputs left out,
// as many as can be: an equation left without a variable is one too many,
// and it determines every input it reaches through a chain of equations,
// each naming the variable paired with the next.
std::string DiagramInputTheEquationsDetermine();

// When the error pending (a variable set again, an equation with nothing to
// solve; overSpecified: the counts found more equations than unknowns)
// comes from a Diagram input the equations determine: error 177 for that
// input in its place, shown unless show is false. True when it did so.
bool ReportDeterminedDiagramInput(bool overSpecified, bool show);

}  // namespace voq
