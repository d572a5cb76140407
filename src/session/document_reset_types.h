#pragma once
// The dialog size a document keeps, apart from the document reset so that
// the session record can hold it.
#include <cstdint>

namespace voq {

// The Variable Information dialog's client height and width at its last
// OK, applied when it opens; -1, -1 (its own size) for a new document.
struct TVarInfoDialogSize {
  int32_t Height = -1;
  int32_t Width = -1;
  bool operator==(const TVarInfoDialogSize&) const = default;
};

}  // namespace voq
