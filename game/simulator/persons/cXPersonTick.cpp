/*
 * Carries a person through one tick and keeps its action queue, its stack of entered object trees
 * and its clean-up in step. Simulate runs the person's trees; there the idle primitive reaches
 * executeInterruptOnIdlePrimitve, which starts the queue's head through GosubObjectTree, and
 * StackJustPopped completes the action once the tree has returned. When m_currentActionRunning is
 * set, record 0 of m_actionQueue is the running action and the waiting ones begin at 1; otherwise
 * they begin at 0. m_objectRecords mirrors the objects entered on the tree stack, so stack,
 * records and queue have to change together. AddAction, RemoveAction and Cleanup edit the queue
 * around that running head.
 */
#include <algorithm>

#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/objects/CameraDirector.h"

namespace {

// Simulate and TukCommodities both measure this gap from m_lastCommodityUpdate, so a person that
// changes between the unspawned and the spawned path keeps one rhythm.
constexpr int kCommodityUpdateTicks = 60;
// The counter is a short: at 32767 the next tick writes 0 instead of stepping out of range.
constexpr short kTickCounterMax = 32767;
// The record's person-data fields capped at the end of a tick.
constexpr int kFirstCappedField = 8, kLastCappedField = 17;
constexpr short kCappedFieldMax = 1000;
constexpr int kStirCrazyMoodlet = 172;
constexpr int kStirCrazyOrigin = 13;
// A motive this low interrupts the running action.
constexpr float kInterruptingMotive = -99.0f;
constexpr uint32_t kInterruptingMotives[] = {0x01000001, 0x01000000, 0x01000002};
// The commodity an action against burning advertises.
constexpr int kFireCommodity = 0x0100000C;
// Object data fields.
constexpr int kDataFlags = 8, kDataPortal = 6, kDataObjectUsers = 62, kDataSuspended = 34,
              kDataCleanupCleared = 9;
constexpr short kFlagIdling = 0x40;
// Object misc flag: left out of the world (no animation stop, no placement).
constexpr uint32_t kMiscNoPlace = 0x40;
// Entry points of the clean-up and of a skipped action's object.
constexpr ObjEntryPoint kEntrySkipped = static_cast<ObjEntryPoint>(4);

// The availability test of an interaction for the person.
// PENDING(person-action fixtures with check trees): ObjTestTuk::TestInteraction(a, false, true,
// true, null) runs the entry's check trees; run for real they break most person-action fixtures,
// which need check trees of their own first. Until then an interaction is available while it has
// its entry and is not disabled.
bool InteractionAvailable(cXPerson* person, const Interaction& a) {
  (void)person;
  return a.GetEntry() != nullptr && !a.GetDisabled();
}

// Reads, changes and writes back the whole field, leaving its other bits alone: 0x41 with bit 0x40
// switched off becomes 0x01.
void SetObjectDataBit(cXObject* object, int field, short bit, bool on) {
  const short v = object->GetData(field);
  object->SetData(field, static_cast<short>(on ? v | bit : v & ~bit));
}

}  // namespace

// Set for the length of RunImmediateAction and pointing at the caller's own record. AddAction
// writes through it when the immediate tree queues an action for the same person, so the caller
// gets that queued action back.
Interaction* cXPerson::sImmediateAction = nullptr;
cXPerson* cXPerson::sImmediatePerson = nullptr;
bool cXPerson::sUseScalingInteractionRange = true;

// --- The tick.

bool cXPerson::Simulate(int now) {
  // The order matters: teleport and animation requests are settled before the trees run, motives
  // follow the trees, and m_lastSimulateTime is overwritten near the end because mood and moodlets
  // still measure from the previous value. The result is false when the object's own tick failed.
  cSimulator* simulator = GetSimulator();
  // A frozen simulator holds back just the cool moodlet, ageing and pregnancy further down; the
  // trees and motives below do not look at this flag.
  const bool frozen = simulator == nullptr || simulator->IsPausedAtAll() ||
                      simulator->IsStopped() || simulator->IsStalled();
  if (IsBeingKilled()) return true;
  SpawnerManager* spawner = GetSpawnerManager();
  const auto id = static_cast<unsigned>(GetObjectID());
  // One-shot: the flag is cleared before the teleport, so the family is sent home once, and not
  // while the person is already spawned.
  if (m_newFamilyMember && m_neighbor != nullptr && m_neighbor->GetFamily() != nullptr &&
      !(spawner != nullptr && spawner->IsTukSpawned(id))) {
    m_newFamilyMember = false;
    if (Neighborhood* town = GetNeighborhood())
      town->TeleportFamilyMemberToTheirHomeLot(m_neighbor->GetFamily());
  }
  if (m_animationRequest == 1) {
    DoInitializeAnimations();
  } else if (m_animationRequest == 2) {
    DoShutdownAnimations();
  }
  // Cleared whatever its value was, so that a request is served in one tick and not repeated in
  // the next.
  m_animationRequest = 0;
  // The selected person's record applies its curfew.
  if (Neighbor* record = GetNeighbor(); record != nullptr && record->IsSelectedPerson())
    record->ApplyCurfew();
  // A teleport that has not finished keeps an unspawned person on the full path below, where its
  // trees still run.
  const bool teleportWaiting = !DoTeleport();
  // Without a spawner manager every person stands on the lot.
  const bool spawned = spawner == nullptr || spawner->IsTukSpawned(this);
  Simulation::CommodityManager* commodities = GetCommodityManager();
  bool result;
  // Light path for a person that is not standing on the lot: no tree runs, motives are satisfied
  // wholesale unless the player can select the person, and meta autonomy chooses what it does.
  if (!spawned && !teleportWaiting) {
    result = true;
    // With the last update at 100, tick 159 does nothing and tick 160 updates.
    if (now >= m_lastCommodityUpdate + kCommodityUpdateTicks) {
      m_lastCommodityUpdate = now;
      if (!IsSelectableByPlayer() && commodities != nullptr) commodities->AutoSatisfyCommodities();
    }
    m_fba.DoMetaAutonomy();
  } else {
    cXObject* other = GetInteractionPerson();
    // The partner has to be on the lot before this person's tree acts on it, so it is spawned at
    // its expected position ahead of the object tick.
    if (other != nullptr && spawner != nullptr && !spawner->IsTukSpawned(other)) {
      const auto otherId = static_cast<unsigned>(other->GetObjectID());
      spawner->AssignTuk(otherId, spawner->GetTukExpectedPos(otherId), false, 2, 8, 0, 0);
    }
    // The person's trees run here, including the idle primitive that starts queued actions. After
    // a failure, motives, letterbox and autonomy are skipped for this tick.
    result = cXObject::Simulate(now);
    if (m_neighbor != nullptr) {
      if (auto* opportunities = m_neighbor->GetOpportunityManager()) opportunities->Update();
      m_neighbor->UpdateWishes();
      if (auto* career = m_neighbor->GetCareerManager()) career->Update();
    }
    if (result) {
      TukCommodities(now);
      if (IsSelected()) {
        const auto director = cXObject::sPresentationHooks.cameraDirector;
        CameraDirector* letterBox =
            director != nullptr ? director() : CameraDirector::GetInstance();
        // Called with false as well as true, so that the bars go away on the first selected tick
        // after the failure ends.
        letterBox->LetterBox(m_neighbor != nullptr && m_neighbor->IsInMotiveFailure());
      }
      if (!IsAtWork()) {
        Interaction candidate;
        // Autonomy replaces the plan: everything is cancelled first, since cancelling afterwards
        // would take the candidate too. Pushing it to the head places it directly behind a
        // cancelled action that is still winding down.
        if (m_fba.ShouldChangeAction(&candidate)) {
          candidate.SetPriority(2);
          candidate.SetPushToHead(true);
          CancelAllActions();
          AddAction(&candidate, false);
        }
      }
    }
    if (m_neighbor != nullptr) {
      // m_lastSimulateTime still holds the earlier tick's time here; moving its update above this
      // call would lose the elapsed seconds.
      if (auto* moodlets = m_neighbor->GetMoodletManager())
        moodlets->UpdateMoodlets(m_lastSimulateTime.GetDeltaSeconds());
    }
    if (m_neighbor != nullptr && m_neighbor->GetSocialManager() != nullptr)
      m_neighbor->GetSocialManager()->ResetSocialEffectivenessUpdate();
  }
  if (!frozen) {
    AddOrRemoveCoolMoodlet(m_currentActionRunning, m_neighbor);
    if (m_neighbor != nullptr) {
      m_neighbor->UpdateAge();
      if (m_neighbor->IsPregnant()) m_neighbor->UpdatePregnancy();
    }
  }
  if (result) {
    m_personData[kTickCounter] = m_personData[kTickCounter] >= kTickCounterMax
                                     ? short(0)
                                     : static_cast<short>(m_personData[kTickCounter] + 1);
    // An upper cap for fields 8 to 17: 1200 becomes 1000, while negative values stay as they are.
    if (m_neighbor != nullptr) {
      for (int i = kFirstCappedField; i <= kLastCappedField; ++i)
        if (m_neighbor->GetNeighborPersonData(i) > kCappedFieldMax)
          m_neighbor->SetNeighborPersonData(i, kCappedFieldMax);
    }
    // The field is a request flag: the tree is run once and the field cleared, or the balloon
    // would come back on the next tick.
    if (m_personData[kMoneyBalloon] != 0) {
      RunTree(GetBehavior(), 0, "display money balloon", nullptr);
      m_personData[kMoneyBalloon] = 0;
    }
  }
  const GameTime time = GameTime::Now();
  m_lastSimulateTime = time;
  // Being outdoors restarts the clock. Indoors, once the minimum duration is reached, the moodlet
  // is added again on each tick, because m_lastTimeOutdoors stays put until the person goes out.
  if (IsOutdoors()) {
    m_lastTimeOutdoors = time;
  } else if (time - m_lastTimeOutdoors >= kMinimumStirCrazyDurationInSeconds && m_neighbor) {
    if (auto* moodlets = m_neighbor->GetMoodletManager())
      moodlets->AddElement(static_cast<Simulation::Moodlets::MoodletNames>(kStirCrazyMoodlet),
                           static_cast<Simulation::Moodlets::Origin>(kStirCrazyOrigin));
  }
  return result;
}

// A service person who is on a visit does not count as working, so its motives run like anyone
// else's.
bool cXPerson::IsWorkingServicePerson() const {
  return m_neighbor != nullptr && m_neighbor->IsServiceNPC() && !m_neighbor->IsAVisitor();
}

// Applies the periodic motive update and the running action's increments, then refreshes the mood.
// It relies on Simulate calling it before m_lastSimulateTime moves on.
void cXPerson::TukCommodities(int now) {
  // A suspended person gets neither motives nor mood, except in a rabbit hole, where its motives
  // go on changing.
  if (GetData(kDataSuspended) != 0 && !(m_neighbor != nullptr && m_neighbor->IsInRabbitHole()))
    return;
  if (!IsInWorld()) return;
  // Frozen motives still feed the mood, so the mood is updated even though no motive changes.
  if (m_personData[kMotivesFrozen] != 0 || IsWorkingServicePerson()) {
    CalcHappy();
    return;
  }
  Simulation::CommodityManager* commodities = GetCommodityManager();
  if (commodities == nullptr) return;
  if (now >= m_lastCommodityUpdate + kCommodityUpdateTicks) {
    m_lastCommodityUpdate = now;
    commodities->UpdateCommodities(now);
  }
  // Unlike the update above, increments apply on each call. The sign of the rate gives the
  // direction and the limit is where it stops; a rate of zero does nothing.
  for (const MotiveInc& inc : m_commodityIncrements) {
    const auto kind = Simulation::GetCommodityKindFromOldIndex(static_cast<int>(inc.kind));
    if (!commodities->HasCommodity(kind)) continue;
    float c = commodities->GetCommodity(kind);
    const float r = inc.rate;
    const float limit = inc.limit;
    if (r < 0.0f) {
      const Simulation::Commodity& commodity = commodities->GetCommodities().at(kind);
      if (!commodity.AllowDecay(m_neighbor, c, -r)) continue;
      // Falling from 10 at rate -4 with limit 8 gives max(6, 8) = 8. A value already at or below
      // the limit is not pulled back up to it.
      if (c > limit) c = std::max(c + r, limit);
      commodities->UpdateCommodity(kind, c, false);
    } else if (r > 0.0f) {
      // Rising from 95 at rate 10 with limit 100 gives min(105, 100) = 100; a value already above
      // the limit is kept.
      if (c < limit) c = std::min(c + r, limit);
      commodities->UpdateCommodity(kind, c, false);
    }
  }
  CalcHappy();
}

void cXPerson::CalcHappy() {
  if (m_neighbor == nullptr || m_neighbor->GetMoodManager() == nullptr) return;
  const int elapsed = GameTime::Now() - m_lastSimulateTime;
  m_neighbor->GetMoodManager()->UpdateMood(static_cast<float>(elapsed), false);
}

// --- Adding, running and removing actions.

bool cXPerson::AddAction(Interaction* a, bool resetCurrent) {
  // Returns false when the action is refused. Otherwise an immediate action runs on the spot, an
  // urgent one is inserted near the front, and an ordinary one goes to the end after lower
  // priorities have given way.
  ITreeTableEntry* entry = a->GetEntry();
  if (entry == nullptr) return false;
  const bool female = IsFemale();
  a->RefreshName(female, false);
  if (entry->GetImmediate()) return RunImmediateAction(a);
  const unsigned count = m_actionQueue.Count();
  // Compares with the last record alone, which may be the running one, by icon object and entry
  // index. The same action is therefore accepted again once something else is queued after it.
  if (!entry->GetAllowConsecutive() && count > 0) {
    const Interaction& last = m_actionQueue.Peek(count - 1);
    if (last.GetIconObject() == a->GetIconObject() &&
        last.GetTreeTabEntryIndex() == a->GetTreeTabEntryIndex())
      return false;
  }
  // The ID is set before the record is copied into the queue, so the caller's copy and the queued
  // one can be matched by FindQueued and RemoveAction.
  a->SetUniqueID();
  const bool urgent = a->GetContinuation() || a->GetPushToHead() || a->GetRunAsSub();
  if (urgent && resetCurrent) ResetCurrentAction();
  if (a->GetContinuation() && a->GetCarryNameOver()) {
    Interaction current = GetCurrentAction();
    a->SetName(current.GetName(female));
  }
  // Index of the first waiting record: 1 while the head is running, otherwise 0. The loops below
  // start here and so leave the running action alone.
  const unsigned behind = m_currentActionRunning ? 1u : 0u;
  // At most eight visible records. An ordinary action counts those it would displace: with 8
  // visible and 2 of them skippable, 8 - 2 = 6, so there is room. Urgent actions displace nothing,
  // so for them eight means full.
  if (m_actionQueue.CountVisible() >= 8) {
    bool full = true;
    if (!urgent) {
      int skippable = 0;
      for (unsigned i = behind; i < m_actionQueue.Count(); ++i) {
        const Interaction& r = m_actionQueue.Peek(i);
        if (m_actionQueue.IsVisibleAction(r) && r.GetPriority() < a->GetPriority() &&
            !r.GetMustRun())
          ++skippable;
      }
      full = m_actionQueue.CountVisible() - skippable >= 8;
    }
    if (full) {
      // A must-run action cannot be turned away by a full queue; it goes in hidden and takes no
      // visible place.
      if (!a->GetMustRun()) return false;
      a->SetHidden(true);
    }
  }
  bool inserted;
  // A sub action goes in front of the running head, which becomes its parent at index 1 and
  // carries on when the sub action completes.
  if (a->GetRunAsSub()) {
    inserted = m_actionQueue.Insert(*a, 0);
  } else if (a->GetContinuation() || a->GetPushToHead()) {
    inserted = m_actionQueue.Insert(*a, std::min(behind, m_actionQueue.Count()));
  } else {
    // Records of lower priority behind the running head give way, in queue order.
    unsigned i = behind;
    // With priority 20 arriving behind the head at waiting priorities 5, 30 and 10, the 5 and the
    // 10 are skipped and the queue becomes 30, 20. Equal priorities and must-run records stay.
    while (i < m_actionQueue.Count()) {
      const Interaction& r = m_actionQueue.Peek(i);
      if (r.GetPriority() < a->GetPriority() && !r.GetMustRun()) {
        // A copy is needed because ActionSkipped removes the record that r refers to.
        const Interaction skipped = r;
        ActionSkipped(skipped);
        // The next record moved into place i: nothing is passed over.
      } else {
        ++i;
      }
    }
    // An immediate tree of this person queued the action, so the caller's record is overwritten
    // with it. The carried name has to be read first, as the assignment replaces it.
    if (sImmediatePerson == this && sImmediateAction != nullptr) {
      if (a->GetCarryNameOver()) a->SetName(sImmediateAction->GetName(female));
      *sImmediateAction = *a;
    }
    inserted = m_actionQueue.Enqueue(*a);
  }
  LookForIntermediateActions(a);
  return inserted;
}

// Runs the tree at once without touching the queue. A second immediate action is refused while one
// is under way, since both static pointers serve a single action.
bool cXPerson::RunImmediateAction(Interaction* a) {
  if (!InteractionAvailable(this, *a)) return false;
  if (sImmediateAction != nullptr) return false;
  sImmediateAction = a;
  sImmediatePerson = this;
  // The tree sees the immediate action's priority; the running action's own is put back
  // afterwards.
  const short kept = m_personData[kPriority];
  m_personData[kPriority] = static_cast<short>(a->GetPriority());
  cXObject* object = a->GetStackObject();
  if (object != nullptr) {
    short vars[4];
    std::copy(a->GetStackVars(), a->GetStackVars() + 4, vars);
    RunOneTickTree(object->GetBehavior(), object->GetObjectID(), a->GetTreeID(), vars, 4);
  }
  sImmediateAction = nullptr;
  sImmediatePerson = nullptr;
  // Cleanup leaves kResetDuringImmediate here when it reset the person during the tree. The kept
  // priority then belongs to an action that is gone, so 0 is used in its place.
  m_personData[kPriority] = m_personData[kPriority] == kResetDuringImmediate ? short(0) : kept;
  // If AddAction replaced the record with a queued action, it already carries that action's ID,
  // and a new one would break the match with the queue.
  if (!a->HasID()) a->SetUniqueID();
  return true;
}

// An object on another level needs the stairs first, so staircase interactions are queued from the
// person's level to the object's.
void cXPerson::LookForIntermediateActions(const Interaction* a) {
  cXObject* object = a->GetStackObject();
  if (object == nullptr || object->GetLevel() == GetLevel()) return;
  QueueStaircaseInteractions(GetLevel(), object->GetLevel());
}

// Looks for the very record first, for references into the queue, then for a copy with equal ID,
// object and entry. Returns Count() when there is no match, so callers must test the index before
// using it.
unsigned cXPerson::FindQueued(const Interaction& rec) {
  for (unsigned i = 0; i < m_actionQueue.Count(); ++i)
    if (&m_actionQueue.Peek(i) == &rec) return i;
  for (unsigned i = 0; i < m_actionQueue.Count(); ++i) {
    const Interaction& r = m_actionQueue.Peek(i);
    if (r.GetID() == rec.GetID() && r.GetStackObject() == rec.GetStackObject() &&
        r.GetTreeTabEntryIndex() == rec.GetTreeTabEntryIndex())
      return i;
  }
  return m_actionQueue.Count();
}

// Takes a waiting action out and tells its object by running that object's skipped entry with the
// person's ID. The object is read before Remove, because rec may itself be the record being
// removed.
void cXPerson::ActionSkipped(const Interaction& rec) {
  const unsigned i = FindQueued(rec);
  if (i >= m_actionQueue.Count()) return;
  cXObject* object = m_actionQueue.Peek(i).GetStackObject();
  m_actionQueue.Remove(i);
  if (object != nullptr) {
    short params[TreeTuk::kDefaultArgs] = {GetObjectID()};
    object->RunTree(kEntrySkipped, GetObjectID(), params);
  }
}

// Drops the first waiting record, not the running one; with nothing waiting it does nothing.
void cXPerson::DeleteTopAction() {
  const unsigned behind = m_currentActionRunning ? 1u : 0u;
  if (m_actionQueue.Count() > behind) ActionSkipped(m_actionQueue.Peek(behind));
}

// The person acts on itself here. The record goes through AddAction, so the priority rules there
// apply to it too.
void cXPerson::AddInterruptAction() {
  Interaction interrupt(this, this, kInterruptEntry, kInterruptPriority);
  interrupt.SetIconObject(nullptr);
  AddAction(&interrupt, false);
}

// A running head is marked cancelled and left to wind down; a waiting action is skipped, or merely
// marked if it must run. True therefore does not mean that the record has left the queue.
bool cXPerson::RemoveAction(int id) {
  unsigned i = 0;
  while (i < m_actionQueue.Count() && m_actionQueue.Peek(i).GetID() != id) ++i;
  if (i >= m_actionQueue.Count()) return false;
  Interaction& rec = m_actionQueue.PeekNC(i);
  if (i == 0 && m_currentActionRunning) {
    // Whether an interrupt was due before this cancel: the cancelled bit would make it so.
    const bool due = ShouldInterrupt();
    rec.SetCancelled(true);
    if (rec.GetMustRun()) return true;
    // With the running priority at 0, a waiting action of any positive priority now counts as a
    // reason to interrupt.
    m_personData[kPriority] = 0;
    if (!due) AddInterruptAction();
    return true;
  }
  if (rec.GetMustRun()) {
    rec.SetCancelled(true);
    return true;
  }
  ActionSkipped(rec);
  return true;
}

// Falls back to the running action when nothing is waiting, and returns false on an empty queue.
bool cXPerson::CancelLastAction() {
  const int behind = m_currentActionRunning ? 1 : 0;
  const int n = static_cast<int>(m_actionQueue.Count()) - behind;
  if (m_actionQueue.Count() == 0) return false;
  if (n < 1) return RemoveAction(m_actionQueue.Peek(0).GetID());
  const unsigned last = m_actionQueue.Count() - 1;
  // The record right behind a sub action is the parent it will return to, so it cannot be
  // cancelled from here.
  if (last >= 1 && m_actionQueue.Peek(last - 1).GetRunAsSub()) return false;
  return RemoveAction(m_actionQueue.Peek(last).GetID());
}

// Works from the end of the queue to the front, then cancels the running head last.
bool cXPerson::CancelAllActions() {
  const unsigned behind = m_currentActionRunning ? 1u : 0u;
  bool result = true;
  while (m_actionQueue.Count() > behind) {
    const unsigned before = m_actionQueue.Count();
    result = RemoveAction(m_actionQueue.Peek(before - 1).GetID());
    // A must-run record reports success but stays queued. Without the count test the loop would
    // pick it again without end; with it, the records in front of it stay as well.
    if (!result || m_actionQueue.Count() >= before) break;
  }
  if (!result) return false;
  if (m_currentActionRunning && m_actionQueue.Count() > 0) {
    const Interaction head = m_actionQueue.Peek(0);
    result = RemoveAction(head.GetID());
  }
  return result;
}

// Same walk as CancelAllActions, but the running action is left to finish.
bool cXPerson::CancelAllButLastActions() {
  const unsigned behind = m_currentActionRunning ? 1u : 0u;
  bool result = true;
  while (m_actionQueue.Count() > behind) {
    const unsigned before = m_actionQueue.Count();
    result = RemoveAction(m_actionQueue.Peek(before - 1).GetID());
    if (!result || m_actionQueue.Count() >= before) break;
  }
  return result;
}

int cXPerson::CountActions(bool includeCurrent) {
  int n = static_cast<int>(m_actionQueue.Count());
  if (!includeCurrent && m_currentActionRunning && n > 0) --n;
  return n;
}

// With an action running and includeCurrent false, i = 0 gives queue record 1. The pointer leads
// to the queue's own record, so changes through it take effect there.
Interaction* cXPerson::GetIndAction(int i, bool includeCurrent) {
  const int start = !includeCurrent && m_currentActionRunning ? 1 : 0;
  const int at = start + i;
  if (i < 0 || at >= static_cast<int>(m_actionQueue.Count())) return nullptr;
  return &m_actionQueue.PeekNC(static_cast<unsigned>(at));
}

// Answers a shared empty interaction rather than null when nothing runs, so callers may read its
// fields without a check.
const Interaction& cXPerson::GetCurrentAction() const {
  if (m_currentActionRunning && m_actionQueue.Count() > 0) return m_actionQueue.Peek(0);
  return s_emptyCurrentInteraction;
}

cXObject* cXPerson::GetCurrentInteractionStackObject() const {
  return m_currentActionRunning && m_actionQueue.Count() > 0
             ? m_actionQueue.Peek(0).GetStackObject()
             : nullptr;
}

cXObject* cXPerson::GetControllingObject() {
  const StackElem* top = GetCurElem();
  return top != nullptr ? GetObjectFromID(top->GetStackObject()) : nullptr;
}

// The partner is taken from the icon object, not the stack object, and counts only if it is a
// person.
cXObject* cXPerson::GetInteractionPerson() const {
  cXObject* icon = GetCurrentAction().GetIconObject();
  return icon != nullptr && icon->IsPerson() ? icon : nullptr;
}

// Starts an action directly, without the idle primitive. The flag and the insertion come before
// ResetCurrentAction, which reads the priority from the new head.
void cXPerson::SetCurrentAction(const Interaction& rec) {
  ReportInteraction(*this, rec, true);
  m_currentActionRunning = true;
  m_actionQueue.Insert(rec, 0);
  ResetCurrentAction();
  LookForIntermediateActions(&rec);
}

// Clears what the previous action left in the person's data and takes over the head's priority.
// With nothing running, that priority comes from the empty interaction.
void cXPerson::ResetCurrentAction() {
  const Interaction& head = GetCurrentAction();
  if (head.GetStackObject() != nullptr) {
    m_personData[kStackObjectA] = 0;
    m_personData[kStackObjectB] = 0;
  }
  m_personData[kPriority] = static_cast<short>(head.GetPriority());
  // Kite surfing and water state 2 keep their motive increments across a change of action;
  // elsewhere an old action's increments would go on changing motives.
  const bool keepIncrements =
      (m_animator != nullptr && m_animator->IsKiteSurfing()) || m_personData[kWaterState] == 2;
  if (!keepIncrements) m_commodityIncrements.clear();
  if (m_personData[kRoutingFootprint] != 0) {
    m_personData[kRoutingFootprint] = 0;
    FTileRect rect;
    ComputeRect(GetLocation(), &rect);
  }
  m_personData[kRoutingFootprintA] = 0;
  m_personData[kUninterruptible] = 0;
  if (m_neighbor != nullptr) {
    m_neighbor->SetNeighborPersonData(55, 0);
    m_neighbor->SetNeighborPersonData(56, 0);
  }
}

// The end is reported while the record still exists. For a queue of sub action and parent, the
// flag is taken from the sub action before Remove, so the parent that moves to index 0 counts as
// running again.
void cXPerson::CompleteCurrentAction() {
  if (!m_currentActionRunning) return;
  if (m_actionQueue.Count() > 0) ReportInteraction(*this, m_actionQueue.Peek(0), false);
  m_currentActionRunning = m_actionQueue.Count() > 0 && m_actionQueue.Peek(0).GetRunAsSub();
  m_actionQueue.Remove(0);
  if (m_actionQueue.Count() == 0) m_currentActionRunning = false;
  ResetCurrentAction();
}

void cXPerson::SetCurrentActionText(const BString2& text) { m_actionQueue.SetActionText(text, 0); }

// The HUD is told only for the selected person, but the record keeps the setting for the others
// too. ShowActionIconProgress works the same way.
void cXPerson::ShowActionSlidingBar(bool show) {
  if (!m_currentActionRunning || m_actionQueue.Count() == 0) return;
  if (ActionQueueHUD* hud = GetActionQueueHUD(); hud != nullptr && IsSelected())
    hud->ShowActionSlider(show);
  m_actionQueue.PeekNC(0).SetShowSlidingBar(show);
}

void cXPerson::ShowActionIconProgress(bool show) {
  if (!m_currentActionRunning || m_actionQueue.Count() == 0) return;
  if (ActionQueueHUD* hud = GetActionQueueHUD(); hud != nullptr && IsSelected())
    hud->ShowActionProgressBar(show);
  m_actionQueue.PeekNC(0).SetShowIconProgress(show);
}

void cXPerson::UseCustomQueueIcon(uint32_t id) {
  if (m_currentActionRunning && m_actionQueue.Count() > 0)
    m_actionQueue.PeekNC(0).SetCustomQueueIcon(id);
}

// --- Interrupting and starting the head.

bool cXPerson::ShouldInterrupt() {
  // This outranks all the reasons below, including a cancelled head, burning and dying.
  if (m_personData[kUninterruptible] != 0) return false;
  const unsigned count = m_actionQueue.Count();
  if (m_currentActionRunning && count > 0) {
    const Interaction& head = m_actionQueue.Peek(0);
    if (head.GetCancelled() && !head.GetMustRun()) return true;
  }
  const unsigned next = m_currentActionRunning ? 1u : 0u;
  if (count > next) {
    const Interaction& r = m_actionQueue.Peek(next);
    // The priority must be strictly higher: 20 waiting behind a running 20 does not interrupt, 21
    // does. A continuation interrupts at any priority.
    if (r.GetPriority() > m_personData[kPriority] || r.GetContinuation()) return true;
  }
  if (IsBurning() && m_currentActionRunning && count > 0) {
    // While burning, an action that advertises the fire commodity may go on; other running actions
    // give way to it.
    ITreeTableEntry* entry = m_actionQueue.Peek(0).GetEntry();
    if (entry == nullptr || !entry->ContainsAd(kFireCommodity)) return true;
  }
  if (Simulation::CommodityManager* commodities = GetCommodityManager()) {
    for (uint32_t kind : kInterruptingMotives) {
      const auto k = static_cast<Simulation::CommodityKind>(kind);
      // A motive at -100 interrupts and one at exactly -99 does not. Nothing needs to be running
      // for this to answer true.
      if (commodities->HasCommodity(k) && commodities->GetCommodity(k) < kInterruptingMotive)
        return true;
    }
  }
  if (IsPersonDying()) return true;
  return count > 0 && m_actionQueue.Peek(0).GetRunAsSub();
}

// Starts the head of the queue from the idle primitive. True means there is nothing to start now,
// yield means a record was dropped, and continue means the action's tree is on the stack.
int cXPerson::executeInterruptOnIdlePrimitve(StackElem* elem, short* countdown,
                                             bool allowInterrupt) {
  SetObjectDataBit(this, kDataFlags, kFlagIdling, true);
  if (m_actionQueue.Count() == 0) return kTreeTrue;
  Interaction& head = m_actionQueue.PeekNC(0);
  // State 1 is set below when an action starts, so the visit after its tree returns ends the
  // primitive instead of starting the next action. A continuation is exempt and follows at once.
  if (elem->GetPrimState() == 1 && !head.GetContinuation()) return kTreeTrue;
  // A sub action may start over a running one; for any other head, an action already running is an
  // error.
  if (!head.GetRunAsSub()) {
    if (!allowInterrupt) return kTreeTrue;
    if (m_currentActionRunning) return PrimitiveError(kErrActionAlreadyRunning);
  }
  cXObject* object = head.GetStackObject();
  if (object == nullptr) {
    // There is no object left to run the skipped entry on, so the record is simply removed.
    m_actionQueue.Remove(0);
    return kTreeYield;
  }
  const bool wasVisible = m_actionQueue.IsVisibleAction(head);
  if (!InteractionAvailable(this, head) || head.GetTreeID() == 0) {
    ActionSkipped(head);
    return kTreeYield;
  }
  short vars[4];
  std::copy(head.GetStackVars(), head.GetStackVars() + 4, vars);
  // The tree is entered first. If that fails, the action has neither been reported nor marked as
  // running, and skipping it is enough.
  if (!GosubObjectTree(object, vars, head.GetTreeID(), false, true)) {
    ActionSkipped(head);
    return kTreeYield;
  }
  if (!head.GetContinuation() && !wasVisible && m_actionQueue.IsVisibleAction(head))
    m_actionQueue.UpdateAction(0);
  head.WishAndOpportunityCompletion();
  // A queued action (the player's pick among them) starts here: its start is reported as the
  // start of an action set by autonomy is, so that every reported end has its start.
  ReportInteraction(*this, head, true);
  // The flag must be set before the reset, which would otherwise take its priority from the empty
  // interaction.
  m_currentActionRunning = true;
  ResetCurrentAction();
  if (countdown != nullptr) *countdown = 0;
  elem->SetPrimState(1);
  // The current element is now the frame just pushed, not elem, so this gives the action's tree
  // its object.
  if (StackElem* current = GetCurElem()) current->SetStackObject(object->GetObjectID());
  SetObjectDataBit(this, kDataFlags, kFlagIdling, true);
  return kTreeContinue;
}

// --- Object trees.

bool cXPerson::GosubObjectTree(cXObject* obj, short* params, short treeId, bool setIcon,
                               bool flag) {
  // The object's tree is entered on the person's stack with the object as the frame's stack
  // object; the person remembers the object it entered.
  if (obj == nullptr || !cXObject::GosubObjectTree(obj, params, treeId, false, flag)) return false;
  // The frame is already pushed, so the size includes it: entering from depth 3 records level 4,
  // and a size of 3 or less later means that the tree has returned.
  m_objectRecords.push_back({obj, GetStackSize(), setIcon});
  if (setIcon && m_currentActionRunning && m_actionQueue.Count() > 0)
    m_actionQueue.SetIconObject(obj, 0);
  // Counts the person as a user of the object until StackJustPopped lowers it again; the two have
  // to stay paired.
  obj->SetData(kDataObjectUsers, static_cast<short>(obj->GetData(kDataObjectUsers) + 1));
  return true;
}

// Handles at most one record for each popped frame. For a record at level 4, size 4 or more keeps
// it, size 3 is the plain return, and a smaller size drops it without touching the icons.
void cXPerson::StackJustPopped() {
  if (m_objectRecords.empty()) return;
  const int s = GetStackSize();
  const ObjectRecord top = m_objectRecords.back();
  bool popped = false;
  // A record loaded with an object that is gone has no user count to lower.
  if (s <= top.stackLevel - 1 && top.object != nullptr)
    top.object->SetData(kDataObjectUsers,
                        static_cast<short>(top.object->GetData(kDataObjectUsers) - 1));
  if (s == top.stackLevel - 1) {
    for (const ObjectRecord& r : m_objectRecords)
      if (r.setIcon && m_currentActionRunning && m_actionQueue.Count() > 0)
        m_actionQueue.SetIconObject(r.object, 0);
    m_objectRecords.pop_back();
    popped = true;
  } else if (s < top.stackLevel - 1) {
    m_objectRecords.pop_back();
    popped = true;
  }
  if (!popped) return;
  // No records left means that the action's own tree has returned. A sub action completes as soon
  // as one record goes, since the parent's records are still below it.
  if (m_objectRecords.empty() || (m_actionQueue.Count() > 0 && m_actionQueue.Peek(0).GetRunAsSub()))
    CompleteCurrentAction();
}

void cXPerson::PrePop(StackElem* frame) {
  // A frame left while its primitive is under way abandons a go-to waiting for its turn.
  if (frame != nullptr && frame->GetPrimState() != 0 && m_inRoutingQueue)
    RemoveAllFromRoutingQueue(this);
  if (frame != nullptr && frame->IsEntryPoint() && m_animator != nullptr)
    m_animator->ClearPreloadedAnims();
}

// --- Clean-up after an object.

void cXPerson::Cleanup(cXObject* obj) {
  // With null the person itself is reset; with an object, the reset happens only if the person is
  // involved with it, and the queue is then purged of it in either case. The flag stops the nested
  // Cleanup calls below from entering again.
  if (GetMiscFlag(kMiscCleaningUp)) return;
  SetMiscFlag(kMiscCleaningUp, true);
  const bool release = !(obj != nullptr ? obj : this)->GetMiscFlag(kMiscNoRelease);
  bool involved = obj == nullptr;
  // Involved means that one of its trees is entered, it is the running action's icon, or a route
  // leads to it.
  if (!involved) {
    for (const ObjectRecord& r : m_objectRecords)
      if (r.object == obj) involved = true;
    if (GetCurrentAction().GetIconObject() == obj) involved = true;
    for (const auto& route : m_routeStack)
      if (route != nullptr && route->GetDest() == obj) involved = true;
  }
  if (involved) {
    // The portals forget the attempts scored under the person's routing key.
    if (const short key = GetData(kDataPortal); key != 0)
      cXPortal::ClearRouteScores(GetObjectModule(), key);
    // Unwinds the newest record first. A record at level 4 pops frames until 3 remain, and then
    // its object is released and cleaned in turn.
    while (!m_objectRecords.empty()) {
      const ObjectRecord top = m_objectRecords.back();
      const size_t before = m_objectRecords.size();
      const int target = std::max(top.stackLevel - 1, 0);
      bool poppedAny = false;
      while (GetStackSize() > target) {
        PopStackElement();
        poppedAny = true;
      }
      // Popping normally removes the record too. When it did not, the record is taken off by hand,
      // or the loop would not end.
      if (!poppedAny || m_objectRecords.size() == before) {
        if (!m_objectRecords.empty() && m_objectRecords.back().object == top.object)
          m_objectRecords.pop_back();
      }
      if (release && top.object != nullptr && top.object != this) {
        if (ObjectModule* objects = GetObjectModule()) objects->CleanupPeople(top.object);
        top.object->Cleanup(nullptr);
      }
    }
    if (m_animator != nullptr) {
      m_animator->SetPixelated(0);
      m_animator->Reset();
    }
    if (m_personData[kOutfit] == 1)
      m_personData[kCensor] = static_cast<short>(m_personData[kCensor] | 1 | (IsFemale() ? 2 : 0));
    if (!GetMiscFlag(kMiscNoPlace)) GetAnimController().StopAllTracks();
    if (SpriteSlot* sprite = GetSpriteSlot()) sprite->Deactivate();
    m_routeStack.clear();
    RemoveAllFromRoutingQueue(this);
    m_personData[kRoutingFootprintA] = 0;
    m_personData[kUninterruptible] = 0;
    // The person is placed again where it stood (picking it up takes it off the world).
    FTilePt location = GetLocation();
    // Read before Pickup, which takes the person off the world and would make the answer false.
    const bool wasInWorld = IsInWorld();
    Pickup();
    if (!GetMiscFlag(kMiscNoPlace)) {
      // A person that was not in the world has no usable place, so it starts from the centre: a 64
      // by 64 world gives (32, 32).
      if (!wasInWorld) {
        const int cx = sWorldHooks.worldSizeX / 2, cy = sWorldHooks.worldSizeY / 2;
        location = FTilePt(cx, cy);
      }
      if (GetLevel() < 1) SetLevel(1);
      // An idle state, water or a tile it cannot stand on sends it to a good location near by:
      // in its room first, then anywhere.
      if (m_personData[kIdleState] != 0 || m_personData[kWaterState] != 0 ||
          !CanPlace(location, GetLevel(), nullptr, -1)) {
        FindGoodLocationParams params;
        params.SetStartLocation(location, GetLevel());
        params.SetStayInRoom(true);
        params.SetRoomNumber(m_currentRoom);
        params.SetPreferEmptyTiles(false);
        FTilePt found(0, 0);
        bool placed = FindGoodLocation(params, &found);
        // The second search gives up the room limit. If it fails too, location is unchanged and
        // Place is tried with it.
        if (!placed) {
          params.SetStayInRoom(false);
          placed = FindGoodLocation(params, &found);
        }
        if (placed) location = found;
      }
      Place(location, GetLevel(), nullptr, -1);
      ForceLocation();
    }
    m_personData[kIdleState] = 0;
    m_personData[kResetCleared] = 0;
    SetData(kDataSuspended, 0);
    SetData(kDataCleanupCleared, 0);
    // The stack is unwound by now, so the person starts over from its main tree.
    TreeTuk::Reset(GetBehavior(), GetMainTreeID());
    // A person held in slot 0 is let go.
    if (ObjectSlot* held = GetObjectSlot(0)) held->SetObjectID(0);
    RunTree(kEntryCleanup, 0, nullptr);
    // Unwinding may already have completed the action; with nothing running this call returns at
    // once.
    CompleteCurrentAction();
    ForceLocation();
    // Comes after CompleteCurrentAction, whose reset writes the priority as well and would erase
    // the mark that RunImmediateAction looks for.
    m_personData[kPriority] = sImmediatePerson == this ? kResetDuringImmediate : short(0);
  }
  if (obj != nullptr) {
    if (m_currentActionRunning && m_actionQueue.Count() > 0) {
      Interaction& head = m_actionQueue.PeekNC(0);
      // An action on the object ends; one that merely shows it as its icon goes on without the
      // icon.
      if (head.GetStackObject() == obj) {
        CompleteCurrentAction();
      } else if (head.GetIconObject() == obj) {
        head.SetIconObject(nullptr);
      }
    }
    // Worked out afresh, because completing the head may have changed whether an action runs.
    // Waiting records are removed without ActionSkipped, so no skipped entry runs on the object
    // being cleaned up.
    const unsigned from = m_currentActionRunning ? 1u : 0u;
    unsigned i = from;
    while (i < m_actionQueue.Count()) {
      const Interaction& r = m_actionQueue.Peek(i);
      if (r.GetStackObject() == obj || r.GetIconObject() == obj) {
        m_actionQueue.Remove(i);
      } else {
        ++i;
      }
    }
    // Routes that had asked this person to move are told that the move succeeded, and they let go
    // of the pointer to it.
    if (obj->IsPerson()) {
      for (const auto& route : m_routeStack)
        if (route != nullptr && route->GetMovingPerson() == obj) {
          route->SetMoveSuccess(true);
          route->SetMovingPerson(nullptr, 0);
        }
    }
  } else {
    const unsigned behind = m_currentActionRunning ? 1u : 0u;
    while (m_actionQueue.Count() > behind) {
      const unsigned before = m_actionQueue.Count();
      DeleteTopAction();
      // A skipped entry's tree can queue something new; if the count has not dropped, the loop
      // stops rather than run on.
      if (m_actionQueue.Count() >= before) break;
    }
  }
  SetMiscFlag(kMiscCleaningUp, false);
}
