#pragma once
// The store of user FUNCTIONs and PROCEDUREs: the routine table, each
// routine's record with its parameter list, its chain of local variables and
// the look-up tables built at its END, and the display formats of locals
// kept while their routine is gone. The compiler (language/) fills it, the
// evaluator (solver/) reads it; both include only this header.
//
// The table is numbered from 1 like the other fixed tables of the store:
// FunctionTable[0] is never used, so a slot of 0 means "no routine" (the
// main program) wherever a slot is passed.
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "model/program_unit_records.h"
#include "model/routines_types.h"

namespace voq {

// Argument groups of one list (TArgumentListRecord::CodesPerArgument).
inline constexpr int32_t kMaxArgumentGroups = 300;
// Elements a header or a call may expand its ranges to (error 49 beyond).
inline constexpr int32_t kMaxRangeElements = 10000;

// -9.99999E-97: the value of a local that no statement of the running call
// has set. A value a user computes is practically never exactly this, so a
// read of a local holding it is a read before assignment. Compare with
// IsUnsetLocalValue (exact equality), never within a tolerance.
inline constexpr Extended UnsetLocalValue = MakeExtended(0xBEC0, 0x88B3FA027DD00770ULL);
inline bool IsUnsetLocalValue(Extended x) { return x == UnsetLocalValue; }

// The routine in a slot; nullptr outside 1..FunctionCount.
TRoutineRecord* RoutineAt(int32_t slot);
// The first slot whose routine has this upper-case name; 0 when none.
int32_t FindRoutineSlot(const std::string& upperName);
// Calls may take a routine defined in this read or loaded from a library: a
// routine whose text was deleted stays in the table until the next compact
// and must not be called with its stale body.
bool RoutineCallable(const TRoutineRecord& r);

// Fills a new local: the defaults of the record, then a stored format of the
// same local of this routine (by the routine's upper-case name, or by slot)
// from LocalFormatList, which is taken off the list. Next is left alone.
void InitLocalVariableRecord(TLocalVariableRecord& l, int32_t slot, int32_t number,
                             const std::string& name);
// A new local at the end of the routine's chain; nullptr with error 75.
TLocalVariableRecord* AppendLocal(TRoutineRecord& r, int32_t slot, int32_t number,
                                  const std::string& name);
int32_t LocalChainLength(const TRoutineRecord& r);
// The locals-by-number array and the local hash of the routine in slot.
void BuildLocalTable(int32_t slot);
// The entry of the routine's local hash for an upper-case name: where it
// stands or the empty entry where it belongs; 0 when the routine has no
// usable hash or the probe runs off the end.
int32_t LocalHashSlot(const std::string& name, int32_t slot);
// The local number of a name along the routine's chain, with its constant
// flag and value (error 481 for an array element not set to a constant).
// A name not found gives 0, flag 0, value 0 and found nullptr; the result
// local gives 0 too, so callers that must tell them apart use found.
int32_t FindLocalVariable(const std::string& name, int32_t slot, int32_t& constantFlag,
                          Extended& value, TLocalVariableRecord** found = nullptr);
// Local number k through LocalsByNumber; nullptr out of range.
TLocalVariableRecord* LocalByNumber(const TRoutineRecord& r, int32_t k);
void DisposeLocalVarList(TLocalVariableRecord*& first);
// Copies of the locals with a format to LocalFormatList.
void SaveLocalFormats(const TLocalVariableRecord* first, const std::string& routineUpperName,
                      int32_t slot);
// Frees the routine in slot n (statements, locals after saving their
// formats, saved call locals, tables, parameter list); the slot becomes null.
void DisposeFunctionEntry(int32_t n);
// Disposes the document's routines (every routine while ShuttingDown) and
// packs the survivors to the front of the table.
void CompactFunctionTable();
// Every statement of the routine loses its text, so the next read compiles
// the body afresh instead of taking the records over.
void DisposeEntryEquationText(int32_t slot);
// Every statement record of the routine once: the Next chain, then Then/Else
// targets not in it.
std::vector<TEquationRecord*> RoutineStatements(const TRoutineRecord& r);
// All routines and LocalFormatList freed, FunctionCount 0.
void ResetRoutineStore();

}  // namespace voq
