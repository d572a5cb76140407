#pragma once
// The Insert/Modify Array dialog's place, apart from its model so that the
// session record can hold it.
#include <cstdint>

namespace voq {

// The dialog's left, top, width and height when OK was last pressed (all
// 0: none yet).
struct TInsertArrayDialogState {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TInsertArrayDialogState&) const = default;
};

}  // namespace voq
