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

// The floor height of the interactor's actual story at its cursor, as the logical lot under the
// cursor tile CTilePt(pos[1], pos[0], actual story) gives it (0 off every lot): the story's
// elevated height, and the inside (floor top) elevated height.
float GetElevatedHeightOfStory(const Interactor& interactor);
float GetInsideElevatedHeightOfStory(const Interactor& interactor);
// Whether the cursor position lies outside the world: x below 1.0 or above the world's tile-y size
// minus 1.0, or y below 1.0 or above its tile-x size minus 1.0 (the ring of tiles at the edge
// counts as outside). Without a world everything is outside.
bool IsPosOutsideWorld(const EVec3& position);

// PENDING(LotsLayout): the other lot facts at an interactor's cursor, each asking the current
// house's town layout (EHouse::GetTownLayout) about the tile CTilePt(pos[1], pos[0], actual story):
// GetHeightFromGroundOfStory, GetLotElevation (floats), GetStoryFromHeight and GetInsideStoryFromHeight (of the swapped
// three-component position), and GetRoomID (the room of the cursor's tile in the logical lot at
// the swapped position, through the lot's TileDataSet; 0 without a lot).
// The person's position as the interactors see it: its animator's bone 2, at height 0 with
// ground, else raised to bone 3's height where that is higher when higher is asked. Without an
// animator, or while the bones are not placed yet (bone 2 within sqrt(0.5) of the origin), the
// corner of the person's tile (CTilePt::GetEVec3M) at height 0 with ground, else at bone 2's
// height (the tile's own height without an animator). Nothing happens without a person.
void GetPersonPosition(EVec3* out, const cXPerson* person, bool ground, bool higher);

}  // namespace InteractorModule
