/*
 * Moves registered persons between reserved, spawned and limbo sets around the selected person.
 * RegisterTuk creates a record, AssignTuk gives it a place, a time window and a reservation,
 * UpdateReservedTuks picks one reservation per pass for SpawnTuk, and DespawnTuk2 takes a person
 * out again, often leaving a new reservation behind. The sets hold pointers into the records of
 * m_registered, so a record must exist before its ID enters a set and must leave together with it.
 * UpdateSpawnerManager drives the cycle and feeds it with new persons for nearby lots. DoStream
 * saves records first and set membership as bare IDs after them.
 */
#include "game/simulator/goals/SpawnerManager.h"

#include <algorithm>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

constexpr int kSpawnerStreamVersion = 194;
constexpr int kSpawnFlagsVersion = 196;
// Measured with GetPositionDelta, not as a straight-line distance.
constexpr float kRebuildDistance = 16.0f;
constexpr uint32_t kRebuildSeconds = 600;
// The rests are game seconds added to m_nextUpdateTime; the whole update stands still until they
// have passed.
constexpr uint32_t kRestAfterSpawn = 150;
constexpr uint32_t kRestAfterPersistentSpawn = 30;
constexpr uint32_t kReturnWait = 300;
constexpr uint32_t kEnterableLotStay = 3600;
constexpr uint32_t kOpenStay = 900;
// Lets the animator run one more frame after the person left the spawned set.
constexpr uint32_t kMiscFlagLastFrame = 0x2000;

}  // namespace

SpawnerManager::SpawnerManager() {
  s_current = this;
  m_lastRebuildTime = Now();
  m_nextUpdateTime = m_lastRebuildTime;
}

SpawnerManager::~SpawnerManager() {
  // Another manager may have become current since this one was built, so the pointer is cleared
  // only if it still names this one.
  if (s_current == this) s_current = nullptr;
}

// ---- Helpers.

cXObject* SpawnerManager::ObjectOf(uint32_t id) const {
  auto registered = m_objects.find(id);
  if (registered != m_objects.end()) return registered->second;
  ObjectModule* objects = GetObjectModule();
  // ID 0 stands for "no person" throughout and is not looked up in the object table.
  return objects != nullptr && id != 0 ? objects->GetObjectFromID(static_cast<int>(id)) : nullptr;
}

cXPerson* SpawnerManager::PersonOf(uint32_t id) const {
  return dynamic_cast<cXPerson*>(ObjectOf(id));
}

cXPerson* SpawnerManager::Selected() {
  GameFlowService* flow = GetGameFlowService();
  // The result is null without a game flow service, without a selection, or when the selected
  // object is not a cXPerson, so callers have to test it.
  cXObject* selected = flow != nullptr ? flow->GetSelectedPerson() : nullptr;
  return dynamic_cast<cXPerson*>(selected);
}

uint32_t SpawnerManager::Now() {
  return static_cast<uint32_t>(GameTime::Now().GetSecondsSinceEpoch());
}

AbstractLot* SpawnerManager::LotAt(const EVec3& position) {
  return LotsLayout::GetInstance()->GetLotAt(position.x, position.y);
}

AbstractLot* SpawnerManager::RootLot() { return LotsLayout::GetInstance()->GetAbstractTree(); }

SpawnerManager::TukSpawnerData* SpawnerManager::Record(uint32_t id) {
  auto it = m_registered.find(id);
  return it != m_registered.end() ? &it->second : nullptr;
}

const SpawnerManager::TukSpawnerData* SpawnerManager::GetRecord(uint32_t id) const {
  auto it = m_registered.find(id);
  return it != m_registered.end() ? &it->second : nullptr;
}

void SpawnerManager::Enter(IdMap& map, uint32_t id) {
  // The set stores the address of the record inside m_registered. A std::map does not move its
  // elements when others come or go, so the pointer holds until this very ID is erased there.
  if (TukSpawnerData* record = Record(id)) map[id] = record;
}

void SpawnerManager::ObjectsOf(const IdMap& map, std::vector<cXObject*>& out) const {
  out.clear();
  for (const auto& entry : map)
    if (cXObject* object = ObjectOf(entry.first)) out.push_back(object);
}

// ---- Registration.

bool SpawnerManager::InPlayerHousehold(const cXPerson* person) {
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  GameFlowService* flow = GetGameFlowService();
  // Family number 0 counts as no family being played, so without a selection nobody is in the
  // household.
  const int selected = flow != nullptr ? flow->GetSelectedFamilyNumber() : 0;
  return family != nullptr && selected > 0 && family->GetNumber() == selected;
}

void SpawnerManager::RegisterTuk(cXObject* object, bool spawnNow) {
  if (object == nullptr || object->IsBeingKilled()) return;
  const uint32_t id = Key(object);
  // try_emplace leaves an existing record alone, so a score, stamp or flags read from a save
  // survive the registration of the object.
  m_registered.try_emplace(id);
  m_objects[id] = object;
  // A person a load left spawned or reserved keeps its place.
  if (IsTukSpawned(id) || IsReservedTuk(id)) return;
  auto* person = dynamic_cast<cXPerson*>(object);
  const EVec3 at = object->GetLocationVec();
  // A member of the player's household stands on its lot from the start and stays with the
  // selected person (persistent, as a family moving in is), whether or not one is selected yet.
  if (InPlayerHousehold(person)) {
    // Enters the spawned set directly, without SpawnTuk: the person is neither teleported nor
    // reported, and no rest is started for the update.
    TukSpawnerData& record = m_registered[id];
    record.flags |= kSpawnFlagPersistent;
    record.position = at;
    record.lot = LotAt(at);
    m_limbo.erase(id);
    m_spawned[id] = &record;
    return;
  }
  if (spawnNow || (person != nullptr && IsRedListed(person))) {
    // Start and end time 0 let AssignTuk fill in now and the default stay. The selected person is
    // spawned within this call; others wait in the reserved set for UpdateReservedTuks.
    AssignTuk(id, at, false, 0, 0, 0, 0, 0);
  } else {
    // Priority and both times are 0 here: the person is parked with no claim to a place until
    // something assigns it.
    SetSpawnData(id, LotAt(at), at, 0, 0, 0, 0, 0);
    Enter(m_limbo, id);
  }
}

void SpawnerManager::SpawnInPlaceForTest(cXObject* object) {
  if (object == nullptr) return;
  const uint32_t id = Key(object);
  TukSpawnerData& record = m_registered[id];
  m_objects[id] = object;
  record.position = object->GetLocationVec();
  m_limbo.erase(id);
  m_reserved.erase(id);
  m_spawned[id] = &record;
}

void SpawnerManager::UnregisterTuk(cXObject* object) {
  if (object == nullptr) return;
  const uint32_t id = Key(object);
  // All sets must drop the ID in this call, because they point to the record that is erased here.
  m_limbo.erase(id);
  ClearTukInventory(dynamic_cast<cXPerson*>(object));
  m_spawned.erase(id);
  m_registered.erase(id);
  m_objects.erase(id);
  m_reserved.erase(id);
}

// ---- Assignment.

void SpawnerManager::SetSpawnData(uint32_t id, AbstractLot* lot, const EVec3& position,
                                  uint32_t startTime, uint32_t endTime, SpawnPriority priority,
                                  uint32_t setFlags, uint32_t clearFlags) {
  TukSpawnerData* record = Record(id);
  if (record == nullptr) return;
  // Clearing is applied after setting, so a bit in both masks ends up off. Flags 0x4 with set 0x1
  // and clear 0x4 become 0x1.
  record->flags = (record->flags | setFlags) & ~clearFlags;
  record->lot = lot;
  record->position = position;
  record->priority = priority;
  record->startTime = startTime;
  record->endTime = endTime;
  const cXPerson* selected = Selected();
  record->distance =
      selected != nullptr ? 1.0f + GetPositionDelta(position, selected->GetLocationVec()) : 0.0f;
}

void SpawnerManager::AssignTuk(uint32_t id, const EVec3& position, bool reserveOnly,
                               SpawnPriority priority, uint32_t setFlags, uint32_t clearFlags,
                               uint32_t startTime, uint32_t endTime) {
  TukSpawnerData* record = Record(id);
  if (record == nullptr) return;
  // A weaker request does not displace a stronger reservation: one held at priority 6 ignores a
  // call with priority 2. Equal priority replaces it, and so does any call that sets flags, even
  // if that lowers the priority.
  if (IsReservedTuk(id) && record->priority > priority && setFlags == 0) return;
  if (startTime == 0) startTime = Now();
  if (endTime == 0) endTime = GetDefaultEndTime(position);
  SetSpawnData(id, LotAt(position), position, startTime, endTime, priority, setFlags, clearFlags);
  // DespawnTuk2 comes this way while the person is still in the spawned set, so an ID can be
  // spawned and reserved at once for a moment. The limbo set is left as it is.
  if (reserveOnly) {
    Enter(m_reserved, id);
    return;
  }
  // For a person already in the world only the record changes; it is neither moved nor reserved.
  if (IsTukSpawned(id)) return;
  Enter(m_reserved, id);
  m_limbo.erase(id);
  cXPerson* selected = Selected();
  // The selected person does not compete in UpdateReservedTuks, since the update needs that person
  // present to measure distances from.
  if (selected != nullptr && Key(selected) == id) SpawnTuk(id, position, true);
}

void SpawnerManager::UnassignTuk(uint32_t id, bool removeFromReserved) {
  TukSpawnerData* record = Record(id);
  if (record == nullptr) return;
  // Wipes the assignment, persistent flags included, but keeps the static score and teleport
  // stamp. Priority 0 also keeps DespawnTuk2 from reserving the person again.
  record->flags = 0;
  record->endTime = 0;
  record->lot = nullptr;
  record->position = EVec3(0.0f, 0.0f, 0.0f);
  record->priority = 0;
  // Only a reserved person passes to limbo here. With removeFromReserved false the ID is in both
  // sets until the caller erases it from m_reserved.
  if (IsReservedTuk(id)) {
    Enter(m_limbo, id);
    if (removeFromReserved) m_reserved.erase(id);
  }
}

uint32_t SpawnerManager::GetDefaultEndTime(const EVec3& position) const {
  const AbstractLot* lot = LotAt(position);
  // At time 10000 the stay ends at 13600 on a logical lot and at 10900 anywhere else, including
  // where no lot is found.
  return Now() + (lot != nullptr && lot->IsLogicalLot() ? kEnterableLotStay : kOpenStay);
}

uint32_t SpawnerManager::GetDefaultEndTime(const cXPerson* person) const {
  const AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  return Now() + (lot != nullptr && lot->IsLogicalLot() ? kEnterableLotStay : kOpenStay);
}

void SpawnerManager::SetSpawnFlag(uint32_t id, uint32_t mask, bool on) {
  TukSpawnerData* record = Record(id);
  if (record == nullptr) return;
  record->flags = on ? record->flags | mask : record->flags & ~mask;
}

bool SpawnerManager::GetSpawnFlag(uint32_t id, uint32_t mask) const {
  const TukSpawnerData* record = GetRecord(id);
  // One matching bit is enough. IsPersistent passes 0xD and is therefore true for the restricted,
  // persistent or until-spawned flag, but not for release-on-arrival (0x2) alone.
  return record != nullptr && (record->flags & mask) != 0;
}

// ---- Spawning and despawning.

void SpawnerManager::SpawnTuk(uint32_t id, EVec3 position, bool fromReserved) {
  TukSpawnerData* record = Record(id);
  cXPerson* person = PersonOf(id);
  if (record == nullptr) return;
  const uint32_t now = Now();
  bool firstSpawn = false;
  // Only this branch changes the sets. Without fromReserved the call just teleports the person and
  // starts the rest.
  if (fromReserved) {
    if (person != Selected() || person == nullptr) {
      // Has to be read before the stamp is overwritten below: a stamp of 0 means the person has
      // not been teleported yet, which decides the step for babies at the end.
      firstSpawn = record->teleportStamp == 0;
      record->staticScore = CalculateStaticScore(person, record);
      record->teleportStamp = now;
    }
    m_reserved.erase(id);
    // The person may already be in the spawned set; the report is sent only when it newly enters.
    const bool wasSpawned = m_spawned.count(id) != 0;
    m_spawned[id] = record;
    if (person != nullptr && !wasSpawned) ReportSpawn(*person, true);
  }
  // Cleared before the rest is chosen, so this flag alone does not earn the short rest: flags 0x8
  // give 150 seconds, flags 0x4 give 30.
  record->flags &= ~kSpawnFlagUntilSpawned;
  if (person != nullptr) person->Teleport(position, true, false, true, false, nullptr, true);
  // UpdateSpawnerManager runs only once the time is past this value: a spawn at 1000 with the long
  // rest allows the next pass at 1151.
  m_nextUpdateTime = now + ((record->flags & kPersistentMask) != 0 ? kRestAfterPersistentSpawn
                                                                   : kRestAfterSpawn);
  if (person != nullptr && firstSpawn)
    if (Neighbor* neighbor = person->GetNeighbor(); neighbor != nullptr && neighbor->IsBaby())
      neighbor->PutInCareholderArms();
}

void SpawnerManager::DespawnTuk2(uint32_t id, bool removeFromSpawned) {
  TukSpawnerData* record = Record(id);
  cXPerson* person = PersonOf(id);
  if (record == nullptr || person == nullptr) return;
  if (IsTukSpawned(id)) {
    ReportSpawn(*person, false);
    person->CleanupUI();
    record->teleportStamp = Now();
    if (person != Selected()) record->staticScore = CalculateStaticScore(person, record);
    // A person with a priority keeps a claim to the spot it leaves. The position is taken before
    // the teleport below, otherwise the reservation would point at limbo.
    if (record->priority != 0) {
      const EVec3 at = person->GetLocationVec();
      // An expired window is replaced by a fresh one at steady priority 2.
      if (record->endTime < Now()) {
        AssignTuk(id, at, true, 2, 0, 0, 0, 0);
      } else {
        // A running window is only ever extended: at time 5000 on open ground, an end of 5200
        // becomes 5900, while an end of 8000 stays.
        record->endTime = std::max(record->endTime, GetDefaultEndTime(person));
        AssignTuk(id, at, true, record->priority, 0, 0, record->startTime, record->endTime);
      }
    }
  }
  person->Teleport(GetLimboPos(), true, true, true, false, nullptr, false);
  person->SetMiscFlag(kMiscFlagLastFrame, true);
  // A caller passing false must clear the inventory and erase the ID from m_spawned itself, as
  // RemoveFarAwayTuks does.
  if (removeFromSpawned) {
    ClearTukInventory(person);
    m_spawned.erase(id);
  }
}

void SpawnerManager::DespawnTuk(uint32_t id, bool) {
  if (PersonOf(id) != nullptr && IsTukSpawned(id)) DespawnTuk2(id, true);
}

bool SpawnerManager::SpawnTukIfPermanent(uint32_t id) {
  if (!IsPersistent(id) || IsTukSpawned(id)) return false;
  // The person is not spawned at this point, so the position comes from its record or, in limbo,
  // from a search on a lot.
  SpawnTuk(id, GetTukExpectedPos(id), false);
  return true;
}

void SpawnerManager::ClearTukInventory(cXPerson* person) const {
  if (person == nullptr) return;
  const Neighbor* record = person->GetNeighbor();
  const cXPerson* selected = Selected();
  const Neighbor* selectedRecord = selected != nullptr ? selected->GetNeighbor() : nullptr;
  // Whoever shares a home with the selected person keeps the inventory through a despawn.
  if (record != nullptr && record->LivesInSameHome(selectedRecord)) return;
  if (InventoryItems* items = person->GetInventory()) items->Clear();
}

// ---- Queries.

const std::vector<cXObject*>& SpawnerManager::GetAllPeople() const {
  // Refilled in place: the same persons give the same contents, so a caller walking the list
  // while another call refills it sees no change.
  size_t n = 0;
  for (const auto& entry : m_registered) {
    cXObject* object = ObjectOf(entry.first);
    if (object == nullptr) continue;
    if (n < m_all.size()) {
      if (m_all[n] != object) m_all[n] = object;
    } else {
      m_all.push_back(object);
    }
    ++n;
  }
  // When the number of persons is unchanged, neither push_back nor resize alters the size, so
  // iterators held by an outer walk stay valid.
  m_all.resize(n);
  return m_all;
}

void SpawnerManager::GetSpawnedPeople(std::vector<cXObject*>& out) const { ObjectsOf(m_spawned, out); }
void SpawnerManager::GetReservedPeople(std::vector<cXObject*>& out) const { ObjectsOf(m_reserved, out); }
void SpawnerManager::GetLimboPeople(std::vector<cXObject*>& out) const { ObjectsOf(m_limbo, out); }

bool SpawnerManager::IsTukSpawned(const cXObject* object) const {
  return object != nullptr && object->IsPerson() && IsTukSpawned(Key(object));
}

AbstractLot* SpawnerManager::GetLimboTukLot(uint32_t id) const {
  auto it = m_limbo.find(id);
  return it != m_limbo.end() ? it->second->lot : nullptr;
}

uint32_t SpawnerManager::GetNextSpawnedTukID(uint32_t id) const {
  // ID 0 both starts and ends the walk: with 5 and 9 spawned, 0 gives 5, 5 gives 9 and 9 gives 0.
  // An ID that has left the set also gives 0, so fetch the next ID before despawning the current
  // one.
  if (id == 0) return m_spawned.empty() ? 0 : m_spawned.begin()->first;
  auto it = m_spawned.find(id);
  if (it == m_spawned.end() || ++it == m_spawned.end()) return 0;
  return it->first;
}

uint32_t SpawnerManager::GetNextTukID(uint32_t id) const {
  // Walks like GetNextSpawnedTukID, over all registered persons.
  if (id == 0) return m_registered.empty() ? 0 : m_registered.begin()->first;
  auto it = m_registered.find(id);
  if (it == m_registered.end() || ++it == m_registered.end()) return 0;
  return it->first;
}

uint8_t SpawnerManager::GetTuksAssignedToLotCount(const AbstractLot* lot) const {
  uint8_t count = 0;
  // Counts reservations only; persons already standing on the lot are not included unless they are
  // also reserved.
  for (const auto& entry : m_reserved)
    if (entry.second->lot == lot) ++count;
  return count;
}

EVec3 SpawnerManager::GetTukExpectedPos(uint32_t id) const {
  if (IsTukSpawned(id)) {
    if (const cXObject* object = ObjectOf(id)) return object->GetLocationVec();
  }
  const TukSpawnerData* record = GetRecord(id);
  if (record == nullptr) return EVec3(0.0f, 0.0f, 0.0f);
  // A reservation wins over limbo when the ID is in both sets, and a person in none of the sets
  // also gets its recorded position.
  if (IsReservedTuk(id) || !IsLimboTuk(id)) return record->position;
  // In limbo: a spot on its lot, else its home lot, else the lot its autonomy picks, else lot 22.
  cXPerson* person = PersonOf(id);
  const AbstractLot* lot = record->lot;
  // The root of the lot tree counts as having no particular lot.
  if (lot == nullptr || lot == RootLot()) {
    lot = person != nullptr ? person->GetHomeLot() : nullptr;
    if (lot == nullptr && person != nullptr) lot = person->GetFBA().FindLocalAutonomyLot();
    if (lot == nullptr)
      if (AbstractLot* root = RootLot()) lot = root->GetAbstractLotFromID(22);
  }
  EVec3 position = record->position;
  // The search result is not checked; the caller gets the position as the search leaves it,
  // starting from the recorded one.
  if (lot != nullptr) FindBestSpawnLocation(lot, position, person);
  return position;
}

bool SpawnerManager::IsWithinSpawnRange(const EVec3& position, bool anyDistance) const {
  if (anyDistance) return true;
  const cXPerson* selected = Selected();
  // The limit itself is outside: offsets of 60 and 30 measure 60 + 15 = 75 and fail. With nobody
  // selected everything is out of range.
  return selected != nullptr && GetPositionDelta(position, selected->GetLocationVec()) < kSpawnRange;
}

uint8_t SpawnerManager::GetMaxSpawnedCount() const {
  const uint8_t option = s_maxSpawnedOption != nullptr ? s_maxSpawnedOption() : kDefaultMaxSpawnedTuks;
  // Red-listed persons out of range stay in m_spawned, so the limit grows with them and they take
  // no place from others: option 11 with two of them gives 14.
  return static_cast<uint8_t>(option + m_outOfRangeCount + 1);
}

// ---- The update.

void SpawnerManager::UpdateSpawnerManager() {
  cXPerson* selected = Selected();
  if (selected == nullptr || selected->GetTukInstance() == nullptr) return;
  const uint32_t now = Now();
  // The time is advanced only by SpawnTuk. While nothing spawns, the passes below run on each
  // call.
  if (now <= m_nextUpdateTime) return;
  // Departures come first: they free places and set m_outOfRangeCount, and UpdateReservedTuks
  // relies on both for its limit.
  RemoveFarAwayTuks();
  UpdateReservedTuks();
  const EVec3 at = selected->GetLocationVec();
  // Due on the first pass, after the selected person has moved more than 16, or after 600 seconds.
  const bool rebuild = !m_hasRebuildPosition || GetPositionDelta(at, m_rebuildPosition) > kRebuildDistance ||
                       now - m_lastRebuildTime >= kRebuildSeconds;
  if (rebuild) {
    FindProjectedSpawnPoint();
    // Recorded before the early returns, so a rebuild that finds nobody is not repeated at once;
    // later passes work through the proximity lots instead.
    m_lastRebuildTime = now;
    m_rebuildPosition = at;
    m_hasRebuildPosition = true;
    BuildProximityLots();
    UpdateStaticScores();
    AbstractLot* lot = LotAt(m_projectedSpawnPoint);
    if (lot == nullptr || lot == RootLot() || !CheckSpawningConditions(lot)) return;
    cXPerson* person = FindBestMatch(lot);
    if (person == nullptr) return;
    EVec3 position;
    if (!FindBestSpawnLocation(position, person)) return;
    // UpdateReservedTuks has already run in this pass, so the person chosen here competes for a
    // place in a later one.
    AssignTuk(Key(person), position, false, 2, 0, 0, 0, 0);
    return;
  }
  if (m_proximityLots.empty()) return;
  // Lots are taken from the back. After a success the lot goes to the front, giving the others
  // their turn: lots 1, 2, 3 become 3, 1, 2. After a failure it is dropped until the next rebuild,
  // leaving 1, 2.
  AbstractLot* lot = m_proximityLots.back();
  cXPerson* person = CheckSpawningConditions(lot) ? FindBestMatch(lot) : nullptr;
  EVec3 position;
  if (person != nullptr && FindBestSpawnLocation(lot, position, person) &&
      GetTuksAssignedToLotCount(lot) < lot->GetTargetPopulation()) {
    AssignTuk(Key(person), position, false, 2, 0, 0, 0, 0);
    m_proximityLots.pop_back();
    m_proximityLots.insert(m_proximityLots.begin(), lot);
  } else {
    m_proximityLots.pop_back();
  }
}

void SpawnerManager::RemoveFarAwayTuks() {
  m_outOfRangeCount = 0;
  // The loop erases from m_spawned, so it walks a copy of the IDs and checks each one again.
  std::vector<uint32_t> ids;
  for (const auto& entry : m_spawned) ids.push_back(entry.first);
  for (uint32_t id : ids) {
    cXPerson* person = PersonOf(id);
    if (person == nullptr) break;
    if (!IsTukSpawned(id)) continue;
    UpdateNormalPriority(id, person->GetLocationVec());
    Neighbor* neighbor = person->GetNeighbor();
    const AbstractLot* current = person->GetCurrentLot();
    // A restricted person that has reached its lot loses the restricted flag, and with it the
    // persistent treatment unless another flag of the mask is set.
    if (IsRestricted(id) && neighbor != nullptr && current != nullptr &&
        neighbor->GetRestrictedLotID() == current->GetLotID()) {
      SetRestricted(id, false);
      if (GetSpawnFlag(id, kSpawnFlagReleaseOnArrival)) {
        SetSpawnFlag(id, kSpawnFlagReleaseOnArrival, false);
        neighbor->RestrictToLot(0, 0);
      }
    }
    const AbstractLot* home = person->GetHomeLot();
    if (home != nullptr && LotsLayout::IsLotOutOfTown(home->GetLotID()) && current == home)
      person->SetToDespawn(true);
    if (person->ToDespawn()) {
      DespawnTuk2(id, false);
      // DespawnTuk2 may just have reserved the person again. UnassignTuk turns that reservation
      // into a stay in limbo, so someone sent away on request does not come straight back.
      UnassignTuk(id, true);
      ClearTukInventory(person);
      m_spawned.erase(id);
      person->SetToDespawn(false);
      continue;
    }
    if (IsWithinSpawnRange(person->GetLocationVec(), false)) continue;
    if (IsRedListed(person)) {
      ++m_outOfRangeCount;
    } else if (CanDespawnTuk(person)) {
      // Unlike the case above, the reservation made by DespawnTuk2 is kept, so the person can
      // reappear when the selected person comes near its spot.
      DespawnTuk2(id, false);
      ClearTukInventory(person);
      m_spawned.erase(id);
    }
  }
}

void SpawnerManager::UpdateNormalPriority(uint32_t id, const EVec3& position) {
  TukSpawnerData* record = Record(id);
  // Priority 0 and the callers' priorities above 3 are fixed; only 1 to 3 follow the movement.
  if (record == nullptr || record->priority < 1 || record->priority > 3) return;
  const cXPerson* selected = Selected();
  if (selected == nullptr) return;
  const EVec3 s = selected->GetLocationVec();
  const float dx = s.x - position.x, dy = s.y - position.y, dz = s.z - position.z;
  const float squared = dx * dx + dy * dy + dz * dz;
  // Compares squared distances. With 3600 stored, 2500 now means approaching (3), 3600 steady (2)
  // and 4900 moving away (1); the new value is then stored for the next pass.
  record->priority = squared < record->distance ? 3 : squared == record->distance ? 2 : 1;
  record->distance = squared;
}

void SpawnerManager::UpdateReservedTuks() {
  const uint32_t now = Now();
  const cXPerson* selected = Selected();
  const EVec3 selectedAt = selected != nullptr ? selected->GetLocationVec() : EVec3(0.0f, 0.0f, 0.0f);
  uint32_t winner = 0;
  float best = 0.0f;
  std::vector<uint32_t> ids;
  // Reservations are erased during the loop, hence the copy of the IDs.
  for (const auto& entry : m_reserved) ids.push_back(entry.first);
  for (uint32_t id : ids) {
    TukSpawnerData* record = Record(id);
    if (record == nullptr) continue;
    // UnassignTuk must run while the ID is still reserved, because that is its condition for
    // entering limbo.
    if (record->endTime < now) {
      UnassignTuk(id, false);
      m_reserved.erase(id);
      continue;
    }
    UpdateNormalPriority(id, record->position);
    const bool persistent = (record->flags & kPersistentMask) != 0;
    // A reservation whose time has not come, or whose place is out of range, simply stays in the
    // set.
    if (record->startTime > now) continue;
    if (!persistent && !IsWithinSpawnRange(record->position, false)) continue;
    const float d = GetPositionDelta(record->position, selectedAt);
    if (d >= kMinSpawnDistance || persistent) {
      const float score =
          100000.0f * (persistent ? 1.0f : 0.0f) + 10000.0f * float(record->priority) + (10000.0f - d);
      // On equal scores the lower ID wins, since IDs are walked in ascending order.
      if (score > best) {
        best = score;
        winner = id;
      }
    } else if (record->priority <= 3) {
      UnassignTuk(id, false);
      m_reserved.erase(id);
    }
  }
  if (winner == 0) return;
  if (m_spawned.size() >= GetMaxSpawnedCount()) {
    const uint32_t worst = FindWorstTukToDespawn(winner);
    // When the candidate itself is the worst, nobody leaves, the limit check below fails, and the
    // candidate stays reserved.
    if (worst != winner) {
      DespawnTuk2(worst, true);
      // If the despawn left a reservation, it starts 300 seconds later, so the two persons do not
      // swap places on the next passes.
      if (TukSpawnerData* record = IsReservedTuk(worst) ? Record(worst) : nullptr)
        record->startTime = now + kReturnWait;
    }
  }
  if (m_spawned.size() < GetMaxSpawnedCount()) SpawnTuk(winner, Record(winner)->position, true);
}

// ---- The save.

void SpawnerManager::ReconPartialMapVector(ReconBuffer* stream, IdMap& map) {
  int count = static_cast<int>(map.size());
  stream->Recon32(&count);
  // Only IDs are stored; reading turns each one back into a pointer to its record.
  if (!stream->IsReading()) {
    for (const auto& entry : map) {
      uint32_t id = entry.first;
      stream->Recon32(&id);
    }
    return;
  }
  if (count < 0 || !stream->CountFits(count)) {
    stream->Fail();
    return;
  }
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    uint32_t id = 0;
    stream->Recon32(&id);
    if (stream->Failed()) break;
    // An ID without a saved record gets a default one here, so the pointer is not null.
    map[id] = &m_registered[id];
  }
}

void SpawnerManager::DoStream(ReconBuffer* stream, int version) {
  // Older saves hold no spawner data, so nothing is read and the state stays as it is.
  if (version < kSpawnerStreamVersion) return;
  int count = static_cast<int>(m_registered.size());
  stream->Recon32(&count);
  const bool reading = stream->IsReading();
  if (reading && (count < 0 || !stream->CountFits(count))) {
    stream->Fail();
    return;
  }
  auto next = m_registered.begin();
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    uint32_t id = reading ? 0 : next->first;
    // Values are read into this local copy and stored only after the whole entry has been read, so
    // a failing stream leaves no half-filled record.
    TukSpawnerData held;
    TukSpawnerData& record = reading ? held : next->second;
    if (!reading) {
      ++next;
      // Writing also updates the live record: a spawned person's position is refreshed from its
      // object and the height is set to 0.
      if (IsTukSpawned(id))
        if (const cXObject* object = ObjectOf(id)) record.position = object->GetLocationVec();
      record.position.z = 0.0f;
    }
    float x = record.position.x, y = record.position.y;
    uint32_t priority = static_cast<uint32_t>(record.priority);
    uint32_t lotId = record.lot != nullptr ? record.lot->GetAbstractLotID() : 0;
    // The order of these calls is the save format and serves both directions; a new field needs a
    // version check like the one for the flags.
    stream->Recon32(&id);
    stream->Recon32(&record.staticScore);
    stream->Recon32(&record.teleportStamp);
    stream->ReconFloat(&x);
    stream->ReconFloat(&y);
    stream->ReconFloat(&record.distance);
    stream->Recon32(&record.startTime);
    stream->Recon32(&record.endTime);
    stream->Recon32(&priority);
    if (version >= kSpawnFlagsVersion) stream->Recon32(&record.flags);
    stream->Recon32(&lotId);
    if (reading && !stream->Failed()) {
      TukSpawnerData& target = m_registered[id];
      target = held;
      target.position = EVec3(x, y, 0.0f);
      target.priority = static_cast<SpawnPriority>(priority);
      // The lot is saved by ID, with 0 for none, and looked up again here, so the lots must exist
      // before this is read.
      target.lot = lotId != 0 ? LotsLayout::GetInstance()->GetAbstractLotFromID(static_cast<int>(lotId))
                              : nullptr;
    }
  }
  // The sets follow the records because reading them takes the addresses of the records just
  // restored.
  ReconPartialMapVector(stream, m_spawned);
  ReconPartialMapVector(stream, m_reserved);
  ReconPartialMapVector(stream, m_limbo);
}
