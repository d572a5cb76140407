/*
 * Holds the constant list of macro keywords, each with its matching test and the form of the line
 * its command receives, and turns it into a table with no commands installed. Each call builds a
 * separate table, so commands installed in one never alter the constant rows.
 */
#include "macros/macro_command_table.h"

#include <iterator>

namespace voq {

namespace {

// The keys of the dispatch table in the order the commands are tried: fixed
// data, while the commands themselves are installed into the macros record.
struct TMacroCommandKey {
  // Upper case, as the line tests compare with upper-cased text; a trailing blank counts, so "OPEN
  // " does not match an OPENLOOK line.
  const char* Keyword;
  MacroKeywordTest Test;
  // Must suit the command's parsing: OpenCommand cuts four characters off the front, which needs
  // leading blanks gone, and SolveTableCommand compares with "ROW" and "RUN" without upper-casing.
  MacroLineForm Form;
};
using T = MacroKeywordTest;
using F = MacroLineForm;
// Order matters where keywords overlap: a SOLVETABLE line also passes the prefix test of SOLVE, so
// SOLVETABLE has to come first.
constexpr TMacroCommandKey kMacroCommandKeys[] = {
    {"OPEN ", T::LinePrefix, F::Trimmed},
    {"UNITS", T::LinePrefix, F::Trimmed},
    {"QUIT", T::LinePrefix, F::None},
    {"SOLVETABLE", T::TokenStarts, F::Upper},
    {"SOLVE", T::LinePrefix, F::None},
    {"SAVESOL", T::TokenStarts, F::Trimmed},
    {"SAVETABLE", T::TokenStarts, F::Trimmed},
    {"SAVELOOK", T::TokenStarts, F::Trimmed},
    {"SAVEARR", T::TokenStarts, F::Trimmed},
    {"NEWTABLE", T::LinePrefix, F::Trimmed},
    {"ALTERVAL", T::TokenStarts, F::Trimmed},
    {"VAR", T::LinePrefix, F::Trimmed},
    {"DEFVARINFO", T::LinePrefix, F::Trimmed},
    {"LOADLIB", T::TokenContains, F::Trimmed},
    {"PRINT", T::TokenEquals, F::Upper},
    {"SAVE", T::TokenEquals, F::Trimmed},
    {"MERGE", T::TokenEquals, F::Trimmed},
    {"PASTE", T::TokenEquals, F::Upper},
    {"NEW", T::LineEquals, F::Upper},
    {"UPDATEGUESS", T::LinePrefix, F::Upper},
    {"RESETGUESS", T::LinePrefix, F::Upper},
    {"PRINTSETUP", T::TokenEquals, F::Upper},
    {"STOPCRIT", T::TokenEquals, F::Upper},
    {"NEWLOOK", T::TokenStarts, F::Upper},
    {"OPENLOOK", T::TokenStarts, F::Trimmed},
    {"NEWXYPLOT", T::TokenEquals, F::Upper},
    {"NEWPLOT", T::TokenEquals, F::Upper},
    {"OVERLAYPLOT", T::TokenEquals, F::Upper},
    {"MODIFYAX", T::TokenContains, F::Upper},
    {"MODIFYPLOT", T::TokenEquals, F::Upper},
    {"PROPPLOT", T::LinePrefix, F::Upper},
    {"DELETEPLOT", T::LineContains, F::Upper},
    {"NEWCONTOURPLOT", T::TokenEquals, F::Upper},
    {"PARAMETRIC[", T::TokenStarts, F::Trimmed},
    {"LOOKUP[", T::TokenStarts, F::Trimmed},
    {"COPY ", T::LinePrefix, F::Upper},
    {"SHOW", T::TokenEquals, F::Upper},
    {"WORD", T::TokenStarts, F::Trimmed},
    {"MINIMIZE", T::TokenEquals, F::Trimmed},
    {"MAXIMIZE", T::TokenEquals, F::Trimmed},
    {"CHECK", T::TokenEquals, F::Trimmed},
};

}  // namespace

std::vector<TMacroCommandEntry> UninstalledMacroCommands() {
  std::vector<TMacroCommandEntry> table;
  table.reserve(std::size(kMacroCommandKeys));
  // The empty braces leave Command without a target, so it tests false until one is installed.
  for (const TMacroCommandKey& key : kMacroCommandKeys) table.push_back({key.Keyword, key.Test, key.Form, {}});
  return table;
}

}  // namespace voq
