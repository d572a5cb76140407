#include "model/store_state.h"

#include "model/model_state.h"

namespace voq {

// The globals declared in store_state.h are members of the data model's
// state, defined with it (model_state.cpp).

void DisposePendingTextPieces() {
  while (ModelState.PendingTextPieces != nullptr) {
    TTextPiece* next = ModelState.PendingTextPieces->Next;
    delete ModelState.PendingTextPieces;
    ModelState.PendingTextPieces = next;
  }
}

}  // namespace voq
