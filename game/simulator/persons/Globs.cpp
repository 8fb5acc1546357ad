#include "game/simulator/persons/Globs.h"

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"

cSimulator* Globs::pSimulator = nullptr;
AlarmManager* Globs::pAlarmManager = nullptr;
ObjectModule* Globs::pObjectModule = nullptr;
Simulation::Events::EventManager* Globs::pEventManager = nullptr;

cSimulator* GetSimulator() { return Globs::pSimulator; }
AlarmManager* GetAlarmManager() { return Globs::pAlarmManager; }
ObjectModule* GetObjectModule() { return Globs::pObjectModule; }
Simulation::Events::EventManager* GetEventManager() { return Globs::pEventManager; }

namespace {

// The behaviour machine's operands reach the live objects and the simulator's globals through the
// singletons here.
cXObject* FindLiveObject(short id) {
  ObjectModule* objects = GetObjectModule();
  return objects == nullptr ? nullptr : objects->GetObject(id);
}

bool GetSimulatorGlobal(short i, short** ref, short* value) {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) {
    *value = 0;
    return false;
  }
  if (simulator->GetGlobalRef(i, ref)) return true;
  *value = simulator->GetGlobal(i);
  return false;
}

void SetSimulatorGlobal(short i, short value) {
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(i, value);
}

// PENDING(EGlobal): SwitchPerson makes the person the selected one; until it exists the selected
// person's global names it.
void SwitchToPerson(cXObject* person) {
  SetSimulatorGlobal(cSimulator::kSelectedPerson, person->GetObjectID());
}

bool CommodityKindOf(ObjectOperandHooks::CommodityNumbering numbering, short number,
                     uint32_t* kind) {
  using namespace Simulation;
  CommodityKind k = kCommodityNone;
  bool valid = false;
  switch (numbering) {
    case ObjectOperandHooks::kOldMotive:
      k = GetCommodityKindFromOldIndex(number);
      valid = k == kCommodityNone || IsMotive(k);
      break;
    case ObjectOperandHooks::kOldCommodity:
      k = GetCommodityKindFromOldIndex(number);
      valid = k == kCommodityNone || IsValidCommodity(k);
      break;
    case ObjectOperandHooks::kMotive:
      k = static_cast<CommodityKind>(kFirstMotive + static_cast<uint16_t>(number));
      valid = number >= 0 && IsMotive(k);
      break;
    case ObjectOperandHooks::kTrait:
      k = static_cast<CommodityKind>(kFirstTrait + static_cast<uint16_t>(number));
      valid = number >= 0 && IsTrait(k);
      break;
    case ObjectOperandHooks::kSkill:
      k = static_cast<CommodityKind>(kFirstSkill + static_cast<uint16_t>(number));
      valid = number >= 0 && IsSkill(k);
      break;
  }
  *kind = k;
  return valid;
}

float* PersonCommodity(cXObject* person, uint32_t kind, bool ofRecord) {
  Simulation::CommodityManager* commodities = nullptr;
  if (!ofRecord) {
    commodities = person->GetCommodityManager();
  } else if (Neighbor* record = person->GetNeighbor()) {
    commodities = record->GetCommodityManager();
  }
  if (commodities == nullptr) return nullptr;
  return commodities->GetCommodityRef(static_cast<Simulation::CommodityKind>(kind));
}

// PENDING(Neighbor): the records' person-data fields, their old-index maps, skill data and the
// persons' action queues install their operand hooks when the records hold them; the
// neighbourhood, rooms, careers, tokens and books install theirs from their own layers.
const bool s_operandHooksInstalled = [] {
  cXObject::sOperandHooks.findObject = &FindLiveObject;
  cXObject::sOperandHooks.getGlobal = &GetSimulatorGlobal;
  cXObject::sOperandHooks.setGlobal = &SetSimulatorGlobal;
  cXObject::sOperandHooks.switchPerson = &SwitchToPerson;
  cXObject::sOperandHooks.commodityKind = &CommodityKindOf;
  cXObject::sOperandHooks.commodityRef = &PersonCommodity;
  return true;
}();

}  // namespace
