/*
 * Walks the display tree, pushing, rendering and popping render items so that nested items draw
 * under their parents' transforms. KelRender enters through KelRenderInto, which starts the main
 * traversal at the stage's first instance; the clipper and masked walks draw the mask shapes for
 * it. A mask is drawn once to add it and again at the same level to remove it, with the masked
 * content one level higher in between. The manager methods receive display list changes; as the
 * item's sibling and child setters are empty, what lasts is the deletion mark and the root list.
 */
#include "ui/player/KelRenderTree.h"

#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelMath.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/KelTarget.h"

namespace {

constexpr int kTreeCustomControlType = 16;

KelRenderItem* TreeItem(const KelCIH* cih) { return cih ? cih->GetRenderItem() : nullptr; }

bool TreeIsCustomControl(const KelCIH* cih) {
  const KelRenderItem* item = TreeItem(cih);
  return item && item->GetCharacterType() == kTreeCustomControlType;
}

// Drawing one item: a sprite with children pushes its data, draws the children with `children`
// and pops; anything else renders itself.
template <class Children>
void TreeDrawOne(KelCIH* cih, KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
                 Children children) {
  KelRenderItem* item = TreeItem(cih);
  if (!item) return;
  KelCIH* child = cih->GetFirstChild();
  // Children are walked between push and pop so that they draw under this item's transforms. A
  // custom control gets Render even when it has children, and the walk does not enter them.
  if (child && item->GetCharacterType() != kTreeCustomControlType) {
    item->PushRenderData(ctx, op, level);
    children(child);
    item->PopRenderData(ctx, op, level);
  } else {
    item->Render(ctx, op, level, cih);
  }
}

// A script mask and its subtree. The custom-control test looks at the first child's type for
// the item the walk starts with and at the item's own type for its siblings.
void TreeMaskedBody(KelCIH* x, int tick, KelRenderingContext* ctx, KelMaskRenderOperation op,
                    int level, bool testFirstChild) {
  KelRenderItem* item = TreeItem(x);
  if (!item) return;
  KelCIH* child = x->GetFirstChild();
  const bool customControl = testFirstChild ? TreeIsCustomControl(child) : TreeIsCustomControl(x);
  if (!child || customControl) {
    item->Render(ctx, op, level, x);
    return;
  }
  item->PushRenderData(ctx, op, level);
  // This call covers the first child and its subtree but not its siblings, which the loop below
  // takes up.
  KelDecoupleMaskedTreeTraversal(child, tick, ctx, op, level);
  for (KelCIH* y = child->GetDisplayListNext(); y; y = y->GetDisplayListNext()) {
    KelRenderItem* yItem = TreeItem(y);
    if (!yItem) continue;
    KelCIH* yChild = y->GetFirstChild();
    if (yChild && !TreeIsCustomControl(y)) {
      yItem->PushRenderData(ctx, op, level);
      KelDecoupleMaskedTreeTraversal2(yChild, tick, ctx, op, level);
      yItem->PopRenderData(ctx, op, level);
    } else {
      yItem->Render(ctx, op, level, y);
    }
  }
  item->PopRenderData(ctx, op, level);
}

// The player keeps one context for rendering, in static storage.
KelRenderingContext gKelTreeRenderingContext;

}  // namespace

// Looks at neither clip depths nor script masks. The test against last follows the drawing, so
// last itself is included, and passing one layer as both ends draws just that item and its
// subtree. last belongs to the outer list, so child lists run to their end.
void KelDecoupleTreeTraversalClipper(KelCIH* first, int tick, KelRenderingContext* ctx,
                                     KelMaskRenderOperation op, int level, const KelCIH* last) {
  for (KelCIH* cih = first; cih; cih = cih->GetDisplayListNext()) {
    TreeDrawOne(cih, ctx, op, level, [&](KelCIH* child) {
      KelDecoupleTreeTraversalClipper(child, tick, ctx, op, level, last);
    });
    if (cih == last) break;
  }
}

KelCIH* KelDecoupleClippedTreeTraversal(KelCIH* layer, int tick, KelRenderingContext* ctx,
                                        KelMaskRenderOperation op, int level) {
  // Only the layer is drawn into the mask: the items after it lie in its clip range (and are
  // drawn masked by the caller) or above it, where they are drawn normally.
  KelDecoupleTreeTraversalClipper(layer, tick, ctx, op, level, layer);
  return layer;
}

void KelDecoupleMaskedTreeTraversal(KelCIH* mask, int tick, KelRenderingContext* ctx,
                                    KelMaskRenderOperation op, int level) {
  TreeMaskedBody(mask, tick, ctx, op, level, true);
}

void KelDecoupleMaskedTreeTraversal2(KelCIH* first, int tick, KelRenderingContext* ctx,
                                     KelMaskRenderOperation op, int level) {
  for (KelCIH* x = first; x; x = x->GetDisplayListNext()) {
    TreeMaskedBody(x, tick, ctx, op, level, x == first);
  }
}

// Siblings must come in ascending depth, since a clip layer closes at the first item deeper than
// its clip depth. A layer at depth 1 with clip depth 5, met at level 0, is added at level 0; items
// at depths 2 to 5 draw at level 1; an item at depth 6 first removes the layer at level 0, then
// draws at level 0.
void KelDecoupleTreeTraversal(KelCIH* first, int tick, KelRenderingContext* ctx,
                              KelMaskRenderOperation op, int level, uint32_t levelMask,
                              bool applyLevelMask) {
  KelCIH* layer = nullptr;
  KelCIH* lastCovered = nullptr;
  KelCIH* next = nullptr;
  for (KelCIH* cih = first; cih; cih = next) {
    next = cih->GetDisplayListNext();
    KelRenderItem* item = TreeItem(cih);
    if (!item) continue;
    const int depth = item->GetDepth();
    // The range test comes first because shifting by a negative count or by 32 or more is
    // undefined. A levelMask of 5 lets depths 0 and 2 through.
    if (applyLevelMask && (depth < 0 || depth > 31 || !(levelMask & (1u << depth)))) continue;
    if (layer && TreeItem(layer)->GetClipDepth() < depth) {
      --level;
      KelDecoupleTreeTraversalClipper(layer, tick, ctx, kKelMaskRemove, level, lastCovered);
      layer = nullptr;
    }
    // Zero is a valid clip depth; items start with -1, meaning none. While a layer is open,
    // another item with a clip depth falls through and draws as ordinary content.
    if (!layer && item->GetClipDepth() >= 0) {
      lastCovered = KelDecoupleClippedTreeTraversal(cih, tick, ctx, kKelMaskAdd, level);
      layer = cih;
      next = lastCovered->GetDisplayListNext();
      ++level;
      continue;
    }
    if (!cih->IsVisible()) continue;
    KelCIH* mask = cih->HasMask() ? cih->GetMask() : nullptr;
    KelRenderItem* maskItem = TreeItem(mask);
    if (maskItem) {
      maskItem->PushRenderDataAbsolute(ctx);
      KelDecoupleMaskedTreeTraversal(mask, tick, ctx, kKelMaskAdd, level);
      maskItem->PopRenderData(ctx, kKelMaskAdd, level);
      ++level;
    }
    if (!cih->IsMask()) {
      TreeDrawOne(cih, ctx, op, level, [&](KelCIH* child) {
        // Only root depths are level numbers, so child lists pass false and are not filtered by
        // depth.
        KelDecoupleTreeTraversal(child, tick, ctx, op, level, levelMask, false);
      });
    }
    if (maskItem) {
      --level;
      maskItem->PushRenderDataAbsolute(ctx);
      KelDecoupleMaskedTreeTraversal(mask, tick, ctx, kKelMaskRemove, level);
      maskItem->PopRenderData(ctx, kKelMaskRemove, level);
    }
  }
  // The list can end inside a clip range; removing the layer here keeps adds and removes paired.
  if (layer) {
    --level;
    KelDecoupleTreeTraversalClipper(layer, tick, ctx, kKelMaskRemove, level, lastCovered);
  }
}

KelRenderingContext* KelGetRenderingContext() {
  return &gKelTreeRenderingContext;
}

void KelRenderInto(KelRenderingContext* ctx, int levels) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  KelCIH* first = stage ? stage->GetDisplayList()->First() : nullptr;
  // Returning before the push keeps the clip stack balanced.
  if (!first || !ctx) return;
  KelMath::ClipStackPushUnit();
  KelDecoupleTreeTraversal(first, int(gnCurTick), ctx, kKelMaskDraw, 0, uint32_t(levels), true);
  KelMath::ClipStackPop();
}

void KelRender(int levels) { KelRenderInto(KelGetRenderingContext(), levels); }

// ---- the render tree manager ----

KelRenderItem* KelBCRenderTreeManager::Update_CreateItem(KelCharacter* character, int tick) {
  return KelRenderItem::Manager_CreateItem(character, tick);
}

// An instance has one item whatever the tick, so this gives the same object as the writable form.
const KelRenderItem* KelBCRenderTreeManager::Update_GetTickItemConst(KelCharacterInst* inst,
                                                                     int) const {
  return inst ? inst->GetRenderItem() : nullptr;
}

KelRenderItem* KelBCRenderTreeManager::Update_GetTickItemWritable(KelCharacterInst* inst, int) {
  return inst ? inst->GetRenderItem() : nullptr;
}

void KelBCRenderTreeManager::Update_ItemInserted(KelCIH* cih, int tick) {
  KelRenderItem* item = TreeItem(cih);
  if (!item) return;
  item->Manager_SetDeletionMark(false);
  Update_ItemMoved(cih, tick);
}

void KelBCRenderTreeManager::Update_ItemMoved(KelCIH* cih, int tick) {
  KelRenderItem* item = TreeItem(cih);
  if (!item) return;
  item->Manager_SetNextSibling(TreeItem(cih->GetDisplayListNext()));
  // One link into the item is updated: from the previous sibling, else from the parent, whose
  // first child it then is, else from the root list.
  if (KelCIH* previous = cih->GetDisplayListPrevious()) {
    if (KelRenderItem* before = TreeItem(previous)) before->Manager_SetNextSibling(item);
  } else if (KelCIH* parent = cih->GetDisplayListParent()) {
    if (KelRenderItem* above = TreeItem(parent)) above->Manager_SetFirstChild(item);
  } else {
    Update_SetRootItem(cih, tick);
  }
}

void KelBCRenderTreeManager::Update_ItemNextSiblingChanged(KelCIH* cih, int) {
  if (KelRenderItem* item = TreeItem(cih)) {
    item->Manager_SetNextSibling(TreeItem(cih->GetDisplayListNext()));
  }
}

void KelBCRenderTreeManager::Update_ItemFirstChildChanged(KelCIH* cih, int) {
  if (KelRenderItem* item = TreeItem(cih)) item->Manager_SetFirstChild(TreeItem(cih->GetFirstChild()));
}

// Marks the item without freeing it or taking it off the root list.
void KelBCRenderTreeManager::Update_ItemRemoved(KelRenderItem* item, int) {
  if (item) item->Manager_SetDeletionMark(true);
}

void KelBCRenderTreeManager::Update_SetRootItem(KelCIH* cih, int) {
  KelRenderItem* item = TreeItem(cih);
  if (!item) return;
  if (m_rootList && m_rootList->item == item) return;
  auto* node = new _KelRenderItemRootList;
  node->item = item;
  node->next = nullptr;
  if (!m_rootList) {
    m_rootList = node;
    return;
  }
  _KelRenderItemRootList* tail = m_rootList;
  while (tail->next) tail = tail->next;
  tail->next = node;
}

void KelBCRenderTreeManager::Render_Shutdown() {
  while (m_rootList) {
    // next must be read before its node is freed. The items are not deleted, and the list ends
    // null, so a second call does nothing.
    _KelRenderItemRootList* next = m_rootList->next;
    delete m_rootList;
    m_rootList = next;
  }
}
