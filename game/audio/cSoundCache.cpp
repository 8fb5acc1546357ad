/*
 * Owns one track per sound event in a fixed array of slots. GetTrackObject finds or makes a track,
 * CleanupIdleTracks frees slots, and UpdateDuckingPriorities derives the shared ducking levels in
 * cTrack from what still plays. The hand is moved only by GetTrackObject, yet it also decides
 * which playing track is evicted first.
 */
#include "game/audio/cSoundCache.h"

#include <algorithm>

#include "engine/resource/ERSoundEvent.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cHitMan.h"
#include "game/audio/cTrack.h"

cTrack* cSoundCache::GetTrackObject(ERSoundEvent* event, bool create) {
  for (cTrack* t : m_slots) {
    if (t != nullptr && t->GetEvent() == event) {
      // A hit moves the hand too, so repeated lookups shift where the next eviction begins.
      m_hand = (m_hand + 1) % kSlots;
      return t;
    }
  }
  if (!create) return nullptr;
  // The search starts at the hand and tries each slot once; if all 64 are taken, the hand ends
  // where it began and the caller gets null.
  for (int tries = 0; tries < kSlots; ++tries) {
    if (m_slots[m_hand] == nullptr) {
      cTrack* track = new cTrack(event);
      m_slots[m_hand] = track;
      m_hand = (m_hand + 1) % kSlots;
      return track;
    }
    m_hand = (m_hand + 1) % kSlots;
  }
  return nullptr;
}

bool cSoundCache::IsInMemory(const ERSoundEvent* event) const {
  return std::any_of(std::begin(m_slots), std::end(m_slots),
                     [event](const cTrack* t) { return t != nullptr && t->GetEvent() == event; });
}

// Compares events, not pointers: the answer is true whenever some slot holds a track of the same
// event. The track is dereferenced, so it must still exist.
bool cSoundCache::IsInMemory(const cTrack* track) const { return IsInMemory(track->GetEvent()); }

void cSoundCache::Drop(int slot) {
  cTrack* track = m_slots[slot];
  // The mixer's instances are found through the track's event, so they go before the track is
  // deleted.
  if (g_pBoxX != nullptr) g_pBoxX->RemoveInstances(track->GetEvent());
  track->Kill();
  delete track;  // empties the slot
  m_slots[slot] = nullptr;
}

void cSoundCache::CleanupIdleTracks() {
  int playing = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (m_slots[i] == nullptr) continue;
    if (m_slots[i]->IsPlaying()) {
      ++playing;
    } else {
      Drop(i);
    }
  }
  // Only playing tracks are left by now. They are dropped from the hand onwards, whatever their
  // priority, until 32 remain; with 33 playing and the hand at 20, slot 20 goes. The hand itself
  // stays put.
  for (int at = m_hand; playing > kMaxPlaying; at = (at + 1) % kSlots) {
    if (m_slots[at] == nullptr) continue;
    Drop(at);
    --playing;
  }
}

void cSoundCache::UpdateDuckingPriorities() {
  const int oldSfx = cTrack::s_maxSfxDuckPri;
  const int oldMusic = cTrack::s_maxMusicDuckPri;
  const bool oldSuper = cTrack::s_superDuckEnabled;
  cTrack::s_maxSfxDuckPri = 0;
  cTrack::s_maxMusicDuckPri = 0;
  cTrack::s_maxVoxDuckPri = 0;
  cTrack::s_superDuckEnabled = false;
  AmbientScorePlayer::s_duckAmbient = false;
  for (cTrack* t : m_slots) {
    if (t == nullptr || !t->IsPlaying()) continue;
    const ERSoundEvent& e = *t->GetEvent();
    // Bit 1 of the mask ducks effects and bit 2 music, so a mask of 3 raises both. Each level is
    // the highest priority among the playing tracks: 3 and 7 give 7.
    const int mask = SndEvt::DuckMask(e);
    if ((mask & 1) != 0)
      cTrack::s_maxSfxDuckPri = std::max(cTrack::s_maxSfxDuckPri, SndEvt::DuckPriority(e));
    if ((mask & 2) != 0)
      cTrack::s_maxMusicDuckPri = std::max(cTrack::s_maxMusicDuckPri, SndEvt::DuckPriority(e));
    if (SndEvt::SuperDuck(e) != 0) cTrack::s_superDuckEnabled = true;
  }
  // The new levels reach the channels at once; otherwise a track that is not positional would
  // keep its old level until its own volume or pan changes.
  if (g_pHitMan != nullptr &&
      (oldSfx != cTrack::s_maxSfxDuckPri || oldMusic != cTrack::s_maxMusicDuckPri ||
       oldSuper != cTrack::s_superDuckEnabled)) {
    g_pHitMan->UpdateActiveTrackVolumes();
  }
}

void cSoundCache::KillAll() {
  // Killed tracks keep their slots until CleanupIdleTracks or Shutdown removes them.
  for (cTrack* t : m_slots) {
    if (t != nullptr) t->Kill();
  }
}

void cSoundCache::PauseGroup(int group) {
  for (cTrack* t : m_slots) {
    if (t != nullptr && (group == -1 || t->GetControlGroup() == group)) t->Pause();
  }
}

void cSoundCache::UnpauseGroup(int group) {
  for (cTrack* t : m_slots) {
    if (t != nullptr && (group == -1 || t->GetControlGroup() == group)) t->Unpause();
  }
}

// Only the address is compared, so the track may already be in destruction. An unknown track
// changes nothing.
void cSoundCache::onTrackDelete(const cTrack* track) {
  for (cTrack*& t : m_slots) {
    if (t == track) {
      t = nullptr;
      return;
    }
  }
}

void cSoundCache::Shutdown() {
  for (cTrack*& t : m_slots) {
    cTrack* track = t;
    // The slot is emptied before the delete, so onTrackDelete finds nothing to clear for this
    // track, and a second Shutdown has nothing left to delete.
    t = nullptr;
    delete track;
  }
}
