/*
 * Forwards requests about persons, families, service visits and actions to the neighbourhood, the
 * spawner, the commodity managers and the persons themselves, looking these up afresh on each call
 * and keeping no state of its own. A person arrives either as a Neighbor record, which may have no
 * live person, or as a cXObject, which may not be a cXPerson. A missing manager generally gives a
 * neutral result such as null, -1 or false, while many record and family arguments are used
 * directly and must not be null. For a service visit, CreateServicePerson supplies the record and
 * GetMainEntrance the position that SendServicePerson takes.
 */
#include "game/simulator/persons/HouseholdLinks.h"

#include <algorithm>

#include "game/animation/IBaseETuk.h"
#include "game/level/lots/AbstractLot.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/ServiceNpcFactory.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Both ends belong to the range, which makes 24 kinds; the two kinds used for invitations lie
// inside it.
constexpr uint32_t kHlFirstMotive = 0x1000000;
constexpr uint32_t kHlLastMotive = 0x1000017;
constexpr uint32_t kHlComfortSeeker = 0x1000009;    // set full for an invited guest
constexpr uint32_t kHlInvitationDrive = 0x1000016;  // emptied when the lot took the invitation
constexpr short kHlGlobalDay = 1;
constexpr short kHlGlobalMonth = 7;
// This and the guest status are the second argument of RestrictToLot: 1 for a service person sent
// out, 3 for an invited guest.
constexpr short kHlRestrictedActive = 1;
constexpr short kHlGuestStatus = 3;
constexpr int kHlServicePriority = 2;
constexpr int kHlServiceMode = 4;
constexpr int kHlGuestPriority = 6;

// Gives null both for a null object and for an object that is not a person, so callers need a
// single test.
cXPerson* HlPerson(cXObject* object) { return dynamic_cast<cXPerson*>(object); }

// A person's non-costumed description: the live person's own, else its selector's; or null.
RuqTukDescription* HlDescription(cXObject* object) {
  cXPerson* p = HlPerson(object);
  if (p != nullptr && p->GetTukDescription() != nullptr) return p->GetTukDescription();
  // Reached for non-persons as well, so the object itself must not be null.
  return object->GetSelector() != nullptr ? object->GetSelector()->GetTukDescription() : nullptr;
}

}  // namespace

// --- Person records.

Neighbor* HouseholdLinks::FindNeighbor(short id) {
  // Without a neighbourhood the answer is the same null as for no record.
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->FindNeighborByID(id) : nullptr;
}

cXObject* HouseholdLinks::PersonOfRecord(Neighbor* record) {
  return record != nullptr ? record->GetLivePerson() : nullptr;
}

// The record is used unchecked here and in the three accessors after it, unlike in PersonOfRecord,
// which accepts null.
short HouseholdLinks::GetRecordField(Neighbor* record, int field) {
  return record->GetNeighborPersonData(field);
}

void HouseholdLinks::SetRecordField(Neighbor* record, int field, short value) {
  record->SetNeighborPersonData(field, value);
}

int32_t HouseholdLinks::GetRecordGUID(Neighbor* record) { return record->GetGUID(); }

uint32_t HouseholdLinks::GetAgeType(Neighbor* record) { return record->GetAgeType(); }

int HouseholdLinks::GetTukType(cXObject* person) {
  cXPerson* p = HlPerson(person);
  // -1 marks an object that is not a person.
  return p != nullptr ? p->GetTukType() : -1;
}

// Copies the last name into the person's selector and then into the description, if there is one.
// Nothing changes unless both the source's and the person's selectors exist.
void HouseholdLinks::TakeLastName(cXObject* person, Neighbor* from) {
  Neighborhood* town = GetNeighborhood();
  // The name is looked up by the record's ID, so the relative needs no live person.
  ObjSelector* source = town != nullptr ? town->GetNeighborSelector(from->GetID()) : nullptr;
  if (source == nullptr || person->GetSelector() == nullptr) return;
  const BString2& last = source->GetUserLastName();
  person->GetSelector()->SetUserLastName(last);
  // The person's non-costumed description takes the same last name (ended within its 32 units).
  if (RuqTukDescription* description = HlDescription(person)) {
    unsigned short* name = description->GetLastName();
    uint32_t n = 0;
    // The bound leaves one unit for the terminator. With 32 units, a 40-unit name is cut to
    // indexes 0 to 30 and the zero goes to 31; a 5-unit name ends with the zero at index 5.
    for (; n < last.length() && n + 1 < uint32_t(RuqTukDescription::kNameLength); ++n)
      name[n] = last[n];
    name[n] = 0;
  }
}

// --- Families.

Family* HouseholdLinks::GetFamily(int number) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetFamily(number) : nullptr;
}

Family* HouseholdLinks::MakeNewFreePlayFamily(int number) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->MakeNewFreePlayFamily(number) : nullptr;
}

Family* HouseholdLinks::FamilyOf(Neighbor* record) { return record->GetFamily(); }

int HouseholdLinks::RemoveFromFamily(Neighbor* record) {
  Neighborhood* town = GetNeighborhood();
  // -1 here stands for no neighbourhood; otherwise the neighbourhood's own code is passed back.
  return town != nullptr ? town->RemoveFromFamily(record, false) : -1;
}

int HouseholdLinks::AddToFamily(Neighbor* record, Family* family) {
  Neighborhood* town = GetNeighborhood();
  // A null family is refused with -1 before the neighbourhood is asked, so results of GetFamily
  // can be passed in unchecked.
  return town != nullptr && family != nullptr ? town->AddToFamily(record, family) : -1;
}

// This and the three fund methods below need a family that is not null.
int HouseholdLinks::CountMembers(Family* family) { return family->CountMembers(); }
int HouseholdLinks::GetFunds(Family* family) { return family->GetFunds(); }
int HouseholdLinks::GetNetWorth(Family* family) { return family->GetNetWorth(); }
void HouseholdLinks::SetFunds(Family* family, int funds) { family->SetFunds(funds, nullptr); }

bool HouseholdLinks::MergeInventories(Family* from, Family* into) {
  InventoryItems* source = from != nullptr ? from->GetInventory() : nullptr;
  InventoryItems* target = into != nullptr ? into->GetInventory() : nullptr;
  // The target does the merging and takes from the source. If either family or its inventory is
  // missing, the result is false and neither side is touched.
  return source != nullptr && target != nullptr && target->MergeInventories(source);
}

bool HouseholdLinks::ActiveInventoryHasToken(short tokenID) {
  // The token lookup names no inventory, so the active one is tested first and the lookup is
  // skipped when there is none.
  return InventoryItems::GetActiveFamilyInventory() != nullptr &&
         InventoryItems::GetTokenFromID(tokenID) != nullptr;
}

// --- Visitors and service persons.

void HouseholdLinks::InviteTukOver(cXObject* guest, cXObject* host, bool toHomeLot) {
  // The lot restriction is kept in the neighbour record, so a guest without one is left entirely
  // alone, motives included.
  cXPerson* visitor = HlPerson(guest);
  Neighbor* record = visitor != nullptr ? visitor->GetNeighbor() : nullptr;
  if (record == nullptr) return;
  // The host's home lot (mode 1) or, failing that, the lot the host stands on (mode 3).
  cXPerson* hostPerson = HlPerson(host);
  AbstractLot* home = hostPerson != nullptr ? hostPerson->GetHomeLot() : nullptr;
  // Mode 1 needs both the request and a home lot. Asked for the home lot of a host who has none,
  // the code falls back to mode 3 and the host's current lot.
  const int mode = toHomeLot && home != nullptr ? 1 : 3;
  AbstractLot* lot = mode == 1 ? home : hostPerson != nullptr ? hostPerson->GetCurrentLot() : nullptr;
  // When no lot could be found, for instance because the host is not a person, the guest is
  // restricted to lot 0.
  record->RestrictToLot(lot != nullptr ? lot->GetLotID() : 0, kHlGuestStatus);
  SpawnerManager* spawner = GetSpawnerManager();
  // A spawned guest is already in the world, so it keeps its place and just gets the flag. One not
  // yet spawned is handed to the spawner with a place to arrive.
  if (spawner != nullptr && spawner->IsTukSpawned(guest)) {
    // Mode 1 (restricted) or 3 (restricted, released on arrival).
    spawner->SetSpawnFlag(static_cast<uint32_t>(static_cast<int>(guest->GetObjectID())),
                          uint32_t(mode), true);
    // Drops what the guest was doing, so that earlier routes and queued actions do not hold up the
    // visit.
    visitor->CancelRoutingAndFurtherActions();
  } else if (spawner != nullptr) {
    // The guest arrives at a random way point of kind 4 from 70 to 100 around the host (way
    // points in tile order, arrivals in world order); without one, where it was expected.
    const unsigned id = static_cast<unsigned>(guest->GetObjectID());
    // This position stands unless a way point is found below.
    EVec3 arrival = spawner->GetTukExpectedPos(id);
    const WorldSpacePartition* ways = WorldPathPlanner::GetInstance()->GetSpacePartition();
    const WayPoint* w =
        host != nullptr && ways != nullptr
            ? ways->GetRandomWayPoint(host->GetLocationVecInverted(), false,
                                      WayPoint::kTypeSidewalk, 70.0f, 100.0f, nullptr, 25)
            : nullptr;
    // The first two coordinates change places between the two orders: a way point at (12, 40, 0)
    // gives an arrival at (40, 12, 0). The search above uses the host's inverted location for the
    // same reason.
    if (w != nullptr) arrival = EVec3(w->GetPosition().y, w->GetPosition().x, w->GetPosition().z);
    // The mode passed here is the same number a spawned guest gets as its flag.
    spawner->AssignTuk(id, arrival, false, kHlGuestPriority, mode, 0, 0);
  }
  // Applies to spawned and unspawned guests alike, and also when there is no spawner. The comfort
  // change does not depend on the lot, but the invitation change needs a lot whose
  // AddInvitationObject succeeded.
  if (Simulation::CommodityManager* commodities = visitor->GetCommodityManager()) {
    // A lot with something for guests to do makes the invitation pressing.
    if (lot != nullptr && lot->AddInvitationObject())
      commodities->UpdateCommodity(static_cast<Simulation::CommodityKind>(kHlInvitationDrive),
                                   -100.0f, false);
    commodities->UpdateCommodity(static_cast<Simulation::CommodityKind>(kHlComfortSeeker), 100.0f,
                                 false);
  }
}

bool HouseholdLinks::IsValidLot(int lot) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  // The hook is optional; while it is unset, no lot counts as valid.
  return hooks.isValidLot != nullptr && hooks.isValidLot(lot);
}

std::vector<HouseholdService::ServicePerson> HouseholdLinks::GetServicePeople() {
  std::vector<ServicePerson> people;
  SpawnerManager* spawner = GetSpawnerManager();
  // Without a spawner the list is empty, which a caller cannot tell from having nobody.
  if (spawner == nullptr) return people;
  for (cXObject* person : spawner->GetAllPeople()) {
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    // Persons without a record are left out. The service kind is not tested, so the caller has to
    // look at it in the entries.
    if (record == nullptr) continue;
    ServicePerson known;
    known.record = record;
    known.kind = record->GetServiceNPCType();
    known.lot = record->GetServiceNPCAssignedLotID();
    // This comes from the spawner and describes the live person; the other values are read from
    // the record. They are copies and do not follow later changes.
    known.spawned = spawner->IsTukSpawned(person);
    known.ageType = record->GetAgeType();
    people.push_back(known);
  }
  return people;
}

void HouseholdLinks::DeleteCharacter(Neighbor* record) {
  if (Neighborhood* town = GetNeighborhood()) town->DeleteCharacter(record);
}

// Stores the lot as an assignment without restricting or spawning the person, which is left to
// SendServicePerson. The result is null if no person, or no record for it, came about.
Neighbor* HouseholdLinks::CreateServicePerson(int kind, Neighbor* requester, int lot) {
  cXPerson* person = Simulation::ServiceNpcFactory::CreateInstance(kind, requester);
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  if (record != nullptr) record->SetServiceNPCAssignedLotID(static_cast<short>(lot));
  return record;
}

bool HouseholdLinks::GetMainEntrance(int lot, EVec3* position) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  TileWorldServices* lots = cFixedWorld::GetServices();
  LogicalLot* logical = hooks.lotFromID != nullptr ? hooks.lotFromID(lot) : nullptr;
  // The position is passed on only when both the services and the lot are there; otherwise it
  // stays as the caller left it and the result is false.
  return lots != nullptr && logical != nullptr && lots->GetMainEntrancePoint(logical, position);
}

// Updates the record first and spawns afterwards. With no live person or no spawner, the
// assignment and the restriction still hold, but nobody is sent.
void HouseholdLinks::SendServicePerson(Neighbor* record, int lot, const EVec3& position) {
  record->SetServiceNPCAssignedLotID(static_cast<short>(lot));
  record->RestrictToLot(static_cast<short>(lot), kHlRestrictedActive);
  cXPerson* person = record->GetLivePerson();
  SpawnerManager* spawner = GetSpawnerManager();
  if (person != nullptr && spawner != nullptr) {
    // The lot itself is not passed to the spawner, just the position, so the record has to name
    // the lot before this call.
    spawner->AssignTuk(static_cast<unsigned>(person->GetObjectID()), position, false,
                       kHlServicePriority, kHlServiceMode, 0, 0);
  }
}

TransportationMgr* HouseholdLinks::GetTransportationMgr(cXObject* person) {
  cXPerson* p = HlPerson(person);
  // Points at the manager the person hands out by reference; ownership stays there, and the caller
  // must not delete it.
  return p != nullptr ? &p->GetTransportationMgr() : nullptr;
}

// --- Pregnancy, birth, death and the person's state.

bool HouseholdLinks::MakePregnant(Neighbor* mother, int32_t fatherGUID) {
  return mother->MakePregnant(fatherGUID);
}

// Ends the pregnancy in the description, the live model and the record, in that order. Each part
// is skipped if it is missing, but the person must not be null.
void HouseholdLinks::PostBirthCleanUp(cXObject* person) {
  // The belly's morph goes back to 0 and the current outfit is reloaded.
  if (RuqTukDescription* description = HlDescription(person)) {
    // The morph is reset before the outfit is loaded and the model rebuilt, so both steps work
    // with the new value.
    description->SetMorphTargetValue(6, 0.0f);
    description->LoadCurrentDressSet();
  }
  cXPerson* live = HlPerson(person);
  IBaseETuk* instance = live != nullptr ? live->GetTukInstance() : nullptr;
  // The belly hook is optional and needs a model. It runs before UpdateTukModel, so the rebuild
  // comes last.
  if (TukModelPVN6* model = instance != nullptr ? instance->GetTukModel() : nullptr)
    if (GetRuqServices().reapplyBellyMorph != nullptr) GetRuqServices().reapplyBellyMorph(model);
  // The render person's model is rebuilt for the reloaded outfit.
  if (instance != nullptr) instance->UpdateTukModel();
  Neighbor* record = person->GetNeighbor();
  if (record == nullptr) return;
  // These three are cleared together so that no father or hospital trip outlasts the pregnancy.
  record->SetNeighborPersonData(PersistentData::kPregnant, 0);
  record->SetNeighborPersonData(PersistentData::kGoingToHospital, 0);
  record->SetBabyBiologicalFatherGuid(0);
}

void HouseholdLinks::OnDeath(Neighbor* record) { record->OnDeath(); }

void HouseholdLinks::AddLifetimeHappiness(Neighbor* record, float points) {
  record->AddLifetimeHappiness(points);
}

void HouseholdLinks::MaxOutMotives(cXObject* person) {
  Simulation::CommodityManager* commodities = person->GetCommodityManager();
  if (commodities == nullptr) return;
  // The last kind is included in the loop. Kinds the person does not have are passed over, so none
  // is updated that HasCommodity denies.
  for (uint32_t kind = kHlFirstMotive; kind <= kHlLastMotive; ++kind) {
    const auto commodity = static_cast<Simulation::CommodityKind>(kind);
    if (commodities->HasCommodity(commodity))
      commodities->UpdateCommodity(commodity, 100.0f, false);
  }
}

bool HouseholdLinks::ShouldBeInBed(cXObject* person) {
  cXPerson* p = HlPerson(person);
  return p != nullptr && p->GetFBA().ShouldBeInBed();
}

// The result lands in the first temporary and the other person's object ID in the second.
void HouseholdLinks::SocializeWhileDrinkingAlone(Neighbor* record, short* first, short* second) {
  // Both pointers are dereferenced to pass references, so they must be valid whenever there is a
  // record; with a null record neither is touched.
  if (record != nullptr) record->SocializeWhileDrinkingAlone(*first, *second);
}

// Gives 0 to 6, counted from the day and month globals. With no simulator it returns 0, which is
// also a regular answer.
short HouseholdLinks::GetDayOfWeek() {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return 0;
  // Going through unsigned short keeps a negative global from being sign-extended in the unsigned
  // arithmetic below.
  const unsigned day = static_cast<unsigned short>(simulator->GetGlobal(kHlGlobalDay));
  const unsigned month = static_cast<unsigned short>(simulator->GetGlobal(kHlGlobalMonth));
  // Counts the days since the first day of month 1 and takes them modulo 7, with 0 standing for 7.
  // In month 1, day 1 gives 0, then 7, and returns 6; day 2 gives 1 and returns 0; day 8 returns 6
  // again.
  unsigned numeral = (day + (month - 1u) * GameTime::DaysInAMonth - 1u) % 7u;
  if (numeral == 0) numeral = 7;
  return static_cast<short>(numeral - 1);
}

int HouseholdLinks::NotifyEvent(int32_t id, uint32_t value, StackElem* frame,
                                const uint8_t* operands, cXObject* object) {
  Simulation::Events::EventManager* events = GetEventManager();
  // With no event manager the caller gets 1, as opposed to whatever Notify would have returned.
  if (events == nullptr) return 1;
  Simulation::Events::EventNotifyParams params;
  params.stackElem = frame;
  // The bytes are passed on in place, not copied, so they must stay valid until Notify returns.
  params.primParams = reinterpret_cast<XPrimParam*>(const_cast<uint8_t*>(operands));
  params.object = object;
  return events->Notify(id, value, params);
}

// --- The person's current action.

void HouseholdLinks::SetCurrentActionCancelled(cXObject* person, bool on) {
  cXPerson* p = HlPerson(person);
  // The current action is entry 0 of the queue. An idle person or an empty queue has none, and the
  // test must come before PeekNC reads that entry.
  if (p == nullptr || p->IsIdle() || p->GetActionQueue().Count() == 0) return;
  p->GetActionQueue().PeekNC(0).SetCancelled(on);
}

bool HouseholdLinks::IsCurrentActionCancelled(cXObject* person) {
  cXPerson* p = HlPerson(person);
  // Having no current action reads as not cancelled, so setting the flag on an idle person and
  // asking for it here gives false.
  if (p == nullptr || p->IsIdle() || p->GetActionQueue().Count() == 0) return false;
  return p->GetActionQueue().PeekNC(0).GetCancelled();
}

void HouseholdLinks::CancelLastAction(cXObject* person) {
  if (cXPerson* p = HlPerson(person)) p->CancelLastAction();
}

void HouseholdLinks::SetActionIconObject(cXObject* person, cXObject* icon) {
  cXPerson* p = HlPerson(person);
  if (p == nullptr || p->IsIdle() || p->GetActionQueue().Count() == 0) return;
  // A reference into the queue, so the icon is set on the queued action itself. An action without
  // an ID keeps the icon it has.
  Interaction& action = p->GetActionQueue().PeekNC(0);
  if (action.HasID()) action.SetIconObject(icon);
}

void HouseholdLinks::ShowActionSlidingBar(cXObject* person, bool show) {
  if (cXPerson* p = HlPerson(person)) p->ShowActionSlidingBar(show);
}

void HouseholdLinks::ShowActionIconProgress(cXObject* person, bool show) {
  if (cXPerson* p = HlPerson(person)) p->ShowActionIconProgress(show);
}

void HouseholdLinks::UseCustomQueueIcon(cXObject* person, uint32_t shader) {
  if (cXPerson* p = HlPerson(person)) p->UseCustomQueueIcon(shader);
}

const ITreeTableEntry* HouseholdLinks::GetMenuItemEntry() {
  // Both tests are needed: the shared interaction is used just while an action string may be made,
  // and it can be null even then.
  if (!ObjTestTuk::IsAllowedToMakeActionString() || ObjTestTuk::sInteraction == nullptr)
    return nullptr;
  return ObjTestTuk::sInteraction->GetEntry();
}

// --- Books, compositions and skills.

short HouseholdLinks::GetBookProgress(Neighbor* record, short book) {
  const auto& books = record->Books();
  // Uses find instead of the subscript, so asking about an unknown book does not add an entry; the
  // answer is then 0.
  const auto it = books.find(book);
  return it != books.end() ? it->second.progress : 0;
}

void HouseholdLinks::SetBookProgress(Neighbor* record, short book, short progress) {
  // The subscript makes the entry when the book is new to this person, and leaves the other fields
  // of an existing entry alone.
  record->Books()[book].progress = progress;
}

bool HouseholdLinks::HasReadOnce(Neighbor* record, short book) {
  const auto& books = record->Books();
  const auto it = books.find(book);
  // An entry alone proves nothing, because SetBookProgress makes entries too; the mark itself must
  // be set.
  return it != books.end() && it->second.readOnce != 0;
}

void HouseholdLinks::SetReadOnce(Neighbor* record, short book) {
  // Works without earlier progress, since a missing entry is made here, and setting the mark again
  // changes nothing.
  record->Books()[book].readOnce = 1;
}

void HouseholdLinks::AddComposition(Neighbor* record, short composition) {
  std::vector<int16_t>& known = record->KnownCompositions();
  // Keeps the list free of duplicates and in the order learnt: adding 4 to 4, 9 changes nothing,
  // while adding 5 gives 4, 9, 5.
  if (std::find(known.begin(), known.end(), composition) == known.end())
    known.push_back(composition);
}

bool HouseholdLinks::KnowsComposition(Neighbor* record, short composition) {
  const std::vector<int16_t>& known = record->KnownCompositions();
  return std::find(known.begin(), known.end(), composition) != known.end();
}

// Does nothing when the record has no skill manager. The skill number is cast to SkillNames as it
// is, so the caller must pass one of its values.
void HouseholdLinks::AddSkillPoints(Neighbor* record, int skill, float points, bool showProgress) {
  using namespace Simulation::Skills;
  // The call hands its flag on in the third place and false in the fourth, as the trees have
  // always had it.
  if (SkillManager* skills = record->GetSkillManager())
    skills->AddSkillPoints(static_cast<SkillNames>(skill), points, showProgress, false);
}

bool HouseholdLinks::CanTakeClass(Neighbor* record, int skill) {
  using namespace Simulation::Skills;
  SkillManager* skills = record->GetSkillManager();
  // No skill manager means no class can be taken.
  return skills != nullptr && skills->CanTakeClass(static_cast<SkillNames>(skill));
}

bool HouseholdLinks::GetSkillIconShader(int skill, uint32_t* shader) {
  using namespace Simulation::Skills;
  const SkillsData* data = SkillManager::GetSkillQData(static_cast<SkillNames>(skill));
  // On failure the caller's shader value is left untouched, so it may be read only after a true
  // result.
  if (data == nullptr) return false;
  *shader = data->iconShader;
  return true;
}
