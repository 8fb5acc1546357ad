// An intrusive doubly linked list: the node type T carries its own links, named by the template
// arguments as pointers to members (`TLinkedList<Node, &Node::prev, &Node::next>`). With nullptr as the
// previous link the list is singly linked (a hash bucket); Last and Remove then walk from the head.
//
// The list owns no node and does not check that a node is in at most one list through the same links.
// Remove unlinks a node and leaves the node's own links as they were.
#pragma once

template <typename T, T* T::*PrevLink, T* T::*NextLink>
class TLinkedList {
 public:
  static constexpr bool kDoublyLinked = PrevLink != nullptr;

  // Constant-initialised, so that a static list is usable during static construction.
  constexpr TLinkedList() : mHead(nullptr), mTail(nullptr) {}

  void Init() {
    mHead = nullptr;
    mTail = nullptr;
  }
  // Forgets every node: no node is freed or unlinked.
  void RemoveAll() { Init(); }

  T* Head() const { return mHead; }
  T* Tail() const { return mTail; }
  T* Next(const T* node) const { return node->*NextLink; }
  // The node before `node`, or null.
  T* Last(const T* node) const {
    if constexpr (kDoublyLinked) {
      return node->*PrevLink;
    } else {
      T* previous = nullptr;
      for (T* n = mHead; n != nullptr && n != node; n = n->*NextLink) previous = n;
      return previous;
    }
  }
  bool IsEmpty() const { return mHead == nullptr; }
  int GetSize() const {
    int size = 0;
    for (T* n = mHead; n != nullptr; n = n->*NextLink) ++size;
    return size;
  }

  void AddHead(T* node) {
    SetPrev(node, nullptr);
    node->*NextLink = mHead;
    if (mHead != nullptr) {
      SetPrev(mHead, node);
    } else {
      mTail = node;
    }
    mHead = node;
  }

  void AddTail(T* node) {
    SetPrev(node, mTail);
    node->*NextLink = nullptr;
    if (mTail != nullptr) {
      mTail->*NextLink = node;
    } else {
      mHead = node;
    }
    mTail = node;
  }

  // A null position inserts before the head (InsertBefore) or after the tail (InsertAfter).
  void InsertBefore(T* position, T* node) {
    if (position == nullptr || position == mHead) {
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
    if (position == nullptr || position == mTail) {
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
    } else if (mHead == node) {
      mHead = next;
    }
    if (next != nullptr) {
      SetPrev(next, previous);
    } else if (mTail == node) {
      mTail = previous;
    }
  }

  // Deletes every node, tail first, then forgets them.
  void DeleteAll() {
    T* node = mTail;
    while (node != nullptr) {
      T* previous = Last(node);
      delete node;
      node = previous;
    }
    RemoveAll();
  }

  void SetHeadAndTail(T* head, T* tail) {
    mHead = head;
    mTail = tail;
  }

 private:
  static void SetPrev(T* node, T* previous) {
    if constexpr (kDoublyLinked) node->*PrevLink = previous;
  }

  T* mHead;
  T* mTail;
};
