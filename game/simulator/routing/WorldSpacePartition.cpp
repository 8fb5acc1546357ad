/*
 * Turns a packed byte resource into linked way points and answers spatial questions about them.
 * Loading checks the whole record layout first, then creates the way points, and only then
 * connects them by name. The name map owns the way points, while the R-tree holds the same
 * pointers for box searches. A search narrows the candidates by box, type mask and count, after
 * which a cost comparison or a random draw picks one. Street lookups build on the closest-point
 * search and shift its result off the centre line.
 */
#include "game/simulator/routing/WorldSpacePartition.h"

#include <cfloat>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EVec4.h"
#include "engine/effects/EPrimitive.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "game/simulator/routing/LotWaypointList.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/libc/libc.h"

// Query overwrites this and the count below before it searches, so two queries must not overlap.
// Even 0xFF rejects a way point whose type is 0, because the test is a bitwise AND.
uint8_t WorldSpacePartition::mSearchWPType = 0xFF;
uint32_t WorldSpacePartition::mMaxWaypointsToQuery = 25;

namespace {

float WorldSpacePartitionLoadFloat(const uint8_t* p) {
  const uint32_t bits = LoadLE32(p);
  float f;
  // Records are 17 bytes long, so their floats can sit at unaligned addresses; copying the bits
  // avoids a misaligned or aliasing read.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Whether the way point lies on the lot (positions and the layout's lots in tile order).
bool WorldSpacePartitionOnLot(const WayPoint* w, const AbstractLot* lot) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  // Without the lot services no way point counts as being on a lot, so a lot filter then rejects
  // everything.
  return lots != nullptr && lots->GetLotAt(w->GetPosition2d()) == lot;
}

}  // namespace

void GenerateSquare3d(const EVec3& centre, float side, float height, float* min, float* max) {
  const float half = side * 0.5f, halfHeight = height * 0.5f;
  min[0] = centre.x - half, max[0] = centre.x + half;
  min[1] = centre.y - half, max[1] = centre.y + half;
  min[2] = centre.z - halfHeight, max[2] = centre.z + halfHeight;
}

bool GetClosestPointOnLine(const EVec3& a, const EVec3& b, const EVec3& p, EVec3& out) {
  const EVec3 ab = b - a;
  const float lengthSq = ab * ab;
  if (lengthSq <= FLT_EPSILON) return false;
  // For a = (0,0,0), b = (10,0,0) and p = (4,7,0), t is 40 / 100 = 0.4 and the result is (4,0,0).
  // On failure out keeps its old value, which lets callers try several segments in turn.
  const float t = ((p - a) * ab) / lengthSq;
  if (t < 0.0f || t > 1.0f) return false;
  out = a + ab * t;
  return true;
}

const WayPoint* GetClosestWayPointFromList(const std::vector<WayPoint*>& list,
                                           const EVec3& position, unsigned char mask,
                                           const AbstractLot* lot) {
  const WayPoint* best = nullptr;
  float bestCost = 0.0f;
  for (const WayPoint* w : list) {
    if ((w->GetWayPointType() & mask) == 0) continue;
    if (lot != nullptr && !WorldSpacePartitionOnLot(w, lot)) continue;
    const EVec3 d = position - w->GetPosition();
    // The dot product already holds the height difference once, so height weighs six times in all:
    // 3 units up cost 9 + 45 = 54, more than 7 units sideways at 49.
    float cost = d * d + WorldSpacePartition::z_penality * d.z * d.z;
    // This is a handicap, not a ban: an excluded way point still wins when it is the only
    // candidate.
    if (WayPoint::IsInWaypointExclusionList(w)) cost += WorldSpacePartition::exclusionPenalty;
    if (best == nullptr || cost < bestCost) best = w, bestCost = cost;
  }
  // Exclusions last for one call, even one that finds nothing, so a caller has to add them again
  // before the next.
  WayPoint::ClearWaypointExclusionList();
  return best;
}

WorldSpacePartition::WorldSpacePartition() {
  EResource* resource =
      _binaryman.AddRef(EResourceManager::CalcId(kResourceName, true), nullptr, 0);
  if (resource == nullptr) return;
  const ERBinary* binary = static_cast<const ERBinary*>(resource);
  // Load decodes values and keeps no pointer into the bytes, so the reference can be dropped right
  // after it.
  Load(static_cast<const uint8_t*>(binary->GetData()), binary->GetDataSize());
  _binaryman.DelRef(resource, EResourceManager::kDelRefNormal);
}

WorldSpacePartition::WorldSpacePartition(const uint8_t* data, size_t size) { Load(data, size); }

WorldSpacePartition::~WorldSpacePartition() { Clear(); }

void WorldSpacePartition::Clear() {
  // The tree goes first so that it does not hold pointers to deleted way points.
  m_tree.Reset();
  for (auto& entry : m_byName) delete entry.second;
  m_byName.clear();
}

void WorldSpacePartition::Load(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4) return;
  const uint32_t count = LoadLE32(data);
  // Every record must lie inside the resource before anything is made of it.
  if (count > (size - 4) / kWayPointRecordSize) return;
  const size_t linksStart = 4 + size_t(count) * kWayPointRecordSize;
  size_t at = linksStart;
  for (uint32_t i = 0; i < count; ++i) {
    // at never passes size in this loop, so the unsigned subtraction cannot wrap.
    if (size - at < 5) return;
    // The count is signed: a byte of 0xFF reads as -1, and no names are taken to follow it.
    const int links = static_cast<int8_t>(data[at + 4]);
    at += 5;
    if (links > 0) {
      if ((size - at) / 4 < size_t(links)) return;
      at += 4 * size_t(links);
    }
  }

  const uint8_t* record = data + 4;
  for (uint32_t i = 0; i < count; ++i, record += kWayPointRecordSize) {
    // The stored order is y, x, z, so x comes from offset 8 and y from offset 4.
    const EVec3 position(WorldSpacePartitionLoadFloat(record + 8),
                         WorldSpacePartitionLoadFloat(record + 4),
                         WorldSpacePartitionLoadFloat(record + 12));
    auto* w = new WayPoint(position, WayPoint::MaskFromKindCode(static_cast<int8_t>(record[16])),
                           LoadLE32(record));
    // A refused way point still belongs to this loop. The first record of a name stays, and links
    // for that name go to it.
    if (!AddWayPointInternal(w)) delete w;
  }
  // Links wait until all way points exist, since a record may name one that was stored later. The
  // first pass has already checked the bounds relied on here.
  at = linksStart;
  for (uint32_t i = 0; i < count; ++i) {
    WayPoint* from = GetWayPointFromName(LoadLE32(data + at));
    const int links = static_cast<int8_t>(data[at + 4]);
    at += 5;
    // The offset advances even past unknown names, which keeps the next record aligned. Links run
    // one way; the return link needs its own entry.
    for (int k = 0; k < links; ++k, at += 4) {
      WayPoint* to = GetWayPointFromName(LoadLE32(data + at));
      if (from != nullptr && to != nullptr) from->ConnectWayPoint(to);
    }
  }
}

WayPoint* WorldSpacePartition::GetWayPointFromName(unsigned int name) const {
  const auto found = m_byName.find(name);
  return found != m_byName.end() ? found->second : nullptr;
}

bool WorldSpacePartition::AddWayPointInternal(WayPoint* wayPoint) {
  if (wayPoint == nullptr || m_byName.count(wayPoint->GetWayPointName()) != 0) return false;
  m_byName[wayPoint->GetWayPointName()] = wayPoint;
  float min[3], max[3];
  GenerateSquare3d(wayPoint->GetPosition(), kWayPointBoxSide, kWayPointBoxHeight, min, max);
  m_tree.Insert(min, max, wayPoint);
  return true;
}

bool WorldSpacePartition::resultCallback(WayPoint* wayPoint, void* list) {
  auto* found = static_cast<std::vector<WayPoint*>*>(list);
  const bool below = found->size() < mMaxWaypointsToQuery;
  // Way points of other types do not use up the maximum count.
  if (below && (wayPoint->GetWayPointType() & mSearchWPType) != 0) found->push_back(wayPoint);
  return below;
}

int WorldSpacePartition::Query(const EVec3& position, float side, float height, unsigned char mask,
                               unsigned int maxCount, std::vector<WayPoint*>& found) const {
  float min[3], max[3];
  GenerateSquare3d(position, side, height, min, max);
  mSearchWPType = mask;
  mMaxWaypointsToQuery = maxCount;
  // The result counts the tree's hits before the type filter, so it can be above 0 while found is
  // empty.
  return m_tree.Search(min, max, &resultCallback, &found);
}

WayPoint* WorldSpacePartition::GetClosestWayPoint(const EVec3& position, bool use3d,
                                                  unsigned char mask, float side,
                                                  const AbstractLot* lot,
                                                  unsigned int maxCount) const {
  std::vector<WayPoint*> found;
  // The 2D box merely admits far heights; the cost afterwards still weighs them. The lot is
  // checked only among the collected candidates.
  if (Query(position, side, use3d ? 3.0f : 1000.0f, mask, maxCount, found) == 0) return nullptr;
  return const_cast<WayPoint*>(GetClosestWayPointFromList(found, position, mask, lot));
}

WayPoint* WorldSpacePartition::GetRandomWayPoint(const EVec3& position, bool use3d,
                                                 unsigned char mask, float minDistance,
                                                 float maxDistance, const AbstractLot* lot,
                                                 unsigned int maxCount) const {
  std::vector<WayPoint*> found;
  // maxDistance only sizes the box. Way-point boxes that touch it count too, so a pick can lie
  // farther away than maxDistance.
  Query(position, 2.0f * maxDistance, use3d ? 3.0f : 1000.0f, mask, maxCount, found);
  std::vector<WayPoint*> kept;
  for (WayPoint* w : found) {
    if ((w->GetWayPointType() & mask) == 0) continue;
    if (lot != nullptr && !WorldSpacePartitionOnLot(w, lot)) continue;
    const EVec3 d = w->GetPosition() - position;
    if (d * d < minDistance * minDistance) continue;
    kept.push_back(w);
  }
  if (kept.empty()) return nullptr;
  // The empty check above also protects this modulo from a zero divisor.
  return kept[size_t(clib::rand()) % kept.size()];
}

bool WorldSpacePartition::GetClosestLocationOnStreet(const WayPoint* wayPoint,
                                                     const EVec3& position, EVec3& location) {
  const auto& links = wayPoint->GetConnectedWayPoints();
  for (const WayPoint* to : links)
    if (GetClosestPointOnLine(wayPoint->GetPosition(), to->GetPosition(), position, location))
      return true;
  if (links.empty()) return false;
  location = links.front()->GetPosition();
  return true;
}

bool WorldSpacePartition::GetClosestLocationOnStreet(const EVec3& position, EVec3& location,
                                                     EVec3& direction) const {
  const WayPoint* w = GetClosestWayPoint(position, true, WayPoint::kTypeRoad,
                                         kRTREE_QUERY_SQUARE_LENGTH, nullptr, 25);
  if (w == nullptr)
    w = GetClosestWayPoint(position, false, WayPoint::kTypeRoad, 350.0f, nullptr, 100);
  if (w == nullptr) return false;
  EVec3 p;
  if (!GetClosestLocationOnStreet(w, position, p)) {
    location = w->GetPosition();
    direction = EVec3(1.0f, 0.0f, 0.0f);
    return true;
  }
  direction = p - w->GetPosition();
  // A spot on the way point itself leaves no direction to normalise.
  if (direction.MagSq() <= FLT_EPSILON) return false;
  direction.Normalize();
  const EVec3 side(direction.y, -direction.x, 0.0f);
  EVec3 toStreet = p - position;
  toStreet.Normalize();
  // side is perpendicular to the original direction and is not recomputed after the flip. With
  // direction (1,0,0), side is (0,-1,0): from (5,8,0) the product is 1 and the spot is (5,3.5,0);
  // from (5,-8,0) it is -1 and the spot is (5,-3.5,0).
  if (side * toStreet >= 0.0f) {
    location = p - side * kOffsetFromRoadCenter;
  } else {
    direction = -direction;
    location = p + side * kOffsetFromRoadCenter;
  }
  return true;
}

void WorldSpacePartition::RegisterEntrancePoints() {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return;
  for (const auto& entry : m_byName) {
    WayPoint* w = entry.second;
    if ((w->GetWayPointType() & WayPoint::kTypeLotEntrance) == 0) continue;
    LogicalLot* lot = lots->GetLogicalLotPtrFromPosition(w->GetPosition2d());
    if (lot == nullptr) lot = lots->GetClosestLogicalLot(w->GetPosition2d());
    // The lists receive pointers to way points that this partition still owns.
    if (LotWaypointList* list = lots->GetLotWaypointList(lot)) list->AddWayPoint(w);
  }
}

void WorldSpacePartition::DebugDraw(ERC* rc, bool noCubes, bool links, float height) const {
  const EVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  for (const auto& entry : m_byName) {
    const WayPoint* w = entry.second;
    const EVec3& p = w->GetPosition();
    // Drawing swaps x and y, for the link ends below as well.
    const EVec3 at(p.y, p.x, p.z + height);
    if ((w->GetWayPointType() & WayPoint::kTypeLotEntrance) != 0) {
      EPrimitive::Sphere(rc, EBoundSphere(at, 0.2f), white, 16, 1, 1);
    } else if (!noCubes) {
      EPrimitive::Cube(rc, EBound3(at, 0.2f), white);
    }
    if (!links) continue;
    for (const WayPoint* to : w->GetConnectedWayPoints()) {
      const EVec3& q = to->GetPosition();
      EPrimitive::LineStrips(rc, {at, EVec3(q.y, q.x, q.z + height)}, white);
    }
  }
}
