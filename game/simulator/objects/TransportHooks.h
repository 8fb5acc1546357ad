// What vehicles and the transportation managers ask of the layers above the objects: the
// simulator's clock, speed and selected person, the persons and their records, careers and the
// spawner, the sound player, the camera, the render instances, streaming, the screens and the
// player's input. Each layer installs its own members into GetTransportHooks() at start-up; a
// member left null means that part is absent and the default noted beside it holds.
// Installed: the simulator's and the persons' members with the tutorial and notification screens
// (TransportLinks), the sound player's, the camera's, the render instances' visibility flags and
// model transform (the object instance manager), the streaming's forced loading (the game flow)
// and the player's input (the interactor links).
// PENDING(tutorials in the game-flow service): showTutorial goes to GameFlowService::ShowTutorial,
// which shows nothing yet.
#pragma once

#include <cstdint>

class EMat4;
class EVec3;
class Interaction;
class LogicalLot;
class Neighbor;
class cXObject;

struct TransportHooks {
  // --- The simulator (persons layer).
  // cSimulator::GetCurrentGameTime in seconds; default 0.
  int (*gameTime)() = nullptr;
  // cSimulator::GetSpeedMultiplier; default 1.
  float (*speedMultiplier)() = nullptr;
  // cSimulator::SetFastForwardEnable; default nothing.
  void (*setFastForwardEnable)(bool on) = nullptr;
  // The selected person; default none.
  cXObject* (*selectedPerson)() = nullptr;

  // --- Persons and their records (persons layer). Defaults: no live person, no home, nobody in
  // a vehicle, nothing queued.
  cXObject* (*recordPerson)(const Neighbor* record) = nullptr;
  bool (*livesInSameHome)(const Neighbor* a, const Neighbor* b) = nullptr;
  LogicalLot* (*homeLot)(const Neighbor* record) = nullptr;
  bool (*isInVehicle)(cXObject* person) = nullptr;
  void (*setIsInVehicle)(cXObject* person, bool on) = nullptr;
  // The stack object of the person's current interaction; default none.
  cXObject* (*currentInteractionStackObject)(cXObject* person) = nullptr;
  bool (*isAutonomous)(cXObject* person) = nullptr;
  // cXPerson::Teleport to the position with only the third flag set.
  void (*teleport)(cXObject* person, const EVec3& position) = nullptr;
  // Cancels all the person's actions and queues the interaction of the vehicle's tree-table entry
  // at the head of its queue (priority argument 2, four zero stack values).
  void (*queueVehicleInteraction)(cXObject* person, cXObject* vehicle, int entry) = nullptr;
  // Fills the interaction record for the entry, the same way; false when it cannot.
  bool (*makeVehicleInteraction)(Interaction& out, cXObject* person, cXObject* vehicle,
                                 int entry) = nullptr;
  // cXPerson::GetFreeParkingLot: a free parking-lot object of the home; default none.
  cXObject* (*freeParkingLot)(cXObject* person) = nullptr;
  // Restarts the person's animation track.
  void (*restartAnimation)(cXObject* person) = nullptr;
  // The record's career manager: whether the person is at work; SignalCarpoolEntered.
  bool (*isAtWork)(const Neighbor* record) = nullptr;
  void (*signalCarpoolEntered)(const Neighbor* record) = nullptr;
  // The spawner manager: IsTukSpawned, and AssignTuk(ID, world position, false, 2, 8, 0, 0, 0).
  bool (*isTukSpawned)(cXObject* person) = nullptr;
  void (*assignTuk)(short personID, const EVec3& worldPosition) = nullptr;

  // --- Sound (the game's sound player): PlayBySource by name, QuietBySourceID.
  void (*playSound)(const char* name, short source) = nullptr;
  void (*quietSource)(short source) = nullptr;

  // --- The render side. The instance's visibility flags (default 0); the model's transform.
  uint32_t (*instanceVisFlags)(void* instance) = nullptr;
  void (*setModelTransform)(void* instance, const EMat4& transform) = nullptr;
  // ViewableRegionMgr::ForceObjectLoading (on) or RemoveForceObjectLoading (off).
  void (*forceObjectLoading)(cXObject* object, bool on) = nullptr;

  // --- The camera (ETuksCam): SetTarget (world order), InitTransportation,
  // SignalTukSwitchingCue.
  void (*cameraTarget)(const EVec3& worldTarget) = nullptr;
  void (*cameraInitTransportation)() = nullptr;
  void (*cameraSwitchingCue)() = nullptr;

  // --- The screens and the player's input. Shows a tutorial once (its number and text key);
  // queues a notification of the type whose text is the record's user name, ": " and the
  // localised key; disables the interactor input and resets the player's interactor.
  void (*showTutorial)(int tutorial, const char* key) = nullptr;
  void (*notify)(int type, const Neighbor* owner, const char* key) = nullptr;
  void (*disablePlayerInput)() = nullptr;
};

// The installed hooks (all null at start).
TransportHooks& GetTransportHooks();
