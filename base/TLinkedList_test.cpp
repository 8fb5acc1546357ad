#include "base/TLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int>* s_deleted = nullptr;

struct Node {
  int id;
  Node* prev = nullptr;
  Node* next = nullptr;
  explicit Node(int i) : id(i) {}
  ~Node() {
    if (s_deleted != nullptr) s_deleted->push_back(id);
  }
};

// A node with only a forward link, as in a hash bucket.
struct BucketNode {
  int id;
  BucketNode* next = nullptr;
  explicit BucketNode(int i) : id(i) {}
};

using DoubleList = TLinkedList<Node, &Node::prev, &Node::next>;
using SingleList = TLinkedList<BucketNode, nullptr, &BucketNode::next>;

// The ids front to back, checked against a walk back to front through Last.
template <typename List>
std::vector<int> Ids(const List& list) {
  std::vector<int> forward;
  for (auto* n = list.Head(); n != nullptr; n = list.Next(n)) forward.push_back(n->id);
  std::vector<int> backward;
  for (auto* n = list.Tail(); n != nullptr; n = list.Last(n))
    backward.insert(backward.begin(), n->id);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(list.GetSize(), static_cast<int>(forward.size()));
  EXPECT_EQ(list.IsEmpty(), forward.empty());
  return forward;
}

template <typename List, typename N>
void ExerciseLinking(List& list, std::vector<N>& n) {
  EXPECT_TRUE(Ids(list).empty());
  list.AddTail(&n[1]);
  list.AddHead(&n[0]);
  list.AddTail(&n[3]);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 3}));
  list.InsertBefore(&n[3], &n[2]);
  list.InsertAfter(&n[3], &n[4]);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3, 4}));
  list.InsertBefore(&n[0], &n[5]);
  list.InsertAfter(&n[0], &n[6]);
  EXPECT_EQ(Ids(list), (std::vector<int>{5, 0, 6, 1, 2, 3, 4}));
  // A null position means the head or the tail.
  list.InsertBefore(nullptr, &n[7]);
  list.InsertAfter(nullptr, &n[8]);
  EXPECT_EQ(Ids(list), (std::vector<int>{7, 5, 0, 6, 1, 2, 3, 4, 8}));

  // Remove the head, a middle node and the tail; the removed node keeps its own links.
  auto* keptNext = n[6].next;
  list.Remove(&n[7]);
  list.Remove(&n[6]);
  list.Remove(&n[8]);
  EXPECT_EQ(n[6].next, keptNext);
  EXPECT_EQ(Ids(list), (std::vector<int>{5, 0, 1, 2, 3, 4}));
  EXPECT_EQ(list.Head(), &n[5]);
  EXPECT_EQ(list.Tail(), &n[4]);

  for (int id : {5, 0, 1, 2, 3}) list.Remove(&n[id]);
  EXPECT_EQ(Ids(list), (std::vector<int>{4}));
  list.Remove(&n[4]);
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
}

TEST(TLinkedListTest, DoublyLinked) {
  std::vector<Node> nodes;
  for (int i = 0; i < 9; ++i) nodes.emplace_back(i);
  DoubleList list;
  ExerciseLinking(list, nodes);
}

TEST(TLinkedListTest, SinglyLinkedFindsPredecessorsByWalking) {
  std::vector<BucketNode> nodes;
  for (int i = 0; i < 9; ++i) nodes.emplace_back(i);
  SingleList list;
  ExerciseLinking(list, nodes);
}

// Watches the nodes' destructors while it lives.
class DeletedWatch {
 public:
  explicit DeletedWatch(std::vector<int>* deleted) { s_deleted = deleted; }
  ~DeletedWatch() { s_deleted = nullptr; }
  DeletedWatch(const DeletedWatch&) = delete;
  DeletedWatch& operator=(const DeletedWatch&) = delete;
};

TEST(TLinkedListTest, RemoveAllForgetsAndDeleteAllDeletesTailFirst) {
  std::vector<int> deleted;
  const DeletedWatch watch(&deleted);
  DoubleList list;
  for (int i = 0; i < 3; ++i) list.AddTail(new Node(i));
  Node* head = list.Head();
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(deleted.empty());
  // The nodes are still linked to each other; hand them back and delete them.
  Node* tail = head->next->next;
  list.SetHeadAndTail(head, tail);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
  list.DeleteAll();
  EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
