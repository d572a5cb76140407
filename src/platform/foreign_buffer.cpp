#include "platform/foreign_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform_state.h"

namespace voq {

namespace {

size_t PageSize() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }


TRoomMapping TakeRoomMapping(size_t size) {
  TForeignRooms& rooms = PlatformState.Rooms;
  for (size_t i = 0; i < rooms.Count; ++i) {
    if (rooms.Free[i].Capacity < size) continue;
    const TRoomMapping found = rooms.Free[i];
    rooms.Free[i] = rooms.Free[--rooms.Count];
    return found;
  }
  const size_t page = PageSize();
  const size_t zone = RoundUp(TForeignBuffer::kGuardSize, page);
  const size_t capacity = RoundUp(std::max<size_t>(size, 1), page);
  const size_t total = page + zone + capacity + zone + page;
  void* mapped = ::mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return TRoomMapping{};
  char* base = static_cast<char*>(mapped);
  if (::mprotect(base + page, total - 2 * page, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(mapped, total);
    return TRoomMapping{};
  }
  return TRoomMapping{base, total, capacity};
}

void GiveRoomMappingBack(const TRoomMapping& mapping) {
  TForeignRooms& rooms = PlatformState.Rooms;
  if (rooms.Count < TForeignRooms::kKept) {
    rooms.Free[rooms.Count++] = mapping;
  } else {
    ::munmap(mapping.Base, mapping.Total);
  }
}

}  // namespace

TForeignBuffer::TForeignBuffer(size_t size) : size_(size) {
  // [no access][guard zone][room ... guard zone][no access]: the room
  // starts on a page, each zone is kGuardSize or more, and only the bytes
  // next to the room (kCheckedSize on each side) are filled and checked. A
  // stray run of writes that starts in the room (or ends there, running
  // backwards) goes through them; one longer than a zone meets the pages
  // without access and faults inside the call, where the guard names it.
  const TRoomMapping mapping = TakeRoomMapping(size);
  if (mapping.Base != nullptr) {
    block_ = mapping.Base;
    blockSize_ = mapping.Total;
    capacity_ = mapping.Capacity;
    mapped_ = true;
    data_ = mapping.Base + PageSize() + RoundUp(kGuardSize, PageSize());
  } else {
    // No mapping to be had: the zones next to the room alone, on the heap.
    blockSize_ = kCheckedSize + size + kCheckedSize;
    block_ = new char[blockSize_];
    data_ = block_ + kCheckedSize;
  }
  std::memset(data_ - kCheckedSize, kGuardByte, kCheckedSize);
  std::memset(data_, 0, size);
  std::memset(data_ + size, kGuardByte, kCheckedSize);
}

TForeignBuffer::~TForeignBuffer() {
  if (mapped_) {
    GiveRoomMappingBack(TRoomMapping{block_, blockSize_, capacity_});
  } else {
    delete[] block_;
  }
}

namespace {

// Whether every byte of [from, from + size) is the guard byte, a word at a
// time (checked at every call, the zones must cost little).
bool AllGuardBytes(const char* from, size_t size) {
  uint64_t pattern = 0;
  std::memset(&pattern, TForeignBuffer::kGuardByte, sizeof pattern);
  uint64_t differ = 0;
  size_t i = 0;
  for (; i + sizeof pattern <= size; i += sizeof pattern) {
    uint64_t word = 0;
    std::memcpy(&word, from + i, sizeof word);
    differ |= word ^ pattern;
  }
  for (; i < size; ++i) differ |= static_cast<uint64_t>(from[i] != TForeignBuffer::kGuardByte);
  return differ == 0;
}

}  // namespace

bool TForeignBuffer::Overrun() const { return !AllGuardBytes(data_ + size_, kCheckedSize); }

bool TForeignBuffer::Underrun() const { return !AllGuardBytes(data_ - kCheckedSize, kCheckedSize); }

std::string ForeignStrayWriteText(const TForeignBuffer& room, const std::string& routine, const std::string& library,
                                  const std::string& what, const std::string& extent) {
  const std::string who = "The external routine " + routine + " of " + library;
  if (room.Underrun()) return who + " wrote before the start of its " + what + ".";
  if (room.Overrun()) return who + " wrote past the end of its " + what + " of " + extent + ".";
  return std::string();
}

}  // namespace voq
