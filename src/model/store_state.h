#pragma once
// Globals of the language core: the program-unit store, the settings it
// applies to new variables, and the compile-pass flags the statement compiler
// reads and writes. One place, so the reader, the compiler and the solver
// share them by name. Each is a member of the data model's state
// (model/model_state.h), where their comments are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/program_unit_records.h"

namespace voq {

// --- The store -----------------------------------------------------------------
extern std::vector<TProgramUnitRecord*>& ProgramUnitList;
extern std::vector<int32_t>& ProgramUnitNameSlots;
extern int32_t& ProgramUnitNameCount;
extern TProgramUnitRecord*& MainProgramUnit;
extern TProgramUnitRecord*& CurrentProgramUnit;
extern TEquationRecord*& CurrentEquation;
extern TEquationRecord*& ReusableEquations;
extern std::array<TLetterDefaultRecord, 26>& LetterDefaults;
extern std::array<TLetterDefaultRecord, 26>& StoredLetterDefaults;
extern std::string& DviFileName;
extern int32_t& MaxVariables;
extern bool& TrialCompile;
extern bool& ShuttingDown;
extern TScreenRect& DefaultScreenRect;

// --- Flags of the compile pass ---------------------------------------------------
extern bool& EquationsCompiled;
extern bool& SolutionAvailable;
extern bool& CompileWithoutSolving;
extern bool& MainStatementSeen;
extern int32_t& ModuleNesting;
extern bool& ReadingIncludedText;
extern int32_t& CompilingFunctionIndex;
extern int32_t& SourceShift;
// Units text found by the line reader on the line of a statement.
struct TPendingUnits {
  std::string Units;     // at most 30 characters
  int32_t Line = -1;     // the line it belongs to; -1 none
  bool operator==(const TPendingUnits&) const = default;
};
extern TPendingUnits& PendingUnits;
extern TSubstanceBase*& LastSubstanceObject;
extern TArgumentListRecord*& PendingArgumentLists;
// Text pieces of an expanded SUM or PRODUCT still to be read.
struct TTextPiece {
  std::string Text;      // up to 255 characters
  TTextPiece* Next = nullptr;
};
extern TTextPiece*& PendingTextPieces;
void DisposePendingTextPieces();

}  // namespace voq
