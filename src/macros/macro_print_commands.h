#pragma once
// The macro commands that reach the program's windows without opening a
// dialog: PRINT prints a list of windows as one job of the print engine,
// PRINTSETUP chooses the printer, orientation and copies, COPY puts a table
// range, equations, the solution or a plot on the clipboard, PASTE puts the
// clipboard's text into a table and SHOW brings a window to the front.
//
// The parsing and the print job are here, free of Qt; what only a window can
// do goes through MacroPrintWindows (macro_print_windows.h), which the
// desktop program implements over its windows.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/window_registry.h"
#include "macros/macro_print_windows.h"
#include "tables/table_model.h"

namespace voq {

// Puts PRINT, PRINTSETUP, COPY, PASTE and SHOW into the dispatcher's table
// (done once, when the table is first used).
void InstallPrintMacroCommands();

// The job title of PRINT: the document's file name, " from " and the macro
// file's name, at most 255 characters.
std::string MacroPrintJobTitle(const std::string& documentName, const std::string& macroFileName);

// The registered window whose SHOW word starts word (SHOW's upper-case
// item: "DIAGRAM" finds the Diagram window by "DIAG"); nullptr if none.
const TWindowRegistration* ShowWordWindow(const std::string& word,
                                          std::span<const TWindowRegistration> windows = WindowRegistrations());

// A 0-based position in text from a position item of COPY EQUATION: "p",
// the p-th character (from 1), or "L<line>[C<column>]", the column (from 1,
// default 1) of the line (from 1). A line past the last gives the end of the
// text. False, with the conversion error set, when a number is not an
// integer.
bool EquationPosition(const std::string& text, const std::string& item, int32_t& position);

// The block COPY copies from a table of rowCount rows and columnCount
// columns: the range items of the line (R<row> and C<column> tokens, a
// token holding ":" read as two), rows and columns limited to the table.
// False, with the conversion error set, when a number is not an integer.
bool ParseCopyRange(std::string line, int32_t rowCount, int32_t columnCount, TGridRect& block);

}  // namespace voq
