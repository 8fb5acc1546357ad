// Writer of "WAYPOINTS_BIN", the neighbourhood's way points and their links: a uint32 count, the
// way-point records (name, y, x, z, kind code: 17 bytes), then one link record per way point
// (name, int8 link count, that many names). Every value little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace waypoints {

struct WayPointRecord {
  uint32_t name;
  float x;
  float y;
  float z;
  int8_t kindCode;
};

struct LinkRecord {
  uint32_t name;
  std::vector<uint32_t> links;
  // The stored link count when it is not the number of links (a damaged file).
  std::optional<int8_t> storedCount;
};

// The link records follow in the given order; the count written is the number of way points.
std::vector<uint8_t> WriteWayPoints(const std::vector<WayPointRecord>& wayPoints,
                                    const std::vector<LinkRecord>& links);

// A grid of columns x rows way points of the kind code (2: streets), `spacing` apart from (x0, y0),
// linked both ways to their neighbours; names from `firstName` upward, row by row. Lot entrances
// (kind code 1) may be added after it.
struct Town {
  std::vector<WayPointRecord> wayPoints;
  std::vector<LinkRecord> links;
  std::vector<uint8_t> Write() const { return WriteWayPoints(wayPoints, links); }
  // Adds a way point and its (initially empty) link record.
  void Add(const WayPointRecord& w) {
    wayPoints.push_back(w);
    links.push_back({w.name, {}, std::nullopt});
  }
  // Links a to b and b to a.
  void Link(uint32_t a, uint32_t b);
};
Town StreetGrid(int columns, int rows, float x0, float y0, float spacing, uint32_t firstName = 1,
                int8_t kindCode = 2);

}  // namespace waypoints
