// An ordered map from 32-bit keys to word values (an integer or a pointer, so pointer-sized on this
// host): a red-black tree whose nodes are also chained in key order, so that iteration needs no
// recursion. Equal keys, where allowed, stay in insertion order along the chain. Nodes come from
// the global new, one per entry.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/TLinkedList.h"

struct ERedBlackTreeNode {
  ERedBlackTreeNode* left;
  ERedBlackTreeNode* right;
  ERedBlackTreeNode* parent;
  ERedBlackTreeNode* prev;  // in-order chain
  ERedBlackTreeNode* next;
  uint32_t colour;  // 1 red, 0 black
  uint32_t key;
  uintptr_t value;
};

class ERedBlackTree {
 public:
  typedef ERedBlackTreeNode* Position;
  typedef uintptr_t Value;

  ERedBlackTree() { Init(); }
  ~ERedBlackTree() { RemoveAll(); }
  ERedBlackTree(const ERedBlackTree&) = delete;
  // RemoveAll, then every entry of the other tree with duplicates allowed.
  ERedBlackTree& operator=(const ERedBlackTree& other);

  void Init();
  // Deletes every node along the chain; the tree is empty.
  void RemoveAll();

  // Without duplicates an existing key gives null and changes nothing. Returns the new node, or
  // null when none can be allocated.
  Position Insert(uint32_t key, Value value, bool allowDuplicates);
  // Replaces the value of an existing key or adds the key; null only when a node cannot be had.
  Position SetValue(uint32_t key, Value value);
  // The key's value, adding the key with value 0 when it is missing. When no node can be had the
  // reference is to a scratch word of the calling thread, set to 0, that belongs to no entry.
  Value& operator[](uint32_t key);
  // The node (the first one in key order among equal keys) or null; the value through valueOut.
  Position Find(uint32_t key, Value* valueOut = nullptr) const;
  bool Remove(uint32_t key);
  void Remove(Position node);
  // Walks the other tree in key order: Insert(key, value, true) with duplicates, else SetValue.
  void SetValues(const ERedBlackTree& other, bool allowDuplicates);

  Position Head() const { return m_chain.Head(); }
  Position Tail() const { return m_chain.Tail(); }
  Position Next(Position node) const { return m_chain.Next(node); }
  static bool IsValid(Position node) { return node != nullptr; }
  static uint32_t GetKey(Position node) { return node->key; }
  static Value GetValue(Position node) { return node->value; }
  int GetSize() const { return m_chain.GetSize(); }
  bool IsEmpty() const { return m_chain.IsEmpty(); }

  // The black node that stands for every missing child and for an empty tree's root, shared by all
  // trees. It is only read, so trees on different threads need no common lock.
  static ERedBlackTreeNode m_sentinel;

 private:
  TLinkedList<ERedBlackTreeNode, &ERedBlackTreeNode::prev, &ERedBlackTreeNode::next> m_chain;
  ERedBlackTreeNode* m_root;
};

// Conversions between a value type (integer, enum or pointer) and the word of the maps.
template <typename V>
struct TMapWord {
  static_assert(sizeof(V) <= sizeof(uintptr_t) &&
                    (std::is_pointer_v<V> || std::is_integral_v<V> || std::is_enum_v<V>),
                "map values are pointers or integers");
  static uintptr_t To(V v) {
    if constexpr (std::is_pointer_v<V>)
      return reinterpret_cast<uintptr_t>(v);
    else
      return static_cast<uintptr_t>(static_cast<intptr_t>(v));
  }
  static V From(uintptr_t w) {
    if constexpr (std::is_pointer_v<V>)
      return reinterpret_cast<V>(w);
    else
      return static_cast<V>(w);
  }
};

// The typed face: keys of K (32-bit) and values of V in the value word.
template <typename K, typename V>
class TRedBlackTree : private ERedBlackTree {
  static_assert(sizeof(K) <= sizeof(uint32_t), "keys are 32-bit");

 public:
  using ERedBlackTree::GetSize;
  using ERedBlackTree::Head;
  using ERedBlackTree::IsEmpty;
  using ERedBlackTree::IsValid;
  using ERedBlackTree::Next;
  using ERedBlackTree::Position;
  using ERedBlackTree::RemoveAll;
  using ERedBlackTree::Tail;

  Position Insert(K key, V value, bool allowDuplicates) {
    return ERedBlackTree::Insert(uint32_t(key), TMapWord<V>::To(value), allowDuplicates);
  }
  Position SetValue(K key, V value) {
    return ERedBlackTree::SetValue(uint32_t(key), TMapWord<V>::To(value));
  }
  Position Find(K key, V* valueOut = nullptr) const {
    Value w;
    Position p = ERedBlackTree::Find(uint32_t(key), &w);
    if (p && valueOut) *valueOut = TMapWord<V>::From(w);
    return p;
  }
  bool Remove(K key) { return ERedBlackTree::Remove(uint32_t(key)); }
  void Remove(Position node) { ERedBlackTree::Remove(node); }
  static K GetKey(Position node) { return K(node->key); }
  static V GetValue(Position node) { return TMapWord<V>::From(node->value); }
};
