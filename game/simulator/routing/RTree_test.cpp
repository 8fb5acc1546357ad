/*
 * Checks the tree against a plain scan over the same boxes. The tests insert boxes with the loop
 * index as data, so a reported value names its box. Between them they cover node splits, a search
 * cut short by its callback and coordinates that are not numbers. The random runs start from a
 * fixed seed, so a failing run can be repeated.
 */
#include "game/simulator/routing/RTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/libc/libc.h"

namespace {

using RTreeTestTree = RTree<int, float, 3, float, 8, 4>;

struct RTreeTestBox {
  float min[3], max[3];
};

bool RTreeTestOverlap(const RTreeTestBox& a, const RTreeTestBox& b) {
  for (int d = 0; d < 3; ++d)
    if (a.min[d] > b.max[d] || b.min[d] > a.max[d]) return false;
  return true;
}

// Answers true every time, so the search runs to its end and the list receives every hit.
bool RTreeTestCollect(int data, void* list) {
  static_cast<std::vector<int>*>(list)->push_back(data);
  return true;
}

// With extent 15 a side is at most 0.99 * 15 = 14.85 long and may be zero; max does not fall below
// min.
RTreeTestBox RTreeTestRandomBox(float extent) {
  RTreeTestBox b;
  for (int d = 0; d < 3; ++d) {
    b.min[d] = float(clib::rand() % 1000) / 10.0f;
    b.max[d] = b.min[d] + float(clib::rand() % 100) / 100.0f * extent;
  }
  return b;
}

}  // namespace

TEST(RTreeTest, SearchesFindExactlyTheOverlappingEntriesThroughEverySplit) {
  clib::srand(11);
  RTreeTestTree tree;
  std::vector<RTreeTestBox> boxes;
  for (int i = 0; i < 300; ++i) {
    boxes.push_back(RTreeTestRandomBox(15.0f));
    tree.Insert(boxes.back().min, boxes.back().max, i);
    if (i == 7) {
      EXPECT_EQ(tree.GetRootLevel(), 0) << "8 entries fit in the root";
    }
    if (i == 8) {
      EXPECT_EQ(tree.GetRootLevel(), 1) << "the ninth splits it";
    }
  }
  EXPECT_EQ(tree.Count(), 300);
  // A root at level 1 reaches at most 8 * 8 = 64 entries, so 300 need level 2 or more.
  EXPECT_GE(tree.GetRootLevel(), 2);
  for (int q = 0; q < 60; ++q) {
    const RTreeTestBox query = RTreeTestRandomBox(40.0f);
    std::vector<int> want, got;
    for (int i = 0; i < 300; ++i)
      if (RTreeTestOverlap(query, boxes[size_t(i)])) want.push_back(i);
    EXPECT_EQ(tree.Search(query.min, query.max, &RTreeTestCollect, &got), int(want.size())) << q;
    // Hits come in node order, while want is ascending by construction.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << q;
  }
  // Boxes that only touch overlap.
  const RTreeTestBox touching = {
      {boxes[0].max[0], boxes[0].max[1], boxes[0].max[2]},
      {boxes[0].max[0] + 1.0f, boxes[0].max[1] + 1.0f, boxes[0].max[2] + 1.0f}};
  std::vector<int> got;
  tree.Search(touching.min, touching.max, &RTreeTestCollect, &got);
  EXPECT_NE(std::find(got.begin(), got.end(), 0), got.end());
  tree.Reset();
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.Search(touching.min, touching.max, &RTreeTestCollect, &got), 0);
}

TEST(RTreeTest, ACallbackAnsweringFalseEndsTheSearchAfterCountingItsEntry) {
  RTreeTestTree tree;
  for (int i = 0; i < 20; ++i) {
    const float min[3] = {float(i), 0.0f, 0.0f}, max[3] = {float(i) + 0.5f, 1.0f, 1.0f};
    tree.Insert(min, max, i);
  }
  const float min[3] = {-1.0f, -1.0f, -1.0f}, max[3] = {30.0f, 2.0f, 2.0f};
  int seen = 0;
  // The callback answers true for 1 to 4 and false at 5; an entry is counted before its callback
  // runs, so both numbers are 5.
  const int counted = tree.Search(
      min, max, [](int, void* n) { return ++*static_cast<int*>(n) < 5; }, &seen);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(counted, 5);
  EXPECT_EQ(tree.Search(min, max, nullptr, nullptr), 20) << "without a callback every entry counts";
}

TEST(RTreeTest, BoxesThatAreNotNumbersHideNoOtherEntry) {
  clib::srand(4);
  RTreeTestTree tree;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<RTreeTestBox> boxes;
  for (int i = 0; i < 120; ++i) {
    RTreeTestBox b = RTreeTestRandomBox(5.0f);
    // When i % 3 is 1, (i + 1) % 3 is 2: the bad maximum is on axis 2, the bad minimum on axis 0
    // or 1.
    if (i % 3 == 1) b.min[i % 2] = b.max[(i + 1) % 3] = nan;
    boxes.push_back(b);
    tree.Insert(b.min, b.max, i);
  }
  EXPECT_EQ(tree.Count(), 120);
  // Steps through the intact boxes only. Each overlaps itself, so it can go missing only when a
  // cover above it was spoiled by a neighbour.
  for (int i = 0; i < 120; i += 3) {
    std::vector<int> got;
    tree.Search(boxes[size_t(i)].min, boxes[size_t(i)].max, &RTreeTestCollect, &got);
    EXPECT_NE(std::find(got.begin(), got.end(), i), got.end()) << i;
  }
}
