/*
 * Builds, tears down, loads and saves the simulation of one lot, and passes commands on to its
 * family and rooms. Initialize publishes the world, simulator and object manager through globals,
 * and the other methods fetch them through getters, so they work on whatever is published at that
 * moment. What Initialize recorded in m_made serves Destroy alone, which compares it with the
 * globals before unpublishing. LoadFile reads and writes simulator globals directly, so a
 * simulator has to be published before it is called.
 */
#include "game/simulator/persons/House.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

// Simulator globals the house load treats specially.
constexpr short kHouseLoadKeptGlobal = cSimulator::kKeptAcrossLoad;  // 20: kept as it was
constexpr short kHouseLoadClearedGlobal = 9;                         // cleared after a load
// Before this version the house record carried twelve 32-bit values nobody reads.
constexpr int kHouseRecordDroppedBlockBefore = 90;
constexpr short kRoomWithoutScore = 251;

// Keeps the first failure of a sequence of steps.
void KeepFirstFailure(int* result, int code) {
  // Zero means success. Steps returning 0, 5 and 7 in that order leave 5 in the result.
  if (*result == 0) *result = code;
}

}  // namespace

House::~House() { Destroy(); }

Family* House::DefaultFamily() {
  Neighborhood* town = GetNeighborhood();
  // Null before a neighbourhood exists; the users of m_family here test for that.
  return town != nullptr ? town->GetFamily(0) : nullptr;
}

bool House::DoCommand(short command, int argument) {
  // The family sees the command first, even one that this method then reports as not handled.
  if (m_family != nullptr) m_family->MyDoCommand(command, argument);
  switch (command) {
    case 136:
      // True means the command number is known, not that something was changed: without a room
      // manager 136 still returns true.
      if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->AllRoomsLightingChanged();
      return true;
    case 138:
      return true;
    case 139:
      if (ObjectModule* objects = GetObjectModule()) objects->UpdateRooms(argument);
      return true;
    case 140:
      if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->RoomLightingChanged(argument);
      return true;
    case 142:
      // Argument 5 reaches RoomScoreChanged(5); 251 skips the rooms and still counts as handled.
      if (argument != kRoomWithoutScore) {
        if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->RoomScoreChanged(argument);
      }
      return true;
    default:
      return false;
  }
}

bool House::IsNative(cXPerson* person) {
  // Asks the current house, not this object, so the answer does not depend on which House it is
  // called on.
  House* house = GetHouse();
  Family* family = house != nullptr ? house->GetFamily() : nullptr;
  return family != nullptr && family->TestMember(person);
}

bool House::IsResident(cXPerson* person) { return IsNative(person); }

void House::Initialize() {
  // Must come first, because m_made is overwritten below and the earlier pointers would be lost.
  Destroy();
  cFixedWorld::CreateTheWorld();
  Globs::pSimulator = new cSimulator;
  Globs::pObjectModule = new ObjectModule;
  // Both objects are published before either Init runs, so code called from there can find them
  // through the globals.
  Globs::pSimulator->Init();
  Globs::pObjectModule->Init();
  m_made = {GetFixedWorld(), cFixedWorld::WorldSerial(), Globs::pSimulator, Globs::pObjectModule};
  m_family = DefaultFamily();
}

void House::Destroy() {
  m_family = nullptr;
  // Only what this house made goes; it is unpublished while it is still the published one.
  const Made made = m_made;
  // Emptied before the deletions, so a second Destroy, or the destructor after an explicit one,
  // finds nothing to delete.
  m_made = Made();
  if (made.objects != nullptr) {
    // Runs while the manager and the simulator are still published, so its teardown can reach
    // both.
    made.objects->Destroy();
    if (Globs::pObjectModule == made.objects) Globs::pObjectModule = nullptr;
    delete made.objects;
  }
  if (made.simulator != nullptr) {
    if (Globs::pSimulator == made.simulator) Globs::pSimulator = nullptr;
    delete made.simulator;
  }
  // A world made since has already replaced (and deleted) this house's, and may stand at its
  // address: the world's serial tells them apart.
  if (made.world != nullptr && GetFixedWorld() == made.world &&
      cFixedWorld::WorldSerial() == made.worldSerial)
    cFixedWorld::DestroyTheWorld();
}

int House::LoadFile(iResFile* file, int* outVersion) {
  cSimulator* simulator = GetSimulator();
  int result = 0;
  // Read before the record is loaded into this same simulator and put back afterwards: with 99
  // here and 7 in the file, 99 stays.
  const short kept = simulator->GetGlobal(kHouseLoadKeptGlobal);
  int version = 0;
  if (ReconLoadObject(simulator, file, kSimulatorResourceType,
                      static_cast<short>(cSimulator::kSimulatorResourceID), &version) != 0) {
    // The oldest house files keep the simulator record under ID 0.
    version = 0;
    // The failure under the usual ID is not recorded, so a file that has the record under ID 0
    // still gives 0. The version stays 0 and selects the layout world->Load reads.
    KeepFirstFailure(&result, ReconLoadObject(simulator, file, kSimulatorResourceType, 0, nullptr));
  }
  simulator->SetGlobal(kHouseLoadKeptGlobal, kept);

  // If the house record cannot be read, the name ends up empty instead of keeping the previous
  // house's.
  m_name = "";
  KeepFirstFailure(&result,
                   ReconLoadObject(this, file, kHouseResourceType, kHouseResourceID, nullptr));
  simulator->SetGlobal(kHouseLoadClearedGlobal, 0);
  m_family = DefaultFamily();

  if (cFixedWorld* world = GetFixedWorld()) KeepFirstFailure(&result, world->Load(file, version));
  if (ObjectModule* objects = GetObjectModule()) KeepFirstFailure(&result, objects->Load(file));
  // Rooms are computed after the world and objects are read, and also when one of those reads
  // failed.
  if (cFixedWorld* world = GetFixedWorld()) world->ComputeRoomsOnAllLogicalLot();
  GlobalDispatch(kCmdTimeOfDayChanged, 0);
  if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->UpdateRoomsData();
  if (outVersion != nullptr) *outVersion = version;
  return result;
}

int House::SaveFile(iResFile* file) {
  const int version = GetSaveFileVersion();
  int result = 0;
  // Done before the simulator is written, so it is saved with current values.
  ComputeAndStoreLotData();
  KeepFirstFailure(&result,
                   ReconSaveObject(GetSimulator(), file, kSimulatorResourceType,
                                   static_cast<short>(cSimulator::kSimulatorResourceID), version));
  KeepFirstFailure(&result,
                   ReconSaveObject(this, file, kHouseResourceType, kHouseResourceID, version));
  if (cFixedWorld* world = GetFixedWorld()) KeepFirstFailure(&result, world->Save(file, version));
  if (ObjectModule* objects = GetObjectModule()) KeepFirstFailure(&result, objects->Save(file));
  return result;
}

void House::ComputeAndStoreLotData() {
  int objectsValue = 0, extraArchValue = 0;
  bool hasPhone = false, hasBaby = false, catalogObject = false;
  if (const ObjectModule* objects = GetObjectModule())
    objects->ComputeStats(&objectsValue, &extraArchValue, &hasPhone, &hasBaby, &catalogObject);
  bool archFlag = false;
  cFixedWorld* world = GetFixedWorld();
  const int archValue = world != nullptr ? world->ComputeArchValue(&archFlag) : 0;
  if (m_family != nullptr) {
    m_family->SetHasPhone(hasPhone);
    m_family->SetHasBaby(hasBaby);
  }
  if (cSimulator* simulator = GetSimulator()) {
    simulator->SetObjectsValue(objectsValue);
    // The object manager reports an architectural share too: 500 from the world and 40 from the
    // objects store 540.
    simulator->SetArchValue(archValue + extraArchValue);
  }
}

void House::EnterLiveMode() {
  if (ObjectModule* objects = GetObjectModule()) objects->InvalidateAllRoutes();
}

void House::PrepareForBudgetWindow() {
  const cSimulator* simulator = GetSimulator();
  // Without a simulator the call still goes on, and the family's phone and baby flags are
  // refreshed.
  if (simulator != nullptr && simulator->GetMode() == cSimulator::kModeLive) return;
  ComputeAndStoreLotData();
}

void House::DoStream(ReconBuffer* b, int version) {
  b->ReconString(m_name);
  // The old values must be consumed to leave the buffer at the record's end: a four-byte name plus
  // 48 bytes puts it at 52.
  if (version < kHouseRecordDroppedBlockBefore) {
    int dropped[12] = {};
    b->ReconInt(dropped, 12);
  }
}
