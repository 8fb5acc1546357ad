#include "base/EFloatTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/memory/FastAllocPool.h"

namespace {

using Pairs = std::vector<std::pair<float, uintptr_t>>;

Pairs Forward(const EFloatTree& tree) {
  Pairs out;
  for (auto n = tree.Head(); n != nullptr; n = tree.Next(n))
    out.emplace_back(tree.GetKey(n), tree.GetValue(n));
  return out;
}

Pairs Backward(const EFloatTree& tree) {
  Pairs out;
  for (auto n = tree.Tail(); n != nullptr; n = tree.Last(n))
    out.emplace_back(tree.GetKey(n), tree.GetValue(n));
  return out;
}

// Black height of the subtree, or -1 when a red node has a red child, a parent link is wrong or the
// black heights of two siblings differ.
int BlackHeight(const EFloatTreeNode* n, const EFloatTreeNode* parent) {
  if (n == &EFloatTree::m_sentinel) return 1;
  if (n->parent != parent) return -1;
  if (n->colour == 1 && (n->left->colour == 1 || n->right->colour == 1)) return -1;
  int l = BlackHeight(n->left, n);
  int r = BlackHeight(n->right, n);
  if (l < 0 || l != r) return -1;
  return l + (n->colour == 0 ? 1 : 0);
}

const EFloatTreeNode* RootOf(const EFloatTree& tree) {
  const EFloatTreeNode* n = tree.Head();
  if (n == nullptr) return nullptr;
  while (n->parent != &EFloatTree::m_sentinel) n = n->parent;
  return n;
}

TEST(EFloatTreeTest, DuplicatesKeepInsertionOrderBothWays) {
  EFloatTree tree;
  ASSERT_NE(tree.Insert(2.5f, 1, true), nullptr);
  ASSERT_NE(tree.Insert(1.0f, 2, true), nullptr);
  ASSERT_NE(tree.Insert(2.5f, 3, true), nullptr);
  EXPECT_EQ(Forward(tree), (Pairs{{1.0f, 2}, {2.5f, 1}, {2.5f, 3}}));
  EXPECT_EQ(Backward(tree), (Pairs{{2.5f, 3}, {2.5f, 1}, {1.0f, 2}}));

  // Without duplicates an equal key is refused and nothing changes.
  EXPECT_EQ(tree.Insert(2.5f, 9, false), nullptr);
  EXPECT_EQ(tree.GetSize(), 3);
  EXPECT_NE(tree.Insert(-0.5f, 4, false), nullptr);
  EXPECT_EQ(tree.GetKey(tree.Head()), -0.5f);
}

// An unordered key (NaN) is never below any key, so it goes right of everything: the end of the
// chain.
TEST(EFloatTreeTest, UnorderedKeyGoesToTheEnd) {
  EFloatTree tree;
  tree.Insert(3.0f, 1, true);
  tree.Insert(std::numeric_limits<float>::quiet_NaN(), 2, false);
  tree.Insert(-1.0f, 3, true);
  ASSERT_EQ(tree.GetSize(), 3);
  EXPECT_TRUE(std::isnan(tree.GetKey(tree.Tail())));
  EXPECT_EQ(tree.GetValue(tree.Tail()), 2u);
}

// Many inserts and removals in a fixed pseudo-random order keep the chain sorted and the tree
// balanced.
TEST(EFloatTreeTest, RandomInsertsAndRemovalsKeepOrderAndBalance) {
  EFloatTree tree;
  std::vector<EFloatTree::Position> live;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int step = 0; step < 3000; ++step) {
    if (live.empty() || next() % 3 != 0) {
      float key = static_cast<float>(next() % 200) * 0.25f;
      auto n = tree.Insert(key, static_cast<uintptr_t>(step), true);
      ASSERT_NE(n, nullptr);
      live.push_back(n);
    } else {
      size_t i = next() % live.size();
      tree.Remove(live[i]);
      live.erase(live.begin() + static_cast<long>(i));
    }
    if (step % 100 == 0 || step == 2999) {
      ASSERT_EQ(tree.GetSize(), static_cast<int>(live.size()));
      Pairs forward = Forward(tree);
      // Sorted by key, and equal keys in insertion order (the value is the step).
      EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end())) << "step " << step;
      const EFloatTreeNode* root = RootOf(tree);
      if (root != nullptr) {
        EXPECT_GT(BlackHeight(root, &EFloatTree::m_sentinel), 0) << "step " << step;
      }
    }
  }
  EXPECT_EQ(EFloatTree::m_sentinel.colour, 0u);
}

TEST(EFloatTreeTest, TypedTreeHoldsPointers) {
  int a = 0, b = 0;
  TFloatTree<int*> tree;
  tree.Insert(2.0f, &a, true);
  tree.Insert(1.0f, &b, true);
  EXPECT_EQ(tree.GetValue(tree.Head()), &b);
  EXPECT_EQ(tree.GetValue(tree.Tail()), &a);
}

// Node pools: the pool follows the calling thread, spills to MainHeap when used up, and every node
// goes back to where it came from whoever deletes it.
class EFloatTreePoolTest : public ::testing::Test {
 protected:
  static bool s_background;
  static bool s_loader;
  void SetUp() override {
    m_savedIsBackgroundThread = EFloatTreeNode::s_isBackgroundThread;
    m_savedIsLoaderThread = EFloatTreeNode::s_isLoaderThread;
    s_background = s_loader = false;
    EFloatTreeNode::s_isBackgroundThread = [] { return s_background; };
    EFloatTreeNode::s_isLoaderThread = [] { return s_loader; };
  }
  void TearDown() override {
    EFloatTreeNode::s_isBackgroundThread = m_savedIsBackgroundThread;
    EFloatTreeNode::s_isLoaderThread = m_savedIsLoaderThread;
  }
  bool (*m_savedIsBackgroundThread)() = nullptr;
  bool (*m_savedIsLoaderThread)() = nullptr;
  // How many blocks the pool can still hand out; it is left as it was.
  static uint32_t FreeBlocks(FastAllocPool& pool) {
    std::vector<void*> taken;
    while (void* p = pool.Alloc()) taken.push_back(p);
    for (void* p : taken) pool.Free(p);
    return static_cast<uint32_t>(taken.size());
  }
};
bool EFloatTreePoolTest::s_background;
bool EFloatTreePoolTest::s_loader;

TEST_F(EFloatTreePoolTest, EachThreadFillsItsOwnPoolThenMainHeap) {
  struct Case {
    bool background, loader;
    FastAllocPool* pool;  // null: MainHeap only
  };
  for (const Case& c :
       {Case{false, false, nullptr}, Case{true, false, &g_EFloatTreeObjectsBackground},
        Case{false, true, &g_EFloatTreeObjectsResloader}}) {
    s_background = c.background;
    s_loader = c.loader;
    EFloatTree tree;
    const int extra = 5;
    for (int i = 0; i < static_cast<int>(kFloatTreePoolBlocks) + extra; ++i) {
      ASSERT_NE(tree.Insert(static_cast<float>(i), static_cast<uintptr_t>(i), true), nullptr);
    }
    int inBackground = 0, inLoader = 0;
    for (auto n = tree.Head(); n != nullptr; n = tree.Next(n)) {
      inBackground += g_EFloatTreeObjectsBackground.BlockIsInPool(n) ? 1 : 0;
      inLoader += g_EFloatTreeObjectsResloader.BlockIsInPool(n) ? 1 : 0;
    }
    const int pooled = c.pool != nullptr ? static_cast<int>(kFloatTreePoolBlocks) : 0;
    EXPECT_EQ(inBackground, c.pool == &g_EFloatTreeObjectsBackground ? pooled : 0);
    EXPECT_EQ(inLoader, c.pool == &g_EFloatTreeObjectsResloader ? pooled : 0);
    if (c.pool != nullptr) {
      EXPECT_EQ(FreeBlocks(*c.pool), 0u);
    }

    // Deleted from another thread: the blocks still go home.
    s_background = s_loader = false;
    tree.RemoveAll();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(FreeBlocks(g_EFloatTreeObjectsBackground), kFloatTreePoolBlocks);
    EXPECT_EQ(FreeBlocks(g_EFloatTreeObjectsResloader), kFloatTreePoolBlocks);
  }
}

}  // namespace
