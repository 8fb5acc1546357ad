// The logical lot's portals: collecting them with their known portals, and choosing the portal a
// mover walks to first.
#include "game/level/lots/LogicalLot.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/cXPortal.h"

// Works in three passes: choose the lot's portals, kill the strays, then link those that remain.
// Without an object module the portal list is left empty.
void LogicalLot::InitPortals() {
  m_portals.clear();
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  if (module == nullptr) return;
  std::vector<cXObject*> doomed;
  const std::vector<cXObject*> objects = module->GetObjects();
  for (cXObject* o : objects) {
    auto* p = dynamic_cast<cXPortal*>(o);
    if (p == nullptr || !p->IsWalkThrough() || !p->IsInWorld()) continue;
    const FTilePt& at = p->GetLocation();
    // The whole-tile part of the location decides, and the far edge is excluded: a portal at x 24
    // is not on a lot that ends at 24.
    if (!Contains(EVec2(float(at.x.Integer()), float(at.y.Integer())))) continue;
    if (p->GetOtherSide() == nullptr) continue;
    // A portal outside every room stands on the ground floor; one on another level leads nowhere
    // and goes.
    if (p->GetRoom() != 0 || p->GetLevel() == 1) {
      m_portals.push_back(p);
    } else if (std::find(doomed.begin(), doomed.end(), p->GetLeadObject()) == doomed.end()) {
      // Several portals can share one lead object, so a lead is listed once and killed once. The
      // killing waits until the walk over the objects is finished.
      doomed.push_back(p->GetLeadObject());
    }
  }
  for (cXObject* lead : doomed) module->KillObject(lead->GetObjectID());
  // Linking needs the complete list. If A and B are two sides of a door and C stands in A's room,
  // A comes to know B and C.
  for (cXPortal* p : m_portals) {
    p->ClearKnownPortals();
    cXPortal* other = p->GetOtherSide();
    for (cXPortal* k : m_portals)
      if (k != p && (k == other || k->GetRoom() == p->GetRoom())) p->AddKnownPortal(k);
    if (Room* room = m_roomManager.GetRoom(static_cast<unsigned char>(p->GetRoom())))
      room->SetIsConnectedWithPortal(true);
  }
}

cXPortal* LogicalLot::FindBestPortal(cXObject* obj, const FTilePt& position, unsigned char room) {
  std::map<unsigned char, bool> visited;
  cXPortal* best = nullptr;
  float bestCost = cXPortal::kNoChain;
  for (cXPortal* p : m_portals) {
    if (p->GetRoom() != room) continue;
    // The distance from the position to the portal seeds the search. A result replaces the best
    // only when strictly cheaper, so on a tie the earlier portal in the list stays.
    float cost = p->CalcShortDistance(&position);
    cXPortal* found = p->PortalRouteSearch(obj, visited, cost);
    if (found != nullptr && cost < bestCost) {
      bestCost = cost;
      best = found;
    }
  }
  return best;
}

cXPortal* LogicalLot::FindBestPortal(cXObject* obj, cXObject* target) {
  if (target == nullptr) return nullptr;
  return FindBestPortal(obj, target->GetAverageLocation(),
                        static_cast<unsigned char>(target->GetRoom()));
}

// The order of the tests matters: sharing a room needs no portal, but an object's room without a
// portal link ends the check before the public-lot and home-lot rules are tried.
bool LogicalLot::IsObjectReachable(cXObject* person, cXObject* object) {
  constexpr int kLotAttribute = 72;
  if (person == nullptr || object == nullptr) return false;
  const bool sameLot = person->GetData(kLotAttribute) == object->GetData(kLotAttribute);
  const int room = object->GetRoom();
  // Room numbers belong to one lot's room manager, so equal numbers mean the same room only when
  // the lots match too.
  if (sameLot && person->GetRoom() == room) return true;
  if (!m_roomManager.IsRoomConnectedToPortal(static_cast<unsigned char>(room))) return false;
  if (m_owner != nullptr && m_owner->IsPublic()) return true;
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  if (hooks.familyHomeLot != nullptr && hooks.familyHomeLot(person) == this) return true;
  if (person->GetRoom() != 0 && sameLot) return true;
  // Room 0 is outside every room; one such portal that is not locked for this person is enough.
  for (const cXPortal* portal : m_portals)
    if (portal->GetRoom() == 0 && !portal->IsLocked(person)) return true;
  return false;
}
