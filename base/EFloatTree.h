// An ordered multimap from float keys to word values (an integer or a pointer, so pointer-sized on
// this host): a red-black tree whose nodes are also chained in key order. Equal keys stay in
// insertion order along the chain. Nodes come from one of two fixed pools chosen by the calling
// thread (the background thread's and the resource loader's), and from MainHeap on any other thread
// or when the pool is used up.
//
//   TFloatTree<ESubModel*> order;
//   order.Insert(depth, subModel, true);
//   for (auto n = order.Tail(); n; n = order.Last(n)) Draw(order.GetValue(n));  // largest key
//   first
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ERedBlackTree.h"
#include "base/TLinkedList.h"

class FastAllocPool;

struct EFloatTreeNode {
  EFloatTreeNode* left;
  EFloatTreeNode* right;
  EFloatTreeNode* parent;
  EFloatTreeNode* prev;  // in-order chain
  EFloatTreeNode* next;
  uint32_t colour;  // 1 red, 0 black
  uintptr_t value;
  float key;

  // The pool of the calling thread when it is the background or the loader thread and the pool has
  // a block; MainHeap otherwise. Null when nothing is left anywhere.
  static void* operator new(std::size_t size) noexcept;
  // Back to the pool whose buffer holds the block, or to MainHeap.
  static void operator delete(void* p);

  // Which thread is calling, asked by operator new. The background thread and the resource loader
  // install these when they are constructed; null answers "no".
  static bool (*s_isBackgroundThread)();
  static bool (*s_isLoaderThread)();
};

// The node pools: 10,000 nodes each, filled only by their own thread.
constexpr uint32_t kFloatTreePoolBlocks = 10000;
extern FastAllocPool g_EFloatTreeObjectsBackground;
extern FastAllocPool g_EFloatTreeObjectsResloader;

class EFloatTree {
 public:
  typedef EFloatTreeNode* Position;
  typedef uintptr_t Value;

  EFloatTree() { Init(); }
  ~EFloatTree() { RemoveAll(); }
  EFloatTree(const EFloatTree&) = delete;
  EFloatTree& operator=(const EFloatTree&) = delete;

  void Init();
  // Deletes every node along the chain; the tree is empty.
  void RemoveAll();

  // A key below a node's goes to its left, any other (equal, greater or unordered) to its right.
  // With duplicates a node is always added; without, an equal key gives null and changes nothing.
  // Null too when no node can be had.
  Position Insert(float key, Value value, bool allowDuplicates);
  void Remove(Position node);

  Position Head() const { return m_chain.Head(); }
  Position Tail() const { return m_chain.Tail(); }
  Position Next(Position node) const { return node->next; }
  Position Last(Position node) const { return node->prev; }
  static float GetKey(Position node) { return node->key; }
  static Value GetValue(Position node) { return node->value; }
  int GetSize() const { return m_chain.GetSize(); }
  bool IsEmpty() const { return m_chain.IsEmpty(); }

  // The black node that stands for every missing child and for an empty tree's root. It is only
  // read.
  static EFloatTreeNode m_sentinel;

 private:
  TLinkedList<EFloatTreeNode, &EFloatTreeNode::prev, &EFloatTreeNode::next> m_chain;
  EFloatTreeNode* m_root;
};

// The typed face: values of T (a pointer or an integer) in the value word.
template <typename T>
class TFloatTree : private EFloatTree {
 public:
  using EFloatTree::GetKey;
  using EFloatTree::GetSize;
  using EFloatTree::Head;
  using EFloatTree::IsEmpty;
  using EFloatTree::Last;
  using EFloatTree::Next;
  using EFloatTree::Position;
  using EFloatTree::Remove;
  using EFloatTree::RemoveAll;
  using EFloatTree::Tail;

  Position Insert(float key, T value, bool allowDuplicates) {
    return EFloatTree::Insert(key, TMapWord<T>::To(value), allowDuplicates);
  }
  static T GetValue(Position node) { return TMapWord<T>::From(node->value); }
};
