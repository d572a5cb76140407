#pragma once
// What the two sources of the function layouts share (function_layouts.cpp
// and function_layouts_calls.cpp): the stack and box helpers of the
// builders, and the builders of routine calls, array elements and messages
// that LayoutFunctionCode dispatches to. Not for other callers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// Named only by pointer and reference here, so the header adds no include
// to the output folder's graph.
struct TArgumentListRecord;
struct TFormatBox;
class TFormattedForm;
struct TTypesetWalk;

namespace function_layouts_detail {

// --- The stack and boxes (function_layouts.cpp) ---------------------------------------------

// The argument separator and a space.
std::string Sep();
// Removes entry k below the top from the stack and returns it.
TFormatBox* Take(TTypesetWalk& walk, size_t k);
// Removes and disposes of entry k below the top.
void Free(TTypesetWalk& walk, size_t k);
// The walk ends and the statement shows nothing.
void EndWithNothing(TTypesetWalk& walk);
// True (with a syntax error) when the stack holds fewer than n entries.
bool Missing(TTypesetWalk& walk, size_t n);
// The integer entry k below the top holds; ok false when it holds none.
int32_t EntryNumber(TTypesetWalk& walk, size_t k, bool& ok);
// Reads and frees the sub-code entry k places below the top.
bool ReadSubCode(TTypesetWalk& walk, size_t k, int32_t& sub);
// The error of a sub-code or routine that names nothing; true.
bool UnknownMember();
// A quoted operand without its quotes.
std::string Unquoted(const std::string& text);
// A name as displayed (Greek letters in the Symbol font).
TFormatBox* NameBox(TFormattedForm& form, const std::string& name);
// The name in front of the parenthesised list.
TFormatBox* NameInFront(TFormattedForm& form, TFormatBox* name, TFormatBox* list);
// name(a, b, c).
TFormatBox* LayoutCall3(TFormattedForm& form, const std::string& name, TFormatBox* a, TFormatBox* b,
                        TFormatBox* c);
// name(args...) with the arguments' display numbers and extra px after the name.
TFormatBox* NamedArgumentList(TFormattedForm& form, const std::string& name, std::vector<TFormatBox*> args,
                              int32_t extra, const std::vector<int32_t>& display = {});
// The argument list of a call named name, from the cursor or the chain.
const TArgumentListRecord* FindArgumentList(const TArgumentListRecord*& cursor, const TArgumentListRecord* chain,
                                            const std::string& name);

// --- Routine calls, array elements, messages (function_layouts_calls.cpp) -------------------

bool UserRoutineCall(TTypesetWalk& walk);
bool SubprogramCall(TTypesetWalk& walk);
bool ModuleCall(TTypesetWalk& walk);
bool ExternalProcedureCall(TTypesetWalk& walk);
bool ExternalFunctionCall(TTypesetWalk& walk);
bool ArrayElement(TTypesetWalk& walk);
bool MessageCall(TTypesetWalk& walk);

}  // namespace function_layouts_detail
}  // namespace voq
