/*
 * Checks the untyped list first and then its typed face. Values reads a list in both directions,
 * so each comparison of contents also tests the back links and the count. The ownership case
 * counts live objects to tell the deletion of nodes from the deletion of what they point to.
 */
#include "base/ENodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uintptr_t> Values(const ENodeList& list) {
  std::vector<uintptr_t> out;
  for (ENodeList::Position p = list.Head(); list.IsValid(p); p = list.Next(p))
    out.push_back(list.GetData(p));
  std::vector<uintptr_t> backward;
  for (ENodeList::Position p = list.Tail(); list.IsValid(p); p = list.Last(p))
    backward.insert(backward.begin(), ENodeList::GetData(p));
  EXPECT_EQ(out, backward);
  EXPECT_EQ(list.GetCount(), static_cast<int>(out.size()));
  return out;
}

using V = std::vector<uintptr_t>;

TEST(ENodeListTest, AddInsertSearchRemove) {
  ENodeList list;
  EXPECT_TRUE(list.IsEmpty());
  ENodeList::Position two = list.AddTail(2);
  list.AddHead(1);
  ENodeList::Position four = list.AddTail(4);
  list.InsertBefore(four, 3);
  list.InsertAfter(four, 5);
  list.InsertBefore(nullptr, 0);
  list.InsertAfter(nullptr, 6);
  // The null positions put 0 at the head and 6 at the tail, around the 1 to 5 built before.
  EXPECT_EQ(Values(list), (V{0, 1, 2, 3, 4, 5, 6}));

  list.AddTail(2);
  EXPECT_EQ(list.Search(2), two);  // the first node holding the value
  EXPECT_EQ(list.Search(42), nullptr);

  list.Remove(two);
  // With the first 2 gone the list is 0, 1, 3, 4, 5, 6, 2, so this and the next line take off the
  // 0 and the second 2.
  list.Remove(list.Head());
  list.Remove(list.Tail());
  EXPECT_EQ(Values(list), (V{1, 3, 4, 5, 6}));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Head(), nullptr);
}

TEST(ENodeListTest, AppendAndMoveContents) {
  ENodeList a;
  ENodeList b;
  for (uintptr_t v : {1, 2}) a.AddTail(v);
  for (uintptr_t v : {7, 8, 9}) b.AddTail(v);

  EXPECT_TRUE(a.AddTail(b));
  EXPECT_EQ(Values(a), (V{1, 2, 7, 8, 9}));
  EXPECT_EQ(Values(b), (V{7, 8, 9}));  // copies: the other list keeps its nodes
  EXPECT_NE(a.Search(7), b.Search(7));

  // Appending a list to itself does nothing (and does not run away).
  EXPECT_TRUE(a.AddTail(a));
  EXPECT_EQ(Values(a), (V{1, 2, 7, 8, 9}));

  // This list's own nodes go; the other's nodes move over in their order.
  ENodeList::Position moved = b.Head();
  a.MoveContents(b);
  EXPECT_EQ(Values(a), (V{7, 8, 9}));
  // The same node address shows that nodes were handed over and not copied.
  EXPECT_EQ(a.Head(), moved);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Tail(), nullptr);

  a.MoveContents(a);
  EXPECT_EQ(Values(a), (V{7, 8, 9}));
}

// s_live rises and falls with construction and destruction, so deletions can be checked without
// touching a deleted object.
struct Owned {
  static inline int s_live = 0;
  Owned() { ++s_live; }
  ~Owned() { --s_live; }
};

TEST(TNodeListTest, DeleteAllDeletesOwnedObjectsButTheDestructorDoesNot) {
  std::vector<Owned*> objects;
  {
    TNodeList<Owned*> owning(true);
    TNodeList<Owned*> borrowing(false);
    for (int i = 0; i < 3; ++i) {
      objects.push_back(new Owned);
      owning.AddTail(objects.back());
      borrowing.AddTail(objects.back());
    }
    EXPECT_EQ(borrowing.GetData(borrowing.Head()), objects[0]);
    EXPECT_EQ(borrowing.Search(objects[2]), borrowing.Tail());

    // Both lists hold the same three pointers. This one drops only its nodes, which leaves the
    // objects alive for the owning list to delete.
    borrowing.DeleteAll();
    EXPECT_TRUE(borrowing.IsEmpty());
    EXPECT_EQ(Owned::s_live, 3);

    owning.DeleteAll();
    EXPECT_TRUE(owning.IsEmpty());
    EXPECT_EQ(Owned::s_live, 0);

    // The stored pointers no longer refer to live objects, so they go before a new one is added.
    objects.clear();
    objects.push_back(new Owned);
    owning.AddTail(objects.back());
  }
  // The owning list's destructor removed its node but kept the object.
  EXPECT_EQ(Owned::s_live, 1);
  delete objects[0];
}

TEST(TNodeListTest, IntegersKeepTheirValues) {
  TNodeList<int> list;
  // The extremes of int and -1 must survive the trip through the wider unsigned word. The minimum
  // is written as a subtraction because 2147483648 does not fit in an int.
  for (int v : {-1, 0, 2147483647, -2147483647 - 1}) list.AddTail(v);
  std::vector<int> out;
  for (ENodeList::Position p = list.Head(); p != nullptr; p = list.Next(p))
    out.push_back(list.GetData(p));
  EXPECT_EQ(out, (std::vector<int>{-1, 0, 2147483647, -2147483647 - 1}));
  // Search widens -1 in the same way as AddTail did, so the two words match.
  EXPECT_NE(list.Search(-1), nullptr);
  EXPECT_EQ(list.Search(1), nullptr);
}

}  // namespace
