#include "game/simulator/routing/RoomPartition.h"

#include <algorithm>
#include <memory>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/cXPortal.h"

namespace {

constexpr int kTileUnits = 16;
constexpr unsigned char kSplitTileRoom = 251;
constexpr ObjEntryPoint kDoorEntryPoint = 15;

// Two rectangles overlap when each one's start lies below the other's end on both axes.
bool PartitionRectsOverlap(const IRect& a, const IRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A rectangle of whole tiles (left, top inclusive; right, bottom exclusive) in raw units.
PenaltyRect ConvertToFTileRect(int left, int top, int right, int bottom, int32_t penalty) {
  return PenaltyRect(left * kTileUnits, top * kTileUnits, right * kTileUnits, bottom * kTileUnits,
                     penalty);
}

class RoomObstacleBuilder {
 public:
  RoomObstacleBuilder(const TileDataSet& data, unsigned char roomId, int level,
                      std::vector<PenaltyRect>* out)
      : m_data(data), m_roomId(roomId), m_level(level), m_out(out) {}

  // A person may stand on the local tile in this room: the tile is not marked not-routable and
  // belongs to the room, is split by a diagonal, or holds a door whose other side is in the room.
  bool TILEROUTABLE(int x, int y) const {
    if ((m_data.GetFlagLayer().GetLocal(x, y, m_level) & kTileNotRoutable) != 0) return false;
    const unsigned char room = m_data.GetRoomLayer().GetLocal(x, y, m_level);
    if (room == m_roomId || room == kSplitTileRoom) return true;
    return HoldsDoorIntoRoom(x, y);
  }

  // The first output rectangle the tile overlaps; -1 for none.
  int FindOverlapping(const IRect& tile) const {
    for (size_t i = 0; i < m_out->size(); ++i)
      if (PartitionRectsOverlap(tile, (*m_out)[i])) return int(i);
    return -1;
  }

  // The line itself impassable and a penalty band grown by the band width on every side.
  void AddCTileWallPenaltyRect(const PenaltyRect& line) {
    m_out->push_back(PenaltyRect(line.left, line.top, line.right, line.bottom,
                                 PenaltyRect::kImpassable));
    AddFTileWallPenaltyRect(line);
  }
  void AddFTileWallPenaltyRect(const PenaltyRect& line) {
    PenaltyRect band(line.left, line.top, line.right, line.bottom, kWallBandPenalty);
    band.Inflate(kWallBandWidth, kWallBandWidth);
    m_out->push_back(band);
  }

  // An edge wall's line: the opening of a door or gate is a penalty strip across the line, any
  // other wall is impassable inside its band.
  void AddEdgeWall(const PenaltyRect& line, WallStyle style, bool alongX) {
    if (IsDoorlikeStyle(style)) {
      PenaltyRect strip(line.left, line.top, line.right, line.bottom, kWallBandPenalty);
      if (alongX) {
        strip.Inflate(0, kWallBandWidth);
      } else {
        strip.Inflate(kWallBandWidth, 0);
      }
      m_out->push_back(strip);
      return;
    }
    AddCTileWallPenaltyRect(line);
  }

  // A 2 x 2 square centred on the raw point, impassable inside its band.
  void AddDiagonalSquare(int x, int y) {
    AddCTileWallPenaltyRect(PenaltyRect(x - 1, y - 1, x + 1, y + 1, PenaltyRect::kImpassable));
  }

 private:
  bool HoldsDoorIntoRoom(int x, int y) const {
    const CTilePt world(x + m_data.GetXPos(), y + m_data.GetYPos(), m_level);
    for (ObjectIterator it(world, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* object = *it;
      if (object == nullptr || !object->IsPortal() || object->GetTreeID(kDoorEntryPoint) == 0)
        continue;
      cXPortal* door = dynamic_cast<cXPortal*>(object);
      cXObject* other = door != nullptr ? door->GetOtherSide() : nullptr;
      if (other != nullptr && other->GetRoom() == m_roomId) return true;
    }
    return false;
  }

  const TileDataSet& m_data;
  unsigned char m_roomId;
  int m_level;
  std::vector<PenaltyRect>* m_out;
};

}  // namespace

void BuildRoomPartition(RoomManager* rooms, unsigned char roomId, std::vector<PenaltyRect>* out,
                        bool) {
  if (rooms == nullptr || out == nullptr) return;
  Room* room = rooms->GetRoom(roomId);
  const TileDataSet* data = rooms->GetLayersData();
  if (room == nullptr || data == nullptr || data->GetXSize() <= 0 || data->GetYSize() <= 0) return;
  const int h = cXObject::gPersonWidth / 2;
  const int level = std::clamp(room->GetLevel(), 1, std::max(1, data->GetNbLevel()));

  // The room's bound grown by one tile, kept inside the tile data.
  const EBound3& bound = room->GetBound();
  const int x0 = std::clamp(int(bound.min.x) - 1, 0, data->GetXSize() - 1);
  const int y0 = std::clamp(int(bound.min.y) - 1, 0, data->GetYSize() - 1);
  const int x1 = std::clamp(int(bound.max.x) + 1, 0, data->GetXSize() - 1);
  const int y1 = std::clamp(int(bound.max.y) + 1, 0, data->GetYSize() - 1);
  const size_t first = out->size();
  RoomObstacleBuilder builder(*data, roomId, level, out);

  // The border just outside the bound, shrunk so that the final growth makes it whole tiles.
  PenaltyRect border[4] = {
      ConvertToFTileRect(x0 - 1, y0 - 1, x0, y1 + 2, PenaltyRect::kImpassable),
      ConvertToFTileRect(x1 + 1, y0 - 1, x1 + 2, y1 + 2, PenaltyRect::kImpassable),
      ConvertToFTileRect(x0, y0 - 1, x1 + 1, y0, PenaltyRect::kImpassable),
      ConvertToFTileRect(x0, y1 + 1, x1 + 1, y1 + 2, PenaltyRect::kImpassable),
  };
  for (PenaltyRect& r : border) {
    r.Inflate(-h, -h);
    out->push_back(r);
  }

  // The tiles a person may not stand on, gathered into blocks.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (builder.TILEROUTABLE(x, y)) continue;
      const PenaltyRect tile = ConvertToFTileRect(x, y, x + 1, y + 1, PenaltyRect::kImpassable);
      const int hit = builder.FindOverlapping(tile);
      if (hit >= 0) {
        // Skip to the right edge of the block that already covers this tile.
        const int32_t right = (*out)[size_t(hit)].right;
        const int next = (right + kTileUnits - 1) / kTileUnits;
        x = std::max(x, next - 1);
        continue;
      }
      int xEnd = x;
      while (xEnd + 1 <= x1 && !builder.TILEROUTABLE(xEnd + 1, y)) ++xEnd;
      int yEnd = y;
      while (yEnd + 1 < y1) {
        bool blocked = true;
        for (int bx = x; bx <= xEnd && blocked; ++bx) blocked = !builder.TILEROUTABLE(bx, yEnd + 1);
        if (!blocked) break;
        ++yEnd;
      }
      out->push_back(ConvertToFTileRect(x, y, xEnd + 1, yEnd + 1, PenaltyRect::kImpassable));
      x = xEnd;
    }
  }

  // The walls: each tile's +y and +x edges and its diagonal.
  const CWallArray& wallLayer = data->GetWallLayer();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const TileWalls walls = wallLayer.GetWallTile(CTilePt(x, y, level));
      const int lx = x * kTileUnits, ty = y * kTileUnits;
      if (walls.HasWall(kWallYPlus)) {
        const PenaltyRect line(lx, ty + kTileUnits, lx + kTileUnits, ty + kTileUnits,
                               PenaltyRect::kImpassable);
        builder.AddEdgeWall(line, walls.GetStyle(kWallYPlus), true);
      }
      if (walls.HasWall(kWallXPlus)) {
        const PenaltyRect line(lx + kTileUnits, ty, lx + kTileUnits, ty + kTileUnits,
                               PenaltyRect::kImpassable);
        builder.AddEdgeWall(line, walls.GetStyle(kWallXPlus), false);
      }
      const int half = kTileUnits / 2;
      if (walls.HasWall(kWallDiagonal10)) {
        builder.AddDiagonalSquare(lx, ty + kTileUnits);
        builder.AddDiagonalSquare(lx + half, ty + half);
        builder.AddDiagonalSquare(lx + kTileUnits, ty);
      } else if (walls.HasWall(kWallDiagonal20)) {
        builder.AddDiagonalSquare(lx, ty);
        builder.AddDiagonalSquare(lx + half, ty + half);
        builder.AddDiagonalSquare(lx + kTileUnits, ty + kTileUnits);
      }
    }
  }

  // Into world space, grown by half a person.
  for (size_t i = first; i < out->size(); ++i) {
    PenaltyRect& r = (*out)[i];
    r.Offset(data->GetXPos() * kTileUnits, data->GetYPos() * kTileUnits);
    r.Inflate(h, h);
  }
}
