// Way points for the routing tests: a partition built in code (names counted up from 1), links
// both ways, and the planner handed the partition.
#pragma once

#include <memory>

#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"

class WayPointTestTown {
 public:
  WayPointTestTown() : m_partition(std::make_unique<WorldSpacePartition>(nullptr, 0)) {}
  WayPoint* Add(const EVec3& position, unsigned char kind) {
    return AddTo(m_partition.get(), position, kind);
  }
  // Adds to a partition, named one above its highest name.
  static WayPoint* AddTo(WorldSpacePartition* partition, const EVec3& position,
                         unsigned char kind) {
    const auto& all = partition->GetWayPoints();
    const unsigned int name = all.empty() ? 1u : all.rbegin()->first + 1u;
    auto* w = new WayPoint(position, kind, name);
    partition->AddWayPointInternal(w);
    return w;
  }
  static void Link(WayPoint* a, WayPoint* b) {
    a->ConnectWayPoint(b);
    b->ConnectWayPoint(a);
  }
  WorldSpacePartition& Partition() { return *m_partition; }
  // The planner takes the way points (and registers the lot entrances).
  void Install() {
    WorldPathPlanner* planner = WorldPathPlanner::GetInstance();
    planner->SetSpacePartition(std::move(m_partition));
    planner->Init();
    m_partition = std::make_unique<WorldSpacePartition>(nullptr, 0);
  }

 private:
  std::unique_ptr<WorldSpacePartition> m_partition;
};
