#include "platform/process_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace voq {

void TuneProcessHeap() {
#if defined(__GLIBC__)
  // Blocks up to 32 MB (the most the library accepts) come from the heap,
  // whose free blocks are reused; its top is given back to the system only
  // beyond 256 MB free, and it grows 16 MB at a time (address space, not
  // memory: a page costs only once it is touched).
  constexpr int kMegabyte = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
  mallopt(M_TRIM_THRESHOLD, 256 * kMegabyte);
  mallopt(M_TOP_PAD, 16 * kMegabyte);
#endif
}

}  // namespace voq
