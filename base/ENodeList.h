// A doubly linked list of word values in nodes of its own (allocated with the global new), and its
// typed face TNodeList. A value word holds an integer or a pointer, so it is pointer-sized on this
// host.
//
// Positions are node pointers; null means none. Operations that add a value return the new node, or
// null (the list unchanged) when the node cannot be allocated.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/TLinkedList.h"

struct ENodeListNode {
  uintptr_t data;
  ENodeListNode* prev;
  ENodeListNode* next;
};

class ENodeList {
 public:
  typedef ENodeListNode* Position;

  ENodeList() = default;
  ~ENodeList() { RemoveAll(); }
  ENodeList(const ENodeList&) = delete;
  ENodeList& operator=(const ENodeList&) = delete;

  Position Head() const { return m_list.Head(); }
  Position Tail() const { return m_list.Tail(); }
  Position Next(Position position) const { return m_list.Next(position); }
  Position Last(Position position) const { return m_list.Last(position); }
  static bool IsValid(Position position) { return position != nullptr; }
  static uintptr_t GetData(Position position) { return position->data; }
  bool IsEmpty() const { return m_list.IsEmpty(); }
  int GetCount() const { return m_list.GetSize(); }
  int GetSize() const { return m_list.GetSize(); }

  Position AddHead(uintptr_t value);
  Position AddTail(uintptr_t value);
  // A null position inserts at the head (InsertBefore) or at the tail (InsertAfter).
  Position InsertBefore(Position position, uintptr_t value);
  Position InsertAfter(Position position, uintptr_t value);
  // Appends copies of every value of another list; false (this list unchanged) when a node cannot
  // be allocated. Appending a list to itself does nothing.
  bool AddTail(const ENodeList& other);

  // Unlinks and deletes the node.
  void Remove(Position position);
  // Deletes every node, tail first.
  void RemoveAll();
  // The first node holding the value, or null.
  Position Search(uintptr_t value) const;
  // Deletes this list's nodes, takes over all of the other's and leaves the other empty.
  void MoveContents(ENodeList& other);

 private:
  static ENodeListNode* NewNode(uintptr_t value);

  TLinkedList<ENodeListNode, &ENodeListNode::prev, &ENodeListNode::next> m_list;
};

// An ENodeList of values of T (pointers or integers). With `owns` set, DeleteAll also deletes the
// objects the values point to; the destructor never does.
template <typename T>
class TNodeList : public ENodeList {
  static_assert(sizeof(T) <= sizeof(uintptr_t) &&
                    (std::is_pointer_v<T> || std::is_integral_v<T> || std::is_enum_v<T>),
                "TNodeList holds pointers or integers");

 public:
  explicit TNodeList(bool owns = false) : m_owns(owns) {}

  Position AddHead(T value) { return ENodeList::AddHead(ToWord(value)); }
  Position AddTail(T value) { return ENodeList::AddTail(ToWord(value)); }
  bool AddTail(const TNodeList& other) { return ENodeList::AddTail(other); }
  Position InsertBefore(Position position, T value) {
    return ENodeList::InsertBefore(position, ToWord(value));
  }
  Position InsertAfter(Position position, T value) {
    return ENodeList::InsertAfter(position, ToWord(value));
  }
  static T GetData(Position position) { return FromWord(position->data); }
  Position Search(T value) const { return ENodeList::Search(ToWord(value)); }

  // Deletes the pointed-to objects when the list owns them, then every node.
  void DeleteAll() {
    if constexpr (std::is_pointer_v<T>) {
      if (m_owns) {
        for (Position p = Tail(); p != nullptr; p = Last(p)) delete GetData(p);
      }
    }
    RemoveAll();
  }

  bool Owns() const { return m_owns; }

 private:
  static uintptr_t ToWord(T value) {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<uintptr_t>(value);
    } else {
      // Signed values keep their sign through the wider word.
      return static_cast<uintptr_t>(static_cast<intptr_t>(value));
    }
  }
  static T FromWord(uintptr_t word) {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<T>(word);
    } else {
      return static_cast<T>(word);
    }
  }

  bool m_owns;
};
