// Finding a free place for an object near a point: the square spiral and the line searches.
#include <algorithm>

#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Offsets past this end the search.
constexpr int kGoodLocMinOffset = -64;

int GoodLocRoom(const CTilePt& tile) {
  const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  if (hooks.resolveRoomID == nullptr) return 0;
  return hooks.resolveRoomID(FTilePt(tile.GetX(), tile.GetY()), tile.GetLevel());
}

bool GoodLocTileHasObjects(const CTilePt& tile) {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  return objects != nullptr && objects->GetTileObjectID(tile) != 0;
}

// The next offsets of the search in the direction (known to be -1, 0, 2, 4 or 6).
void GoodLocStep(int direction, int* dx, int* dy) {
  int& x = *dx;
  int& y = *dy;
  switch (direction) {
    case -1:
      if (y <= -x && y <= x) {
        x -= 1;
      } else if (y <= x && y > -x) {
        y -= 1;
      } else if (y > x && y >= -x) {
        x += 1;
      } else if (y > x && y < -x) {
        y += 1;
      }
      break;
    case 0:
      y = y >= 0 ? -(y + 1) : -y;
      break;
    case 4:
      y = y <= 0 ? 1 - y : -y;
      break;
    case 2:
      x = x <= 0 ? 1 - x : -x;
      break;
    case 6:
      x = x >= 0 ? -(x + 1) : -x;
      break;
    default:
      break;
  }
}

}  // namespace

bool cXObject::FindGoodLocation(const FindGoodLocationParams& params, FTilePt* result) {
  int direction = -1;
  params.GetDirectionVector(&direction);
  // Any other direction would never move the offsets and try one candidate for ever.
  if (direction != -1 && direction != 0 && direction != 2 && direction != 4 && direction != 6) {
    return false;
  }
  const ObjectWorldHooks& hooks = sWorldHooks;
  const int width = hooks.worldSizeX;
  const int height = hooks.worldSizeY;
  const int limit = 4 * height + 4 * width;
  const int level = params.GetLevel();

  FTilePt start(0, 0);
  if (!params.GetStartLocation(&start)) {
    FTilePt cursor(0, 0);
    const bool haveCursor = hooks.cursorTile != nullptr && hooks.cursorTile(&cursor);
    if (haveCursor && !OutOfBounds(CTilePt(cursor, 1))) {
      start = cursor;
    } else {
      start = FTilePt(width / 2, height / 2);
    }
  }
  const int sx = std::max(1, std::min(start.x.Integer(), width - 2));
  const int sy = std::max(1, std::min(start.y.Integer(), height - 2));

  const int searchRoom =
      params.UseRoomAtLocation() ? GoodLocRoom(CTilePt(sx, sy, level)) : params.GetRoomNumber();

  int dx = 0;
  int dy = 0;
  int outside = 0;
  while (outside < limit) {
    const CTilePt tile(sx + dx, sy + dy, level);
    const FTilePt point(sx + dx, sy + dy);
    bool pass = false;
    if (OutOfBounds(tile)) {
      outside += 1;
    } else {
      outside = 0;
      pass = true;
      if (params.GetEditableTilesOnly() && hooks.mayEditTile != nullptr &&
          !hooks.mayEditTile(tile)) {
        pass = false;
      }
      if (pass && GoodLocTileHasObjects(tile)) {
        if (params.GetPreferEmptyTiles()) {
          pass = false;
        } else if (params.GetPreferUnderRoof()) {
          cXObject* root = GetRootObject(point, level);
          pass = root != nullptr && root->IsRoof();
        }
      }
      if (pass && hooks.hasDiagonalWall != nullptr && hooks.hasDiagonalWall(tile)) pass = false;
      if (pass && params.GetStayInRoom() && GoodLocRoom(tile) != searchRoom) pass = false;
      if (pass && params.GetStayInLot() != nullptr &&
          (hooks.lotAtTile == nullptr || hooks.lotAtTile(tile) != params.GetStayInLot())) {
        pass = false;
      }
      if (pass) {
        if (params.GetRoomMustBeConnectedWithPortal()) {
          if (hooks.roomConnectedToPortal != nullptr &&
              !hooks.roomConnectedToPortal(tile, GoodLocRoom(tile))) {
            pass = false;
          }
        } else {
          pass = CanPlace(point, level, nullptr, 0) && IsLocationRoutable(point, level);
        }
      }
    }
    if (pass) {
      *result = point;
      return true;
    }
    if (dy < kGoodLocMinOffset || dx < kGoodLocMinOffset) return false;
    GoodLocStep(direction, &dx, &dy);
  }
  return false;
}
