// The world object's place in the containment hierarchy: its parent and hierarchy slot (data
// slots 26 and 14), the children in its own hierarchy slots, attaching and severing, and the
// container of its stack.
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

cXObject* cXObject::HierGetChild(int i) const {
  if (i < 0 || i >= HierCountSlots()) return nullptr;
  return GetObjectFromID(m_objectSlots[i].GetObjectID());
}

namespace {

ObjectModule* HierModule() { return GetObjectSimLink()->GetObjectModule(); }

// Containers hold containers; links come from saved data, so walks down them stop this deep.
constexpr int kMaxHierDepth = 64;

}  // namespace

void cXObject::HierGetSite(HierarchySite* site) const {
  site->parent = HierGetParent();
  site->valid = !OutOfBounds(GetCTilePt());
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
  if (ObjectModule* objects = HierModule())
    objects->SetTileObjectID(CTilePt(site->location, site->level), m_objectId);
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
    // Only a root that is this object is cleared: an object that was never a tile's root (a
    // person walking over it) leaves the root of the object standing there.
    ObjectModule* objects = HierModule();
    const CTilePt tile(site.location, site.level);
    if (objects != nullptr && objects->GetTileObjectID(tile) == m_objectId)
      objects->SetTileObjectID(tile, 0);
  }
  SetData(kDataParent, 0);
  SetData(kDataHierarchySlot, -1);
}

cXObject* cXObject::HierGetObject(const HierarchySite* site) const {
  if (!site->valid) return nullptr;
  if (site->parent != nullptr) return site->parent->HierGetChild(site->slot);
  if (site->level < 1 || site->level > 4) return nullptr;
  ObjectModule* objects = HierModule();
  if (objects == nullptr) return nullptr;
  return objects->GetObjectFromID(objects->GetTileObjectID(CTilePt(site->location, site->level)));
}

void cXObject::GetPlacementSpec(PlacementSpec* spec) {
  spec->valid = !OutOfBounds(GetCTilePt());
  spec->location = spec->valid ? m_location : FTilePt(-1, -1);
  spec->level = GetLevel();
  int slot = -1;
  cXObject* bottom = StackBottom(&slot);
  spec->container = bottom->HierGetParent();
  spec->containerSlot = slot;
}

void cXObject::Place(PlacementSpec* spec) {
  if (!spec->valid) {
    HierarchySite site;
    HierGetSite(&site);
    HierSever();
    // The stack closes up: the object on this one takes its place.
    if (cXObject* above = GetNextObjectSibling()) {
      above->HierSever();
      above->HierSetSite(&site);
    }
    return;
  }
  const HierarchySite site(spec);
  cXObject* occupant = HierGetObject(&site);
  if (occupant == this) return;
  if (occupant != nullptr) occupant->HierSever();
  HierSetSite(&site);
  if (occupant != nullptr) {
    const HierarchySite onThis(this, site.location, 0);
    occupant->HierSetSite(&onThis);
  }
}

void cXObject::ExtractContainedTuks() {
  static int s_depth = 0;
  if (s_depth >= kMaxHierDepth) return;
  ++s_depth;
  for (int n = 0; n < CountObjectSlots(); ++n) {
    cXObject* content = GetContainedObject(n);
    if (content == nullptr || content == this) continue;
    if (content->IsPerson()) {
      content->Cleanup(nullptr);
    } else {
      content->ExtractContainedTuks();
    }
  }
  --s_depth;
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
