// What the game camera asks of the game above the world presentation: the selected person and its
// animator, player 0's interactor, the simulator's pause and clock, the game-wide state's camera
// director, modes and player options, and the lots layout. The game installs its answers once at
// start-up; a member left null answers false, 0 or nothing (tests install their own).
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec3.h"

class CameraDirector;
class EHouse;
class ERFont;

struct CameraServices {
  // --- The selected person.
  bool (*hasSelectedPerson)() = nullptr;
  // The person's position as the interactors see it; the player's interactor snaps to it when
  // asked.
  EVec3 (*personPosition)(bool snapInteractor) = nullptr;
  // The person stands in the world (placed on a tile).
  bool (*personInWorld)() = nullptr;
  // The person's location (cXObject::GetLocationVec) and object position (GetObjectPosition).
  EVec3 (*personLocation)() = nullptr;
  EVec3 (*personObjectPosition)() = nullptr;
  // The person's elevation in sixteenths of a unit.
  float (*personElevation)() = nullptr;
  // A field of the person's object data (17: the camera may use the run noise) and of its person
  // data (11: the close near plane under direct control).
  int (*personObjectData)(int field) = nullptr;
  int (*personPersonData)(int field) = nullptr;
  // The person's walk-run style.
  int (*personWalkRunStyle)() = nullptr;
  // The person is the player in social mode.
  bool (*personInSocialMode)() = nullptr;
  // cXPerson::IsTeleportPending.
  bool (*personTeleportPending)() = nullptr;
  // The person's facing in radians, in (-pi, pi].
  float (*personFacing)() = nullptr;
  // --- The selected person's animator (all false or 0 without one).
  bool (*hasAnimator)() = nullptr;
  EVec3 (*animatorPosition)() = nullptr;
  bool (*animatorBonePos)(int bone, EVec3* out) = nullptr;
  // Radians.
  float (*animatorRealDirection)() = nullptr;
  bool (*animatorRouting)() = nullptr;
  // The movement velocity of a walk style, in sixteenths of a unit per second.
  float (*animatorMovementVelocity)(int style) = nullptr;

  // --- Player 0's interactor.
  bool (*hasPlayerInteractor)() = nullptr;
  // -1 without one.
  int32_t (*interactorType)() = nullptr;
  EVec3 (*interactorPosition)() = nullptr;
  int (*interactorStory)() = nullptr;
  float (*interactorElevatedStoryHeight)() = nullptr;
  int (*interactorRoomId)() = nullptr;
  // The point the ray interactor (type 1) or a build tool (types 3 to 7) turns the camera about.
  EVec3 (*interactorCameraRotationPoint)() = nullptr;
  bool (*interactorEitherStickCentered)() = nullptr;
  void (*snapInteractor)(const EVec3& position) = nullptr;
  void (*resetInteractorInput)() = nullptr;
  // The interactors' input manager switched on or off.
  void (*setInteractorInputEnabled)(bool on) = nullptr;

  // --- The simulator and the game clock.
  bool (*simulatorExists)() = nullptr;
  bool (*simulatorPaused)() = nullptr;
  uint32_t (*simulatorPauseCount)() = nullptr;
  void (*simulatorIncPause)() = nullptr;
  void (*simulatorReleasePause)() = nullptr;
  // The game speed's factor on the simulation's time (1 at normal speed, 30 at the fastest).
  float (*simulatorSpeedMultiplier)() = nullptr;
  // GameTime::Now in seconds.
  int32_t (*gameSeconds)() = nullptr;

  // --- The game-wide state.
  CameraDirector* (*activeDirector)() = nullptr;
  void (*setActiveDirector)(CameraDirector* director) = nullptr;
  // The director the game-wide defaults created.
  CameraDirector* (*gameDirector)() = nullptr;
  bool (*isAuthorMode)() = nullptr;
  // Live mode runs (the game state flag); before it, centring takes the person's position.
  bool (*isLiveModeRunning)() = nullptr;
  // The player options that invert the rotation input: for the direct-control and social-mode
  // interactors, or for the others.
  bool (*invertRotation)(bool directControl) = nullptr;
  EHouse* (*currentHouse)() = nullptr;
  // The game font (EGlobal::GetGameFont), which draws the camera's debug text; default none.
  ERFont* (*gameFont)() = nullptr;
  // The lots layout has a logical lot at the world position.
  bool (*logicalLotAt)(const EVec3& position) = nullptr;
  // The town's size in world units along the camera's x and y: its lots' extent from the world's
  // origin, in whole subdivisions; (0, 0) while no town is laid out.
  EVec2 (*townSize)() = nullptr;
};

void SetCameraServices(const CameraServices& services);
const CameraServices& GetCameraServices();
