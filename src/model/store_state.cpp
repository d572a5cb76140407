#include "model/store_state.h"

namespace voq {

// The globals declared in store_state.h are members of the data model's
// state, defined with it (model_state.cpp).

void DisposePendingTextPieces() {
  while (PendingTextPieces != nullptr) {
    TTextPiece* next = PendingTextPieces->Next;
    delete PendingTextPieces;
    PendingTextPieces = next;
  }
}

}  // namespace voq
