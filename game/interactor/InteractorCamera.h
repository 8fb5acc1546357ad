// What the interactors read and change of the game camera beyond its eye, target and zoom: the
// control tuning shared with the camera (stick dead zone, snap delay), the cursor speed, and the
// camera state the blueprint view saves and restores (maximum zoom, tilt, up vector, alignment to
// the world axes). Kept in one place so that the camera's own interface is met in one file.
#pragma once

#include "base/EVec3.h"

class E3DWindow;
class ETuksCam;

namespace InteractorModule {

// The camera control record's stick dead zone (0.1 by default) and snap delay (3.0 s).
float CameraStickDeadZone();
// The share of the way to its target height a cursor rises or falls each frame.
float CameraCursorHeightBlend();
float CameraSnapDelay();
// Tiles per second the cursor moves at full stick: the camera's cursor speed, which grows with the
// zoom (4 at the closest, 10 at the farthest).
float CameraCursorSpeed(const ETuksCam* camera);

struct BlueprintCameraState {
  float maxZoom = 80.0f;
  float tilt = 80.0f;
  EVec3 up{0.0f, 0.0f, 1.0f};
};
BlueprintCameraState GetBlueprintCameraState(const ETuksCam* camera);
void SetBlueprintCameraState(ETuksCam* camera, const BlueprintCameraState& state);
// Turns the camera to a world axis (ETuksCam::AlignCameraToWorld: the heading snaps down to a
// quarter turn), for the top-down blueprint camera.
void AlignCameraToWorld(ETuksCam* camera);

// The game's 3D window (EGlobal::GetWin); null when none.
E3DWindow* InteractorWindow();

// The build/buy tools hand the camera the controller filter of the player's input session (so the
// camera reads the sticks the tool leaves it) and take it back. False without the player's session
// or without a camera.
bool SetCameraFilter(int player);
bool ClearCameraFilter(int player);

}  // namespace InteractorModule
