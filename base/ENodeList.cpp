/*
 * Allocates and frees the nodes, while the linking is left to m_list, which never owns them. A
 * value is added by making a node first and linking it only if the allocation succeeded, so a
 * failure leaves the list as it was.
 */
#include "base/ENodeList.h"

#include <new>

ENodeListNode* ENodeList::NewNode(uintptr_t value) {
  ENodeListNode* node = new (std::nothrow) ENodeListNode;
  if (node != nullptr) {
    node->data = value;
    node->prev = nullptr;
    node->next = nullptr;
  }
  return node;
}

ENodeList::Position ENodeList::AddHead(uintptr_t value) {
  ENodeListNode* node = NewNode(value);
  if (node != nullptr) m_list.AddHead(node);
  return node;
}

ENodeList::Position ENodeList::AddTail(uintptr_t value) {
  ENodeListNode* node = NewNode(value);
  if (node != nullptr) m_list.AddTail(node);
  return node;
}

ENodeList::Position ENodeList::InsertBefore(Position position, uintptr_t value) {
  ENodeListNode* node = NewNode(value);
  if (node != nullptr) m_list.InsertBefore(position, node);
  return node;
}

ENodeList::Position ENodeList::InsertAfter(Position position, uintptr_t value) {
  ENodeListNode* node = NewNode(value);
  if (node != nullptr) m_list.InsertAfter(position, node);
  return node;
}

bool ENodeList::AddTail(const ENodeList& other) {
  // Otherwise each append would put another node ahead of the walk, which would never end.
  if (&other == this) return true;
  // Null when this list was empty; the undo loop then removes nodes until the tail is null again.
  ENodeListNode* oldTail = m_list.Tail();
  for (Position p = other.Head(); p != nullptr; p = other.Next(p)) {
    if (AddTail(p->data) == nullptr) {
      // Take back what was appended so far.
      while (m_list.Tail() != oldTail) Remove(m_list.Tail());
      return false;
    }
  }
  return true;
}

void ENodeList::Remove(Position position) {
  m_list.Remove(position);
  delete position;
}

void ENodeList::RemoveAll() {
  ENodeListNode* node = m_list.Tail();
  while (node != nullptr) {
    // The link has to be read before the node is deleted.
    ENodeListNode* previous = node->prev;
    delete node;
    node = previous;
  }
  m_list.RemoveAll();
}

ENodeList::Position ENodeList::Search(uintptr_t value) const {
  for (Position p = Head(); p != nullptr; p = Next(p)) {
    if (p->data == value) return p;
  }
  return nullptr;
}

void ENodeList::MoveContents(ENodeList& other) {
  // Clearing first would delete the very nodes about to be taken over.
  if (&other == this) return;
  RemoveAll();
  m_list.SetHeadAndTail(other.m_list.Head(), other.m_list.Tail());
  // Until this line both lists hold the same nodes, and both destructors would delete them.
  other.m_list.RemoveAll();
}
