#pragma once
// The Qt half of a registered window family's entry (core/window_registry.h
// holds the Qt-free half): what the program does with the family's form
// that the engine reaches only by the window's number. One entry per
// registered family, keyed by its number.
#include <cstdint>
#include <span>

namespace voq {

class TGForm;
struct TPrintFlags;

struct TWindowParts {
  int32_t Number;  // its `WindowList` slot, as in its registration
  // Its share of a document reset, given the form in its slot (nullptr when
  // the slot is empty); nullptr: nothing to do.
  void (*Reset)(TGForm* form);
  // Its Print dialog box's share: its item (0, or the k-th of its parts)
  // printed into the running job, and its print marks read into and written
  // from the dialog's flags; nullptr: nothing.
  void (*Print)(int32_t item);
  void (*ReadPrintFlags)(TPrintFlags& flags);
  void (*WritePrintFlags)(const TPrintFlags& flags);
};

// The program's registered families' parts.
std::span<const TWindowParts> WindowPartsTable();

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
