// The town's lots laid out over the world: the lot at a position and the tree's root lot.
// PENDING(LotsLayout): the lot tree read from the level; until then lots are added as rectangles of
// world tiles, the first match wins, and a position outside them lies on no lot.
#pragma once

#include <vector>

#include "game/level/lots/AbstractLot.h"

class LotsLayout {
 public:
  static LotsLayout* GetInstance() {
    static LotsLayout s_layout;
    return &s_layout;
  }
  AbstractLot* GetAbstractTreeRoot() { return &m_root; }
  // The lot whose rectangle [x0, x1) x [y0, y1) holds the position (tiles); null for none.
  AbstractLot* GetLotAt(float x, float y) {
    for (const Area& a : m_areas)
      if (x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1) return a.lot;
    return nullptr;
  }
  void AddLot(AbstractLot* lot, float x0, float y0, float x1, float y1) {
    m_areas.push_back({lot, x0, y0, x1, y1});
  }
  void Clear() { m_areas.clear(); }

 private:
  struct Area {
    AbstractLot* lot;
    float x0, y0, x1, y1;
  };
  AbstractLot m_root;
  std::vector<Area> m_areas;
};
