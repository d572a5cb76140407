/*
 * Maps names to slots by open addressing with linear probing. A name's mark gives its home entry
 * from the low bits and is compared before the text. Find, Set and Erase all search through
 * Position, which stops only at a match or a free entry, so Set grows the arrays before they pass
 * half full and Erase closes the gap it leaves.
 */
#include "model/name_slot_index.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace voq {

namespace {
constexpr uint64_t kSlotEntryUsed = uint64_t{1} << 63;
constexpr size_t kSlotIndexFirstSize = 64;
}  // namespace

uint64_t TNameSlotIndex::Mark(std::string_view name) { return std::hash<std::string_view>{}(name) | kSlotEntryUsed; }

// Needs arrays that are not empty, since the mask is the length less one; callers check count_ or
// grow first.
size_t TNameSlotIndex::Position(std::string_view name, uint64_t mark) const {
  const size_t mask = marks_.size() - 1;
  size_t at = static_cast<size_t>(mark) & mask;
  while (marks_[at] != 0 && !(marks_[at] == mark && names_[at] == name)) at = (at + 1) & mask;
  return at;
}

int32_t TNameSlotIndex::Find(std::string_view name) const {
  if (count_ == 0) return -1;
  const size_t at = Position(name, Mark(name));
  return marks_[at] != 0 ? slots_[at] : -1;
}

void TNameSlotIndex::Set(std::string_view name, int16_t slot) {
  // With 64 entries, 32 names fit: a further Set finds 2 * 33 > 64 and grows.
  if (2 * (count_ + 1) > marks_.size()) Grow();
  const uint64_t mark = Mark(name);
  const size_t at = Position(name, mark);
  if (marks_[at] == 0) {
    marks_[at] = mark;
    names_[at] = name;
    ++count_;
  }
  slots_[at] = slot;
}

void TNameSlotIndex::Erase(std::string_view name) {
  if (count_ == 0) return;
  const size_t mask = marks_.size() - 1;
  size_t hole = Position(name, Mark(name));
  if (marks_[hole] == 0) return;
  // Backward shift: each later entry of the run whose home lies at or before
  // the hole (cyclically) moves into it, so no probe meets a gap before the
  // entry it seeks.
  for (size_t next = (hole + 1) & mask; marks_[next] != 0; next = (next + 1) & mask) {
    const size_t home = static_cast<size_t>(marks_[next]) & mask;
    // Compares distances back from next. With hole 5 and next 7, home 6 gives 1 >= 2 and stays;
    // home 4 gives 3 >= 2 and moves.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      marks_[hole] = marks_[next];
      names_[hole] = std::move(names_[next]);
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  marks_[hole] = 0;
  names_[hole].clear();
  --count_;
}

void TNameSlotIndex::Clear() {
  if (count_ == 0) return;
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i] == 0) continue;
    marks_[i] = 0;
    names_[i].clear();
  }
  count_ = 0;
}

void TNameSlotIndex::Grow() {
  std::vector<uint64_t> marks(std::max(kSlotIndexFirstSize, 2 * marks_.size()), 0);
  std::vector<std::string> names(marks.size());
  std::vector<int16_t> slots(marks.size(), 0);
  const size_t mask = marks.size() - 1;
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i] == 0) continue;
    // The names are distinct, so the first free entry will do, and the stored mark saves hashing
    // again.
    size_t at = static_cast<size_t>(marks_[i]) & mask;
    while (marks[at] != 0) at = (at + 1) & mask;
    marks[at] = marks_[i];
    names[at] = std::move(names_[i]);
    slots[at] = slots_[i];
  }
  marks_ = std::move(marks);
  names_ = std::move(names);
  slots_ = std::move(slots);
}

}  // namespace voq
