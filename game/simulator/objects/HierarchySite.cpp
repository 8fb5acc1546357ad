/*
 * Fills in the values that say where an object sits and walks the objects below a start object.
 * Constructors that take an object let it write its own place. The iterator starts from a given
 * object or the one recorded for a tile, goes down through child slots and uses each object's
 * HierarchySite to climb back.
 */
#include "game/simulator/objects/HierarchySite.h"

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

constexpr int kMaxIteratorSteps = 0x8000;

}  // namespace

bool PlacementSpec::sLookingForRoof = false;

HierarchySite::HierarchySite(cXObject* parentObject, const FTilePt& at, int hierarchySlot)
    : valid(true),
      location(at),
      parent(parentObject),
      slot(hierarchySlot),
      level(parentObject != nullptr ? parentObject->GetLevel() : 0) {}

HierarchySite::HierarchySite(const PlacementSpec* spec)
    : valid(spec->valid),
      location(spec->location),
      parent(spec->container),
      slot(spec->containerSlot == -1 ? -1 : spec->containerSlot + 1),
      level(spec->level) {}

HierarchySite::HierarchySite(cXObject* object) { object->HierGetSite(this); }

PlacementSpec::PlacementSpec(bool isValid) : valid(isValid) {}

PlacementSpec::PlacementSpec(cXObject* object) { object->GetPlacementSpec(this); }

PlacementSpec::PlacementSpec(const FTilePt& at, int onLevel, cXObject* inContainer, int slot)
    : valid(true),
      location(at),
      container(inContainer),
      containerSlot(inContainer != nullptr ? slot : -1),
      level(onLevel) {
  // When the container lacks the slot, the passed location stays and the place still counts as
  // valid.
  if (inContainer != nullptr && inContainer->GetObjectSlot(slot) != nullptr)
    location = inContainer->GetLocation();
}

ObjectIterator::ObjectIterator(const CTilePt& tile, IterateType type) { init(tile, type); }

void ObjectIterator::init(const CTilePt& tile, IterateType type) {
  m_type = type;
  m_start = nullptr;
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    m_start = objects->GetObjectFromID(objects->GetTileObjectID(tile));
  m_current = m_start;
  m_steps = 0;
}

ObjectIterator& ObjectIterator::operator++() {
  if (m_current == nullptr) return *this;
  if (++m_steps >= kMaxIteratorSteps) {
    m_current = nullptr;
    return *this;
  }
  cXObject* node = m_current;
  int i = 0;
  // Parent links that loop might never reach the start, so one climb has its own limit.
  for (int climbs = 0; climbs < kMaxIteratorSteps; ++climbs) {
    for (; i < node->HierCountSlots(); ++i) {
      if (cXObject* child = node->HierGetChild(i)) {
        m_current = child;
        return *this;
      }
    }
    // Stopping here keeps the walk from reaching the start object's own siblings or parent.
    if (node == m_start) break;
    const HierarchySite site(node);
    // A node without parent below the start is a broken link: the walk ends.
    if (site.parent == nullptr) break;
    node = site.parent;
    // Back from slot 1, the search goes on at slot 2.
    i = site.slot + 1;
  }
  m_current = nullptr;
  return *this;
}
