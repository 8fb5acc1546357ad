/*
 * Hands out and takes back tree nodes, and gives the red-black core its float-keyed entry points.
 * An insertion finds the parent, gets a node, fills in key and value, then attaches it; a removal
 * passes root and chain to the core together. The pools and the sentinel are shared by all trees.
 */
#include "base/EFloatTree.h"

#include "base/RedBlackTreeCore.h"
#include "base/memory/FastAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

alignas(32) unsigned char s_backgroundPoolBuffer[kFloatTreePoolBlocks * sizeof(EFloatTreeNode)];
alignas(32) unsigned char s_resloaderPoolBuffer[kFloatTreePoolBlocks * sizeof(EFloatTreeNode)];

}  // namespace

FastAllocPool g_EFloatTreeObjectsBackground("EFloatTreeBackGround", s_backgroundPoolBuffer,
                                            sizeof(EFloatTreeNode), kFloatTreePoolBlocks);
FastAllocPool g_EFloatTreeObjectsResloader("EFloatTreeResLoader", s_resloaderPoolBuffer,
                                           sizeof(EFloatTreeNode), kFloatTreePoolBlocks);

// While both are null, nodes come from MainHeap.
bool (*EFloatTreeNode::s_isBackgroundThread)() = nullptr;
bool (*EFloatTreeNode::s_isLoaderThread)() = nullptr;

// Because this is noexcept, a null return makes the new expression yield null, which Insert tests
// for.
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
  // The address decides, not the calling thread, so a node deleted on another thread still returns
  // to its own pool.
  if (g_EFloatTreeObjectsBackground.BlockIsInPool(p)) {
    g_EFloatTreeObjectsBackground.Free(p);
  } else if (g_EFloatTreeObjectsResloader.BlockIsInPool(p)) {
    g_EFloatTreeObjectsResloader.Free(p);
  } else {
    MainHeap()->Free(p);
  }
}

// Tree links point back at the sentinel itself, so a step from it never meets null.
EFloatTreeNode EFloatTree::m_sentinel = {&EFloatTree::m_sentinel,
                                         &EFloatTree::m_sentinel,
                                         &EFloatTree::m_sentinel,
                                         nullptr,
                                         nullptr,
                                         0,
                                         0,
                                         0.0f};  // black

namespace {
using Core = TRedBlackTreeCore<EFloatTreeNode, &EFloatTree::m_sentinel>;
}  // namespace

void EFloatTree::Init() {
  m_chain.Init();
  m_root = &m_sentinel;
}

void EFloatTree::RemoveAll() { Core::DeleteAll(m_chain, m_root); }

EFloatTree::Position EFloatTree::Insert(float key, Value value, bool allowDuplicates) {
  EFloatTreeNode* parent;
  // Searching first means that a refused duplicate costs no node.
  if (!Core::FindLeafParent(m_root, key, allowDuplicates, parent)) return nullptr;
  EFloatTreeNode* z = new EFloatTreeNode;
  if (z == nullptr) return nullptr;
  z->key = key;
  z->value = value;
  Core::Attach(m_root, m_chain, parent, z);
  return z;
}

void EFloatTree::Remove(Position z) {
  // Erasing the sentinel would affect every other tree as well.
  if (z == nullptr || z == &m_sentinel) return;
  Core::Erase(m_root, m_chain, z);
}
