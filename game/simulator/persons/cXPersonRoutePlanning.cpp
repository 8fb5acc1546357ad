// Route planning for a person: starting a leg's path search and classifying its outcome, the
// facing point after the path, and routing through a room's portal.
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/cXPortal.h"

namespace {
// The path search budget of a leg.
constexpr int kPlanSearchBudget = 5000;
// Indices into the person data: the goal's exit direction, and the route result that is written
// when sitting down fails.
constexpr int kPlanExitDirection = 18;
constexpr int kPlanResultField = 28;
// A chair's sit entry point.
constexpr int kSitEntry = 26;
// Definition types of the staircases.
constexpr short kStairType = 13, kStairType2 = 14;
// The tree table entry and the priority of the interactions queued for a staircase.
constexpr int kStairEntry = 0, kStairPriority = 50;
// A portal's walk-through entry point; the person's routing key.
constexpr int kPlanPortalEntry = 15;
// Read after InitPortalRoute; a value of 0 there means that routing through rooms is not possible.
constexpr int kPlanRoutingKey = 6;
// The object data field of the facing, one of eight directions from 0 to 7.
constexpr int kPlanFacing = 1;
}  // namespace

// Starts or continues the path search of a leg and tells the caller what came of it: 0 the leg
// failed, 1 the person already sits in the goal's chair, 2 the path is ready or the search needs
// more calls, 3 a sit tree was pushed. While a search is unfinished, m_path belongs to it and must
// be left alone.
int cXPerson::InitRoute(const std::shared_ptr<XRoute>& leg) {
  if (leg == nullptr) return 0;
  bool found;
  if (leg->ShallContinueFindingPath()) {
    found = leg->ContinueFindingPath(m_path, true);
  } else {
    RoomManager* rooms = GetAssociatedRoomManager();
    if (rooms == nullptr || rooms->GetRoom(static_cast<unsigned char>(GetRoom())) == nullptr)
      leg->SetIgnoreRooms(true);
    // A fresh search starts from an empty path; a continued one works on in the path it has.
    m_path.clear();
    found = leg->FindPath(m_path, kPlanSearchBudget, true);
  }
  int code;
  if (found) {
    code = 2;
    const RouteGoal* goal = leg->GetCurrentGoal();
    if (goal != nullptr) m_personData[kPlanExitDirection] = goal->directionBits;
    if (goal != nullptr && goal->chairID != 0) {
      ObjectModule* objects = GetObjectModule();
      cXObject* chair = objects != nullptr ? objects->Lookup(goal->chairID) : nullptr;
      // Checked before the sit tree, so a person already in this chair does not sit down a second
      // time.
      if (chair != nullptr && GetContainer() == chair) {
        code = 1;
      } else {
        const short tree = chair != nullptr && chair->IsChair()
                               ? chair->GetTreeID(static_cast<ObjEntryPoint>(kSitEntry))
                               : short(0);
        if (tree != 0 && GosubObjectTree(chair, nullptr, tree, false, false)) {
          code = 3;
        } else {
          // The chair is gone, is no chair, has no sit tree or its tree could not be pushed. The
          // failure is noted both on the leg and in the person data.
          code = 0;
          leg->SetResult(XRoute::kSitFailed);
          m_personData[kPlanResultField] = XRoute::kSitFailed;
        }
      }
    }
  } else {
    code = leg->ShallContinueFindingPath() ? 2 : 0;
    // An unfinished search leaves before the facing point is added and with its goals intact, so
    // the next call can carry on.
    if (code == 2) return 2;
  }
  // A path needs a start and an end; fewer points give nothing to walk.
  if (code == 2 && m_path.size() < 2) code = 0;
  if (code != 2) {
    leg->ResetGoals();
    return code;
  }
  const FTilePt last = m_path.back();
  // The extra point lies past the end of the path and only tells which way to face on arrival.
  const FTilePt facing = GetFinalDestination(leg, last);
  m_path.push_back(facing);
  return facing == last ? 0 : 2;
}

// Gives a point beyond the last one such that looking from last towards it is the facing the
// routing slot asks for.
FTilePt cXPerson::GetFinalDestination(const std::shared_ptr<XRoute>& leg, const FTilePt& last) {
  RoutingSlot& slot = leg->GetRoutingSlot();
  cXObject* dest = leg->GetDest();
  FTilePt target = leg->GetDestLocation();
  if ((slot.GetFlags() & RoutingSlot::kUseAverageObjectLocation) != 0 && dest != nullptr &&
      dest->IsReallyMultiTile())
    target = dest->GetAverageLocation();
  FTilePt result = last;
  if (slot.IsAnyFacingAllowed()) {
    // With any facing allowed the person keeps its walking direction: after (3,6) and (5,6) the
    // step is (2,0) and the result (7,6). With no usable step it keeps its present facing.
    FTilePt step = last;
    if (m_path.size() >= 2) step -= m_path[m_path.size() - 2];
    if (m_path.size() < 2 || step == FTilePt(0, 0)) step = FTilePt(int(GetData(1)) & 7);
    result += step;
    return result;
  }
  int d;
  if (slot.IsFacingTowardsObject() || slot.IsFacingAwayFromObject()) {
    if (slot.IsOnTopOfObject()) {
      // Standing exactly at the target gives no direction towards it, so the object's own facing
      // is used.
      if (last != target || dest == nullptr) {
        d = last.GetApproximateDirection(target);
      } else {
        d = dest->GetData(1);
      }
    } else if (slot.IsAnyRotationAllowed()) {
      // Any rotation allowed means the person may look straight at the target, not just along one
      // of the eight directions.
      return target;
    } else {
      d = last.GetApproximateDirection(target);
    }
    // Four steps of eight are half a turn: direction 6 becomes (6 + 4) % 8 = 2.
    if (slot.IsFacingAwayFromObject()) d = (d + 4) % 8;
  } else {
    // The slot's direction is relative to the object: slot direction 3 on an object facing 6 gives
    // 9 % 8 = 1.
    d = (slot.GetFacingDirection() + (dest != nullptr ? dest->GetData(1) : 0)) % 8;
  }
  result += FTilePt(d & 7);
  return result;
}

// Takes the person as a void pointer, so whatever is passed must really point to a cXPerson; null
// is ignored. The person is marked to despawn.
void cXPerson::AStarRoutingHalted(void* person) {
  if (person != nullptr) static_cast<cXPerson*>(person)->SetToDespawn(true);
}

// Moves a person the last short distance onto the leg's final goal without walking. It must be the
// leg's own start object, less than gPersonWidth away and not already there.
bool cXPerson::TryToPlaceOnDestination(const std::shared_ptr<XRoute>& leg) {
  if (leg == nullptr || leg->CountGoals() == 0 || leg->GetStart() != this) return false;
  const int last = leg->CountGoals() - 1;
  const FTilePt location = leg->GetNthGoal(last)->position;
  // Both sides are squared, which saves a square root.
  const int d = location.SquareDist(GetLocation());
  if (d <= 0 || d >= gPersonWidth * gPersonWidth) return false;
  if (!CanPlace(location, GetLevel(), nullptr, 0)) return false;
  cFixedWorld* world = GetFixedWorld();
  // The goal must be in the person's present room, so a short distance does not carry it through a
  // wall.
  if (world == nullptr || world->ResolveRoomID(location, GetLevel()) != GetRoom()) return false;
  // The animator must find ground there.
  if (m_animator != nullptr &&
      !m_animator->UpdatePos(EVec2(static_cast<float>(location.x.Raw()), static_cast<float>(location.y.Raw()))))
    return false;
  Place(location, GetLevel(), nullptr, 0);
  leg->SetCurrentGoal(last);
  // The facing is stored before the animator is touched, because the animator then takes its
  // direction from the person.
  SetData(kPlanFacing, static_cast<short>(location.GetApproximateDirection(
                           GetFinalDestination(leg, location))));
  if (m_animator != nullptr) {
    m_animator->setAnimationDirectionToPersonDirection();
    m_animator->ForceLocation();
    m_animator->updateRenderAnimation();
  }
  return true;
}

// Sends the person through the best portal towards the leg's destination by pushing that portal's
// tree. False means no portal tree was started.
bool cXPerson::TryRoomRouting(const std::shared_ptr<XRoute>& leg) {
  if (leg == nullptr) return false;
  ObjectModule* objects = GetObjectModule();
  // The portal route is set up only while the leg has no portal yet; later portals of the same leg
  // skip it.
  if (leg->GetCurPortal() == nullptr) {
    cXPortal::InitPortalRoute(objects, this);
    if (GetData(kPlanRoutingKey) == 0) return false;
  }
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  cXObject* dest = leg->GetDest();
  LogicalLot* lot = world->GetLogicalLotFromTile(dest != nullptr ? dest->GetCTilePt() : GetCTilePt());
  if (lot == nullptr) return false;
  cXPortal* portal =
      dest != nullptr
          ? lot->FindBestPortal(this, dest)
          : lot->FindBestPortal(this, leg->GetDestLocation(),
                                static_cast<unsigned char>(leg->GetDestinationRoom()));
  if (portal == nullptr) return false;
  const auto entry = static_cast<ObjEntryPoint>(kPlanPortalEntry);
  const short tree = portal->GetTreeID(entry);
  if (tree == 0) return false;
  ObjFnTable* table = portal->GetFnTable();
  const short check = table != nullptr ? table->GetCheckTreeID(entry) : short(0);
  // A portal may have a check tree that decides whether this person can pass. A refusal is
  // reported to cXPortal before giving up.
  if (check != 0) {
    short args[4] = {portal->GetObjectID(), 0, 0, 0};
    if (!RunCheckTree(portal->GetBehavior(), portal->GetObjectID(), check, args, 4)) {
      cXPortal::FailedPortalTree(objects, this, portal);
      return false;
    }
  }
  if (!GosubObjectTree(portal, nullptr, tree, false, false)) return false;
  // Recorded only after the push worked, so the leg does not point to a portal whose tree never
  // started.
  cXPortal::BeginningPortalTree(objects, this, portal);
  leg->SetCurPortal(portal);
  return true;
}

cXObject* cXPerson::GetStaircaseObjectOnLevel(int level) {
  // The objects of the logical lot at the person's position, in the town layout; a person off
  // every lot finds none.
  const EVec3 at = GetLocationVec();
  const LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotPtrFromPosition(EVec2(at.x, at.y));
  if (lot == nullptr) return nullptr;
  std::vector<cXObject*> objects;
  lot->GetObjects(objects);
  // The first match in the lot's order wins when a level has several staircases.
  for (cXObject* o : objects) {
    if (o == nullptr || o->IsPerson()) continue;
    const short type = o->GetType();
    if ((type == kStairType || type == kStairType2) && o->GetLevel() == level) return o;
  }
  return nullptr;
}

// Lists the staircases in the order they are used, each counted on the lower of the two levels it
// joins. From 1 to 3 asks for levels 1 and 2, from 3 to 1 for levels 2 and 1. A level without one
// is left out, so a short list means a gap.
int cXPerson::GetStaircaseList(int from, int to, std::vector<cXObject*>& list) {
  list.clear();
  if (from < to) {
    for (int level = from; level < to; ++level)
      if (cXObject* s = GetStaircaseObjectOnLevel(level)) list.push_back(s);
  } else {
    for (int level = from - 1; level >= to; --level)
      if (cXObject* s = GetStaircaseObjectOnLevel(level)) list.push_back(s);
  }
  return static_cast<int>(list.size());
}

cXObject* cXPerson::QueueStaircaseInteractions(int from, int to) {
  std::vector<cXObject*> stairs;
  // One staircase is needed for each level crossed; with a gap, or with equal levels, nothing is
  // queued.
  if (GetStaircaseList(from, to, stairs) != std::abs(from - to) || stairs.empty()) return nullptr;
  // Going backwards and inserting each at 0 leaves the first staircase in front: for A then B, B
  // goes in first and A ahead of it.
  for (auto it = stairs.rbegin(); it != stairs.rend(); ++it)
    m_actionQueue.Insert(Interaction(this, *it, kStairEntry, kStairPriority), 0);
  return stairs.front();
}
