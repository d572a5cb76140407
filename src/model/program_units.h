#pragma once
// The store everything in the language core and the solver works on: program
// units (main program, MODULEs, SUBPROGRAMs), their variables with values,
// guesses, limits and formats, the variable-name hash, and the compiled
// equations of each unit as a linked list of equation records.
//
// Indexing: arrays of fixed size numbered from 1 (variables, parameter
// lists, the used and unknown lists, the hash slots), where an index of 0
// means "none", are stored with one spare element in front, so
// VariableHandles[i] is variable i and element 0 is unused (UnknownList[0]
// and BlockEnds[0] hold what the blocking puts there). The growable blocks
// of an equation (Code, Constants, StringOperands) are 0-based and hold
// exactly what is in use.
#include <array>
#include <cstdint>
#include <string>

#include "model/equation_disposal.h"
#include "model/name_case.h"
#include "model/program_unit_records.h"

namespace voq {

// --- Stored layouts ------------------------------------------------------------

// Writes the 122 stored bytes of v at dst (names and units longer than 30
// characters are cut; unused string bytes are 0).
void PackVariableRecord(const TVariableRecord& v, uint8_t* dst);
// Reads the stored bytes into v; the fields kept in memory only are left as
// they are. A length byte above 30 is read as 30.
void UnpackVariableRecord(const uint8_t* src, TVariableRecord& v);
// A letter default's 64 stored bytes, and the block of all 26.
// The letter-default record a new variable of this name takes: its first
// letter's; a name that does not begin with a letter takes a new record's.
const TLetterDefaultRecord& LetterDefaultFor(const std::string& name);

void PackLetterDefaultRecord(const TLetterDefaultRecord& d, uint8_t* dst);
void UnpackLetterDefaultRecord(const uint8_t* src, TLetterDefaultRecord& d);
void PackLetterDefaultBlock(const std::array<TLetterDefaultRecord, 26>& block, uint8_t* dst);
void UnpackLetterDefaultBlock(const uint8_t* src, std::array<TLetterDefaultRecord, 26>& block);

// --- Store operations --------------------------------------------------------

// Allocates a unit with its tables (of full length, their memory made as
// they fill) and appends it to ProgramUnitList. The first unit created
// (list index 0) gets the blocking arrays. Returns
// null with error 75 when memory runs out.
TProgramUnitRecord* CreateProgramUnit();
// Creates the main program unit when there is none (start-up), sets
// MainProgramUnit and CurrentProgramUnit, BlockStart 0 and BlockEnd 999,999.
TProgramUnitRecord* EnsureMainProgramUnit();
TProgramUnitRecord* FindOrCreateModule(const std::string& name);
// The MODULE or SUBPROGRAM unit (never the main program) whose UpperName is
// upper, the first in the list; nullptr when there is none. Takes constant
// time while the name index matches the list.
TProgramUnitRecord* FindModuleUnit(const std::string& upper);

void AddVariable(const std::string& name);
void RegisterVariableUse(int32_t i, const std::string& name);
// The slot of the (upper-case) name in CurrentProgramUnit's hash, or the
// empty slot where it belongs.
int32_t VarHashSlot(const std::string& upperName);
// Stores value (a variable index, or -1 for a freed slot) in the unit's name
// hash at slot, keeping the look-up aids in step.
void SetNameHashSlot(TProgramUnitRecord* unit, int32_t slot, int16_t value);
// Empties the unit's name hash.
void ClearNameHash(TProgramUnitRecord* unit);
// The hash value before probing (1..14,000), for tests of the formula.
int32_t VarHashHome(const std::string& upperName);
int32_t FindVariable(const std::string& name);
// Removes a variable from CurrentProgramUnit's UnknownList, moving later
// entries forward (their UnknownPosition follows); the removed variable's own
// UnknownPosition is left to the caller.
void RemoveFromVarOrder(int32_t variableIndex);
// Around a pass that may remove thousands of unknowns: in between, a removal
// from the unit's UnknownList takes constant time and leaves its slot empty
// (UnknownCount still counts what is left, the other variables keep their
// UnknownPosition), and the end closes the gaps in one sweep, giving the
// list and positions that removal one at a time gives. The list is not read
// in between. False (nothing to end) when the unit is already in such a pass.
bool BeginVarOrderRemovals(TProgramUnitRecord& unit);
void EndVarOrderRemovals(TProgramUnitRecord& unit);

// The unit's input parameters that its equations use, each counted once: an
// input named twice in the header, or not used, determines no unknown.
int32_t CountUsedInputs(const TProgramUnitRecord& unit);

bool NewEquation(const std::string& text, int32_t line);
bool TakeReusableEquation(const std::string& text);
void PrefixTildeToText(TEquationRecord* e);
// Start of a read: the main program's list becomes ReusableEquations and the
// unit's list starts empty, then the "~"-marked records go. The read links
// afresh every record it compiles or takes over, so no unit points into the
// retained chain: a record taken over and freed there cannot stay behind as
// a unit's head, whichever body (a routine's, a MODULE's) takes it.
void RetainMainEquations();
// Drops the "~"-marked records from ReusableEquations.
void PurgeMarkedEquations();
// End of a successful read: frees the retained records nothing took over.
void DisposeUnusedEquations();
// End of a failed read: the retained records nothing took over are freed
// too (the next read starts from the main program's list and would lose
// them); when the read failed before it linked a main-program equation they
// become the main program's list again, for the next read to take over.
void ReleaseRetainedEquations();

void ClearVariableStore(TProgramUnitRecord* unit);
void DisposeProgramUnit(TProgramUnitRecord* unit);
void DisposeModuleUnits();
void ClearCompiledEquations();
// Every unit (library ones too), equation and pending record freed. The
// unit pointers are left dangling: the caller clears them (ResetProgramStore,
// or the data model's reset, which assigns a fresh record).
void FreeProgramStore();
// The store as at start-up: every unit (library ones too), equation and
// pending record freed, the compile-pass flags of the store cleared, the
// letter defaults back to theirs, and one empty main program.
void ResetProgramStore();

}  // namespace voq
