#pragma once
// The C library heap's behaviour for this program.

namespace voq {

// Called once at the start of a program, before any large allocation. A
// large solve allocates and frees arrays of megabytes on every Newton step
// (the Jacobian's factors, their work rows); left to the library's defaults
// each comes from fresh pages mapped for it and unmapped after, and every
// step pays again for the first touch of each page. Kept in the heap, the
// next step reuses what the last one freed.
void TuneProcessHeap();

}  // namespace voq
