// The track manager: ticks every active track once per mixer update, keeps the track control
// groups (effects, music, voice) with their volumes, the ducking map and the sequence groups, and
// owns the sound cache that holds the tracks. One instance, published in g_pHitMan.
#pragma once

#include <list>
#include <map>

#include "game/audio/cSoundCache.h"

class ERSoundEvent;
class cTrack;

// A frame counter.
class cHitTimer {
 public:
  bool Init() {
    m_running = false;
    m_ticks = 0;
    return true;
  }
  bool Start() {
    m_running = true;
    ++m_ticks;
    return true;
  }
  bool Update() {
    if (m_running) ++m_ticks;
    return true;
  }
  bool Stop() {
    m_running = false;
    return true;
  }
  bool Shutdown() { return Stop(); }
  int Ticks() const { return m_ticks; }
  bool IsRunning() const { return m_running; }

 private:
  bool m_running = false;
  int m_ticks = 0;
};

class cHitControlGroup {
 public:
  explicit cHitControlGroup(int id) : m_id(id) {}
  int GetId() const { return m_id; }
  int GetVolume() const { return m_volume; }
  // Stores the volume and pushes volume and pan of every active cached track of the group.
  void SetVolume(int volume);

 private:
  int m_id;
  int m_volume = 1024;
};

class cHitMan {
 public:
  static constexpr int kLowestSequenceGroup = -10;
  static constexpr int kHighestSequenceGroup = 1024;
  typedef bool (*SourceDataHandler)(int instance, int field, int* value);

  cHitMan() = default;
  ~cHitMan();
  cHitMan(const cHitMan&) = delete;
  cHitMan& operator=(const cHitMan&) = delete;

  bool Init();
  bool Shutdown();
  cHitControlGroup* ControlGroup(int id);
  void TimerCallback();
  void AddToUpdateList(cTrack* track);
  bool RemoveFromUpdateList(cTrack* track);
  const std::list<cTrack*>& ActiveTrackList() const { return m_active; }
  int NumActiveTracks() const { return static_cast<int>(m_active.size()); }
  void UpdateActiveTrackVolumes();
  void DuckMapSetSndobPri(cTrack* track, int priority);
  int DuckMapMaxPri() const { return s_activeDuckPri; }
  void DuckMapRemoveAll();
  void SetSequenceGroupTrackId(int group, ERSoundEvent* event);
  ERSoundEvent* SequenceGroupTrackId(int group) const;
  void RegisterSourceDataRequestHandler(SourceDataHandler handler) { m_handler = handler; }
  bool GetSourceDataField(int instance, int field, int* value);
  int Random(int high, int low);
  cHitTimer& Timer() { return m_timer; }
  cSoundCache& GetSoundCache() { return m_cache; }
  bool IsInitialized() const { return m_initialized; }

  // The highest priority in the ducking map, 0 when it is empty.
  static int s_activeDuckPri;

 private:
  std::list<cTrack*> m_active;
  // The tick walk's next track (valid while m_walking).
  std::list<cTrack*>::iterator m_walk;
  bool m_walking = false;
  cHitTimer m_timer;
  bool m_initialized = false;
  std::map<int, cHitControlGroup*> m_groups;
  SourceDataHandler m_handler = nullptr;
  std::map<cTrack*, int> m_duckMap;
  cSoundCache m_cache;
  ERSoundEvent* m_sequenceGroups[kHighestSequenceGroup - kLowestSequenceGroup + 1] = {};
};

extern cHitMan* g_pHitMan;
