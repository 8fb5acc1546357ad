// The spawner manager: which persons are spawned on the loaded lot and where others are expected.
// PENDING(SpawnerManager): spawning, limbo lots, the save stream and the per-tick update; until then
// a registered person counts as spawned and an assigned one is remembered with its position.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"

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
    if (std::find(m_people.begin(), m_people.end(), person) == m_people.end())
      m_people.push_back(person);
  }
  void UnregisterTuk(cXObject* person) {
    m_people.erase(std::remove(m_people.begin(), m_people.end(), person), m_people.end());
  }
  bool IsTukSpawned(const cXObject* person) const {
    return std::find(m_people.begin(), m_people.end(), person) != m_people.end();
  }
  bool IsTukSpawned(unsigned id) const {
    for (const cXObject* p : m_people)
      if (static_cast<unsigned>(p->GetObjectID()) == id) return true;
    return false;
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
  // The registered persons in the order they registered.
  const std::vector<cXObject*>& GetAllPeople() const { return m_people; }
  // The persons spawned on the lots: until spawning exists, the registered ones in their order.
  void GetSpawnedPeople(std::vector<cXObject*>& out) const { out = m_people; }

 private:
  struct Assignment {
    EVec3 position;
    int priority;
  };
  static inline SpawnerManager* s_current = nullptr;
  std::vector<cXObject*> m_people;
  std::map<unsigned, Assignment> m_assigned;
};

inline SpawnerManager* GetSpawnerManager() { return SpawnerManager::GetCurrent(); }
