// The tracks of the sound events that play: 64 slots searched from the first, and a hand where the
// search for a free slot and the eviction start. Before every mixer event the idle tracks go and
// the ducking levels are recomputed.
#pragma once

class ERSoundEvent;
class cTrack;

class cSoundCache {
 public:
  static constexpr int kSlots = 64;
  static constexpr int kMaxPlaying = 32;

  cSoundCache() = default;
  ~cSoundCache() { Shutdown(); }
  cSoundCache(const cSoundCache&) = delete;
  cSoundCache& operator=(const cSoundCache&) = delete;

  // The event's track; a new one when `create` is set and none exists; null when none exists and
  // none may be made (or every slot is taken).
  cTrack* GetTrackObject(ERSoundEvent* event, bool create);
  bool IsInMemory(const ERSoundEvent* event) const;
  bool IsInMemory(const cTrack* track) const;
  void CleanupIdleTracks();
  void UpdateDuckingPriorities();
  void KillAll();
  // Group -1 is every cached track.
  void PauseGroup(int group);
  void UnpauseGroup(int group);
  void onTrackDelete(const cTrack* track);
  void Shutdown();

  int GetHand() const { return m_hand; }
  cTrack* Slot(int i) const { return m_slots[i]; }

 private:
  // Removes the track's instances from the mixer, kills and deletes it.
  void Drop(int slot);

  cTrack* m_slots[kSlots] = {};
  int m_hand = 0;
};
