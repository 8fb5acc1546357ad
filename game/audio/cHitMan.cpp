/*
 * Keeps the list of active tracks and drives them: TimerCallback walks the list, while volume and
 * ducking changes go out through UpdateVolPan. Init publishes the instance in g_pHitMan, which
 * cHitControlGroup::SetVolume needs to reach the tracks. Tracks belong to the sound cache and the
 * list only points to them, whereas control groups are owned here and die in Shutdown or the
 * destructor.
 */
#include "game/audio/cHitMan.h"

#include <algorithm>
#include <vector>

#include "game/audio/cTrack.h"
#include "game/simulator/files/SimUtils.h"

cHitMan* g_pHitMan = nullptr;
int cHitMan::s_activeDuckPri = 0;

void cHitControlGroup::SetVolume(int volume) {
  m_volume = volume;
  if (g_pHitMan == nullptr) return;
  // The loop runs over a copy, so a list change during UpdateVolPan does not invalidate its
  // iterator.
  const std::vector<cTrack*> tracks(g_pHitMan->ActiveTrackList().begin(),
                                    g_pHitMan->ActiveTrackList().end());
  for (cTrack* t : tracks) {
    if (t->GetControlGroup() == m_id && g_pHitMan->GetSoundCache().IsInMemory(t)) {
      t->UpdateVolPan();
    }
  }
}

cHitMan::~cHitMan() {
  m_cache.Shutdown();
  for (auto& g : m_groups) delete g.second;
  m_groups.clear();
  if (g_pHitMan == this) g_pHitMan = nullptr;
}

bool cHitMan::Init() {
  std::fill(std::begin(m_sequenceGroups), std::end(m_sequenceGroups), nullptr);
  g_pHitMan = this;
  m_timer.Init();
  m_timer.Start();
  m_initialized = true;
  return true;
}

bool cHitMan::Shutdown() {
  // Shutdown of the cache only deletes, so the tracks are killed first. g_pHitMan stays set until
  // the destructor runs.
  m_cache.KillAll();
  m_cache.Shutdown();
  for (auto& g : m_groups) delete g.second;
  m_groups.clear();
  m_timer.Stop();
  m_initialized = false;
  return true;
}

// A group is made on first request with volume 1024 and stays owned by the map; after Shutdown,
// pointers handed out earlier are dangling.
cHitControlGroup* cHitMan::ControlGroup(int id) {
  auto found = m_groups.find(id);
  if (found != m_groups.end()) return found->second;
  cHitControlGroup* group = new cHitControlGroup(id);
  m_groups[id] = group;
  return group;
}

void cHitMan::TimerCallback() {
  m_timer.Update();
  m_walking = true;
  m_walk = m_active.begin();
  while (m_walk != m_active.end()) {
    cTrack* track = *m_walk;
    // The walk steps on before the callback, so a track may take itself off the list while it is
    // being ticked.
    ++m_walk;
    if (m_cache.IsInMemory(track)) track->HandleTimerCallback();
  }
  m_walking = false;
}

void cHitMan::AddToUpdateList(cTrack* track) {
  // Removing first keeps a track in the list once. Adding it again moves it to the end, where a
  // walk in progress still reaches it.
  RemoveFromUpdateList(track);
  m_active.push_back(track);
  // A walk that had come to the end goes on with the track just added.
  if (m_walking && m_walk == m_active.end()) m_walk = std::prev(m_active.end());
}

bool cHitMan::RemoveFromUpdateList(cTrack* track) {
  auto found = std::find(m_active.begin(), m_active.end(), track);
  if (found == m_active.end()) return false;
  // Erasing invalidates the iterator to that element, so a walk about to visit this track must
  // move past it first.
  if (m_walking && m_walk == found) ++m_walk;
  m_active.erase(found);
  return true;
}

void cHitMan::UpdateActiveTrackVolumes() {
  cTrack* snapshot[cSoundCache::kSlots];
  int count = 0;
  for (cTrack* t : m_active) {
    if (count == cSoundCache::kSlots) break;
    snapshot[count++] = t;
  }
  for (int i = 0; i < count; ++i) snapshot[i]->UpdateVolPan();
}

// Priority 0 takes the track out of the map, and does nothing more if it was not there. The
// maximum is recomputed from all entries because the highest may have gone: with 5 and 9 mapped,
// clearing the 9 leaves 5.
void cHitMan::DuckMapSetSndobPri(cTrack* track, int priority) {
  if (priority != 0) {
    m_duckMap[track] = priority;
  } else if (m_duckMap.erase(track) == 0) {
    return;
  }
  s_activeDuckPri = 0;
  for (const auto& entry : m_duckMap) s_activeDuckPri = std::max(s_activeDuckPri, entry.second);
  UpdateActiveTrackVolumes();
}

void cHitMan::DuckMapRemoveAll() {
  m_duckMap.clear();
  s_activeDuckPri = 0;
  UpdateActiveTrackVolumes();
}

void cHitMan::SetSequenceGroupTrackId(int group, ERSoundEvent* event) {
  if (group < kLowestSequenceGroup || group > kHighestSequenceGroup) return;
  // Groups start at -10, so group -10 lands in element 0 and group 1024 in element 1034, the last.
  m_sequenceGroups[group - kLowestSequenceGroup] = event;
}

ERSoundEvent* cHitMan::SequenceGroupTrackId(int group) const {
  if (group < kLowestSequenceGroup || group > kHighestSequenceGroup) return nullptr;
  return m_sequenceGroups[group - kLowestSequenceGroup];
}

bool cHitMan::GetSourceDataField(int instance, int field, int* value) {
  return m_handler != nullptr && m_handler(instance, field, value);
}

int cHitMan::Random(int high, int low) {
  // The upper bound comes first. It must not be below low, since a negative difference becomes a
  // huge unsigned number.
  return low + static_cast<int>(SRand(static_cast<unsigned int>(high - low)));
}
