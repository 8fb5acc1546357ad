// The spawner manager: which persons of the town stand in the world near the selected person
// (spawned), which wait for a place and time to appear (reserved) and which are parked out of sight
// at the limbo position (limbo). Once per simulation tick it sends away persons that drifted out of
// range, brings in at most one reserved person, and now and then chooses a person from limbo for a
// lot near the selected person. Every map is keyed by the person's object ID and walked in
// ascending ID order, so that runs repeat.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"

class AbstractLot;
class ObjectModule;
class ReconBuffer;
class cXPerson;

class SpawnerManager {
 public:
  // 0 unassigned; 1 moving away from the selected person, 2 steady, 3 approaching; above 3 the
  // callers' high priorities (an invitation gives 6).
  using SpawnPriority = int32_t;
  enum SpawnFlag : uint32_t {
    kSpawnFlagRestricted = 0x1,
    kSpawnFlagReleaseOnArrival = 0x2,
    kSpawnFlagPersistent = 0x4,
    kSpawnFlagUntilSpawned = 0x8,
  };
  static constexpr uint32_t kPersistentMask = 0xD;
  static constexpr float kSpawnRange = 75.0f;
  static constexpr float kMinSpawnDistance = 45.0f;
  static constexpr uint8_t kDefaultMaxSpawnedTuks = 11;

  struct TukSpawnerData {
    int32_t staticScore = 0;
    uint32_t teleportStamp = 0;
    SpawnPriority priority = 2;
    uint32_t flags = 0;
    EVec3 position{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    AbstractLot* lot = nullptr;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
  };

  SpawnerManager();
  ~SpawnerManager();
  SpawnerManager(const SpawnerManager&) = delete;
  SpawnerManager& operator=(const SpawnerManager&) = delete;
  static SpawnerManager* GetCurrent() { return s_current; }

  // ---- Registration. The selected person and babies register with spawnNow; a member of the
  // player's household is spawned where it stands.
  void RegisterTuk(cXObject* person, bool spawnNow);
  void UnregisterTuk(cXObject* person);

  // Tests: registers the person and puts it in the spawned set where it stands (no teleport, no
  // rest), as if the spawner had brought it in.
  void SpawnInPlaceForTest(cXObject* person);

  // ---- Assignment. The record operations do nothing for an ID that is not registered.
  void SetSpawnData(uint32_t id, AbstractLot* lot, const EVec3& position, uint32_t startTime,
                    uint32_t endTime, SpawnPriority priority, uint32_t setFlags, uint32_t clearFlags);
  void AssignTuk(uint32_t id, const EVec3& position, bool reserveOnly, SpawnPriority priority,
                 uint32_t setFlags, uint32_t clearFlags, uint32_t startTime, uint32_t endTime = 0);
  void UnassignTuk(uint32_t id, bool removeFromReserved);
  uint32_t GetDefaultEndTime(const EVec3& position) const;
  uint32_t GetDefaultEndTime(const cXPerson* person) const;
  void SetSpawnFlag(uint32_t id, uint32_t mask, bool on);
  bool GetSpawnFlag(uint32_t id, uint32_t mask) const;
  void SetRestricted(uint32_t id, bool on) { SetSpawnFlag(id, kSpawnFlagRestricted, on); }
  bool IsRestricted(uint32_t id) const { return GetSpawnFlag(id, kSpawnFlagRestricted); }
  bool IsPersistent(uint32_t id) const { return GetSpawnFlag(id, kPersistentMask); }

  // ---- Spawning and despawning.
  void SpawnTuk(uint32_t id, EVec3 position, bool fromReserved);
  void DespawnTuk2(uint32_t id, bool removeFromSpawned);
  void DespawnTuk(uint32_t id, bool unused);
  bool SpawnTukIfPermanent(uint32_t id);
  void ClearTukInventory(cXPerson* person) const;

  // ---- Queries.
  // The registered persons' objects in ID order; IDs without a live object are left out. The list
  // is kept and refilled at each call (its contents change only when persons come or go, so a
  // caller that may cause that while it walks the list walks a copy).
  const std::vector<cXObject*>& GetAllPeople() const;
  void GetSpawnedPeople(std::vector<cXObject*>& out) const;
  void GetReservedPeople(std::vector<cXObject*>& out) const;
  void GetLimboPeople(std::vector<cXObject*>& out) const;
  bool IsTukSpawned(uint32_t id) const { return m_spawned.count(id) != 0; }
  bool IsTukSpawned(const cXObject* object) const;
  bool IsReservedTuk(uint32_t id) const { return m_reserved.count(id) != 0; }
  bool IsLimboTuk(uint32_t id) const { return m_limbo.count(id) != 0; }
  bool IsRegistered(uint32_t id) const { return m_registered.count(id) != 0; }
  // Reserved: waiting for its place and time.
  bool IsAssigned(uint32_t id) const { return IsReservedTuk(id); }
  const TukSpawnerData* GetRecord(uint32_t id) const;
  AbstractLot* GetLimboTukLot(uint32_t id) const;
  uint32_t GetNextSpawnedTukID(uint32_t id) const;
  uint32_t GetNextTukID(uint32_t id) const;
  uint32_t GetTotalNumTuks() const { return static_cast<uint32_t>(m_registered.size()); }
  uint8_t GetTuksAssignedToLotCount(const AbstractLot* lot) const;
  size_t GetSpawnedCount() const { return m_spawned.size(); }
  EVec3 GetTukExpectedPos(uint32_t id) const;
  static EVec3 GetLimboPos() { return EVec3(496.0f, 16.0f, 0.0f); }
  static bool IsLimboPos(const EVec3& p) { return p.x == 496.0f && p.y == 16.0f && p.z == 0.0f; }
  // The approximate distance of two positions: the larger of the x and y distances plus half the
  // smaller.
  static float GetPositionDelta(const EVec3& a, const EVec3& b) {
    const float dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const float dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx > dy ? dx + 0.5f * dy : dy + 0.5f * dx;
  }
  bool IsWithinSpawnRange(const EVec3& position, bool anyDistance) const;
  // The debug option "max spawned tuks" plus the out-of-range red-listed persons plus 1.
  uint8_t GetMaxSpawnedCount() const;
  // The debug option's value (11 until the game installs its option).
  static void SetMaxSpawnedTuksOption(uint8_t (*option)()) { s_maxSpawnedOption = option; }

  // ---- The update (once per simulation tick) and its steps.
  void UpdateSpawnerManager();
  void RemoveFarAwayTuks();
  void UpdateReservedTuks();
  void UpdateNormalPriority(uint32_t id, const EVec3& position);

  // ---- The choice: where, which lot, whom (SpawnerChoice.cpp).
  void FindProjectedSpawnPoint();
  void BuildProximityLots();
  void UpdateStaticScores();
  bool CheckSpawningConditions(const AbstractLot* lot) const;
  cXPerson* FindBestMatch(AbstractLot* lot);
  int32_t CalculateStaticScore(cXPerson* person, const TukSpawnerData* record) const;
  static int32_t CalculateTeleportStampScore(uint32_t stamp, uint32_t now);
  static int32_t CalculateTimeStampScore(uint32_t lastRendered, uint32_t now);
  int32_t CalculateIntrinsicAvailability(const cXPerson* person) const;
  int32_t CalculateLotOwnership(const cXPerson* person) const;
  int32_t CalculateRelationshipWithPlayer(const cXPerson* person) const;
  int32_t CalculateOpportunityTargetScore(const cXPerson* person) const;
  int32_t CalculateScore(cXPerson* person, const TukSpawnerData* record, AbstractLot* lot) const;
  int32_t CalculateLotBonus(const TukSpawnerData* record, const AbstractLot* lot) const;
  int32_t CalculateLotAvailability(cXPerson* person, AbstractLot* lot) const;
  int32_t CalculateRelationshipWithSpawnedTuks(const cXPerson* person, AbstractLot* lot) const;
  int32_t CalculateVenueAdvertisement(const cXPerson* person, const AbstractLot* lot) const;
  bool FindBestSpawnLocation(EVec3& position, cXPerson* person);
  bool FindBestSpawnLocation(const AbstractLot* lot, EVec3& position, cXPerson* person) const;
  bool AdjustPosition(EVec3& position, cXPerson* person, bool jitterX, bool jitterY) const;
  cXPerson* GetTukToSpawnBy(cXPerson* person, AbstractLot* lot) const;
  bool IsRedListed(cXPerson* person) const;
  bool CanDespawnTuk(cXPerson* person) const;
  uint32_t GetDespawnScore(uint32_t id) const;
  uint32_t FindWorstTukToDespawn(uint32_t candidate) const;
  const EVec3& GetProjectedSpawnPoint() const { return m_projectedSpawnPoint; }
  const std::vector<AbstractLot*>& GetProximityLots() const { return m_proximityLots; }

  // From save version 194: the registered persons (ID, static score, teleport stamp, position x and
  // y, distance measure, start and end times, priority, from version 196 the spawn flags, lot ID),
  // then the IDs of the spawned, reserved and limbo sets. Reading fails the buffer on a count the
  // data cannot hold.
  void DoStream(ReconBuffer* stream, int version);

 private:
  using IdMap = std::map<uint32_t, TukSpawnerData*>;
  static uint32_t Key(const cXObject* person) {
    return static_cast<uint32_t>(static_cast<int>(person->GetObjectID()));
  }
  // The object of the ID: the one that registered under it, else the object table's.
  cXObject* ObjectOf(uint32_t id) const;
  // Only an object that is a real person (cXPerson) is taken for one.
  cXPerson* PersonOf(uint32_t id) const;
  static cXPerson* Selected();
  // The person belongs to the household the player plays (the selected family).
  static bool InPlayerHousehold(const cXPerson* person);
  static uint32_t Now();
  static AbstractLot* LotAt(const EVec3& position);
  static AbstractLot* RootLot();
  TukSpawnerData* Record(uint32_t id);
  const TukSpawnerData* Record(uint32_t id) const { return GetRecord(id); }
  void Enter(IdMap& map, uint32_t id);
  void ObjectsOf(const IdMap& map, std::vector<cXObject*>& out) const;
  void ReconPartialMapVector(ReconBuffer* stream, IdMap& map);

  static inline SpawnerManager* s_current = nullptr;
  static inline uint8_t (*s_maxSpawnedOption)() = nullptr;
  bool m_hasRebuildPosition = false;
  EVec3 m_rebuildPosition{0.0f, 0.0f, 0.0f};
  uint32_t m_lastRebuildTime = 0;
  uint32_t m_nextUpdateTime = 0;
  std::map<uint32_t, TukSpawnerData> m_registered;
  std::map<uint32_t, cXObject*> m_objects;
  IdMap m_spawned, m_reserved, m_limbo;
  std::vector<AbstractLot*> m_proximityLots;
  EVec3 m_projectedSpawnPoint{0.0f, 0.0f, 0.0f};
  EVec3 m_proximityCentre{0.0f, 0.0f, 0.0f};
  uint8_t m_outOfRangeCount = 0;
  mutable std::vector<cXObject*> m_all;
};

inline SpawnerManager* GetSpawnerManager() { return SpawnerManager::GetCurrent(); }
