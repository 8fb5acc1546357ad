/*
 * Keeps word values under 32-bit keys in a tree whose nodes also form a sorted chain. Searching,
 * copying and allocating are written out here, while finding an insertion point, linking, erasing
 * and bulk deletion go to the shared core along with the root and chain. A missing child is the
 * address of one sentinel, so descents compare with it and not with null.
 */
#include "base/ERedBlackTree.h"

#include <new>

#include "base/RedBlackTreeCore.h"

ERedBlackTreeNode ERedBlackTree::m_sentinel = {&ERedBlackTree::m_sentinel,
                                               &ERedBlackTree::m_sentinel,
                                               &ERedBlackTree::m_sentinel,
                                               nullptr,
                                               nullptr,
                                               0,  // black
                                               0,
                                               0};

namespace {
using Core = TRedBlackTreeCore<ERedBlackTreeNode, &ERedBlackTree::m_sentinel>;
}  // namespace

void ERedBlackTree::Init() {
  m_chain.Init();
  // The root starts as the sentinel so that Find on an empty tree ends before its first step and
  // returns null.
  m_root = &m_sentinel;
}

void ERedBlackTree::RemoveAll() { Core::DeleteAll(m_chain, m_root); }

ERedBlackTree& ERedBlackTree::operator=(const ERedBlackTree& other) {
  if (&other != this) {
    // Without the self test this would delete the very entries about to be copied.
    RemoveAll();
    SetValues(other, true);
  }
  return *this;
}

ERedBlackTree::Position ERedBlackTree::Insert(uint32_t key, Value value, bool allowDuplicates) {
  ERedBlackTreeNode* parent;
  // The place is settled before allocating, so a refused duplicate costs no node.
  if (!Core::FindLeafParent(m_root, key, allowDuplicates, parent)) return nullptr;
  ERedBlackTreeNode* z = new (std::nothrow) ERedBlackTreeNode;
  if (!z) return nullptr;
  z->key = key;
  z->value = value;
  Core::Attach(m_root, m_chain, parent, z);
  return z;
}

ERedBlackTree::Position ERedBlackTree::SetValue(uint32_t key, Value value) {
  Position p = Find(key);
  if (p) {
    p->value = value;
    return p;
  }
  return Insert(key, value, false);
}

ERedBlackTree::Value& ERedBlackTree::operator[](uint32_t key) {
  Position p = Find(key);
  if (!p) p = Insert(key, 0, false);
  if (p) return p->value;
  thread_local Value scratch;
  // Cleared on each use, since an earlier caller may have written through the reference.
  scratch = 0;
  return scratch;
}

ERedBlackTree::Position ERedBlackTree::Find(uint32_t key, Value* valueOut) const {
  ERedBlackTreeNode* x = m_root;
  ERedBlackTreeNode* found = nullptr;
  while (x != &m_sentinel) {
    if (key < x->key) {
      x = x->left;
    } else if (x->key < key) {
      x = x->right;
    } else {
      found = x;  // keep looking left for the first of equal keys
      x = x->left;
    }
  }
  if (found && valueOut) *valueOut = found->value;
  return found;
}

bool ERedBlackTree::Remove(uint32_t key) {
  Position p = Find(key);
  if (!p) return false;
  // Takes out one entry, the first of its equals; later duplicates stay.
  Remove(p);
  return true;
}

void ERedBlackTree::Remove(Position z) { Core::Erase(m_root, m_chain, z); }

void ERedBlackTree::SetValues(const ERedBlackTree& other, bool allowDuplicates) {
  for (Position p = other.Head(); p; p = other.Next(p)) {
    if (allowDuplicates)
      Insert(p->key, p->value, true);
    else
      SetValue(p->key, p->value);
  }
}
