/*
 * Serializes way points and links to little-endian bytes, and builds grid-shaped towns to feed
 * that writer. A town keeps way points and link records in two parallel lists; linking edits only
 * records that already exist, so points are added first.
 */
#include "tools/waypoints/WayPointsWriter.h"

#include <cstring>

#include "base/ByteOrder.h"

namespace waypoints {

namespace {

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}

// Copies the bit pattern through memcpy, as a pointer cast would break the aliasing rules.
void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutLE32(out, bits);
}

}  // namespace

std::vector<uint8_t> WriteWayPoints(const std::vector<WayPointRecord>& wayPoints,
                                    const std::vector<LinkRecord>& links) {
  std::vector<uint8_t> out;
  PutLE32(out, static_cast<uint32_t>(wayPoints.size()));
  for (const WayPointRecord& w : wayPoints) {
    PutLE32(out, w.name);
    // In the file y comes before x, unlike the order in the struct.
    PutFloat(out, w.y);
    PutFloat(out, w.x);
    PutFloat(out, w.z);
    out.push_back(static_cast<uint8_t>(w.kindCode));
  }
  for (const LinkRecord& l : links) {
    PutLE32(out, l.name);
    // An override changes only this byte; the names actually present still all follow.
    out.push_back(
        static_cast<uint8_t>(l.storedCount ? *l.storedCount : static_cast<int8_t>(l.links.size())));
    for (uint32_t name : l.links) PutLE32(out, name);
  }
  return out;
}

void Town::Link(uint32_t a, uint32_t b) {
  for (LinkRecord& l : links) {
    if (l.name == a) l.links.push_back(b);
    if (l.name == b) l.links.push_back(a);
  }
}

Town StreetGrid(int columns, int rows, float x0, float y0, float spacing, uint32_t firstName,
                int8_t kindCode) {
  Town town;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      town.Add({firstName + uint32_t(r * columns + c), x0 + spacing * float(c),
                y0 + spacing * float(r), 0.0f, kindCode});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const uint32_t name = firstName + uint32_t(r * columns + c);
      // Linking right and down is enough, as Link records both directions. A 2 by 2 grid from name
      // 1 gets 1-2, 1-3, 2-4 and 3-4.
      if (c + 1 < columns) town.Link(name, name + 1);
      if (r + 1 < rows) town.Link(name, name + uint32_t(columns));
    }
  return town;
}

}  // namespace waypoints
