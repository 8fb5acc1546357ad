// What the sound side knows of the sources it plays for: their positions and the person facts the
// track programs ask about, the simulation's speed, the selected person's social partner, the
// time of day and the live mode's state.
//
// The speed and the simulator globals come from the game's simulator (none outside a lot). The
// persons, the objects and the live mode answer through cAudioWorld, which the game installs
// (cAudioInfo::SetWorld, in InstallGameSound). Without one there is no object and no live mode.
#pragma once

#include "base/EVec3.h"

class cAudioWorld {
 public:
  virtual ~cAudioWorld() = default;

  // World position of the object of that identifier; false when there is none.
  virtual bool GetObjectPosition(int instance, EVec3& position) { return false; }
  virtual bool IsPerson(int instance) { return false; }
  virtual bool IsFemale(int instance) { return false; }
  virtual bool IsAdult(int instance) { return false; }
  // Field n of the person record's person-data array (field 21 is the social partner's id).
  virtual int GetPersonData(int instance, int field) { return 0; }
  // The area of the person's room; false when the person is in no room.
  virtual bool GetRoomArea(int instance, int& area) { return false; }
  virtual int GetMoodValue(int instance) { return 0; }

  // The selected person's object identifier, 0 when none.
  virtual int GetSelectedPerson() { return 0; }
  virtual bool IsLiveModeLoadingHouse() { return false; }
  virtual bool HasLiveMode() { return false; }
  virtual bool HasCurrentHouse() { return false; }
  virtual bool IsMovieStartingOrPlaying() { return false; }
  // Person creation: whether the flow is in one of its two states, and the created person's sex.
  virtual bool IsInPersonCreation() { return false; }
  virtual bool IsCreatedPersonFemale() { return false; }
  // The frame counter (its lowest bit chooses the first person-creation track).
  virtual unsigned int GetFrameCount() { return 0; }
};

class cAudioInfo {
 public:
  // The world (not owned); null puts the empty world back.
  static void SetWorld(cAudioWorld* world);
  static cAudioWorld& World();

  // The simulator's speed setting (0 is normal), 0 without a simulator.
  static int CurrentTukSpeed();
  // The simulator's speed multiplier (1.0 at normal speed, 0 while paused), 0 without a simulator.
  static float SpeedMultiplier();
  // Simulator global `index` (0 is the hour, 5 the minute), 0 without a simulator.
  static int SimulatorGlobal(int index);
  static bool GetObjectPosition(int instance, EVec3& position);
  // Field `field` of the source, as the track programs read it (0 for what does not apply).
  static int GetObjectData(int instance, int field);
  // The selected person's social partner (person-data field 21), 0 when none.
  static int SelectedPersonPartner();
};
