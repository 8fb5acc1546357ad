/*
 * Gathers the objects around a tile that offer interactions, for callers that ask by tile. A query
 * walks the object chains of the nearby tiles, passes each object and whatever it holds through a
 * filter, and works out an affected rectangle for its interaction entries. The rectangle only
 * decides whether the object is listed: one left empty after clipping to the map adds nothing. All
 * queries share one result list.
 */
#include "game/simulator/routing/InfluenceMap.h"

#include <algorithm>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// The tile map of the objects keeps one root per tile, whatever the level.
constexpr int kTileMapLevel = 0;

}  // namespace

// Null means the tile is off the map; a tile with nothing around it gives an empty list. The
// pointer is to the member list, which the next query clears and refills.
const std::vector<cXObject*>* InfluenceMap::GetObjectList(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  FillObjectList(x, y, kQueryRadius);
  return &m_objects;
}

void InfluenceMap::FillObjectList(int x, int y, int radius) {
  m_objects.clear();
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  if (objects == nullptr) return;
  // The ends are exclusive, so the window reaches one tile further down than up: x = 10 with
  // radius 3 covers 7 to 12.
  const int xEnd = std::min(x + radius, m_width), yEnd = std::min(y + radius, m_height);
  for (int i = std::max(0, x - radius); i < xEnd; ++i) {
    for (int j = std::max(0, y - radius); j < yEnd; ++j) {
      const CTilePt tile(i, j, kTileMapLevel);
      for (cXObject* object = objects->GetObjectFromID(objects->GetTileObjectID(tile));
           object != nullptr; object = object->GetNextObjectSibling()) {
        // Skipping here also leaves out whatever the object holds.
        if (object->GetDefinitionGUID() == kSkippedGUID) continue;
        AddObjectToMap(object);
        // Goes one level deep: the slots of a held object are not searched.
        for (int slot = 0; slot < object->CountObjectSlots(); ++slot) {
          if (cXObject* held = object->GetContainedObject(slot)) AddObjectToMap(held);
        }
      }
    }
  }
}

void InfluenceMap::AddObjectToMap(cXObject* object) {
  if (object == nullptr || !object->IsInteractionLeader() || !object->IsInWorld()) return;
  ITreeTable* table = object->GetTreeTab();
  if (table == nullptr) return;
  // Entries without custom activation all produce the same rectangle for an object, so one of them
  // is enough.
  bool plainAdded = false;
  for (int n = 0; n < table->CountEntries(); ++n) {
    const ITreeTableEntry* entry = table->GetNthEntry(n);
    if (entry == nullptr) continue;
    if (entry->GetUseCustomActivation()) {
      AddObjectEntry(object, entry);
    } else if (!plainAdded) {
      plainAdded = true;
      AddObjectEntry(object, entry);
    }
  }
}

void InfluenceMap::AddObjectEntry(cXObject* object, const ITreeTableEntry* entry) {
  FTileRect area;
  CalculateAffectedArea(object, entry, area);
  if (area.right.Raw() <= area.left.Raw() || area.bottom.Raw() <= area.top.Raw()) return;
  // Each object once: the callers want the objects around the tile, not their tiles.
  if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
    m_objects.push_back(object);
}

void InfluenceMap::CalculateAffectedArea(cXObject* object, const ITreeTableEntry* entry,
                                         FTileRect& area) const {
  int sx = 0, sy = 0;
  int e[4] = {8, 8, 0, 0};
  if (entry != nullptr && entry->GetUseCustomActivation()) {
    uint8_t subX = 0, subY = 0, extents[4] = {};
    entry->GetActivationSubtile(&subX, &subY);
    entry->GetActivationExtents(extents);
    sx = subX, sy = subY;
    for (int i = 0; i < 4; ++i) e[i] = extents[i];
  } else {
    // A single tile's footprint.
    const int w = 1, h = 1;
    // Gives 4 + 4 = 8, matching the 8 on the other two sides, so the rectangle below runs from -40
    // to 40 both ways.
    e[2] = ((4 * w) % 256) + 4;
    e[3] = ((4 * h) % 256) + 4;
  }
  area.SetWhole(-8 - 4 * e[0], -8 - 4 * e[1], 4 * e[2] + 8, 4 * e[3] + 8);
  int offsetX = 0, offsetY = 0;
  const ObjDefinition* def = object->GetDef();
  if (def != nullptr && !ObjDefFields::IsSingleTile(*def))
    ObjDefFields::GetMultiTileOffsets(*def, &offsetX, &offsetY);
  // Shifted and turned while still relative to the object; the location is added last so that the
  // offsets turn with it.
  area += FTilePt(sx - offsetX, sy - offsetY);
  if (!object->IsPerson() && object->GetContainer() == nullptr) area.Rotate(object->GetDirection());
  area += object->GetLocation();
  // A tile is 16 units. On a map 64 tiles wide, a rectangle from 1030 to 1110 becomes 1030 to
  // 1024, and the caller drops it as empty.
  area.SetWhole(std::max(area.left.Raw(), 0), std::max(area.top.Raw(), 0),
                std::min(area.right.Raw(), m_width * 16), std::min(area.bottom.Raw(), m_height * 16));
}
