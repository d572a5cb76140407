#pragma once
// The room the program keeps for itself against a routine that takes the
// memory. Under a limit on the process's memory (ulimit -v or -d, or the
// system's strict accounting) a routine may allocate until nothing is left
// and return with it kept. Every allocation of the program's after it
// fails, and the libraries it draws and saves with (fonts, the windows,
// the document's writer) end in a crash at some later, unrelated step,
// nothing saved and nothing said. From the first foreign call on a room of
// kMemoryRoomBytes is held (address space only: it is never touched);
// after each call the guard looks whether as much again is still free, and
// when it is not, the routine has taken the memory: the rescue lets the
// room go, so the save and the report have it.
#include <cstddef>

namespace voq {

inline constexpr size_t kMemoryRoomMegabytes = 64;
inline constexpr size_t kMemoryRoomBytes = kMemoryRoomMegabytes << 20;

// Holds the room, once; nothing when the memory is too short already.
void HoldMemoryRoom();
// Whether a new mapping of kMemoryRoomBytes can still be made beside the
// room held (once the heaps have given back what lies free at their tops).
bool MemoryRoomLeft();
// Lets the room go (for a rescue); may be called from a signal handler.
void ReleaseMemoryRoom();

}  // namespace voq
