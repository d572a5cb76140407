#pragma once
// The record of a window family's Qt half (window_parts.h holds the table
// and what runs it), apart so that the shell's state record can hold the
// table it reads without what the parts reach.
#include <cstdint>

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

}  // namespace voq
