/*
 * Exercises the tree through its public calls and compares the outcome with expected pairs or with
 * a std::multimap run alongside. Walk flattens the chain into pairs, and ExpectValidTree climbs to
 * the root, checks the colour and height rules and matches an in-order traversal against the
 * chain. The random test uses both after a long mix of insertions and removals, and the last test
 * goes through the typed wrapper.
 */
#include "base/ERedBlackTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using TreePairs = std::vector<std::pair<uint32_t, uintptr_t>>;

TreePairs Walk(const ERedBlackTree& t) {
  TreePairs out;
  for (ERedBlackTree::Position p = t.Head(); ERedBlackTree::IsValid(p); p = t.Next(p))
    out.emplace_back(ERedBlackTree::GetKey(p), ERedBlackTree::GetValue(p));
  return out;
}

const ERedBlackTreeNode* kNil = &ERedBlackTree::m_sentinel;

// Checks the red-black rules below n and returns the black height (-1 on a violation).
int BlackHeight(const ERedBlackTreeNode* n) {
  // The sentinel counts as one black level, so a lone black root has height 2.
  if (n == kNil) return 1;
  // Child colours can be read without a null test because a missing child is the black sentinel.
  if (n->colour == 1 && (n->left->colour == 1 || n->right->colour == 1)) return -1;
  // The sentinel is skipped because its parent link is itself and would fail the test for a real
  // child. Equal keys pass on either side, since rotations can leave a duplicate to the left or
  // right.
  if (n->left != kNil && (n->left->parent != n || n->left->key > n->key)) return -1;
  if (n->right != kNil && (n->right->parent != n || n->right->key < n->key)) return -1;
  const int l = BlackHeight(n->left), r = BlackHeight(n->right);
  if (l < 0 || r < 0 || l != r) return -1;
  return l + (n->colour == 0 ? 1 : 0);
}

// The tree's shape, reached from any node through the parent links.
void ExpectValidTree(const ERedBlackTree& t) {
  if (t.IsEmpty()) return;
  const ERedBlackTreeNode* root = t.Head();
  while (root->parent != kNil) root = root->parent;
  EXPECT_EQ(0u, root->colour);
  EXPECT_GT(BlackHeight(root), 0);
  // Every chained node is in the tree: the chain and the in-order walk agree in length.
  int count = 0;
  std::vector<const ERedBlackTreeNode*> stack;
  const ERedBlackTreeNode* n = root;
  const ERedBlackTreeNode* chained = t.Head();
  while (n != kNil || !stack.empty()) {
    while (n != kNil) stack.push_back(n), n = n->left;
    n = stack.back();
    stack.pop_back();
    EXPECT_EQ(chained, n) << "chain and tree order differ at " << count;
    // Stops at null, so a chain that is too short gives failed expectations and no null access.
    if (chained) chained = chained->next;
    ++count;
    n = n->right;
  }
  EXPECT_EQ(t.GetSize(), count);
}

TEST(ERedBlackTree, IteratesInKeyOrderWithDuplicatesInInsertionOrder) {
  ERedBlackTree t;
  EXPECT_TRUE(t.IsEmpty());
  t.Insert(5, 50, false);
  t.Insert(1, 10, false);
  t.Insert(3, 30, false);
  EXPECT_EQ((TreePairs{{1, 10}, {3, 30}, {5, 50}}), Walk(t));
  ASSERT_NE(nullptr, t.Insert(3, 31, true));
  EXPECT_EQ((TreePairs{{1, 10}, {3, 30}, {3, 31}, {5, 50}}), Walk(t));
  ERedBlackTree::Value v = 0;
  ASSERT_NE(nullptr, t.Find(3, &v));
  EXPECT_EQ(30u, v);  // the first of the equal keys
  EXPECT_EQ(4, t.GetSize());
  ExpectValidTree(t);
}

TEST(ERedBlackTree, InsertWithoutDuplicatesSetValueAndIndexing) {
  ERedBlackTree t;
  t.Insert(3, 30, false);
  EXPECT_EQ(nullptr, t.Insert(3, 99, false));
  ERedBlackTree::Value v = 0;
  t.Find(3, &v);
  EXPECT_EQ(30u, v);
  EXPECT_NE(nullptr, t.SetValue(3, 99));
  t.Find(3, &v);
  EXPECT_EQ(99u, v);
  EXPECT_NE(nullptr, t.SetValue(4, 40));
  EXPECT_EQ(2, t.GetSize());
  EXPECT_EQ(0u, t[7]);  // a missing key is added with 0
  EXPECT_EQ(3, t.GetSize());
  t[7] = 70;
  EXPECT_EQ((TreePairs{{3, 99}, {4, 40}, {7, 70}}), Walk(t));
  EXPECT_EQ(nullptr, t.Find(8));
  v = 123;
  EXPECT_EQ(nullptr, t.Find(8, &v));
  EXPECT_EQ(123u, v);  // untouched when not found
  // Keys compare unsigned.
  t.Insert(0x80000000u, 1, false);
  t.Insert(1, 2, false);
  // Read as signed, 0x80000000 would be negative and come first; finding it at the tail proves the
  // unsigned comparison.
  EXPECT_EQ(0x80000000u, ERedBlackTree::GetKey(t.Tail()));
}

TEST(ERedBlackTree, RemovingKeepsTheOrder) {
  ERedBlackTree t;
  t.Insert(2, 20, false);
  t.Insert(1, 10, false);
  t.Insert(3, 30, false);  // 2 is the root
  EXPECT_TRUE(t.Remove(2));
  EXPECT_EQ((TreePairs{{1, 10}, {3, 30}}), Walk(t));
  EXPECT_FALSE(t.Remove(2));
  ExpectValidTree(t);
  t.Remove(t.Head());
  t.Remove(t.Head());
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(nullptr, t.Head());
  t.Insert(9, 90, false);  // usable again after emptying
  EXPECT_EQ((TreePairs{{9, 90}}), Walk(t));
}

TEST(ERedBlackTree, RandomInsertAndRemoveAgainstAReference) {
  ERedBlackTree t;
  std::multimap<uint32_t, uintptr_t> ref;
  uint32_t s = 7;
  // A fixed seed makes each run repeat the same sequence. The low 16 bits are dropped and the next
  // ten kept, giving 0 to 1023.
  auto next = [&s] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x3FF; };
  for (int round = 0; round < 4000; ++round) {
    const uint32_t key = next() % 300;
    const uint32_t op = next() % 10;
    // Of the ten op values, 0 to 5 insert, 6 and 7 remove by key, and 8 and 9 remove by position,
    // so the tree tends to grow while both removals get used.
    if (op < 6) {
      t.Insert(key, uintptr_t(round), true);
      ref.emplace(key, uintptr_t(round));
    } else if (op < 8) {
      const bool had = ref.count(key) != 0;
      EXPECT_EQ(had, t.Remove(key));
      // std::multimap also keeps equal keys in insertion order, so lower_bound names the entry
      // that Remove takes.
      if (had) ref.erase(ref.lower_bound(key));  // the first of the equal keys
    } else if (!ref.empty()) {
      // Remove a node in the middle of the chain by position.
      ERedBlackTree::Position p = t.Head();
      auto it = ref.begin();
      // Both cursors advance k steps, so the same ordinal entry leaves each container even among
      // duplicates.
      for (int k = int(next() % ref.size()); k > 0; --k) p = t.Next(p), ++it;
      t.Remove(p);
      ref.erase(it);
    }
    if (round % 500 == 0) ExpectValidTree(t);
  }
  ExpectValidTree(t);
  TreePairs expected(ref.begin(), ref.end());
  EXPECT_EQ(expected, Walk(t));
  // The shared sentinel was only read.
  EXPECT_EQ(kNil, ERedBlackTree::m_sentinel.left);
  EXPECT_EQ(kNil, ERedBlackTree::m_sentinel.right);
  EXPECT_EQ(kNil, ERedBlackTree::m_sentinel.parent);
  EXPECT_EQ(0u, ERedBlackTree::m_sentinel.colour);
}

TEST(ERedBlackTree, CopyingAndMerging) {
  ERedBlackTree a, b;
  a.Insert(1, 10, false);
  a.Insert(2, 20, false);
  a.Insert(2, 21, true);
  b.Insert(9, 90, false);
  b = a;
  EXPECT_EQ(Walk(a), Walk(b));
  b = b;
  EXPECT_EQ(Walk(a), Walk(b));
  ERedBlackTree c;
  c.Insert(2, 5, false);
  c.SetValues(a, false);  // SetValue: one entry per key, the last value wins
  // Key 2 goes from 5 to 20 to 21 as the two source entries are applied in chain order, and key 1
  // is added.
  EXPECT_EQ((TreePairs{{1, 10}, {2, 21}}), Walk(c));
  c.SetValues(a, true);
  // Two entries plus the three of a, now added as duplicates.
  EXPECT_EQ(5, c.GetSize());
  c.RemoveAll();
  EXPECT_TRUE(c.IsEmpty());
}

struct TreeThing {
  int id;
};

TEST(ERedBlackTree, TypedFace) {
  TreeThing a{1}, b{2};
  TRedBlackTree<unsigned int, TreeThing*> t;
  t.Insert(20, &b, false);
  t.Insert(10, &a, false);
  TreeThing* found = nullptr;
  ASSERT_NE(nullptr, t.Find(20, &found));
  EXPECT_EQ(&b, found);
  EXPECT_EQ(&a, (TRedBlackTree<unsigned int, TreeThing*>::GetValue(t.Head())));
  EXPECT_EQ(10u, (TRedBlackTree<unsigned int, TreeThing*>::GetKey(t.Head())));
  t.SetValue(10, &b);
  t.Find(10, &found);
  EXPECT_EQ(&b, found);
  EXPECT_TRUE(t.Remove(10));
  EXPECT_EQ(1, t.GetSize());
  TRedBlackTree<unsigned int, int> n;
  // The negative value is sign-extended into the word and narrowed back on reading.
  n.Insert(1, -5, false);
  int value = 0;
  n.Find(1, &value);
  EXPECT_EQ(-5, value);
}

}  // namespace
