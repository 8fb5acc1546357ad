// A person's route search: its owner, the callback told when a search halts, and the legs of a
// route to an object or a point.
// PENDING(RoutingManager): the real route search over lots, rooms and portals (routing issue);
// until then every route is one leg from the owner straight to its goal.
#pragma once

#include <memory>
#include <vector>

#include "game/simulator/routing/XRoute.h"

class EVec3;

class RoutingManager {
 public:
  using HaltedCallback = void (*)(void* argument);
  void SetOwner(cXObject* owner) { m_owner = owner; }
  cXObject* GetOwner() const { return m_owner; }
  void RegisterRoutingHaltedCallback(HaltedCallback callback, void* argument) {
    m_halted = callback;
    m_argument = argument;
  }
  void Reset() { ++m_resets; }
  int GetResetCount() const { return m_resets; }

  // Starts a route to the target object (its location) or the point: 1 ready to compute, 0 none.
  int InitRoute(cXObject* person, cXObject* target, const FTilePt& point, const RoutingSlot* slot,
                bool allowFailureTrees) {
    if (person == nullptr) return 0;
    m_target = target;
    m_point = target != nullptr ? target->GetLocation() : point;
    m_slot = slot != nullptr ? *slot : RoutingSlot();
    if (allowFailureTrees) m_slot.SetAllowFailureTrees();
    return 1;
  }
  // The legs of the route: 1 done, 2 going on next tick, 0 no route.
  int ComputeRoute(std::vector<std::shared_ptr<XRoute>>& legs) {
    if (m_owner == nullptr) return 0;
    legs.assign(1, std::make_shared<XRoute>(m_owner, m_target, m_point, m_slot));
    return 1;
  }

 private:
  cXObject* m_owner = nullptr;
  HaltedCallback m_halted = nullptr;
  void* m_argument = nullptr;
  int m_resets = 0;
  cXObject* m_target = nullptr;
  FTilePt m_point{0, 0};
  RoutingSlot m_slot;
};
