/*
 * Checks the map through its public calls: order, duplicates and search positions, then growth and
 * emptying, then removal. The maps get a capacity first, because Insert cannot grow from zero.
 * Most inserts pass a null manager, so room can come from growth alone, and the resources are
 * plain locals that the map points to without owning.
 */
#include "engine/resource/EResourceMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/EResource.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

using restest::TestResourceManager;

// Copies the ids in array order, so a comparison checks both content and sorting.
std::vector<uint32_t> Ids(const EResourceMap& map) {
  std::vector<uint32_t> ids;
  for (int i = 0; i < map.GetCount(); ++i) ids.push_back(map.GetEntry(i).id);
  return ids;
}

TEST(EResourceMapTest, KeepsIdsSortedWithoutDuplicates) {
  EResourceMap map;
  map.SetCapacity(4);
  EResource a, b, c;
  EXPECT_TRUE(map.Insert(nullptr, 5, &a));
  EXPECT_TRUE(map.Insert(nullptr, 3, &b));
  EXPECT_TRUE(map.Insert(nullptr, 9, &c));
  EXPECT_EQ(Ids(map), (std::vector<uint32_t>{3, 5, 9}));
  // Search gives the entry's index or where the id would go.
  const struct {
    uint32_t id;
    // An absent id gives the index of the first larger id: 4 gives 1, where 5 stands, and ids
    // above 9 give 3, the count.
    int index;
  } searches[] = {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {9, 2}, {10, 3}, {0xFFFFFFFFu, 3}};
  for (const auto& s : searches) EXPECT_EQ(map.Search(s.id), s.index) << s.id;

  // A duplicate changes nothing.
  EXPECT_FALSE(map.Insert(nullptr, 5, &c));
  EResource* found = nullptr;
  ASSERT_TRUE(map.Find(5, &found));
  // Still the first resource, so the refused insert did not replace the pointer.
  EXPECT_EQ(found, &a);
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_FALSE(map.Find(4, nullptr));
  // Ids compare unsigned.
  EXPECT_TRUE(map.Insert(nullptr, 0x80000000u, &a));
  // As a signed number this id would be negative and sort to the front; unsigned, it is above 9
  // and goes last.
  EXPECT_EQ(Ids(map).back(), 0x80000000u);
}

TEST(EResourceMapTest, GrowsByHalfWhenFull) {
  EResourceMap map;
  map.SetCapacity(10);
  std::vector<EResource> resources(23);
  std::vector<int> capacities;
  for (uint32_t i = 0; i < resources.size(); ++i) {
    // Descending ids exercise the moves of inserting in front.
    ASSERT_TRUE(map.Insert(nullptr, 1000 - i, &resources[i]));
    capacities.push_back(map.GetCapacity());
  }
  // The tenth insert just fills the array. The 11th grows it to 10 + 5 = 15, the 16th to 15 + 7 =
  // 22 and the 23rd to 22 + 11 = 33, as halves round down.
  EXPECT_EQ(capacities[9], 10);
  EXPECT_EQ(capacities[10], 15);
  EXPECT_EQ(capacities[15], 22);
  EXPECT_EQ(capacities[22], 33);
  EXPECT_EQ(map.GetPeakCount(), 23);
  std::vector<uint32_t> ids = Ids(map);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EResource* found = nullptr;
  ASSERT_TRUE(map.Find(1000 - 7, &found));
  EXPECT_EQ(found, &resources[7]);

  // A smaller capacity changes nothing; an emptied map takes nothing until it has a capacity again.
  map.SetCapacity(5);
  EXPECT_EQ(map.GetCapacity(), 33);
  map.RemoveAll();
  EXPECT_EQ(map.GetCapacity(), 0);
  EXPECT_FALSE(map.Insert(nullptr, 1, &resources[0]));
  map.SetCapacity(2);
  EXPECT_TRUE(map.Insert(nullptr, 1, &resources[0]));
  EXPECT_TRUE(map.Insert(nullptr, 2, &resources[1]));
  EXPECT_TRUE(map.Insert(nullptr, 3, &resources[2]));
  // The third insert found two of two slots used and grew the array to 2 + 1.
  EXPECT_EQ(map.GetCapacity(), 3);
}

TEST(EResourceMapTest, RemoveClearsTheOwnerAndCloses) {
  TestResourceManager manager;  // only as an owner: never initialised
  EResourceMap map;
  map.SetCapacity(4);
  EResource a, b, c;
  for (EResource* r : {&a, &b, &c}) r->SetOwner(&manager);
  map.Insert(&manager, 1, &a);
  map.Insert(&manager, 2, &b);
  map.Insert(&manager, 3, &c);
  EXPECT_TRUE(map.Remove(2));
  EXPECT_FALSE(map.Remove(2));
  EXPECT_EQ(b.GetOwner(), nullptr);
  EXPECT_EQ(a.GetOwner(), &manager);
  EXPECT_EQ(Ids(map), (std::vector<uint32_t>{1, 3}));
  // Removing an entry lowers the count but leaves the peak at 3.
  EXPECT_EQ(map.GetPeakReferencedCount(), 3);
  // Remove already cleared b's owner, and the map's destructor clears none, so the remaining two
  // are reset here.
  for (EResource* r : {&a, &c}) r->SetOwner(nullptr);
}

}  // namespace
