#include "base/EFloatTree.h"

#include "base/memory/FastAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

constexpr uint32_t kRed = 1;
constexpr uint32_t kBlack = 0;

alignas(32) unsigned char s_backgroundPoolBuffer[kFloatTreePoolBlocks * sizeof(EFloatTreeNode)];
alignas(32) unsigned char s_resloaderPoolBuffer[kFloatTreePoolBlocks * sizeof(EFloatTreeNode)];

}  // namespace

FastAllocPool g_EFloatTreeObjectsBackground("EFloatTreeBackGround", s_backgroundPoolBuffer,
                                            sizeof(EFloatTreeNode), kFloatTreePoolBlocks);
FastAllocPool g_EFloatTreeObjectsResloader("EFloatTreeResLoader", s_resloaderPoolBuffer,
                                           sizeof(EFloatTreeNode), kFloatTreePoolBlocks);

bool (*EFloatTreeNode::s_isBackgroundThread)() = nullptr;
bool (*EFloatTreeNode::s_isLoaderThread)() = nullptr;

void* EFloatTreeNode::operator new(std::size_t size) noexcept {
  void* block = nullptr;
  if (s_isBackgroundThread != nullptr && s_isBackgroundThread()) {
    block = g_EFloatTreeObjectsBackground.Alloc();
  } else if (s_isLoaderThread != nullptr && s_isLoaderThread()) {
    block = g_EFloatTreeObjectsResloader.Alloc();
  }
  if (block == nullptr) block = MainHeap()->MallocWrapper(static_cast<uint32_t>(size), 0);
  return block;
}

void EFloatTreeNode::operator delete(void* p) {
  if (p == nullptr) return;
  if (g_EFloatTreeObjectsBackground.BlockIsInPool(p)) {
    g_EFloatTreeObjectsBackground.Free(p);
  } else if (g_EFloatTreeObjectsResloader.BlockIsInPool(p)) {
    g_EFloatTreeObjectsResloader.Free(p);
  } else {
    MainHeap()->Free(p);
  }
}

EFloatTreeNode EFloatTree::m_sentinel = {&EFloatTree::m_sentinel, &EFloatTree::m_sentinel, &EFloatTree::m_sentinel,
                                         nullptr, nullptr, kBlack, 0, 0.0f};

#define NIL (&EFloatTree::m_sentinel)

void EFloatTree::Init() {
  m_chain.Init();
  m_root = NIL;
}

void EFloatTree::RemoveAll() {
  EFloatTreeNode* n = m_chain.Head();
  while (n != nullptr) {
    EFloatTreeNode* next = n->next;
    delete n;
    n = next;
  }
  Init();
}

void EFloatTree::RotateLeft(EFloatTreeNode* x) {
  EFloatTreeNode* y = x->right;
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

void EFloatTree::RotateRight(EFloatTreeNode* x) {
  EFloatTreeNode* y = x->left;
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

EFloatTree::Position EFloatTree::Insert(float key, Value value, bool allowDuplicates) {
  EFloatTreeNode* parent = NIL;
  EFloatTreeNode* x = m_root;
  while (x != NIL) {
    if (!allowDuplicates && key == x->key) return nullptr;
    parent = x;
    x = key < x->key ? x->left : x->right;
  }
  EFloatTreeNode* z = new EFloatTreeNode;
  if (z == nullptr) return nullptr;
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

void EFloatTree::InsertFixup(EFloatTreeNode* z) {
  while (z != m_root && z->parent->colour == kRed) {
    EFloatTreeNode* g = z->parent->parent;  // exists: a red parent is never the root
    if (z->parent == g->left) {
      EFloatTreeNode* uncle = g->right;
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
      EFloatTreeNode* uncle = g->left;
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

void EFloatTree::Transplant(EFloatTreeNode* u, EFloatTreeNode* v) {
  if (u == m_root)
    m_root = v;
  else if (u == u->parent->left)
    u->parent->left = v;
  else
    u->parent->right = v;
  if (v != NIL) v->parent = u->parent;
}

void EFloatTree::Remove(Position z) {
  if (z == nullptr || z == NIL) return;
  m_chain.Remove(z);
  EFloatTreeNode* x;
  EFloatTreeNode* xParent;  // kept apart, so that the shared sentinel is never written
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
    EFloatTreeNode* y = z->right;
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

void EFloatTree::RemoveFixup(EFloatTreeNode* x, EFloatTreeNode* xParent) {
  while (x != m_root && x->colour == kBlack) {
    if (x == xParent->left) {
      EFloatTreeNode* w = xParent->right;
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
      EFloatTreeNode* w = xParent->left;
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
