// A person's route search: its owner, the callback told when a search halts, and the legs of a
// route to an object or a point.
// PENDING(RoutingManager): the neighbourhood router's legs between lots and through way points;
// until it comes every route is one lot route from the owner to its target.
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
    legs.assign(1, MakeLeg(m_owner, m_target, m_point, m_slot));
    return 1;
  }
  // A lot leg (also the persons' probe routes); what makes it is installed in s_makeLeg, null
  // (the default) making a LotRoute. Tests of the persons' routing states install their own legs.
  using LegMaker = std::shared_ptr<XRoute> (*)(cXObject* owner, cXObject* target,
                                               const FTilePt& point, const RoutingSlot& slot);
  static inline LegMaker s_makeLeg = nullptr;
  static std::shared_ptr<XRoute> MakeLeg(cXObject* owner, cXObject* target, const FTilePt& point,
                                         const RoutingSlot& slot) {
    return s_makeLeg != nullptr ? s_makeLeg(owner, target, point, slot)
                                : std::make_shared<LotRoute>(owner, target, point, slot);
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
