// The interaction influence map: which interactable objects lie around a tile of the lot, and over
// which area each of an object's interactions reaches. The fixed world owns one, sized to the lot,
// and makes it again whenever its size is set or it is loaded. Direct control asks for the objects
// around its person's tile to highlight them, and a person's menu keeps to the interactions whose
// area the person stands in. It keeps no per-tile data: every query builds its list anew.
// Areas are rectangles in sixteenths of a tile (FTileRect), tiles in tile order.
#pragma once

#include <vector>

#include "game/simulator/objects/TileCoordinates.h"

class ITreeTableEntry;
class cXObject;

class InfluenceMap {
 public:
  // Objects whose definition has this GUID are left out together with what their slots hold.
  static constexpr unsigned int kSkippedGUID = 0x81E6BEF9u;
  // The squares a query covers reach this many tiles from the tile asked for.
  static constexpr int kQueryRadius = 10;

  InfluenceMap(int width, int height) : m_width(width), m_height(height) {}
  ~InfluenceMap() = default;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // The objects around the tile (FillObjectList with the query radius); null outside the lot. The
  // list lasts until the next query.
  const std::vector<cXObject*>* GetObjectList(int x, int y);
  // The objects on the tiles from x - radius up to but not including x + radius (and likewise in
  // y), inside the lot, with what their object slots hold.
  void FillObjectList(int x, int y, int radius);
  // An interaction leader in the world with a tree table takes part through every entry with
  // custom activation and the first entry without.
  void AddObjectToMap(cXObject* object);
  // Lists the object once when the entry's area is not clamped away.
  void AddObjectEntry(cXObject* object, const ITreeTableEntry* entry);
  // The area of the lot over which the entry of the object reaches.
  void CalculateAffectedArea(cXObject* object, const ITreeTableEntry* entry,
                             FTileRect& area) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<cXObject*> m_objects;
};
