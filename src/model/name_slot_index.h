#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voq {

// Where each variable name stands in a unit's name hash: a map from name to
// slot in one flat array, probed linearly. A model of ten thousand variables
// looks a name up for every occurrence it reads; a node-based map spends
// most of that in cache misses on its buckets and nodes, while here a look-up
// reads one or two neighbouring entries.
class TNameSlotIndex {
 public:
  // The slot of name, or -1 when the name is not in the index.
  int32_t Find(std::string_view name) const;
  // Enters name at slot, or moves it there.
  void Set(std::string_view name, int16_t slot);
  // Takes name out (nothing happens when it is not in).
  void Erase(std::string_view name);
  void Clear();
  size_t Size() const { return count_; }

 private:
  // A name's hash with the top bit set, so that 0 marks a free entry.
  static uint64_t Mark(std::string_view name);
  // The entry that holds name, or the free entry where it would go.
  size_t Position(std::string_view name, uint64_t mark) const;
  void Grow();

  // Parallel arrays, a power of two long and at most half full: a probe
  // reads only the marks until one matches.
  std::vector<uint64_t> marks_;
  std::vector<std::string> names_;
  std::vector<int16_t> slots_;
  size_t count_ = 0;
};

}  // namespace voq
