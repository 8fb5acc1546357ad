// The neighbourhood's way points ("WAYPOINTS_BIN"), read in place. Whatever loads: every link leads
// to a way point of the partition, the tree holds each way point once and a query at a way point
// finds one; bytes after a resource that loaded whole change nothing.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/routing/WorldSpacePartition.h"

namespace {

size_t WayPointsFuzzLinkCount(const WorldSpacePartition& partition) {
  size_t links = 0;
  for (const auto& entry : partition.GetWayPoints())
    links += entry.second->GetConnectedWayPoints().size();
  return links;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorldSpacePartition partition(data, size);
  if (partition.GetTree().Count() != int(partition.GetWayPoints().size()))
    FuzzFail("the tree and the name map disagree");
  for (const auto& entry : partition.GetWayPoints()) {
    const WayPoint* w = entry.second;
    if (w->GetWayPointName() != entry.first) FuzzFail("a way point under another name");
    for (const WayPoint* to : w->GetConnectedWayPoints())
      if (partition.GetWayPointFromName(to->GetWayPointName()) != to)
        FuzzFail("a link to a way point the partition does not hold");
    const EVec3& p = w->GetPosition();
    if (p.x == p.x && p.y == p.y && p.z == p.z && std::abs(p.x) < 1e6f && std::abs(p.y) < 1e6f &&
        std::abs(p.z) < 1e6f &&
        partition.GetClosestWayPoint(p, true, 0xFF, 70.0f, nullptr, 25) == nullptr &&
        w->GetWayPointType() != 0)
      FuzzFail("a query at a way point finds nothing");
  }
  if (partition.GetWayPoints().empty()) return 0;
  std::vector<uint8_t> longer(data, data + size);
  longer.insert(longer.end(), {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
  WorldSpacePartition again(longer.data(), longer.size());
  if (again.GetWayPoints().size() != partition.GetWayPoints().size() ||
      WayPointsFuzzLinkCount(again) != WayPointsFuzzLinkCount(partition))
    FuzzFail("bytes after the resource changed what loaded");
  return 0;
}
