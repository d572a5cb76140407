#include "platform/foreign_memory_room.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstddef>

namespace voq {

namespace {

// The room held, or nullptr. A plain pointer the rescue may take from a
// signal handler, so it lives beside the guard's other handler data
// rather than in the folder's record.
std::atomic<void*> heldRoom{nullptr};
std::atomic<bool> roomTried{false};

// Private and writable, as the heap's own memory is, so the room counts
// against every limit the heap meets (address space, data, committed
// memory); never touched, so it costs no memory.
void* MapRoom() {
  void* room =
      ::mmap(nullptr, kMemoryRoomBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return room == MAP_FAILED ? nullptr : room;
}

}  // namespace

void HoldMemoryRoom() {
  if (roomTried.exchange(true)) return;
  heldRoom.store(MapRoom());
}

bool MemoryRoomLeft() {
  if (void* probe = MapRoom()) {
    ::munmap(probe, kMemoryRoomBytes);
    return true;
  }
#if defined(__GLIBC__)
  // Blocks a routine freed stay with the heap, and keep their address
  // space, which the program's mappings (fonts, plug-ins, threads' stacks)
  // need as much as its allocations do: what lies free at the heaps' tops
  // goes back before the second look.
  malloc_trim(0);
  if (void* probe = MapRoom()) {
    ::munmap(probe, kMemoryRoomBytes);
    return true;
  }
#endif
  return false;
}

void ReleaseMemoryRoom() {
  if (void* room = heldRoom.exchange(nullptr)) ::munmap(room, kMemoryRoomBytes);
}

}  // namespace voq
