// The spawner manager: which persons are spawned on the loaded lot and where others are expected.
// PENDING(SpawnerManager): spawning, limbo lots and the per-tick update; until then a registered
// person counts as spawned and an assigned one is remembered with its position. The save stream
// keeps the registered persons by their IDs, so that the persons of a loaded lot, whose objects are
// made after the simulator's record is read, are spawned again.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"

class ObjectModule;
class ReconBuffer;

class SpawnerManager {
 public:
  SpawnerManager() { s_current = this; }
  ~SpawnerManager() {
    if (s_current == this) s_current = nullptr;
  }
  SpawnerManager(const SpawnerManager&) = delete;
  SpawnerManager& operator=(const SpawnerManager&) = delete;
  static SpawnerManager* GetCurrent() { return s_current; }

  void RegisterTuk(cXObject* person, bool flag) {
    (void)flag;
    m_loaded.erase(Key(person));
    if (std::find(m_people.begin(), m_people.end(), person) == m_people.end())
      m_people.push_back(person);
    m_allStale = true;
  }
  void UnregisterTuk(cXObject* person) {
    m_loaded.erase(Key(person));
    m_people.erase(std::remove(m_people.begin(), m_people.end(), person), m_people.end());
    m_allStale = true;
  }
  bool IsTukSpawned(const cXObject* person) const {
    return std::find(m_people.begin(), m_people.end(), person) != m_people.end() ||
           m_loaded.count(Key(person)) != 0;
  }
  bool IsTukSpawned(unsigned id) const {
    for (const cXObject* p : m_people)
      if (static_cast<unsigned>(p->GetObjectID()) == id) return true;
    return id != 0 && m_loaded.count(id) != 0;
  }
  // The approximate distance of two positions: the larger of the x and y distances plus half the
  // smaller.
  static float GetPositionDelta(const EVec3& a, const EVec3& b) {
    const float dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const float dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx > dy ? dx + 0.5f * dy : dy + 0.5f * dx;
  }
  void AssignTuk(unsigned id, const EVec3& position, bool flag, int priority, int a, int b, int c) {
    (void)flag, (void)a, (void)b, (void)c;
    m_assigned[id] = {position, priority};
  }
  EVec3 GetTukExpectedPos(unsigned id) const {
    auto it = m_assigned.find(id);
    return it != m_assigned.end() ? it->second.position : EVec3(0.0f, 0.0f, 0.0f);
  }
  bool IsAssigned(unsigned id) const { return m_assigned.count(id) != 0; }
  // The registered persons in the order they registered, then those a load brought back whose
  // objects are live, by ID. The list is kept, not made per call: it stays valid until persons
  // register or unregister or the loaded persons' objects come or go, so a caller that may cause
  // that while it walks the list walks a copy.
  const std::vector<cXObject*>& GetAllPeople() const;
  // The persons spawned on the lots: until spawning exists, all of those.
  void GetSpawnedPeople(std::vector<cXObject*>& out) const { out = GetAllPeople(); }

  // From save version 194: the registered persons (ID, static score, teleport stamp, position x and
  // y, distance measure, start and end times, priority, from version 196 the spawn flags, lot ID),
  // then the IDs of the spawned, reserved and limbo sets. Reading fails the buffer on a count the
  // data cannot hold.
  void DoStream(ReconBuffer* stream, int version);

 private:
  static unsigned Key(const cXObject* person) {
    return static_cast<unsigned>(static_cast<int>(person->GetObjectID()));
  }
  // Whether the kept list still ends with the loaded persons the object table holds now.
  bool LoadedPeopleCurrent(const ObjectModule& objects) const;
  struct Assignment {
    EVec3 position;
    int priority;
  };
  static inline SpawnerManager* s_current = nullptr;
  std::vector<cXObject*> m_people;
  // Spawned persons a load read, by object ID (never 0), until their objects register again.
  std::set<unsigned> m_loaded;
  // GetAllPeople's list: the registered persons, then the loaded ones resolved. Stale once the
  // registered persons or the loaded IDs change; the loaded objects are checked at each call.
  mutable std::vector<cXObject*> m_all;
  mutable bool m_allStale = true;
  std::map<unsigned, Assignment> m_assigned;
};

inline SpawnerManager* GetSpawnerManager() { return SpawnerManager::GetCurrent(); }
