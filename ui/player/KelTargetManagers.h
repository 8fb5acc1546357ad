// The run-time managers a player target owns (the loader and linker have headers of their own).
#pragma once

#include <cstddef>

struct KelTargetInitParams;

// Allocated from the player's non-collected pool.
struct KelNonGCObject {
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

class KelAnimationTarget;  // ui/player/KelAnimationTarget.h
class KelLoader;           // ui/player/KelLoader.h
class KelLinker;           // ui/player/KelLinker.h

class KelCIH;
class KelCharacterInst;
class KelRenderItem;
struct KelCharacter;

// The render tree manager: told of every display-list change, it supplies the render items and
// keeps their deletion marks and the list of root items. The render traversals walk the
// instances themselves, so no tree of items is built (the sibling and child calls are made all
// the same, in the order a tree kept apart from the update would need them).
class KelBCRenderTreeManager : public KelNonGCObject {
 public:
  struct _KelRenderItemRootList : KelNonGCObject {
    KelRenderItem* item;
    _KelRenderItemRootList* next;
  };

  ~KelBCRenderTreeManager() { Render_Shutdown(); }

  KelRenderItem* Update_CreateItem(KelCharacter* character, int tick);
  const KelRenderItem* Update_GetTickItemConst(KelCharacterInst* inst, int tick) const;
  KelRenderItem* Update_GetTickItemWritable(KelCharacterInst* inst, int tick);
  void Update_ItemInserted(KelCIH* cih, int tick);
  void Update_ItemMoved(KelCIH* cih, int tick);
  void Update_ItemNextSiblingChanged(KelCIH* cih, int tick);
  void Update_ItemFirstChildChanged(KelCIH* cih, int tick);
  void Update_ItemRemoved(KelRenderItem* item, int tick);
  void Update_ItemSetMaskState(KelCIH*, int, bool) {}
  void Update_SetRootItem(KelCIH* cih, int tick);
  void Render_Shutdown();

  const _KelRenderItemRootList* GetRootList() const { return m_rootList; }

 private:
  _KelRenderItemRootList* m_rootList = nullptr;
};
