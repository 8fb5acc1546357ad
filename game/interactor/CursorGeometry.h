// Cursor geometry: free functions that snap an interactor's cursor to the tile grid, move it
// relative to the camera and tell where it lies. Cursor positions are in the cursor's world order;
// lot and tile queries take their first two components swapped.
#pragma once

#include "base/EVec2.h"
#include "base/EVec3.h"

class ETuksCam;
class cXPerson;

namespace InteractorModule {

class Interactor;

enum IMSnapType : int {
  kSnapNone = 0,
  kSnapTileCenter = 1,
  kSnapTileCorner = 2,
  // The first component whole, the second at the tile's middle.
  kSnapFirstWholeSecondMiddle = 3,
  // The first component at the tile's middle, the second whole.
  kSnapFirstMiddleSecondWhole = 4,
};

// Snaps the first two components by type; the height is copied. In and out may be the same.
void SnapPositionToTile(const EVec3& in, EVec3& out, IMSnapType type);
// The stick's angle turned by the camera's heading, in [-pi, pi]; the stick's own angle goes to
// *stickAngle when given.
float GetCameraRelativeStickAngle(EVec2& stick, ETuksCam* camera, float* stickAngle);
// Moves the cursor by the stick along the camera's heading at the speed (tiles per second), then
// lets the camera validate it. Outside camera mode 3 the stick gets a square response (the
// caller's stick is changed).
void MoveCursorAlongCameraTargetVector(EVec3& position, EVec2& stick, ETuksCam* camera,
                                       float speed);
// Snaps the cursor, then steps it one tile in the stick's direction relative to the camera (snap
// types 1 and 2), then lets the camera validate it.
void MoveCursorOneTileAlongCameraTargetVector(EVec3& position, EVec2& stick, ETuksCam* camera,
                                              IMSnapType type);

// The lot facts at an interactor's cursor, each from the logical lot under the cursor tile
// CTilePt(pos[1], pos[0], actual story) of the current lots layout.
// Heights of the actual story there (0 off every lot): its height above the lot's ground, its
// elevated height (with the lot's elevation) and its inside (floor top) elevated height; and the
// lot's ground elevation.
float GetHeightFromGroundOfStory(const Interactor& interactor);
float GetElevatedHeightOfStory(const Interactor& interactor);
float GetInsideElevatedHeightOfStory(const Interactor& interactor);
float GetLotElevation(const Interactor& interactor);
// The story (1 and up) at the cursor's height on the lot under it, 1 off every lot; the inside
// story is 1 wherever the cursor's own tile on that story lies outside every room.
int GetStoryFromHeight(const Interactor& interactor);
int GetInsideStoryFromHeight(const Interactor& interactor);
// The room of the cursor's tile on the actual story in the lot under it (a split diagonal tile by
// the cursor's side of the diagonal); 0 without a lot.
int GetRoomID(const Interactor& interactor);
// Whether the cursor position lies outside the world: x below 1.0 or above the world's tile-y size
// minus 1.0, or y below 1.0 or above its tile-x size minus 1.0 (the ring of tiles at the edge
// counts as outside). Without a world everything is outside.
bool IsPosOutsideWorld(const EVec3& position);

// The person's position as the interactors see it: its animator's bone 2, at height 0 with
// ground, else raised to bone 3's height where that is higher when higher is asked. Without an
// animator, or while the bones are not placed yet (bone 2 within sqrt(0.5) of the origin), the
// corner of the person's tile (CTilePt::GetEVec3M) at height 0 with ground, else at bone 2's
// height (the tile's own height without an animator). Nothing happens without a person.
void GetPersonPosition(EVec3* out, const cXPerson* person, bool ground, bool higher);

}  // namespace InteractorModule
