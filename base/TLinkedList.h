// An intrusive doubly linked list: the node type T carries its own links, named by the template
// arguments as pointers to members (`TLinkedList<Node, &Node::prev, &Node::next>`). With nullptr as
// the previous link the list is singly linked (a hash bucket); Last and Remove then walk from the
// head.
//
// The list owns no node and does not check that a node is in at most one list through the same
// links. Remove unlinks a node and leaves the node's own links as they were.
#pragma once

template <typename T, T* T::*PrevLink, T* T::*NextLink>
class TLinkedList {
 public:
  static constexpr bool kDoublyLinked = PrevLink != nullptr;

  // Constant-initialised, so that a static list is usable during static construction.
  constexpr TLinkedList() : m_head(nullptr), m_tail(nullptr) {}

  void Init() {
    m_head = nullptr;
    m_tail = nullptr;
  }
  // Forgets every node: no node is freed or unlinked.
  void RemoveAll() { Init(); }

  T* Head() const { return m_head; }
  T* Tail() const { return m_tail; }
  T* Next(const T* node) const { return node->*NextLink; }
  // The node before `node`, or null.
  T* Last(const T* node) const {
    if constexpr (kDoublyLinked) {
      return node->*PrevLink;
    } else {
      T* previous = nullptr;
      for (T* n = m_head; n != nullptr && n != node; n = n->*NextLink) previous = n;
      return previous;
    }
  }
  bool IsEmpty() const { return m_head == nullptr; }
  int GetSize() const {
    int size = 0;
    for (T* n = m_head; n != nullptr; n = n->*NextLink) ++size;
    return size;
  }

  void AddHead(T* node) {
    SetPrev(node, nullptr);
    node->*NextLink = m_head;
    if (m_head != nullptr) {
      SetPrev(m_head, node);
    } else {
      m_tail = node;
    }
    m_head = node;
  }

  void AddTail(T* node) {
    SetPrev(node, m_tail);
    node->*NextLink = nullptr;
    if (m_tail != nullptr) {
      m_tail->*NextLink = node;
    } else {
      m_head = node;
    }
    m_tail = node;
  }

  // A null position inserts before the head (InsertBefore) or after the tail (InsertAfter).
  void InsertBefore(T* position, T* node) {
    if (position == nullptr || position == m_head) {
      AddHead(node);
      return;
    }
    T* previous = Last(position);
    SetPrev(node, previous);
    node->*NextLink = position;
    previous->*NextLink = node;
    SetPrev(position, node);
  }

  void InsertAfter(T* position, T* node) {
    if (position == nullptr || position == m_tail) {
      AddTail(node);
      return;
    }
    T* next = position->*NextLink;
    SetPrev(node, position);
    node->*NextLink = next;
    position->*NextLink = node;
    SetPrev(next, node);
  }

  void Remove(T* node) {
    T* previous = Last(node);
    T* next = node->*NextLink;
    if (previous != nullptr) {
      previous->*NextLink = next;
    } else if (m_head == node) {
      m_head = next;
    }
    if (next != nullptr) {
      SetPrev(next, previous);
    } else if (m_tail == node) {
      m_tail = previous;
    }
  }

  // Deletes every node, tail first, then forgets them.
  void DeleteAll() {
    T* node = m_tail;
    while (node != nullptr) {
      T* previous = Last(node);
      delete node;
      node = previous;
    }
    RemoveAll();
  }

  void SetHeadAndTail(T* head, T* tail) {
    m_head = head;
    m_tail = tail;
  }

 private:
  static void SetPrev(T* node, T* previous) {
    if constexpr (kDoublyLinked) node->*PrevLink = previous;
  }

  T* m_head;
  T* m_tail;
};
