#include "model/name_slot_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace voq {
namespace {

// Random sets, moves and erasures against the standard library's map: the
// erasures shift later entries of a probe run back into the gap, which
// must leave every other name findable, across growth and clearing too.
// Few distinct names over many operations, so that runs form, wrap around
// the table's end and are cut in the middle.
TEST(NameSlotIndexTest, AgreesWithAMapOverRandomOperations) {
  std::mt19937 random(1214);
  TNameSlotIndex index;
  std::unordered_map<std::string, int16_t> expected;
  for (int step = 0; step < 200000; ++step) {
    const std::string name = "X" + std::to_string(random() % 3000) + (random() % 2 ? "[1]" : "");
    const unsigned action = random() % 10;
    if (action < 5) {
      const auto slot = static_cast<int16_t>(1 + random() % 14000);
      index.Set(name, slot);
      expected[name] = slot;
    } else if (action < 9) {
      index.Erase(name);
      expected.erase(name);
    } else if (step % 50000 == 49999) {
      index.Clear();
      expected.clear();
    }
    if (step % 997 == 0) {
      ASSERT_EQ(index.Size(), expected.size());
      for (const auto& [key, slot] : expected) ASSERT_EQ(index.Find(key), slot) << key;
    }
    const auto it = expected.find(name);
    ASSERT_EQ(index.Find(name), it == expected.end() ? -1 : it->second) << name;
  }
}

TEST(NameSlotIndexTest, EmptyIndexFindsNothing) {
  TNameSlotIndex index;
  EXPECT_EQ(index.Find("A"), -1);
  index.Erase("A");
  index.Set("", 7);  // even an empty name is a key
  EXPECT_EQ(index.Find(""), 7);
  EXPECT_EQ(index.Find("A"), -1);
  index.Clear();
  EXPECT_EQ(index.Find(""), -1);
  EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
}  // namespace voq
