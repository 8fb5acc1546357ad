// The logical lot's portals: collecting them with their known portals, and choosing the portal a
// mover walks to first.
#include "game/level/lots/LogicalLot.h"

#include <map>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/cXPortal.h"

// Collecting and linking are separate passes because a portal may come earlier in the object list
// than its other side, and both must be in m_portals before either is linked. Without a module the
// list is left empty.
void LogicalLot::InitPortals() {
  m_portals.clear();
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  if (module == nullptr) return;
  for (cXObject* o : module->GetObjects()) {
    auto* p = dynamic_cast<cXPortal*>(o);
    if (p == nullptr || !p->IsWalkThrough() || !p->IsInWorld()) continue;
    const FTilePt& at = p->GetLocation();
    if (!Contains(EVec2(float(at.x.Integer()), float(at.y.Integer())))) continue;
    if (p->GetOtherSide() == nullptr) continue;
    m_portals.push_back(p);
  }
  for (cXPortal* p : m_portals) {
    p->ClearKnownPortals();
    cXPortal* other = p->GetOtherSide();
    // The other side is looked for in the list instead of being added directly, so a partner that
    // failed the filters above, for example one outside this lot, never becomes a known portal.
    for (cXPortal* k : m_portals)
      if (k != p && (k == other || k->GetRoom() == p->GetRoom())) p->AddKnownPortal(k);
    if (Room* room = m_roomManager.GetRoom(static_cast<unsigned char>(p->GetRoom())))
      room->SetIsConnectedWithPortal(true);
  }
}

cXPortal* LogicalLot::FindBestPortal(cXObject* obj, const FTilePt& position, unsigned char room) {
  std::map<unsigned char, bool> visited;
  cXPortal* best = nullptr;
  // With no route cheaper than kNoChain the result stays null; the strict comparison below keeps
  // the earlier portal when costs are equal.
  float bestCost = cXPortal::kNoChain;
  for (cXPortal* p : m_portals) {
    if (p->GetRoom() != room) continue;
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

bool LogicalLot::IsObjectReachable(cXObject* person, cXObject* object) {
  constexpr int kLotAttribute = 72;
  if (person == nullptr || object == nullptr) return false;
  const bool sameLot = person->GetData(kLotAttribute) == object->GetData(kLotAttribute);
  const int room = object->GetRoom();
  if (sameLot && person->GetRoom() == room) return true;
  // This comes after the same-room test, since a person already inside a room without portals can
  // still reach what stands in it.
  if (!m_roomManager.IsRoomConnectedToPortal(static_cast<unsigned char>(room))) return false;
  if (m_owner != nullptr && m_owner->IsPublic()) return true;
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  if (hooks.familyHomeLot != nullptr && hooks.familyHomeLot(person) == this) return true;
  if (person->GetRoom() != 0 && sameLot) return true;
  // Anyone else needs one portal in room 0, the outside room, that is not locked to them. Whether
  // that portal leads on to the object's room is not checked here.
  for (const cXPortal* portal : m_portals)
    if (portal->GetRoom() == 0 && !portal->IsLocked(person)) return true;
  return false;
}
