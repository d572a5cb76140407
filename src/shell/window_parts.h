#pragma once
// The Qt half of a registered window family's entry (core/window_registry.h
// holds the Qt-free half): what the program does with the family's form
// that the engine reaches only by the window's number. One entry per
// registered family, keyed by its number.
#include <cstdint>
#include <span>

#include "shell/window_parts_types.h"

namespace voq {

// The families' parts the program reads: its own, or the table a test has
// put in their place.
std::span<const TWindowParts> WindowPartsTable();
// Puts parts in the program's table's place (a test's fixture family beside
// the program's families); an empty table puts the program's back. The
// shell's reset keeps it, so the test puts the program's back itself.
void SetWindowPartsTable(std::span<const TWindowParts> parts);

// Runs the reset of window number's parts, if it has one; false when no
// entry of from names the number.
bool ResetWindowParts(int32_t number, std::span<const TWindowParts> from = WindowPartsTable());
// Prints item of window number's box through its parts, if it has a print;
// false when no entry of from names the number.
bool PrintWindowParts(int32_t number, int32_t item, std::span<const TWindowParts> from = WindowPartsTable());
// Every entry's print marks read into flags, and written from them.
void ReadWindowPartsPrintFlags(TPrintFlags& flags, std::span<const TWindowParts> from = WindowPartsTable());
void WriteWindowPartsPrintFlags(const TPrintFlags& flags, std::span<const TWindowParts> from = WindowPartsTable());

}  // namespace voq
