// The fixed obstacles of one room for the route search, in raw 1/16-tile units of world tile
// space: the border of the room's bound, every tile of the bound a person may not stand on in the
// room, and the walls (an impassable strip inside a penalty band, or a penalty strip alone for a
// door or gate opening). Every rectangle is grown by half a person's width so that the search can
// treat the person as a point.
#pragma once

#include <vector>

#include "game/simulator/routing/PenaltyRect.h"

class RoomManager;

// The band around a wall and the strip of a door opening.
constexpr int32_t kWallBandPenalty = 50;
// How far the wall band reaches past the wall's line, in raw units.
constexpr int32_t kWallBandWidth = 6;

// Appends the room's obstacles to out; nothing without a manager, a room or tile data. The last
// argument is not read.
void BuildRoomPartition(RoomManager* rooms, unsigned char roomId, std::vector<PenaltyRect>* out,
                        bool);
