// Route planning for a person: starting a leg's path search and classifying its outcome, the
// facing point after the path, and routing through a room's portal.
#include <memory>

#include "game/simulator/persons/cXPerson.h"

namespace {
// The path search budget of a leg.
constexpr int kPlanSearchBudget = 5000;
constexpr int kPlanExitDirection = 18;
}  // namespace

int cXPerson::InitRoute(const std::shared_ptr<XRoute>& leg) {
  if (leg == nullptr) return 0;
  bool found;
  if (leg->ShallContinueFindingPath()) {
    found = leg->ContinueFindingPath(m_path, true);
  } else {
    // PENDING(RoomManager): a person whose room does not exist routes ignoring rooms.
    m_path.clear();
    found = leg->FindPath(m_path, kPlanSearchBudget, true);
  }
  int code;
  if (found) {
    code = 2;
    const RouteGoal* goal = leg->GetCurrentGoal();
    if (goal != nullptr) m_personData[kPlanExitDirection] = goal->exitDirection;
    // PENDING(cXPerson): chair goals (sit trees) come with route planning.
  } else {
    code = leg->ShallContinueFindingPath() ? 2 : 0;
    if (code == 2) return 2;
  }
  if (code == 2 && m_path.size() < 2) code = 0;
  if (code != 2) {
    leg->ResetGoals();
    return code;
  }
  const FTilePt last = m_path.back();
  const FTilePt facing = GetFinalDestination(leg, last);
  m_path.push_back(facing);
  return facing == last ? 0 : 2;
}

FTilePt cXPerson::GetFinalDestination(const std::shared_ptr<XRoute>& leg, const FTilePt& last) {
  RoutingSlot& slot = leg->GetRoutingSlot();
  cXObject* dest = leg->GetDest();
  FTilePt target = leg->GetDestLocation();
  if ((slot.GetFlags() & RoutingSlot::kUseAverageObjectLocation) != 0 && dest != nullptr &&
      dest->IsReallyMultiTile())
    target = dest->GetAverageLocation();
  FTilePt result = last;
  if (slot.IsAnyFacingAllowed()) {
    FTilePt step = last;
    if (m_path.size() >= 2) step -= m_path[m_path.size() - 2];
    if (m_path.size() < 2 || step == FTilePt(0, 0)) step = FTilePt(int(GetData(1)) & 7);
    result += step;
    return result;
  }
  int d;
  if (slot.IsFacingTowardsObject() || slot.IsFacingAwayFromObject()) {
    if (slot.IsOnTopOfObject()) {
      if (last != target || dest == nullptr) {
        d = last.GetApproximateDirection(target);
      } else {
        d = dest->GetData(1);
      }
    } else if (slot.IsAnyRotationAllowed()) {
      return target;
    } else {
      d = last.GetApproximateDirection(target);
    }
    if (slot.IsFacingAwayFromObject()) d = (d + 4) % 8;
  } else {
    d = (slot.GetFacingDirection() + (dest != nullptr ? dest->GetData(1) : 0)) % 8;
  }
  result += FTilePt(d & 7);
  return result;
}

bool cXPerson::TryRoomRouting(const std::shared_ptr<XRoute>& leg) {
  // PENDING(cXPortal): routing through a room's portal.
  (void)leg;
  return false;
}
