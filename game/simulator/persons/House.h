// The record of the lot being played: it owns the per-house simulation objects (the fixed world,
// the simulator and the live-object manager, published through Globs) from Initialize to Destroy,
// knows the household living there (the neighbourhood's family 0 until the neighbourhood assigns
// the real one), keeps the house name, and loads and saves a house's resources in a fixed order.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/Commander.h"

class Family;
class ObjectModule;
class cFixedWorld;
class cSimulator;
class ReconBuffer;
class cXPerson;
class iResFile;

class House : public Commander {
 public:
  // The house record's resource: type 'HOUS', ID 1.
  static constexpr uint32_t kHouseResourceType = MakeReconTag('H', 'O', 'U', 'S');
  static constexpr short kHouseResourceID = 1;
  // The simulator record's resource type ('TUKI').
  static constexpr uint32_t kSimulatorResourceType = MakeReconTag('T', 'U', 'K', 'I');

  House() = default;
  // Destroys what the house still owns.
  ~House() override;

  // Handles the room and lighting commands: 136, 138, 139, 140 and 142 are handled (142 for room
  // 251 too, without touching the rooms); every other command is not.
  bool DoCommand(short command, int argument) override;
  virtual Family* GetFamily() { return m_family; }
  // Whether the person belongs to the current house's household; false while it has none.
  virtual bool IsNative(cXPerson* person);
  virtual bool IsResident(cXPerson* person);
  void SetFamilyToNull() { m_family = nullptr; }
  void SetFamily(Family* family) { m_family = family; }

  // Makes the simulator and then the live-object manager, publishes both and initialises them
  // (the manager loads the global routing slots). A house already initialised lets its objects
  // go first, so none is left behind.
  void Initialize();
  // The live-object manager goes (after its Destroy), then the simulator, then the fixed world;
  // each is unpublished while still published. Only what this house's Initialize made goes: a
  // simulator, manager or world another owner made stays.
  void Destroy();

  // Loads the current house from a house file: the simulator record (from ID 0 as a version-0
  // record when ID 1 is missing or unreadable), keeping simulator global 20; the house record;
  // then the objects. Global 9 becomes 0. Every step runs; the result is 0 or the code of the
  // first step that failed. outVersion, when given, receives the simulator record's version.
  int LoadFile(iResFile* file, int* outVersion);
  // Writes the simulator record, the house record and the objects with the save version; 0 or the
  // code of the first write that failed.
  int SaveFile(iResFile* file);
  // The objects' and the lot's values stored in the simulator.
  void ComputeAndStoreLotData();
  // Prepares the lot for live play: every route of the live-object manager is invalidated.
  void EnterLiveMode();
  // The lot's values are stored again for the budget window, except in live mode (simulator
  // mode 1).
  void PrepareForBudgetWindow();

  // The house record: the house name (and, before version 90, twelve dropped 32-bit values).
  void DoStream(ReconBuffer* b, int version);

  const BString& GetHouseName() const { return m_name; }
  void SetHouseName(const BString& name) { m_name = name; }

 private:
  // The neighbourhood's family number 0, or null.
  static Family* DefaultFamily();

  // What Initialize made and published; Destroy takes down only these.
  struct Made {
    cFixedWorld* world = nullptr;
    uint32_t worldSerial = 0;  // cFixedWorld::WorldSerial() of that world
    cSimulator* simulator = nullptr;
    ObjectModule* objects = nullptr;
  };
  Made m_made;
  Family* m_family = nullptr;
  BString m_name;
};
