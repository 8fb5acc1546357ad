// The room computation of a lot's tile data: a flood fill of every level from the walls.
#include <algorithm>
#include <vector>

#include "game/simulator/objects/Commander.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"

namespace {

// Room layer values.
constexpr unsigned char kRoomSplit = 251;
// The working values from here on last only while a fill runs: they mark tiles waiting on the
// stack, and popping one replaces it with the region or the split mark.
constexpr unsigned char kRoomSecondHalf = 253;  // one half reached: side 2 or 3 pending
constexpr unsigned char kRoomFirstHalf = 254;   // one half reached: side 1 or 4 pending
// The whole tile is waiting for its region. Lying below 253, this value is passed over by the seed
// test.
constexpr unsigned char kRoomReached = 252;
constexpr unsigned char kRoomUnreached = 255;
// The highest id a region may take; later regions join the outside room.
constexpr int kHighestRoomId = 250;
// The command that tells every commander that the rooms changed.
constexpr short kCmdRoomsChanged = 139;

// The exits of a tile, in the order they open: -y, +y, -x, +x.
enum RoomExit { kExitYMinus, kExitYPlus, kExitXMinus, kExitXPlus };
// These tables are indexed by RoomExit and must keep its order.
constexpr int kExitDx[4] = {0, 0, -1, 1};
constexpr int kExitDy[4] = {-1, 1, 0, 0};
// The wall of the tile entered that lies between it and the tile left, by exit.
constexpr TileWallsSegment kExitWall[4] = {kWallYPlus, kWallYMinus, kWallXPlus, kWallXMinus};

// Gives the half of a diagonal tile that touches the edge crossed. Moving to -y crosses the
// entered tile's +y edge, which with kWallDiagonal10 belongs to side 2. The tile must have a
// diagonal, since anything but kWallDiagonal10 is treated as the other one.
Room::Sides EnteredSide(const TileWalls& walls, int exit) {
  if (walls.HasWall(kWallDiagonal10))
    return exit == kExitYMinus || exit == kExitXMinus ? Room::kSide2 : Room::kSide4;
  return exit == kExitYPlus || exit == kExitXMinus ? Room::kSide3 : Room::kSide1;
}

}  // namespace

// Scans each level for unclaimed tiles or halves and floods outwards from each one with an
// explicit stack, never leaving the level. Walls stop the flood, and a diagonal tile is taken one
// half at a time. The tiles gathered in the list then become a room, or join the outside room.
void TileDataSet::ComputeLayersData(RoomManager& manager) {
  manager.SetComputingDataSet(this);
  std::vector<CTilePt> open;
  std::vector<CTilePt> list;
  // The clamp to 0 keeps a negative size from turning into a huge size_t.
  open.reserve(size_t(std::max(m_xSize, 0)) * size_t(std::max(m_ySize, 0)));
  list.reserve(open.capacity());
  manager.ClearRoomPartitions();
  manager.ResetRooms();
  // The next free room id, running on across levels: if level 1 has the outside and two rooms, ids
  // 0 to 2 are used and the first room of level 2 gets 3.
  int counter = 0;

  m_room.Clear(kRoomUnreached);
  // The outside flag is set again only for tiles of region 0, so one left from an earlier
  // computation would linger on tiles since enclosed.
  m_flag.AndAll(static_cast<unsigned char>(~(kTileUnused02 | kTileOutside)));

  auto roomAt = [this](const CTilePt& t) {
    return m_room.GetLocal(t.GetX(), t.GetY(), t.GetLevel());
  };
  auto setRoom = [this](const CTilePt& t, unsigned char v) {
    m_room.SetLocal(t.GetX(), t.GetY(), t.GetLevel(), v);
  };
  auto flagAt = [this](const CTilePt& t) {
    return m_flag.GetLocal(t.GetX(), t.GetY(), t.GetLevel());
  };
  auto setFlag = [this](const CTilePt& t, unsigned char v) {
    m_flag.SetLocal(t.GetX(), t.GetY(), t.GetLevel(), v);
  };
  auto inside = [this](const CTilePt& t) {
    return t.GetX() >= 0 && t.GetY() >= 0 && t.GetX() < m_xSize && t.GetY() < m_ySize;
  };
  auto isDiagonalFence = [this](const CTilePt& t) {
    return m_wall.GetLocal(t.GetX(), t.GetY(), t.GetLevel()).HasDiagonalFence();
  };

  for (int level = 1; level <= m_levels; ++level) {
    for (int x = 0; x < m_xSize; ++x) {
      for (int y = 0; y < m_ySize; ++y) {
        if (x == 0 || y == 0 || x == m_xSize - 1 || y == m_ySize - 1) {
          const CTilePt t(x, y, level);
          setFlag(t, static_cast<unsigned char>(flagAt(t) & ~kTileBuildable));
        }
      }
    }
    // The scan begins at tile (0, 0), so the region holding that corner is the level's outside and
    // takes id 0.
    bool firstRegion = true;
    for (int x = 0; x < m_xSize; ++x) {
      for (int y = 0; y < m_ySize; ++y) {
        const CTilePt seed(x, y, level);
        const unsigned char seedByte = roomAt(seed);
        // Passes over tiles with a room id; a split tile goes on, as its second half may still be
        // unclaimed.
        if (seedByte != kRoomSplit && seedByte < kRoomSecondHalf) continue;
        // Ids above 250 would meet the working values: such regions join the outside room.
        const bool overflow = !firstRegion && counter > kHighestRoomId;
        const unsigned char region =
            firstRegion || overflow ? 0 : static_cast<unsigned char>(counter);
        list.clear();
        if (seedByte == kRoomSplit) {
          unsigned char firstRoom = 0;
          unsigned char secondRoom = 0;
          Room::Sides firstSide = Room::kSideNone;
          Room::Sides secondSide = Room::kSideNone;
          if (manager.ResolveDiagonal(seed, &firstRoom, &secondRoom, &firstSide, &secondSide)) {
            if (secondRoom != kRoomUnreached) continue;
            // A fence parts rooms but not their light, so the room on the first half moves to this
            // region's lighting group.
            if (isDiagonalFence(seed)) manager.ChangeLightingGroup(firstRoom, region);
          }
        }
        open.push_back(seed);

        while (!open.empty()) {
          const CTilePt t = open.back();
          open.pop_back();
          bool exits[4] = {true, true, true, true};
          const unsigned char v = roomAt(t);
          // A tile can be on the stack twice, for instance once per half; the later pop finds the
          // work done.
          if (v == region) continue;
          const TileWalls walls = m_wall.GetWallTile(t);
          const bool d10 = walls.HasWall(kWallDiagonal10);
          const bool d20 = walls.HasWall(kWallDiagonal20);
          Room::Sides process = Room::kSideNone;
          if (v == kRoomReached) {
            // Only whole tiles come through here. Inside tiles become buildable on any level,
            // outside ones only on level 1.
            setRoom(t, region);
            unsigned char flags = static_cast<unsigned char>(flagAt(t) | kTileBuildable);
            if (region == 0) {
              flags |= kTileOutside;
              if (level > 1) flags &= static_cast<unsigned char>(~kTileBuildable);
            }
            setFlag(t, flags);
          } else if (v == kRoomUnreached) {
            // Only a seed is popped unreached. A diagonal seed starts with one half, and the exits
            // beyond the diagonal are closed so that the fill cannot leak into the other.
            if (d10) {
              exits[kExitXPlus] = exits[kExitYPlus] = false;
              setRoom(t, kRoomFirstHalf);
            } else if (d20) {
              exits[kExitXMinus] = exits[kExitYPlus] = false;
              setRoom(t, kRoomSecondHalf);
            } else {
              setRoom(t, kRoomReached);
            }
            // Pushed again because this pass only marks the tile; the next pop gives it the
            // region.
            open.push_back(t);
            list.push_back(t);
          } else if (v == kRoomFirstHalf) {
            // The pending mark alone does not name the side: 254 means side 4 with this diagonal
            // and side 1 with the other, just as EnteredSide and the marking below pair them.
            if (d10) {
              exits[kExitXPlus] = exits[kExitYPlus] = false;
              process = Room::kSide4;
            } else {
              exits[kExitYMinus] = exits[kExitXPlus] = false;
              process = Room::kSide1;
            }
          } else if (v == kRoomSecondHalf) {
            if (d10) {
              exits[kExitXMinus] = exits[kExitYMinus] = false;
              process = Room::kSide2;
            } else {
              exits[kExitXMinus] = exits[kExitYPlus] = false;
              process = Room::kSide3;
            }
          } else if (v == kRoomSplit) {
            unsigned char firstRoom = 0;
            unsigned char secondRoom = 0;
            Room::Sides firstSide = Room::kSideNone;
            Room::Sides secondSide = Room::kSideNone;
            if (!manager.ResolveDiagonal(t, &firstRoom, &secondRoom, &firstSide, &secondSide))
              continue;
            // The second half already belongs to this region, so its exits have been followed.
            if (secondRoom == region) continue;
            if (secondRoom == kRoomUnreached) list.push_back(t);
            switch (secondSide) {
              case Room::kSide1:
                exits[kExitYMinus] = exits[kExitXPlus] = false;
                break;
              case Room::kSide3:
                exits[kExitXMinus] = exits[kExitYPlus] = false;
                break;
              case Room::kSide4:
                exits[kExitYPlus] = exits[kExitXPlus] = false;
                break;
              case Room::kSide2:
                exits[kExitXMinus] = exits[kExitYMinus] = false;
                break;
              default:
                break;
            }
            process = secondSide;
          }
          if (process != Room::kSideNone) {
            // The manager records which half the region takes, and its answer decides whether the
            // tile stays split or carries the region's id as a whole.
            const bool split = manager.ProcessDegenerateTile(t, region, process);
            setRoom(t, split ? kRoomSplit : region);
          }

          // Expand through the open exits.
          for (int i = 0; i < 4; ++i) {
            if (!exits[i]) continue;
            const CTilePt n(t.GetX() + kExitDx[i], t.GetY() + kExitDy[i], level);
            if (!inside(n)) continue;
            const unsigned char nb = roomAt(n);
            // Already taken or waiting in this fill; without this test open neighbours would push
            // each other forever.
            if (nb == region || nb == kRoomReached) continue;
            const TileWalls nw = m_wall.GetWallTile(n);
            // The wall is looked up in the record of the tile entered, not of the one left. Across
            // a fence, a room already numbered joins this region's lighting group; an unreached
            // neighbour is left until its own fill meets the fence from the other side.
            if (nw.HasWall(kExitWall[i])) {
              if (IsFenceStyle(nw.GetStyle(kExitWall[i])) && nb < kRoomSplit)
                manager.ChangeLightingGroup(nb, region);
              continue;
            }
            unsigned char written = kRoomReached;
            bool listed = true;
            if (nw.HasDiagonal()) {
              const Room::Sides side = EnteredSide(nw, i);
              const bool side23 = side == Room::kSide2 || side == Room::kSide3;
              if (nb == kRoomUnreached) {
                written = side23 ? kRoomSecondHalf : kRoomFirstHalf;
              } else if (nb == kRoomFirstHalf) {
                // Side 1 or 4 is already pending, so coming in by it again adds nothing. Coming in
                // by the opposite side means this fill reaches both halves, and the tile is
                // upgraded to wholly reached with all its exits open.
                if (!side23) continue;
              } else if (nb == kRoomSecondHalf) {
                if (side23) continue;
              } else if (nb == kRoomSplit) {
                unsigned char firstRoom = 0;
                unsigned char secondRoom = 0;
                Room::Sides firstSide = Room::kSideNone;
                Room::Sides secondSide = Room::kSideNone;
                if (!manager.ResolveDiagonal(n, &firstRoom, &secondRoom, &firstSide, &secondSide))
                  continue;
                // The manager reports the halves in its own order, so they are matched to the side
                // being entered before deciding which one is still free.
                const bool firstIsThis = firstSide == side;
                const unsigned char thisRoom = firstIsThis ? firstRoom : secondRoom;
                const unsigned char otherRoom = firstIsThis ? secondRoom : firstRoom;
                if (otherRoom != kRoomUnreached && otherRoom != region && isDiagonalFence(n))
                  manager.ChangeLightingGroup(otherRoom, region);
                if (thisRoom != kRoomUnreached) continue;
                // The half is listed when it is taken (popped), once per half.
                written = kRoomSplit;
                listed = false;
              } else {
                // A tile already given to a room is never entered again.
                continue;
              }
            }
            open.push_back(n);
            setRoom(n, written);
            if (listed) list.push_back(n);
          }
        }

        // Nothing was claimed, as when a split seed could not be resolved, so the id stays free
        // for the next seed.
        if (list.empty()) continue;
        // On upper levels the outside joins room 0, made on level 1, and uses up no id.
        if (!(firstRegion && level > 1)) {
          if (manager.GetNewRoom(region) == nullptr) continue;
          if (!overflow) ++counter;
        }
        Room* room = manager.GetRoom(region);
        room->AbsorbNewRoomList(list);
        // Matches the group that fenced neighbours were moved to during the fill: if room 2 met
        // room 1 across a fence, room 1 is already in group 2 and room 2 now joins it.
        room->SetLightingGroup(region);
        firstRegion = false;
      }
    }
    manager.ChangeLightingGroup(0, 0);
    UpdateRoomStyles();
  }
  // The new rooms are scored and lit while their data set is still the one being computed.
  manager.AllRoomsScoreChanged();
  manager.UpdateRoomsData();
  manager.SetComputingDataSet(nullptr);
  // Sent last, so that commanders reacting to it find the rooms complete.
  GlobalDispatch(kCmdRoomsChanged, 0);
}
