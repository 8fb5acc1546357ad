// The world object's place in the containment hierarchy: its parent and hierarchy slot (data
// slots 26 and 14), the children in its own hierarchy slots, attaching and severing, and the
// container of its stack.
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"

cXObject* cXObject::HierGetChild(int i) const {
  if (i < 0 || i >= HierCountSlots()) return nullptr;
  return GetObjectFromID(m_objectSlots[i].GetObjectID());
}

void cXObject::HierGetSite(HierarchySite* site) const {
  site->parent = HierGetParent();
  // PENDING(cFixedWorld): valid := the object's tile lies on the lot (OutOfBounds is false).
  site->valid = false;
  site->slot = GetData(kDataHierarchySlot);
  site->location = m_location;
  site->level = GetLevel();
}

void cXObject::HierSetSite(const HierarchySite* site) {
  if (!site->valid) HierSever();
  if (cXObject* parent = site->parent) {
    // A slot the parent does not have cannot hold the object.
    if (site->slot < 0 || site->slot >= parent->HierCountSlots()) return;
    parent->m_objectSlots[site->slot].SetObjectID(m_objectId);
    SetData(kDataHierarchySlot, static_cast<short>(site->slot));
    SetData(kDataParent, parent->GetID());
    return;
  }
  if (!site->valid) return;
  // PENDING(ObjectModule): the site's tile records the object as its root (SetTileObjectID) once
  // the tile map has the world's size (WorldLayout).
  SetData(kDataHierarchySlot, -1);
  SetData(kDataParent, 0);
}

void cXObject::HierSever() {
  HierarchySite site;
  HierGetSite(&site);
  if (cXObject* parent = site.parent) {
    if (site.slot >= 0 && site.slot < parent->HierCountSlots() &&
        parent->m_objectSlots[site.slot].GetObjectID() == m_objectId)
      parent->m_objectSlots[site.slot].SetObjectID(0);
  } else if (site.valid) {
    // PENDING(ObjectModule): the tile's root ID becomes 0 (SetTileObjectID).
  }
  SetData(kDataParent, 0);
  SetData(kDataHierarchySlot, -1);
}

cXObject* cXObject::StackBottom(int* slot) {
  cXObject* bottom = this;
  // A stack is finite, but its links come from saved data: walk at most as many steps as there
  // can be objects, so a loop of links cannot hold the walk.
  for (int steps = 0; steps < 0x8000; ++steps) {
    cXObject* below = bottom->GetPrevObjectSibling();
    if (below == nullptr || below == this) break;
    bottom = below;
  }
  int s = bottom->GetData(kDataHierarchySlot);
  if (s != -1) --s;
  if (s == -1 && bottom->GetData(kDataHierarchySlot) == 0)
    bottom->SetData(kDataHierarchySlot, -1);  // stacked on nothing: a broken link
  *slot = s;
  return bottom;
}

cXObject* cXObject::GetContainer() {
  int slot = -1;
  return StackBottom(&slot)->HierGetParent();
}

short cXObject::GetContainerID() {
  cXObject* container = GetContainer();
  return container != nullptr ? container->GetID() : 0;
}

int cXObject::GetContainedSlotNum() {
  int slot = -1;
  cXObject* bottom = StackBottom(&slot);
  return bottom->HierGetParent() != nullptr ? slot : -1;
}
