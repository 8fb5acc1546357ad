/*
 * Records which influence items cover each tile and lets objects react to the items on their own
 * tile. Adding an item works out its tiles from its source's position and facing and from its own
 * shape and radius, then lists it under each of them. Removal walks the same tile vector, so the
 * vector must not change while the item is in the map. A target has just its object's tile; a
 * check looks there for an item of its kind and runs the reacting object's tree.
 */
#include "game/simulator/routing/PassiveInfluenceMap.h"

#include <algorithm>
#include <cmath>

#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// The angle of each object facing (the low 3 bits of data 1), degrees.
constexpr int kInfluenceFacingAngles[8] = {270, 315, 0, 45, 90, 135, 180, 225};
constexpr float kInfluencePi = 3.14159f;
constexpr int kInfluenceSquareShape = 4;
constexpr int kInfluenceHexagonShape = 3;
// The reacting tree and the ticks a source stays applied when the tree sets none.
constexpr int kInfluenceReactEntry = 13;
constexpr int kInfluenceDefaultTicks = 30;

int InfluenceTruncate(float v) { return static_cast<int>(v); }

// The 1-based position of the tile's logical lot in the layout; -1 outside every lot.
int InfluenceLotID(int x, int y, int level) {
  cFixedWorld* world = GetFixedWorld();
  TileWorldServices* services = cFixedWorld::GetServices();
  if (world == nullptr || services == nullptr) return -1;
  LogicalLot* lot = world->GetLogicalLotFromTile(CTilePt(x, y, level));
  if (lot == nullptr) return -1;
  // The lot is found by pointer, and index 0 gives 1; the kSameLot test compares this number with
  // the one in the source's object data.
  for (int i = 0; i < services->GetNumLogicalLots(); ++i)
    if (services->GetLogicalLotFromIndex(i) == lot) return i + 1;
  return -1;
}

}  // namespace

PassiveInfluenceMap::PassiveInfluenceMap(int width, int height) : m_width(width), m_height(height) {
  s_passiveInfluenceMap = this;
}

PassiveInfluenceMap::~PassiveInfluenceMap() {
  EmptyMap();
  // A map constructed later takes over the static pointer, so a map clears it only while it still
  // points to itself.
  if (s_passiveInfluenceMap == this) s_passiveInfluenceMap = nullptr;
}

void PassiveInfluenceMap::AddItemToMap(PassiveInfluenceItem* item) {
  if (item == nullptr) return;
  // The old tiles must go first: the recalculation clears the vector, and the entries under the
  // former tiles could then no longer be found.
  if (!item->GetTileVector().empty()) RemoveItemFromMap(item);
  CalculateAffectedArea(item);
  for (const TilePt& t : item->GetTileVector()) m_tiles[GetTileIndex(t.x, t.y)].push_back(item);
}

void PassiveInfluenceMap::RemoveItemFromMap(PassiveInfluenceItem* item) {
  if (item == nullptr) return;
  for (const TilePt& t : item->GetTileVector()) {
    auto it = m_tiles.find(GetTileIndex(t.x, t.y));
    if (it == m_tiles.end()) continue;
    ItemList& list = it->second;
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
    // Erasing the emptied list keeps GetListForTile returning null for an uncovered tile. It ends
    // the loop body because the list reference is dead afterwards.
    if (list.empty()) m_tiles.erase(it);
  }
  item->GetTileVector().clear();
}

const PassiveInfluenceMap::ItemList* PassiveInfluenceMap::GetListForTile(int x, int y) const {
  auto it = m_tiles.find(GetTileIndex(x, y));
  return it == m_tiles.end() ? nullptr : &it->second;
}

// The items keep their tile vectors. Adding one again still works, as RemoveItemFromMap skips
// tiles that have no list and then clears the vector.
void PassiveInfluenceMap::EmptyMap() { m_tiles.clear(); }

void PassiveInfluenceMap::CalculateAffectedArea(PassiveInfluenceItem* item) {
  item->GetTileVector().clear();
  const cXObject* source = item->GetSourceObject();
  if (source == nullptr) return;
  // The shift turns sixteenths into whole tiles, 168 into 10, and rounds down, so a position just
  // below zero gives -1 and is rejected instead of counting as tile 0.
  const int sx = source->GetLocation().x.Raw() >> 4;
  const int sy = source->GetLocation().y.Raw() >> 4;
  if (sx < 0 || sx >= m_width || sy < 0 || sy >= m_height) return;
  int shape = -1, radius = 0;
  const int type = item->GetType();
  if (type == PassiveInfluenceItem::kPersonCustom ||
      type == PassiveInfluenceItem::kPersonTemplate) {
    const auto* person = static_cast<const PassiveInfluencePerson*>(item);
    shape = person->GetShape(), radius = person->GetRadius();
  } else if (type == PassiveInfluenceItem::kObject) {
    const auto* object = static_cast<const PassiveInfluenceObject*>(item);
    shape = object->GetShape(), radius = object->GetRadius();
  } else {
    return;
  }
  const int facing = source->GetData(1) & 7;
  const int angle = kInfluenceFacingAngles[facing];
  if (shape == kInfluenceSquareShape) {
    int dx = 0, dy = 0;
    OffsetCoordsInDirection(facing, dx, dy);
    // The square has 2m + 1 tiles a side and its centre is moved m steps along the facing, which
    // puts the source on its edge. Radius 4 gives m = 2: with a step of (1, 0) it covers columns
    // sx to sx + 4 and rows sy - 2 to sy + 2.
    const int m = (radius + 1) / 2;
    const int level = source->GetLevel();
    for (int i = sx + m * dx - m; i <= sx + m * dx + m; ++i) {
      for (int j = sy + m * dy - m; j <= sy + m * dy + m; ++j) {
        if (i < 0 || i >= m_width || j < 0 || j >= m_height) continue;
        if (TestRoomLotLimitations(i, j, level, source, item))
          item->GetTileVector().push_back(TilePt{i, j});
      }
    }
    return;
  }
  // Shapes 0 to 3 index this table of 60-degree sectors: arcs of 60, 120 and 180 degrees around
  // the facing, then the full hexagon, which ignores the facing.
  static constexpr int kSectors[4] = {1, 2, 3, 6};
  if (shape < 0 || shape > kInfluenceHexagonShape) return;
  FilledArc(kSectors[shape], radius, shape == kInfluenceHexagonShape ? 0 : angle, sx, sy, item);
}

void PassiveInfluenceMap::CalculateTargetArea(PassiveInfluenceTarget* target) {
  const cXObject* object = target->GetSourceObject();
  if (object == nullptr) return;
  target->GetTileVector().push_back(
      TilePt{object->GetLocation().x.Raw() >> 4, object->GetLocation().y.Raw() >> 4});
}

void PassiveInfluenceMap::FilledArc_Polygon(int sectors, int radius, int angle, int cx, int cy,
                                            int& count, float (*vertices)[2]) {
  if (angle > 359) angle %= 360;
  // The outline starts half the arc past the facing and goes back 60 degrees per vertex. One
  // sector at angle 90 gives vertices at 120 and 60, which with the centre make a triangle. From
  // three sectors on the centre is not needed, since the half hexagon's straight side runs through
  // it.
  float a = float(angle + sectors * 30);
  count = 0;
  if (sectors < 3) {
    vertices[count][0] = float(cx) + 0.5f;
    vertices[count][1] = float(cy) + 0.5f;
    ++count;
  }
  int arc = 0;
  if (sectors >= 1 && sectors <= 3) arc = sectors + 1;
  if (sectors == 6) arc = 6;
  for (int k = 0; k < arc; ++k) {
    const float radians = a * kInfluencePi / 180.0f;
    // The added half places vertices relative to the middle of the tile, so a small rounding error
    // in the cosine does not push the truncated value into the neighbouring tile.
    vertices[count][0] = float(cx) + float(radius) * std::cos(radians) + 0.5f;
    vertices[count][1] = float(cy) + float(radius) * std::sin(radians) + 0.5f;
    ++count;
    a -= 60.0f;
  }
}

void PassiveInfluenceMap::FilledArc(int sectors, int radius, int angle, int cx, int cy,
                                    PassiveInfluenceItem* item) {
  if (radius <= 0) {
    FilledArc_Line(cx, cx, cy, item);
    return;
  }
  float v[8][2];
  int n = 0;
  FilledArc_Polygon(sectors, radius, angle, cx, cy, n, v);
  if (n < 3) return;
  int top = 0;
  for (int i = 1; i < n; ++i)
    if (v[i][1] < v[top][1]) top = i;
  int y = InfluenceTruncate(v[top][1]);
  // Two walks down the outline from the top vertex: forward through the list and backward.
  struct Walk {
    int at;
    int step;
    float x;
    float slope;
  };
  Walk forward{top, 1, v[top][0], 0.0f};
  // A step of n - 1 modulo n goes back by one without a negative index: with n = 4, vertex 0 is
  // followed by 3.
  Walk backward{top, n - 1, v[top][0], 0.0f};
  // The row's span: the walks' x and every vertex they pass on the row.
  float lo = 0.0f, hi = 0.0f;
  auto widen = [&](float x) { lo = std::min(lo, x), hi = std::max(hi, x); };
  // Moves the walk on past the vertices of the current row and takes the edge to the first
  // vertex of a later row; false when the walk comes to the vertex the other walk stands on.
  auto settle = [&](Walk& w, const Walk& other) {
    for (;;) {
      const int next = (w.at + w.step) % n;
      if (next == other.at) return false;
      if (InfluenceTruncate(v[next][1]) > y) {
        // The divisor is above zero, because the next vertex truncates to a later row than the one
        // the walk stands on. The slope is the change of x per row: from (10.5, 4.5) to (14.5,
        // 6.5) it is 2, so the walk is at 10.5, 12.5 and 14.5 on rows 4, 5 and 6.
        w.slope = (v[next][0] - v[w.at][0]) / (v[next][1] - v[w.at][1]);
        return true;
      }
      w.at = next;
      w.x = v[next][0];
      widen(w.x);
    }
  };
  int lowest = y;
  for (int i = 0; i < n; ++i) lowest = std::max(lowest, InfluenceTruncate(v[i][1]));
  for (; y <= lowest; ++y) {
    lo = std::min(forward.x, backward.x), hi = std::max(forward.x, backward.x);
    const bool forwardOn = settle(forward, backward);
    const bool backwardOn = settle(backward, forward);
    // The row is drawn before the test for the end, since the walks may have met on this row and
    // its passed vertices have just widened the span.
    FilledArc_Line(InfluenceTruncate(lo), InfluenceTruncate(hi), y, item);
    if (!forwardOn || !backwardOn) return;
    forward.x += forward.slope;
    backward.x += backward.slope;
  }
}

void PassiveInfluenceMap::FilledArc_Line(int x0, int x1, int y, PassiveInfluenceItem* item) {
  if (y < 0 || y >= m_height || x1 < 0 || x0 >= m_width) return;
  // Only tiles of the map may enter the vector; on a map 20 wide a span from 17 to 23 becomes 17
  // to 19.
  x0 = std::max(x0, 0);
  x1 = std::min(x1, m_width - 1);
  const cXObject* source = item->GetSourceObject();
  const int level = source != nullptr ? source->GetLevel() : 1;
  for (int x = x0; x <= x1; ++x)
    if (TestRoomLotLimitations(x, y, level, source, item))
      item->GetTileVector().push_back(TilePt{x, y});
}

bool PassiveInfluenceMap::TestRoomLotLimitations(int x, int y, int level, const cXObject* source,
                                                 const PassiveInfluenceItem* item) {
  // Room and lot limits exist for person items only; other items cover their whole shape.
  if (!item->IsPersonType() || source == nullptr) return true;
  const auto* person = static_cast<const PassiveInfluencePerson*>(item);
  switch (person->GetRoomLotLimitation()) {
    case PassiveInfluencePerson::kSameRoom: {
      cFixedWorld* world = GetFixedWorld();
      const CTilePt tile(x, y, level);
      // A tile outside every logical lot fails here, even when the source itself stands outside
      // the lots.
      if (world == nullptr || world->GetLogicalLotFromTile(tile) == nullptr) return false;
      return world->GetRoom(tile) == source->GetRoom();
    }
    case PassiveInfluencePerson::kSameLot:
      return InfluenceLotID(x, y, level) == source->GetLogicalLotFromObjData();
    default:
      return true;
  }
}

// Applies at most one influence per call, the first of the target's kind whose source was not
// applied yet. The result is 1 also when nothing matched; 0 means that ApplyInfluence failed.
int PassiveInfluenceMap::CheckObjectInfluence(PassiveInfluenceTarget* target) {
  for (const TilePt& t : target->GetTileVector()) {
    const ItemList* list = GetListForTile(t.x, t.y);
    if (list == nullptr) continue;
    for (PassiveInfluenceItem* item : *list) {
      if (item->GetType() != PassiveInfluenceItem::kObject) continue;
      auto* object = static_cast<PassiveInfluenceObject*>(item);
      if (object->GetInfluenceKind() != target->GetKind()) continue;
      if (target->WasApplied(object->GetSourceObject())) continue;
      // Returning at once also means the loop does not go on over a list that the tree just run
      // may have changed.
      return ApplyInfluence(object, target);
    }
  }
  return 1;
}

int PassiveInfluenceMap::ApplyInfluence(PassiveInfluenceObject* item,
                                        PassiveInfluenceTarget* target) {
  cXObject* reacting = target->GetSourceObject();
  cXObject* source = item->GetSourceObject();
  if (reacting == nullptr || source == nullptr) return 0;
  short params[4] = {source->GetID(), 0, 0, 0};
  if (!reacting->RunTree(ObjEntryPoint(kInfluenceReactEntry), source->GetID(), params)) return 0;
  // Both the world test and temp 0 are read after the tree has run, because the tree can change
  // them: 45 left in temp 0 records the source for 45 ticks, 0 for 30.
  if (reacting->IsInWorld()) {
    const int ticks = reacting->GetTemp(0) != 0 ? reacting->GetTemp(0) : kInfluenceDefaultTicks;
    target->GetAppliedSources().push_back({source, ticks});
  }
  return 1;
}

PassiveInfluenceItem* PassiveInfluenceMap::NotifySimulator(
    cXObject* person, int x, int y, std::vector<InfluenceMoodlet>& moodlets,
    std::vector<unsigned short>& topics, std::vector<InfluenceSkillIncrement>& skills) {
  // Without a system the result is null and the three output vectors stay as they were.
  PassiveInfluenceSystem* system = PassiveInfluenceSystem::s_passiveInfluenceSystem;
  return system != nullptr ? system->NotifySimulator(person, x, y, moodlets, topics, skills)
                           : nullptr;
}
