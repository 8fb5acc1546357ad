/*
 * Connects the world objects to the simulator, the live persons and the neighbourhood, so that
 * object code can reach them through hooks and service interfaces. An ObjectLinks instance
 * installs the free functions as hooks and the two static service objects as the current link and
 * interaction service; its destructor puts the earlier ones back. The functions and services keep
 * no state of their own: they look up the current singletons on each call, and many answer null,
 * false or 0 when one is absent. Because each instance restores what it found, overlapping
 * instances must be destroyed in reverse order of construction.
 */
#include "game/simulator/persons/ObjectLinks.h"

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/InteractionService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// Everything here answers from the game's singletons, so it holds for whichever simulator and
// live-object manager are current.
cXObject* FindLiveObject(short id) {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return nullptr;
  return id >= ObjectModule::kFirstSpecialID ? objects->GetObject(id)
                                             : objects->GetObjectFromID(id);
}

// The return value says which output to use. True means that ref points at the global itself, so
// the caller can write through it, and value is not set; false means that value holds a read-only
// copy, or 0 without a simulator.
bool GetSimulatorGlobal(short i, short** ref, short* value) {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) {
    *value = 0;
    return false;
  }
  if (simulator->GetGlobalRef(i, ref)) return true;
  *value = simulator->GetTreeReadOnlyGlobal(i);
  return false;
}

// Without a simulator the write is dropped silently.
void SetSimulatorGlobal(short i, short value) {
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(i, value);
}

// The game-wide state's SwitchPerson makes the person the selected one; without a game to switch
// it (tools, tests) the selected person's global names it.
void SwitchToPerson(cXObject* person) {
  if (GetGameFlowService()->SwitchPerson(person)) return;
  // The global holds an object ID, not a pointer; CollectsInteractions looks the person up from it
  // again. The person must not be null here.
  SetSimulatorGlobal(cSimulator::kSelectedPerson, person->GetObjectID());
}

// Translates a number into a commodity kind and reports whether it is valid in that numbering. The
// kind is stored even when the result is false, so callers must check the result before using it.
// The old numberings go through a translation and accept "none"; the others count from the first
// kind of their group and do not.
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
      // Number 3 gives the kind three after kFirstMotive. The cast turns -1 into 65535, so the
      // sign is tested separately instead of relying on the range check alone. Traits and skills
      // below work the same way.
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

// Returns a pointer into the live person's commodities or, with ofRecord, into those of the
// person's record, so a write through it changes that manager. Null means there is no such
// manager, or no record to ask. The person itself must not be null.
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

// The person records' fields and selectors, and the persons' own fields and queues.
short* RecordPersonData(cXObject* person) {
  Neighbor* record = person->GetNeighbor();
  return record != nullptr ? record->GetNeighborPersonDataArray() : nullptr;
}

Neighbor* RecordWithID(short recordID) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->FindNeighborByID(recordID) : nullptr;
}

short* NeighborPersonData(short recordID) {
  Neighbor* record = RecordWithID(recordID);
  return record != nullptr ? record->GetNeighborPersonDataArray() : nullptr;
}

// The result tells whether the record exists; when it is false the selector output is left
// untouched.
bool NeighborSelector(short recordID, ObjSelector** selector) {
  Neighbor* record = RecordWithID(recordID);
  if (record == nullptr) return false;
  *selector = record->GetSelector();
  return true;
}

// A skill data field of the person's record, from its skill manager.
bool SkillData(cXObject* person, short skill, short field, short* out) {
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Simulation::Skills::SkillManager* skills =
      record != nullptr ? record->GetSkillManager() : nullptr;
  return skills != nullptr &&
         skills->GetSkillData(Simulation::Skills::SkillNames(skill), field, out);
}

// Goes through the record's setter instead of writing into the array from RecordPersonData;
// without a record nothing happens.
void SetRecordPersonData(cXObject* person, short field, short value) {
  if (Neighbor* record = person->GetNeighbor()) record->SetNeighborPersonData(field, value);
}

// The live person's field for an old index, or the record's.
short OldPersonDataField(short oldIndex, bool ownFields) {
  return static_cast<short>(ownFields ? cXPerson::TranslasteToNewPersonDataIndex(oldIndex)
                                      : Neighbor::TranslasteToNewNeighborPersonDataIndex(oldIndex));
}

// The neighbourhood's variables and its facts about a record; the facts are read-only.
short* NeighborhoodVariable(short i) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetNeighborhoodVarRef(i) : nullptr;
}

short NeighborhoodData(short recordID, short field, short** ref) {
  // Clearing the reference tells the caller that there is no variable to write to, only the
  // returned value.
  if (ref != nullptr) *ref = nullptr;
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetNeighborData(recordID, field, nullptr) : 0;
}

// Describes one entry of a person's queue. Both outputs are written only on success, and an action
// without a stack object reports ID 0.
bool QueuedAction(cXObject* person, int entry, short* stackObject, short* tableIndex) {
  // The kind is tested first because the static_cast below is valid only for a person.
  if (!person->IsPerson() || entry < 0) return false;
  Interaction* action = static_cast<cXPerson*>(person)->GetIndAction(entry, true);
  if (action == nullptr) return false;
  cXObject* object = action->GetStackObject();
  *stackObject = object != nullptr ? object->GetObjectID() : 0;
  *tableIndex = static_cast<short>(action->GetTreeTabEntryIndex());
  return true;
}

// Lets object code create a person through a hook without knowing the cXPerson type. The new
// person is not kept here; the pointer goes to the caller.
cXObject* MakePerson(ObjSelector* selector) { return new cXPerson(selector); }

// An advertisement's ID as a commodity kind: a kind passes, an old motive number is translated.
uint32_t AdvertisementKind(int id) { return Simulation::GetCommodityKindFromOldIndex(id); }

// The simulator and the live-object manager as the world objects see them.
class SimulatorObjectLink : public ObjectSimLink {
 public:
  bool HasSimulator() override { return GetSimulator() != nullptr; }
  // An object's reset drops its input listeners.
  void RemoveAlarms(short listenerID) override {
    if (cSimulator* simulator = GetSimulator())
      simulator->RemoveAllForListener(static_cast<uint16_t>(listenerID));
  }
  // The live mode runs the simulator in mode 4 while the game is in author mode.
  bool IsAuthorMode() override {
    cSimulator* simulator = GetSimulator();
    return simulator != nullptr && simulator->GetMode() == cSimulator::kModeAuthor;
  }
  // The leading :: picks the global function; without it the method would call itself without end.
  ObjectModule* GetObjectModule() override { return ::GetObjectModule(); }
  int GetTicks() override {
    cSimulator* simulator = GetSimulator();
    return simulator != nullptr ? simulator->GetTicks() : 0;
  }
  bool GuidIsOk(int guid) override {
    // With no check installed, every GUID is accepted.
    return cSimulator::s_guidIsOk == nullptr || cSimulator::s_guidIsOk(static_cast<uint32_t>(guid));
  }
  bool IsHandlingPlacementObject() override { return Globs::s_handlingPlacementObject; }
  CCollisionGrid* GetRouteCollisionGrid() override { return cXPerson::GetStaticCollisionGrid(); }
  // Ignored for null and for objects that are not persons, since only cXPerson holds this state.
  // The matching getter returns null in those cases.
  void SetIgnoringObject(cXObject* person, cXObject* object) override {
    if (person != nullptr && person->IsPerson())
      static_cast<cXPerson*>(person)->SetIgnoringObject(object);
  }
  bool HasPersonDescription(const cXObject* person) override {
    return person != nullptr && person->IsPerson() &&
           static_cast<const cXPerson*>(person)->GetTukDescription() != nullptr;
  }
  cXObject* GetIgnoringObject(const cXObject* person) override {
    return person != nullptr && person->IsPerson()
               ? static_cast<const cXPerson*>(person)->IgnoringObject()
               : nullptr;
  }
  bool AddListener(uint16_t listener, uint16_t person, uint32_t command,
                   uint16_t inputIndex) override {
    cSimulator* simulator = GetSimulator();
    // False also covers the case of no simulator, so a caller cannot take the listener as added.
    return simulator != nullptr && simulator->AddListener(listener, person, command, inputIndex);
  }
  void RemoveListener(uint16_t listener, uint16_t person, uint32_t command,
                      uint16_t inputIndex) override {
    if (cSimulator* simulator = GetSimulator())
      simulator->RemoveListener(listener, person, command, inputIndex);
  }
  void RemoveAllForListener(uint16_t listener) override {
    if (cSimulator* simulator = GetSimulator()) simulator->RemoveAllForListener(listener);
  }
};

// Has static lifetime and no data members, so the pointer that ObjectLinks installs stays valid
// and any number of instances can share it.
SimulatorObjectLink s_simulatorObjectLink;

// The interactions and the autonomy search as the world objects see them.
class SimulatorInteractions : public InteractionService {
 public:
  bool IsSimulatorStalled() override {
    cSimulator* simulator = GetSimulator();
    return simulator != nullptr && simulator->IsStalled();
  }
  bool IsBuildBuyMode() override { return GetGameFlowService()->IsBuildBuyMode(); }
  // The game-wide state collects the object's interactions for the selected person (at most one
  // part's worth); without it, the menu the person of simulator global 3 would get.
  bool CollectsInteractions(cXObject* object) override {
    InteractionList list;
    // True from the service settles the answer even when the list is empty; the menu test below
    // runs only when the service did not handle the request.
    if (GetGameFlowService()->CollectInteractionsForObject(object, list, 1)) return list.size() > 0;
    cSimulator* simulator = GetSimulator();
    ObjectModule* objects = GetObjectModule();
    if (simulator == nullptr || objects == nullptr) return false;
    // The selected person is read as an ID and looked up anew, so a person who no longer exists
    // yields null and the answer is false.
    cXObject* person = objects->Lookup(simulator->GetGlobal(cSimulator::kSelectedPerson));
    if (person == nullptr) return false;
    ObjTestTuk tester(person, object);
    tester.AppendInteractionsForMenu(list, kMenuCheckLimit, false);
    return list.size() > 0;
  }
  // Asked for every pooled object: a person is told by its kind, without a cast search.
  float AutonomyModifiers(cXObject* person, cXObject* object) override {
    if (person == nullptr || !person->IsPerson()) return 0.0f;
    auto* tuk = static_cast<cXPerson*>(person);
    const FBA& fba = tuk->GetFBA();
    // The three modifiers are added, so 0 from one leaves the others in effect; a non-person gets
    // 0 in total.
    return fba.ApplyBeAtHomeMod(object) + fba.ApplyBeVisitingMod(object) +
           fba.ApplyReusedObjectMod(object);
  }
  float ScoreInteraction(cXObject* person, cXObject* object, int entryIndex,
                         unsigned int commodity) override {
    // A temporary record carries the person, object and table entry just for this score and is
    // gone on return.
    const Interaction record(person, object, entryIndex, 0);
    return record.ScoreInteraction(person, static_cast<int>(commodity));
  }
  bool IsInteractionAvailable(cXObject* person, cXObject* object, int entryIndex) override {
    Interaction record(person, object, entryIndex, 0);
    ObjTestTuk tester(person, record.GetStackObject());
    // The test leaves its outcome in the record, so GetAvailable has to be asked afterwards.
    tester.TestInteraction(&record, true, true, true);
    return record.GetAvailable();
  }
  // Hands a scored candidate to the person's own FBA. For null or a non-person the candidate is
  // dropped without notice.
  void AddInteraction(cXObject* person, short objectID, int entryIndex, float score) override {
    if (person == nullptr || !person->IsPerson()) return;
    auto* tuk = static_cast<cXPerson*>(person);
    tuk->GetFBA().AddInteraction(
        static_cast<unsigned>(objectID), static_cast<unsigned>(entryIndex), score);
  }
  // The neighbour must not be null; unlike the person arguments above, it is not checked.
  cXObject* NeighborPerson(const Neighbor* neighbor) override { return neighbor->GetPerson(); }

 private:
  // The menu of one object never runs past this many entries.
  static constexpr int kMenuCheckLimit = 256;
};

SimulatorInteractions s_simulatorInteractions;

}  // namespace

// Returns false when there is no object module, the same answer as a command that the module
// reports as not done.
bool ObjectLinks::ModuleCommands::DoCommand(short command, int argument) {
  ObjectModule* objects = GetObjectModule();
  return objects != nullptr && objects->DoCommand(command, argument);
}

// The initializers save the earlier state while installing the two services, since each Set call
// returns what it replaced. The operand hooks and the kind map are only saved here and are
// replaced in the body.
ObjectLinks::ObjectLinks()
    : m_previousHooks(cXObject::sOperandHooks),
      m_previousLink(SetObjectSimLink(&s_simulatorObjectLink)),
      m_previousInteractions(SetInteractionService(&s_simulatorInteractions)),
      m_previousKindMap(TreeTableEntryQuickData::GetCommodityKindMap()) {
  // Rooms, careers, tokens and books add theirs from their own layers.
  ObjectOperandHooks& hooks = cXObject::sOperandHooks;
  // Hooks not assigned in this list keep the values they had before.
  hooks.findObject = &FindLiveObject;
  hooks.getGlobal = &GetSimulatorGlobal;
  hooks.setGlobal = &SetSimulatorGlobal;
  hooks.switchPerson = &SwitchToPerson;
  hooks.commodityKind = &CommodityKindOf;
  hooks.commodityRef = &PersonCommodity;
  hooks.recordPersonData = &RecordPersonData;
  hooks.neighborPersonData = &NeighborPersonData;
  hooks.neighborSelector = &NeighborSelector;
  hooks.setRecordPersonData = &SetRecordPersonData;
  hooks.skillData = &SkillData;
  hooks.oldPersonDataField = &OldPersonDataField;
  hooks.queuedAction = &QueuedAction;
  hooks.neighborhoodVariable = &NeighborhoodVariable;
  hooks.neighborData = &NeighborhoodData;
  // Only two world hooks are replaced, so these are saved one by one, unlike the operand hooks,
  // which are copied as a whole.
  m_previousMakePerson = cXObject::sWorldHooks.makePerson;
  cXObject::sWorldHooks.makePerson = &MakePerson;
  m_previousNeighborhoodPostTuk = cXObject::sWorldHooks.neighborhoodPostTuk;
  // The lambda captures nothing, which lets it convert to a plain function pointer; it finds the
  // neighbourhood when called, not when installed.
  cXObject::sWorldHooks.neighborhoodPostTuk = [] {
    if (Neighborhood* town = GetNeighborhood()) town->PostTuk();
  };
  TreeTableEntryQuickData::SetCommodityKindMap(&AdvertisementKind);
}

// Undoes the constructor. The operand hooks go back as a whole, so an operand hook that another
// layer set during this object's lifetime is undone too, while world hooks other than these two
// are left alone.
ObjectLinks::~ObjectLinks() {
  cXObject::sOperandHooks = m_previousHooks;
  cXObject::sWorldHooks.makePerson = m_previousMakePerson;
  cXObject::sWorldHooks.neighborhoodPostTuk = m_previousNeighborhoodPostTuk;
  SetObjectSimLink(m_previousLink);
  SetInteractionService(m_previousInteractions);
  TreeTableEntryQuickData::SetCommodityKindMap(m_previousKindMap);
}
