#include "game/simulator/routing/WorldSpacePartition.h"

#include <cmath>

const WayPoint* WorldSpacePartition::GetClosestWayPoint(const EVec3& point, float squareLength,
                                                        int type, int maxCandidates) const {
  const float half = squareLength * 0.5f;
  const WayPoint* best = nullptr;
  float bestDist = 0.0f;
  int candidates = 0;
  for (const auto& w : *m_wayPoints) {
    if ((w->GetWayPointType() & type) == 0) continue;
    const float dx = w->GetPosition().x - point.x, dy = w->GetPosition().y - point.y;
    if (std::fabs(dx) > half || std::fabs(dy) > half) continue;
    if (candidates++ >= maxCandidates) break;
    const float d = dx * dx + dy * dy;
    if (best == nullptr || d < bestDist) best = w.get(), bestDist = d;
  }
  return best;
}

bool WorldSpacePartition::GetClosestLocationOnStreet(const EVec3& point, EVec3& location,
                                                     EVec3& direction) const {
  const WayPoint* w =
      GetClosestWayPoint(point, kRTREE_QUERY_SQUARE_LENGTH, WayPoint::kTypeRoad, 25);
  if (w == nullptr) return false;
  location = w->GetPosition();
  direction = EVec3(1.0f, 0.0f, 0.0f);
  if (!w->GetConnectedWayPoints().empty()) {
    const EVec3& next = w->GetConnectedWayPoints()[0]->GetPosition();
    EVec3 d(next.x - location.x, next.y - location.y, 0.0f);
    if (d.x != 0.0f || d.y != 0.0f) {
      d.Normalize();
      direction = d;
    }
  }
  return true;
}
