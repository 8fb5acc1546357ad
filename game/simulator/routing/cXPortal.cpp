/*
 * Portals keep route scores per routing key, a list of known portals with distances, and the style
 * of the wall segment they stand on. BeginningPortalTree marks an attempt on a portal and its
 * other side, FailedPortalTree raises both scores, and PortalRouteSearch turns back at a portal
 * whose score has reached the given-up value. The search follows only the known lists, so
 * AddKnownPortal has to fill them first. Placing or picking up a portal changes the walls, then
 * empties the lot's room partitions and the scores of every mover.
 */
#include "game/simulator/routing/cXPortal.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/WallRenderServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/os/os.h"

namespace {

constexpr ObjEntryPoint kPortalEntryPoint = 15;
// Object data the portal reads: the routing key, the portal kind, the flags rewritten after a
// load, the lock owner (and the person record's house number it is compared with).
constexpr int kPortalRoutingKey = 6;
constexpr int kPortalKind = 59;
constexpr short kPortalKindWall = 11;
constexpr int kPortalLoadFlags = 43;
constexpr int kPortalLockOwner = 72;
constexpr int kPortalPersonLot = 47;
// Placement error of a portal off its tile's centre.
constexpr int kPortalOffCentre = 3;
// Placement error of a portal on a wall the building draws itself.
constexpr int kPlacementWallOfBuilding = 47;

}  // namespace

cXPortal::cXPortal(ObjSelector* selector, cXMTObject* master) : cXMTObject(selector, master) {}

cXPortal::~cXPortal() = default;

const EVec4& cXPortal::GetDebugDrawColor() const {
  // Static because the caller gets a reference that must outlive the call.
  static const EVec4 color(255.0f, 255.0f, 255.0f, 1.0f);
  return color;
}

int cXPortal::GetWallStyle() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kWallStyle) : 0;
}

int cXPortal::GetCustomWallStyleID() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kCustomWallStyle) : 0;
}

bool cXPortal::IsWallPortal() const { return GetData(kPortalKind) == kPortalKindWall; }

bool cXPortal::IsWalkThrough() const { return GetTreeID(kPortalEntryPoint) != 0; }

void cXPortal::ReconStream(ReconBuffer* buffer, int version, bool placeholder) {
  cXMTObject::ReconStream(buffer, version, placeholder);
  // Older streams hold no count, so reading one would take bytes that belong to whatever follows.
  if (version < kScoreStreamVersion) return;
  // The scores live in memory only: a count of 0 is written, stored values are skipped.
  int32_t count = 0;
  buffer->Recon32(&count);
  if (!buffer->IsReading()) return;
  // The Failed test ends the loop when the stream breaks off, whatever count was read.
  for (int32_t i = 0; i < count && !buffer->Failed(); ++i) {
    int32_t skipped = 0;
    buffer->Recon32(&skipped);
  }
}

// ---- Route scores ---------------------------------------------------------------------------

float cXPortal::GetRouteScore(short key) const {
  const auto it = m_routeScores.find(static_cast<uint32_t>(key));
  return it != m_routeScores.end() ? it->second : kNoScore;
}

// The cast sign-extends, so key -1 is stored under 0xFFFFFFFF. Lookup and erasure must use the
// same cast to find the entry again.
void cXPortal::SetRouteScore(short key, float score) {
  m_routeScores[static_cast<uint32_t>(key)] = score;
}

// A null module gives an empty list, so the static score methods do nothing without one.
std::vector<cXPortal*> cXPortal::AllPortals(ObjectModule* module) {
  std::vector<cXPortal*> portals;
  if (module == nullptr) return portals;
  for (cXObject* o : module->GetObjects())
    if (auto* p = dynamic_cast<cXPortal*>(o)) portals.push_back(p);
  return portals;
}

// Key 0 means no key yet, and the object then takes its own id. Clearing the key's scores on every
// portal lets the new route try portals that failed on an earlier one.
void cXPortal::InitPortalRoute(ObjectModule* module, cXObject* obj) {
  if (obj == nullptr) return;
  if (obj->GetData(kPortalRoutingKey) == 0) obj->SetData(kPortalRoutingKey, obj->GetObjectID());
  ClearRouteScores(module, obj->GetData(kPortalRoutingKey));
}

void cXPortal::ClearRouteScores(ObjectModule* module, short key) {
  for (cXPortal* p : AllPortals(module)) p->m_routeScores.erase(static_cast<uint32_t>(key));
}

void cXPortal::DirtyAllRoutes(ObjectModule* module) {
  for (cXPortal* p : AllPortals(module)) p->m_routeScores.clear();
}

// Called when obj sets out through the portal. With no score (10001) the pair gets a first attempt
// score. A score still between 1001 and 1100 means an earlier attempt was recorded, so this second
// one gives up both sides. A portal without another side is given up alone, and one given up stays
// so until its scores are cleared.
void cXPortal::BeginningPortalTree(ObjectModule* module, cXObject* obj, cXPortal* portal) {
  if (obj == nullptr || portal == nullptr) return;
  const short key = obj->GetData(kPortalRoutingKey);
  const float e = portal->GetRouteScore(key);
  cXPortal* other = portal->GetOtherSide();
  if (other == nullptr) {
    portal->SetRouteScore(key, kGivenUp);
    return;
  }
  if (e >= kFirstAttempt && e <= kLastAttempt) {
    portal->SetRouteScore(key, kGivenUp);
    other->SetRouteScore(key, kGivenUp);
    return;
  }
  if (e == kGivenUp) return;
  float b = kFirstAttempt;
  cFixedWorld* world = GetFixedWorld();
  // Level 1 is used for the object and the portals alike, so the lots are compared by ground tile
  // whatever floor each stands on.
  const CTilePt objTile(obj->GetAverageLocation(), 1);
  const LogicalLot* objLot = world != nullptr ? world->GetLogicalLotFromTile(objTile) : nullptr;
  for (cXPortal* p : AllPortals(module)) {
    if (p->GetRoom() != obj->GetRoom()) continue;
    const LogicalLot* lot =
        world != nullptr ? world->GetLogicalLotFromTile(CTilePt(p->GetAverageLocation(), 1)) : nullptr;
    // An equal room number is not enough, the lot must match too. Without a world every portal is
    // skipped and the score stays 1001.
    if (lot == nullptr || lot != objLot) continue;
    const float s = p->GetRouteScore(key);
    // The new score goes one above the highest attempt in the room: with 1001 and 1004 present it
    // becomes 1005. If 1100 is present it becomes 1101, which already counts as given up.
    if (s >= kFirstAttempt && s <= kLastAttempt && s >= b) b = s + 1.0f;
  }
  portal->SetRouteScore(key, b);
  other->SetRouteScore(key, b);
}

void cXPortal::FailedPortalTree(ObjectModule* module, cXObject* obj, cXPortal* portal) {
  (void)module;
  if (obj == nullptr || portal == nullptr) return;
  const short key = obj->GetData(kPortalRoutingKey);
  IncreasePortalFailed(portal, key);
  // A missing other side needs no test here, since IncreasePortalFailed ignores null.
  IncreasePortalFailed(portal->GetOtherSide(), key);
}

void IncreasePortalFailed(cXPortal* portal, short key) {
  if (portal == nullptr) return;
  // The upper clamp makes the result at most 1101, so it equals kGivenUp exactly, as the equality
  // tests elsewhere need. A score of 500 becomes 1001, and 1101 stays 1101.
  const float s = std::clamp(portal->GetRouteScore(key), 1000.0f, cXPortal::kLastAttempt);
  portal->SetRouteScore(key, s + 1.0f);
}

// ---- Other side and locks -------------------------------------------------------------------

cXPortal* cXPortal::GetOtherSide() {
  if (IsWallPortal()) {
    ObjectModule* module = GetObjectSimLink()->GetObjectModule();
    if (module == nullptr) return nullptr;
    CTilePt tile = GetCTilePt();
    TileWalls::GetAdjacentTile(static_cast<TileWallsSegment>(GetRequiredSegment()), &tile);
    cXObject* o = module->GetObjectFromID(module->GetTileObjectID(tile));
    // The limit on steps ends the walk even if the sibling chain loops.
    for (int n = 0; o != nullptr && n < kMaxChainParts; ++n, o = o->GetNextObjectSibling()) {
      auto* p = dynamic_cast<cXPortal*>(o);
      if (p != nullptr && p != this && p->IsWalkThrough() && p->GetLevel() == GetLevel()) return p;
    }
    return nullptr;
  }
  cXPortal* other = nullptr;
  ForEachPart([this, &other](cXMTObject* part) {
    auto* p = dynamic_cast<cXPortal*>(part);
    if (p == nullptr || p == this || !p->IsWalkThrough()) return true;
    other = p;
    return false;
  });
  return other;
}

// Calls fn with the part, its tile and its segment. As in ForEachPart, fn returns true to go on
// and false to stop, so a part that does not qualify returns true to be passed over.
template <typename Fn>
void cXPortal::ForEachWallPart(Fn&& fn) const {
  ForEachPart([&fn](const cXMTObject* part) {
    const auto* p = dynamic_cast<const cXPortal*>(part);
    if (p == nullptr || p->GetWallStyle() == 0 || p->GetRequiredSegment() == 0) return true;
    const CTilePt tile = p->GetCTilePt();
    if (OutOfBounds(tile)) return true;
    return fn(p, tile, static_cast<TileWallsSegment>(p->GetRequiredSegment()));
  });
}

bool cXPortal::IsLocked(const cXObject* obj) const {
  if (!IsWallPortal()) return false;
  // The lot is the person record's (its house number), not the person object's own data.
  if (obj != nullptr && obj->IsPerson()) {
    Neighbor* record = const_cast<cXObject*>(obj)->GetNeighbor();
    if (record != nullptr &&
        GetHouseholdService()->GetRecordField(record, kPortalPersonLot) == GetData(kPortalLockOwner))
      return false;
  }
  cFixedWorld* world = GetFixedWorld();
  // The portal counts as locked until one part shows a standing wall in a style other than 4. A
  // missing wall, no qualifying part or no world therefore leaves it locked.
  bool unlocked = false;
  ForEachWallPart([&](const cXPortal*, const CTilePt& tile, TileWallsSegment segment) {
    if (world == nullptr) return true;
    const TileWalls walls = world->GetWall(tile);
    if (walls.HasWall(segment) && walls.GetStyle(segment) != kLockedDoorStyle) unlocked = true;
    return !unlocked;
  });
  return !unlocked;
}

// ---- Known portals and the search -------------------------------------------------------------

void cXPortal::ClearKnownPortals() { m_knownPortals.clear(); }

// Returns whether the portal was added. Repeated calls add repeated entries, so a rebuild has to
// start with ClearKnownPortals. The list holds plain pointers and does not keep the portals alive.
bool cXPortal::AddKnownPortal(cXPortal* portal) {
  if (portal == nullptr) return false;
  if (portal->GetLevel() != GetLevel() && portal->IsWallPortal()) return false;
  float distance = 0.0f;
  if (portal->GetOtherSide() == this) {
    // Passing between two sides in one room leads nowhere new, so the pair is not linked.
    if (portal->GetRoom() == GetRoom()) return false;
    // Crossing to the other side costs one extra tile: a short distance of 2 is stored as 3.
    distance = 1.0f;
  }
  m_knownPortals.push_back({portal, distance + CalcShortDistance(portal)});
  return true;
}

void cXPortal::PrintKnownPortals() {
  OSReport("[%4d] Room %2d Portals: ", GetObjectID(), GetRoom());
  for (const PortalRouteData& k : m_knownPortals)
    OSReport("%4d[r%d] ", k.portal->GetObjectID(), k.portal->GetRoom());
  OSReport("\n");
}

// Each call adds to cost, and the portal returned is the last of the chain, not the next step.
// Starting at cost 2 with a link of 3 and a final distance of 4, the result is 9. Without a
// routing key cost is left as it was.
cXPortal* cXPortal::PortalRouteSearch(cXObject* obj, std::map<unsigned char, bool>& visited,
                                      float& cost) {
  if (obj == nullptr) return nullptr;
  // This comes before the room test, so a locked portal is refused even when it stands in the
  // object's own room.
  if (IsLocked(obj)) {
    cost = kNoChain;
    return nullptr;
  }
  const short key = obj->GetData(kPortalRoutingKey);
  if (key == 0) return nullptr;
  if (GetRouteScore(key) == kGivenUp) {
    cost = kGivenUp;
    return nullptr;
  }
  if (GetRoom() == obj->GetRoom()) {
    cost += CalcShortDistance(obj);
    return this;
  }
  const unsigned char room = static_cast<unsigned char>(GetRoom());
  float best = kNoChain;
  cXPortal* result = nullptr;
  const bool wasVisited = visited[room];
  (void)wasVisited;
  for (const PortalRouteData& k : m_knownPortals) {
    if (visited[static_cast<unsigned char>(k.portal->GetRoom())]) continue;
    // The room is marked only while the search is below it. That prevents going round in circles,
    // yet lets another branch pass through the same room on a cheaper chain.
    visited[room] = true;
    float c = cost;
    cXPortal* found = k.portal->PortalRouteSearch(obj, visited, c);
    visited[room] = false;
    // Failures come back as 1101 or 10000 and are dropped here, as is a chain longer than 1000.
    if (c <= 1000.0f || c == kNoScore) {
      c += k.distance;
      if (c < best) {
        best = c;
        result = found;
      }
    }
  }
  visited[room] = false;
  cost = best;
  return result;
}

// ---- Placement --------------------------------------------------------------------------------

bool cXPortal::CanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  cXMTObject* leader = GetLeader();
  if (leader != nullptr && leader != this) {
    FTilePt origin = point;
    origin -= FTilePt(GetOffsetX(), GetOffsetY());
    return leader->CanPlace(origin, level - GetDefLevelOffset(), container, slot);
  }
  if (!cXMTObject::CanPlace(point, level, container, slot)) return false;
  // Both fractions must be 8, the tile's centre. The base test has run already, so error 3 is set
  // only for a spot it accepted.
  if (point.x.Frac() != 8 || point.y.Frac() != 8) {
    gPlacementError = kPortalOffCentre;
    return false;
  }
  return true;
}

bool cXPortal::UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  // For every part, the house's wall part at the part's tile (the point's tile plus the part's
  // offsets, in the player's lot's local coordinates) on the part's required segment: one without
  // a model (a wall the building draws itself) refuses with placement error 47.
  const WallRenderServices& render = GetWallRenderServices();
  cFixedWorld* world = GetFixedWorld();
  std::shared_ptr<TileDataSet> tiles;
  if (RoomManager* rooms = RoomManager::GetRoomManager()) tiles = rooms->GetTileData();
  // Without the render service, tile data or world this test is skipped and the base test alone
  // decides.
  if (render.wallModelIdAt != nullptr && tiles && world != nullptr) {
    bool refused = false;
    const CTilePt origin(point, level);
    ForEachPart([&](const cXMTObject* part) {
      const auto* p = dynamic_cast<const cXPortal*>(part);
      if (p == nullptr || p->GetWallStyle() == 0 || p->GetRequiredSegment() == 0) return true;
      // The tile comes from the proposed point, not from where the part is now: origin (5, 5) with
      // offset (1, 0) tests (6, 5).
      const CTilePt at(origin.GetX() + p->GetOffsetX(), origin.GetY() + p->GetOffsetY(),
                       level + p->GetDefLevelOffset());
      if (render.wallModelIdAt(WorldToLocalFromTileData(*tiles, at),
                               unsigned(p->GetRequiredSegment())) == 0) {
        refused = true;
        return false;
      }
      return true;
    });
    if (refused) {
      gPlacementError = kPlacementWallOfBuilding;
      return false;
    }
  }
  return cXMTObject::UserCanPlace(point, level, container, slot);
}

// Works on a copy of the tile's walls, so nothing changes until SetWall. A segment without a wall
// is left alone. A door of style 3 sets its segment to 3, and removing it writes style 1, whatever
// style was there before.
void cXPortal::ApplyWallStyle(bool apply) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  ForEachWallPart([&](const cXPortal* part, const CTilePt& tile, TileWallsSegment segment) {
    TileWalls walls = world->GetWall(tile);
    if (!walls.HasWall(segment)) return true;
    walls.SetStyle(static_cast<WallStyle>(apply ? part->GetWallStyle() : kNormalStyle), segment);
    world->SetWall(tile, walls);
    return true;
  });
}

// The lot is found from the portal's present location, so this must run while the portal stands on
// it.
void cXPortal::ClearLotPartitions() {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  if (RoomManager* rooms = world->GetRoomManagerFromPosition(GetLocation().ToWorldSpace3()))
    rooms->ClearRoomPartitions();
}

// The base call comes first because the wall style and the lot are both looked up from the new
// position.
void cXPortal::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  cXMTObject::Place(point, level, container, slot);
  ApplyWallStyle(true);
  ClearLotPartitions();
  DirtyAllRoutes(GetObjectSimLink()->GetObjectModule());
}

// The reverse order of Place: the walls and the lot are reached through the portal's position, so
// they are handled before the base call takes it away.
void cXPortal::Pickup() {
  ApplyWallStyle(false);
  ClearLotPartitions();
  cXMTObject::Pickup();
  DirtyAllRoutes(GetObjectSimLink()->GetObjectModule());
}

void cXPortal::PostLoad(int version, int transition) {
  cXMTObject::PostLoad(version, transition);
  // Only older saves need the style written again, which would overwrite a style kept in a newer
  // one, such as the locked door's.
  if (version < kWallStyleVersion) ApplyWallStyle(true);
  // The rest looks at the whole group, so the lead part does it once.
  if (!IsLeadObject()) return;
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || world->GetLogicalLotFromTile(GetCTilePt()) == nullptr) return;
  // Room 0 counts as outside. Only a group with parts both outside and in a room gets its flags
  // changed.
  bool outside = false, inside = false;
  ForEachPart([&](cXMTObject* part) {
    (world->GetRoom(part->GetCTilePt()) == 0 ? outside : inside) = true;
    return true;
  });
  if (outside && inside) {
    // Clears bits 0, 1 and 3, sets 0x20 and keeps the rest: 0x000F becomes 0x0024.
    const short flags = static_cast<short>((GetData(kPortalLoadFlags) & 0xFFF4) | 0x20);
    SetData(kPortalLoadFlags, flags);
  }
}
