#include "base/ERedBlackTree.h"

#include <new>

namespace {

constexpr uint32_t kRed = 1;
constexpr uint32_t kBlack = 0;

}  // namespace

ERedBlackTreeNode ERedBlackTree::m_sentinel = {&ERedBlackTree::m_sentinel,
                                               &ERedBlackTree::m_sentinel,
                                               &ERedBlackTree::m_sentinel,
                                               nullptr,
                                               nullptr,
                                               kBlack,
                                               0,
                                               0};

#define NIL (&ERedBlackTree::m_sentinel)

void ERedBlackTree::Init() {
  m_chain.Init();
  m_root = NIL;
}

void ERedBlackTree::RemoveAll() {
  ERedBlackTreeNode* n = m_chain.Head();
  while (n) {
    ERedBlackTreeNode* next = n->next;
    delete n;
    n = next;
  }
  Init();
}

ERedBlackTree& ERedBlackTree::operator=(const ERedBlackTree& other) {
  if (&other != this) {
    RemoveAll();
    SetValues(other, true);
  }
  return *this;
}

void ERedBlackTree::RotateLeft(ERedBlackTreeNode* x) {
  ERedBlackTreeNode* y = x->right;
  x->right = y->left;
  if (y->left != NIL) y->left->parent = x;
  y->parent = x->parent;
  if (x == m_root)
    m_root = y;
  else if (x == x->parent->left)
    x->parent->left = y;
  else
    x->parent->right = y;
  y->left = x;
  x->parent = y;
}

void ERedBlackTree::RotateRight(ERedBlackTreeNode* x) {
  ERedBlackTreeNode* y = x->left;
  x->left = y->right;
  if (y->right != NIL) y->right->parent = x;
  y->parent = x->parent;
  if (x == m_root)
    m_root = y;
  else if (x == x->parent->right)
    x->parent->right = y;
  else
    x->parent->left = y;
  y->right = x;
  x->parent = y;
}

ERedBlackTree::Position ERedBlackTree::Insert(uint32_t key, Value value, bool allowDuplicates) {
  ERedBlackTreeNode* parent = NIL;
  ERedBlackTreeNode* x = m_root;
  while (x != NIL) {
    if (!allowDuplicates && key == x->key) return nullptr;
    parent = x;
    x = key < x->key ? x->left : x->right;
  }
  ERedBlackTreeNode* z = new (std::nothrow) ERedBlackTreeNode;
  if (!z) return nullptr;
  z->left = z->right = NIL;
  z->parent = parent;
  z->colour = kRed;
  z->key = key;
  z->value = value;
  if (parent == NIL) {
    m_root = z;
    m_chain.AddHead(z);
  } else if (key < parent->key) {
    parent->left = z;
    m_chain.InsertBefore(parent, z);  // a left leaf comes just before its parent
  } else {
    parent->right = z;
    m_chain.InsertAfter(parent, z);  // a right leaf just after it
  }
  InsertFixup(z);
  return z;
}

void ERedBlackTree::InsertFixup(ERedBlackTreeNode* z) {
  while (z != m_root && z->parent->colour == kRed) {
    ERedBlackTreeNode* g = z->parent->parent;  // exists: a red parent is never the root
    if (z->parent == g->left) {
      ERedBlackTreeNode* uncle = g->right;
      if (uncle->colour == kRed) {
        z->parent->colour = kBlack;
        uncle->colour = kBlack;
        g->colour = kRed;
        z = g;
      } else {
        if (z == z->parent->right) {
          z = z->parent;
          RotateLeft(z);
        }
        z->parent->colour = kBlack;
        z->parent->parent->colour = kRed;
        RotateRight(z->parent->parent);
      }
    } else {
      ERedBlackTreeNode* uncle = g->left;
      if (uncle->colour == kRed) {
        z->parent->colour = kBlack;
        uncle->colour = kBlack;
        g->colour = kRed;
        z = g;
      } else {
        if (z == z->parent->left) {
          z = z->parent;
          RotateRight(z);
        }
        z->parent->colour = kBlack;
        z->parent->parent->colour = kRed;
        RotateLeft(z->parent->parent);
      }
    }
  }
  m_root->colour = kBlack;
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
  scratch = 0;
  return scratch;
}

ERedBlackTree::Position ERedBlackTree::Find(uint32_t key, Value* valueOut) const {
  ERedBlackTreeNode* x = m_root;
  ERedBlackTreeNode* found = nullptr;
  while (x != NIL) {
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
  Remove(p);
  return true;
}

void ERedBlackTree::Transplant(ERedBlackTreeNode* u, ERedBlackTreeNode* v) {
  if (u == m_root)
    m_root = v;
  else if (u == u->parent->left)
    u->parent->left = v;
  else
    u->parent->right = v;
  if (v != NIL) v->parent = u->parent;
}

void ERedBlackTree::Remove(Position z) {
  m_chain.Remove(z);
  ERedBlackTreeNode* x;
  ERedBlackTreeNode* xParent;  // kept apart, so that the shared sentinel is never written
  uint32_t removedColour = z->colour;
  if (z->left == NIL) {
    x = z->right;
    xParent = z->parent;
    Transplant(z, z->right);
  } else if (z->right == NIL) {
    x = z->left;
    xParent = z->parent;
    Transplant(z, z->left);
  } else {
    // Two children: the in-order successor takes the removed node's place, links and colour.
    ERedBlackTreeNode* y = z->right;
    while (y->left != NIL) y = y->left;
    removedColour = y->colour;
    x = y->right;
    if (y->parent == z) {
      xParent = y;
    } else {
      xParent = y->parent;
      Transplant(y, y->right);
      y->right = z->right;
      y->right->parent = y;
    }
    Transplant(z, y);
    y->left = z->left;
    y->left->parent = y;
    y->colour = z->colour;
  }
  if (removedColour == kBlack) RemoveFixup(x, xParent);
  delete z;
}

void ERedBlackTree::RemoveFixup(ERedBlackTreeNode* x, ERedBlackTreeNode* xParent) {
  while (x != m_root && x->colour == kBlack) {
    if (x == xParent->left) {
      ERedBlackTreeNode* w = xParent->right;
      if (w->colour == kRed) {
        w->colour = kBlack;
        xParent->colour = kRed;
        RotateLeft(xParent);
        w = xParent->right;
      }
      if (w->left->colour == kBlack && w->right->colour == kBlack) {
        w->colour = kRed;
        x = xParent;
        xParent = x->parent;
      } else {
        if (w->right->colour == kBlack) {
          w->left->colour = kBlack;
          w->colour = kRed;
          RotateRight(w);
          w = xParent->right;
        }
        w->colour = xParent->colour;
        xParent->colour = kBlack;
        w->right->colour = kBlack;
        RotateLeft(xParent);
        x = m_root;
      }
    } else {
      ERedBlackTreeNode* w = xParent->left;
      if (w->colour == kRed) {
        w->colour = kBlack;
        xParent->colour = kRed;
        RotateRight(xParent);
        w = xParent->left;
      }
      if (w->right->colour == kBlack && w->left->colour == kBlack) {
        w->colour = kRed;
        x = xParent;
        xParent = x->parent;
      } else {
        if (w->left->colour == kBlack) {
          w->right->colour = kBlack;
          w->colour = kRed;
          RotateLeft(w);
          w = xParent->left;
        }
        w->colour = xParent->colour;
        xParent->colour = kBlack;
        w->left->colour = kBlack;
        RotateRight(xParent);
        x = m_root;
      }
    }
  }
  if (x != NIL) x->colour = kBlack;
}

void ERedBlackTree::SetValues(const ERedBlackTree& other, bool allowDuplicates) {
  for (Position p = other.Head(); p; p = other.Next(p)) {
    if (allowDuplicates)
      Insert(p->key, p->value, true);
    else
      SetValue(p->key, p->value);
  }
}
