#include "game/simulator/goals/SpawnerManager.h"

#include <cstddef>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"

namespace {

constexpr int kSpawnerStreamVersion = 194;
constexpr int kSpawnFlagsVersion = 196;
constexpr unsigned kDefaultPriority = 2;

// A set of IDs: the count, then the IDs in order.
void ReconIdSet(ReconBuffer* stream, std::set<unsigned>& ids) {
  int count = static_cast<int>(ids.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    for (int i = 0; i < count && !stream->Failed(); ++i) {
      unsigned id = 0;
      stream->Recon32(&id);
      if (!stream->Failed()) ids.insert(id);
    }
    return;
  }
  for (unsigned id : ids) stream->Recon32(&id);
}

}  // namespace

const std::vector<cXObject*>& SpawnerManager::GetAllPeople() const {
  ObjectModule* objects = m_loaded.empty() ? nullptr : GetObjectModule();
  if (objects == nullptr) return m_people;
  // The loaded persons' objects come and go with the object table: the kept list is checked
  // against it, which allocates nothing, and made again only when it differs.
  if (!m_allStale && LoadedPeopleCurrent(*objects)) return m_all;
  m_all = m_people;
  for (unsigned id : m_loaded) {
    cXObject* person = objects->GetObjectFromID(static_cast<int>(id));
    if (person != nullptr && std::find(m_all.begin(), m_all.end(), person) == m_all.end())
      m_all.push_back(person);
  }
  m_allStale = false;
  return m_all;
}

bool SpawnerManager::LoadedPeopleCurrent(const ObjectModule& objects) const {
  auto next = m_all.begin() + static_cast<std::ptrdiff_t>(m_people.size());
  for (unsigned id : m_loaded) {
    cXObject* person = objects.GetObjectFromID(static_cast<int>(id));
    if (person == nullptr || std::find(m_all.begin(), next, person) != next) continue;
    if (next == m_all.end() || *next != person) return false;
    ++next;
  }
  return next == m_all.end();
}

void SpawnerManager::DoStream(ReconBuffer* stream, int version) {
  if (version < kSpawnerStreamVersion) return;
  // The registered persons are the spawned ones and the assigned ones, in ID order.
  // A spawned person's record holds where it stands.
  std::set<unsigned> spawned;
  std::map<unsigned, EVec3> positions;
  for (const cXObject* person : GetAllPeople()) {
    if (person->GetObjectID() == 0) continue;
    spawned.insert(Key(person));
    positions[Key(person)] = person->GetLocationVec();
  }
  for (unsigned id : m_loaded) spawned.insert(id);
  std::set<unsigned> registered = spawned;
  std::set<unsigned> reserved;
  std::map<unsigned, int> priorities;
  for (const auto& [id, assignment] : m_assigned) {
    registered.insert(id);
    reserved.insert(id);
    if (positions.count(id) == 0) positions[id] = assignment.position;
  }

  int count = static_cast<int>(registered.size());
  stream->Recon32(&count);
  if (stream->IsReading() && (count < 0 || !stream->CountFits(count))) {
    stream->Fail();
    return;
  }
  auto next = registered.begin();
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    unsigned id = stream->IsReading() ? 0 : *next++;
    int score = 0;
    unsigned stamp = 0, start = 0, end = 0, flags = 0, lot = 0;
    unsigned priority = kDefaultPriority;
    auto assigned = m_assigned.find(id);
    if (!stream->IsReading() && assigned != m_assigned.end())
      priority = static_cast<unsigned>(assigned->second.priority);
    EVec3 position = stream->IsReading() ? EVec3(0.0f, 0.0f, 0.0f) : positions[id];
    float x = position.x, y = position.y, distance = 0.0f;
    stream->Recon32(&id);
    stream->Recon32(&score);
    stream->Recon32(&stamp);
    stream->ReconFloat(&x);
    stream->ReconFloat(&y);
    stream->ReconFloat(&distance);
    stream->Recon32(&start);
    stream->Recon32(&end);
    stream->Recon32(&priority);
    if (version >= kSpawnFlagsVersion) stream->Recon32(&flags);
    stream->Recon32(&lot);
    if (stream->IsReading() && !stream->Failed()) {
      positions[id] = EVec3(x, y, 0.0f);
      priorities[id] = static_cast<int>(priority);
    }
  }
  std::set<unsigned> limbo;
  ReconIdSet(stream, spawned);
  ReconIdSet(stream, reserved);
  ReconIdSet(stream, limbo);
  if (!stream->IsReading() || stream->Failed()) return;
  for (unsigned id : spawned)
    if (id != 0) m_loaded.insert(id);
  m_allStale = true;
  for (unsigned id : reserved)
    m_assigned[id] = {positions.count(id) != 0 ? positions[id] : EVec3(0.0f, 0.0f, 0.0f),
                      priorities.count(id) != 0 ? priorities[id] : int(kDefaultPriority)};
}
