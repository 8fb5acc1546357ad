// Persons take turns at path searches and requests to move: at most one per simulator tick, the
// others waiting in a first-in-first-out queue shared by all persons.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

constexpr int kStepAsideGuid = 1988;
constexpr int kStepAsideEntry = 3;
constexpr int kProbeSearchBudget = 500;
constexpr int kMovedField = 23;

// The first point of the path, walked segment by segment at steps of under a tile (t < 1 on each
// segment), that lies inside (or, with inside false, outside) the rectangle; -1 for none. Starts at
// the point index `from` of the sample sequence.
template <typename Test>
bool WalkPath(const TileList& path, Test test) {
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const FTilePt& a = path[i];
    const FTilePt& b = path[i + 1];
    const int n =
        std::max(std::abs(b.x.Integer() - a.x.Integer()), std::abs(b.y.Integer() - a.y.Integer())) +
        1;
    for (int k = 0; k < n; ++k)
      if (test(FTilePt(a, b, float(k) / float(n)))) return true;
  }
  return false;
}

// Makes the step-aside object at the person's place; null (nothing left behind) when it cannot.
cXObject* MakeStepAsideObject(cXPerson* person) {
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectModule();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(kStepAsideGuid) : nullptr;
  if (selector == nullptr || objects == nullptr) return nullptr;
  const short id = objects->MakeNewOutOfWorldObject(selector, nullptr);
  cXObject* object = id != 0 ? objects->Lookup(id) : nullptr;
  if (object == nullptr) return nullptr;
  if (!object->CanPlace(person->GetLocation(), person->GetLevel(), nullptr, 0)) {
    objects->KillObject(id);
    return nullptr;
  }
  object->Place(person->GetLocation(), person->GetLevel(), nullptr, 0);
  return object;
}

// Queues the step aside to the object on the person; the queued record's ID, 0 when refused (the
// object is then removed).
int AddStepAside(cXPerson* person, cXObject* object, int priority) {
  Interaction a(person, object, kStepAsideEntry, priority);
  if (!person->AddAction(&a, false)) {
    if (ObjectModule* objects = GetObjectModule()) objects->KillObject(object->GetObjectID());
    return 0;
  }
  person->SetPersonData(kMovedField, static_cast<short>(person->GetPersonData(kMovedField) | 1));
  const int n = person->CountActions(true);
  for (int i = n - 1; i >= 0; --i) {
    const Interaction* r = person->GetIndAction(i, true);
    if (r != nullptr && r->GetStackObject() == object) return r->GetID() != 0 ? r->GetID() : -1;
  }
  return -1;
}

}  // namespace

Queue<cXPerson*, 24> cXPerson::s_RoutingQueue;
Queue<cXPerson*, 24> cXPerson::s_TrappedQueue;
int cXPerson::s_nNumRoutedThisFrame = 0;

bool cXPerson::CanRouteThisFrame() const {
  if (s_nNumRoutedThisFrame >= 1) return false;
  return s_RoutingQueue.Count() == 0 || s_RoutingQueue.Peek(0) == this;
}

void cXPerson::JoinRoutingQueue() {
  if (m_inRoutingQueue) return;
  // A full queue keeps nobody more: the person asks again next tick.
  if (s_RoutingQueue.Enqueue(this)) m_inRoutingQueue = true;
}

bool cXPerson::PopFromRoutingQueue(cXPerson* person) {
  if (person == nullptr) return false;
  if (s_RoutingQueue.Count() == 0) return true;
  if (s_RoutingQueue.Peek(0) != person) return false;
  cXPerson* head = nullptr;
  s_RoutingQueue.Dequeue(head);
  if (!s_RoutingQueue.Contains(person)) person->m_inRoutingQueue = false;
  return true;
}

void cXPerson::RemoveAllFromRoutingQueue(cXPerson* person) {
  while (s_RoutingQueue.RemoveItem(person)) {
  }
  while (s_TrappedQueue.RemoveItem(person)) {
  }
  if (person != nullptr) person->m_inRoutingQueue = person->m_inTrappedQueue = false;
}

bool cXPerson::IsMoveOutOfWay(const Interaction* a) {
  const cXObject* object = a != nullptr ? a->GetStackObject() : nullptr;
  return object != nullptr && object->GetDefinitionGUID() == uint32_t(kStepAsideGuid) &&
         a->GetTreeTabEntryIndex() == kStepAsideEntry;
}

bool cXPerson::IsAskedToMove(cXPerson* person) {
  const int n = person->CountActions(true);
  for (int i = 0; i < n; ++i)
    if (IsMoveOutOfWay(person->GetIndAction(i, true))) return true;
  return false;
}

bool cXPerson::AskOthersToMove(const std::shared_ptr<XRoute>& leg) {
  if (leg == nullptr) return false;
  std::vector<cXPerson*> candidates;
  SpawnerManager* spawner = SpawnerManager::GetCurrent();
  if (spawner != nullptr && m_personData[kIdleState] == 0) {
    GameFlowService* flow = GetGameFlowService();
    const bool playerInteractor = flow != nullptr && flow->HasPlayerInteractor();
    for (cXObject* o : spawner->GetAllPeople()) {
      if (o == this || !o->IsPerson()) continue;
      auto* person = static_cast<cXPerson*>(o);
      // The gathering stops at the selected person while the player steers it directly.
      const SAnimator2* animator = person->GetSAnimator();
      if (playerInteractor && person->IsSelected() && animator != nullptr &&
          !animator->IsSimulatorControlled())
        break;
      candidates.push_back(person);
    }
  }
  if (candidates.empty()) return false;
  // The probe ignores all persons: it finds the way they stand in.
  const std::shared_ptr<XRoute> probe = RoutingManager::MakeLeg(
      this, leg->GetDest(), leg->GetDestLocation(), leg->GetRoutingSlot());
  probe->SetIgnoreAllPeople(true);
  probe->BuildGoalList();
  TileList path;
  if (!probe->FindPath(path, kProbeSearchBudget, false) || path.size() < 2) return false;
  cXPerson* blocker = nullptr;
  WalkPath(path, [&](const FTilePt& p) {
    for (cXPerson* c : candidates)
      if (c->GetRect().ContainsPt(p)) return blocker = c, true;
    return false;
  });
  return blocker != nullptr && blocker->MoveOutOfWay(leg, path);
}

bool cXPerson::MoveOutOfWay(const std::shared_ptr<XRoute>& askerLeg, const TileList& askerPath) {
  if (IsAskedToMove(this) || askerPath.size() < 2) return false;
  if (const auto own = GetCurrentRoute(); own != nullptr && own->GetMovingPerson() != nullptr)
    return false;
  const FTileRect rect = GetRect();
  FTilePt enter = askerPath.front(), exit = GetLocation();
  bool inside = false, left = false;
  WalkPath(askerPath, [&](const FTilePt& p) {
    if (!inside) {
      if (rect.ContainsPt(p)) inside = true, enter = p;
      return false;
    }
    if (!rect.ContainsPt(p)) return exit = p, left = true;
    return false;
  });
  if (inside && !left) exit = askerPath.back();
  // The step aside crosses the asker's way; with no way to cross there is no move.
  if (enter == exit) return false;
  cXObject* object = MakeStepAsideObject(this);
  if (object == nullptr) return false;
  const int d = enter.GetApproximateDirection(exit);
  RoutingSlot slot;
  slot.AllowDirection((d + 2) % 8);
  slot.AllowDirection((d + 6) % 8);
  slot.AllowAnyRotation();
  slot.SetDistances(16, 80, 16);
  slot.SetResolution(8);
  slot.AllowAnyFacing();
  slot.SetMultiplier(RoutingSlot::kPosition0, 1);
  slot.SetHasRandomScoring();
  const std::shared_ptr<XRoute> probe =
      RoutingManager::MakeLeg(this, object, object->GetLocation(), slot);
  probe->BuildGoalList();
  TileList path;
  if (!probe->FindPath(path, kProbeSearchBudget, false)) {
    slot.AllowDirection(d);
    slot.SetDistances(16, 80, 80);
  }
  object->SetRoutingSlot(0, slot);
  cXObject* asker = askerLeg != nullptr ? askerLeg->GetStart() : nullptr;
  const int priority = asker != nullptr && asker->IsPerson()
                           ? static_cast<cXPerson*>(asker)->GetPersonData(kPriority)
                           : 0;
  const int id = AddStepAside(this, object, priority);
  if (id == 0) return false;
  if (askerLeg != nullptr) {
    askerLeg->SetMovingPerson(this, id);
    askerLeg->SetMoveSuccess(false);
  }
  return true;
}

bool cXPerson::MoveOutOfWay(int priority) {
  if (IsAskedToMove(this)) return false;
  cXObject* object = MakeStepAsideObject(this);
  if (object == nullptr) return false;
  RoutingSlot slot = RoutingSlot::GetSlotAnyDirection();
  slot.SetHasRandomScoring();
  object->SetRoutingSlot(0, slot);
  return AddStepAside(this, object, priority) != 0;
}

void cXPerson::CancelRoutingAndFurtherActions() {
  if (IsRouting() || (m_animator != nullptr && m_animator->IsFollowing())) {
    CancelAllActions();
  } else {
    CancelAllButLastActions();
  }
}
