#pragma once
// The Qt half of a registered window family's entry (core/window_registry.h
// holds the Qt-free half): what the program does with the family's form
// that the engine reaches only by the window's number. One entry per
// registered family, keyed by its number.
#include <cstdint>
#include <span>

namespace voq {

class TGForm;

struct TWindowParts {
  int32_t Number;  // its `WindowList` slot, as in its registration
  // Its share of a document reset, given the form in its slot (nullptr when
  // the slot is empty); nullptr: nothing to do.
  void (*Reset)(TGForm* form);
};

// The program's registered families' parts.
std::span<const TWindowParts> WindowPartsTable();

// Runs the reset of window number's parts, if it has one; false when no
// entry of from names the number.
bool ResetWindowParts(int32_t number, std::span<const TWindowParts> from = WindowPartsTable());

}  // namespace voq
