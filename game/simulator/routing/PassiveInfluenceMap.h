// The world-wide tile index of passive influences: for every tile the influence items that cover
// it. It computes which tiles an item covers (a cone, a half disc, a hexagon or a square in the
// facing of its source, cut by room or lot limits) and lets reacting objects check the items on
// their own tile. The fixed world makes it with its size and destroys it with its arrays; the
// passive influence system owns the items and puts them on and off the map. Only tiles that carry
// items have an entry.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class PassiveInfluenceItem;
class PassiveInfluenceObject;
class PassiveInfluenceTarget;
class cXObject;
struct InfluenceMoodlet;
struct InfluenceSkillIncrement;

class PassiveInfluenceMap {
 public:
  typedef std::vector<PassiveInfluenceItem*> ItemList;

  // Becomes the current map.
  PassiveInfluenceMap(int width, int height);
  // Empties the map; the current map is none after.
  ~PassiveInfluenceMap();
  PassiveInfluenceMap(const PassiveInfluenceMap&) = delete;
  PassiveInfluenceMap& operator=(const PassiveInfluenceMap&) = delete;

  // The current map; every map operation of the influence system is skipped while it is null.
  static inline PassiveInfluenceMap* s_passiveInfluenceMap = nullptr;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // For (x, y): y + x x height.
  int GetTileIndex(int x, int y) const { return y + x * m_height; }

  // Takes the item off first when it covers tiles, computes its area and puts it on every tile of
  // it.
  void AddItemToMap(PassiveInfluenceItem* item);
  // The item leaves each tile of its list (its first occurrence there; empty tiles go) and its
  // list is cleared.
  void RemoveItemFromMap(PassiveInfluenceItem* item);
  // The items on the tile, or null when none covers it.
  const ItemList* GetListForTile(int x, int y) const;
  // Every tile list goes (the items keep their own tile lists).
  void EmptyMap();
  size_t GetTileCount() const { return m_tiles.size(); }

  // Fills the item's tile list by its shape, radius and facing; for targets and movables only
  // clears it. CalculateTargetArea appends a target's one tile.
  void CalculateAffectedArea(PassiveInfluenceItem* item);
  void CalculateTargetArea(PassiveInfluenceTarget* target);
  // The polygon of a fan of sectors of 60 degrees (1, 2, 3 or 6) around the centre of the tile,
  // in tiles; at most 7 vertices.
  static void FilledArc_Polygon(int sectors, int radius, int angle, int cx, int cy, int& count,
                                float (*vertices)[2]);
  // Fills the fan row by row into the item's tile list (only the centre tile for radius 0).
  void FilledArc(int sectors, int radius, int angle, int cx, int cy, PassiveInfluenceItem* item);
  // Appends the tiles x0 to x1 of row y that lie on the map and pass the limits.
  void FilledArc_Line(int x0, int x1, int y, PassiveInfluenceItem* item);
  // Person-type items keep to the source's room (1) or lot (2); other items pass every tile.
  static bool TestRoomLotLimitations(int x, int y, int level, const cXObject* source,
                                     const PassiveInfluenceItem* item);

  // A reacting object's check of the object influences on its tiles: the first of its kind from
  // a source not yet applied is applied and its result returned; 1 when none applies.
  int CheckObjectInfluence(PassiveInfluenceTarget* target);
  // The target runs its entry point 13 with the source's ID: 0 when it declines; otherwise the
  // source is remembered for the target's temporary 0 ticks (30 when 0) and the result is 1.
  int ApplyInfluence(PassiveInfluenceObject* item, PassiveInfluenceTarget* target);

  // Forwards to the current passive influence system; null without one.
  PassiveInfluenceItem* NotifySimulator(cXObject* person, int x, int y,
                                        std::vector<InfluenceMoodlet>& moodlets,
                                        std::vector<unsigned short>& topics,
                                        std::vector<InfluenceSkillIncrement>& skills);

 private:
  int m_width;
  int m_height;
  std::unordered_map<int, ItemList> m_tiles;
};
