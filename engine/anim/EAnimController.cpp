/*
 * Runs the set of animation tracks behind one animated object: allocates them for an owner, starts
 * animations on them, hands the old animation over to the new one and takes everything down again.
 * One array holds the main tracks first and the overlays after them. At most one main track is
 * executing; the main tracks it replaces fade in the outgoing list, newest first, and each entry
 * there depends on the newer one before it. SetTrackAnim is the centre: it takes a reference on
 * the animation, retires the executing track, picks a free one and fills it in. Nearly every
 * ending goes through DeactivateTrack, which keeps the list, the phase locks, the decoders and the
 * reference in step. Init must come before the tracks are used, and Deallocate must be given the
 * same owner.
 */
#include "engine/anim/EAnimController.h"

#include <cstring>
#include <new>
#include <set>

#include "base/EMat4.h"
#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/EGraphics.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERCharacter.h"
#include "platform/os/os.h"

namespace {

// The two parts of the track array. Indices 0 to main - 1 are main tracks and the overlays follow,
// so with {6, 9} overlay 0 is track 6.
struct TrackCounts {
  int main;
  int overlay;
};

// The outgoing list gets main - 1 places, so {3, 2} can fade two old animations at once. {1, 0}
// has no list at all, and a new animation there cuts the old one off.
TrackCounts CountsFor(eAnimatedObjectType kind) {
  switch (kind) {
    case kAnimatedObject:
    case kAnimatedCamera:
    case kAnimatedCreationPerson:
    case kAnimatedUnused: return {3, 2};
    case kAnimatedPortrait: return {1, 0};
    case kAnimatedTree: return {3, 1};
    default: return {6, 9};
  }
}

// A pointer as the 32-bit word the owner messages print.
unsigned int OwnerWord(const void* p) { return unsigned(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// A 30-frame animation gives 29. One frame gives 0, which GetTrackPos tests for before it divides.
float EACTrack::GetLastFrame() const {
  if (m_anim == nullptr) return 0.0f;
  const int last = m_anim->GetFrameCount() - 1;
  return last > 0 ? float(last) : 0.0f;
}

EAnimController::EAnimController() = default;

EAnimController::~EAnimController() { Deallocate(m_owner); }

void EAnimController::Init(void* owner, unsigned int characterId, eAnimatedObjectType kind,
                           unsigned int extraFlags) {
  // An initialised controller ignores the call altogether, before the owner is even compared.
  // Deallocate clears the bit and so allows another Init.
  if ((m_controllerFlags & kControllerInitialised) != 0) return;
  if (m_owner != nullptr && m_owner != owner) {
    OSPanic("e_animcontroller", 293,
            "Current owner is [0x%X], now trying to initialize EAnimController with a different "
            "owner[0x%X]",
            OwnerWord(m_owner), OwnerWord(owner));
  }
  m_owner = owner;
  // This reference is held until Deallocate gives it back. Without a character GetNodeCount is 0,
  // and no matrices or node states are allocated.
  m_character = static_cast<ERCharacter*>(_characterman.AddRef(characterId, nullptr, 0));
  // Of the earlier flags only the enabled bit survives, so a setting made before Init, such as
  // player control, is lost unless it is passed in extraFlags.
  m_controllerFlags = (m_controllerFlags & kControllerEnabled) | extraFlags | kControllerInitialised;
  const int nodes = GetNodeCount();
  if (nodes > 0) {
    const uint32_t bytes = uint32_t(nodes) * uint32_t(sizeof(EMat4));
    for (EMat4*& buffer : m_matrixBuffers) {
      buffer = static_cast<EMat4*>(MainHeap()->MallocAlignedWrapper(bytes, 16, 0, 0));
      if (buffer != nullptr) {
        // The heap returns raw memory, so each matrix is constructed in place and then set to the
        // identity.
        for (int i = 0; i < nodes; ++i) new (&buffer[i]) EMat4, buffer[i].Id();
      }
    }
    m_nodeMatrices = m_matrixBuffers[0];
    void* states = MainHeap()->MallocAlignedWrapper(uint32_t(nodes) * sizeof(EACNodeState), 16, 0, 0);
    if (states != nullptr) {
      m_attributeStates.m_nodeStates = static_cast<EACNodeState*>(states);
      for (int i = 0; i < nodes; ++i) new (&m_attributeStates.m_nodeStates[i]) EACNodeState;
    }
  }
  // The weights are allocated even without a skeleton, since their number does not depend on the
  // nodes.
  m_attributeStates.m_morphWeights = static_cast<float*>(
      MainHeap()->MallocWrapper(sizeof(float) * EACAttributeStates::kMorphWeightCount, 0));
  if (m_attributeStates.m_morphWeights != nullptr) {
    std::memset(m_attributeStates.m_morphWeights, 0,
                sizeof(float) * EACAttributeStates::kMorphWeightCount);
  }
  m_attributeStates.m_morphWeightsValid = 0;
  const TrackCounts counts = CountsFor(kind);
  m_mainTrackCount = counts.main;
  m_overlayTrackCount = counts.overlay;
  m_trackCount = counts.main + counts.overlay;
  // The executing track is never in the list, so one place fewer than the main tracks is enough.
  // Filling the bytes with -1 makes every int8_t entry -1, the mark of an empty place.
  if (m_mainTrackCount > 1) {
    m_outgoingList = static_cast<int8_t*>(MainHeap()->MallocWrapper(uint32_t(m_mainTrackCount - 1), 0));
    if (m_outgoingList != nullptr) std::memset(m_outgoingList, -1, size_t(m_mainTrackCount - 1));
  }
  m_outgoingCount = 0;
  m_tracks = new (std::nothrow) EACTrack[size_t(m_trackCount)];
  // Tracks and list stand or fall together. On failure the counts go back to 0 with the pointers,
  // so loops over the counts do nothing and lookups return null.
  if (m_tracks == nullptr || (m_mainTrackCount > 1 && m_outgoingList == nullptr)) {
    delete[] m_tracks;
    m_tracks = nullptr;
    MainHeap()->Free(m_outgoingList);
    m_outgoingList = nullptr;
    m_mainTrackCount = m_overlayTrackCount = m_trackCount = 0;
    return;
  }
  for (int i = 0; i < m_trackCount; ++i) {
    m_tracks[i].m_index = i;
    // An overlay's flag follows from its place: with 6 main tracks, track 6 gets 0x100 and track 8
    // gets 0x400. Main tracks get their flags when an animation starts on them.
    if (i >= m_mainTrackCount) m_tracks[i].m_flags = GetNonMainTrackFlagFromIndex(i);
  }
}

// Returns everything Init acquired. Each pointer is nulled and each count zeroed, so the
// destructor can follow an explicit call, and Init can be called again. The destructor passes
// m_owner itself, so the owner check cannot fail there.
void EAnimController::Deallocate(void* owner) {
  if (m_owner != nullptr && m_owner != owner) {
    OSPanic("e_animcontroller", 196,
            "Current owner is [0x%X], now trying to deallocate EAnimController with a different "
            "owner[0x%X]",
            OwnerWord(m_owner), OwnerWord(owner));
  }
  m_owner = nullptr;
  if (m_tracks != nullptr) {
    // Must come first: stopping runs the cleanup callbacks and releases decoders and animations
    // while the tracks, the list and the character still exist.
    StopAllTracks();
    // A track started without being activated (an overlay never switched on, a main track without
    // a skeleton) still holds its animation.
    for (int i = 0; i < m_trackCount; ++i) ReleaseAnim(&m_tracks[i]);
  }
  const bool anyMatrices =
      m_matrixBuffers[0] != nullptr || m_matrixBuffers[1] != nullptr || m_frozenMatrices != nullptr;
  // The flush has to precede the frees below, because drawing already handed over may still refer
  // to these matrices. It is left out when there are none.
  if (anyMatrices && _pGfx != nullptr) _pGfx->Flush();
  for (EMat4*& buffer : m_matrixBuffers) {
    MainHeap()->Free(buffer);
    buffer = nullptr;
  }
  MainHeap()->Free(m_frozenMatrices);
  m_frozenMatrices = nullptr;
  m_nodeMatrices = nullptr;
  MainHeap()->Free(m_attributeStates.m_nodeStates);
  m_attributeStates.m_nodeStates = nullptr;
  MainHeap()->Free(m_attributeStates.m_morphWeights);
  m_attributeStates.m_morphWeights = nullptr;
  m_attributeStates.m_morphWeightsValid = 0;
  delete[] m_tracks;
  m_tracks = nullptr;
  MainHeap()->Free(m_outgoingList);
  m_outgoingList = nullptr;
  m_outgoingCount = 0;
  m_executingTrack = -1;
  m_mainTrackCount = m_overlayTrackCount = m_trackCount = 0;
  m_controllerFlags &= ~kControllerInitialised;
  if (m_character != nullptr) {
    _characterman.DelRef(m_character, EResourceManager::kDelRefNormal);
    m_character = nullptr;
  }
  m_lastBufferFrame = -1;
}

// ---- Track lookup ----

EACTrack* EAnimController::GetTrack(int index) const {
  // Out-of-range indices give null. Callers rely on this for -1, which stands for no executing
  // track, no master and an empty list place.
  return m_tracks != nullptr && index >= 0 && index < m_trackCount ? &m_tracks[index] : nullptr;
}

// A main flag can only find the executing track, and only if a bit matches. While an idle with 0x1
// executes, 0x2 gives null but kTrackFlagExecuting gives the track. Tracks that are fading out
// cannot be reached by flag.
EACTrack* EAnimController::GetTrackFromFlag(eTrackFlags flag) {
  if (m_tracks == nullptr) return nullptr;
  if (IsMainTrackFlag(flag)) {
    EACTrack* executing = GetExecutingTrack();
    return executing != nullptr && (executing->m_flags & flag) != 0 ? executing : nullptr;
  }
  return GetOverlayTrackFromFlag(flag);
}

int EAnimController::GetTrackIndexFromFlag(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr ? track->m_index : -1;
}

int EAnimController::GetNonMainTrackIndexFromFlag(eTrackFlags flag) const {
  const EACTrack* track = GetOverlayTrackFromFlag(flag);
  return track != nullptr ? track->m_index : -1;
}

EACTrack* EAnimController::GetExecutingTrack() const { return GetTrack(m_executingTrack); }

uint32_t EAnimController::ExecutingFlags() const {
  const EACTrack* executing = GetExecutingTrack();
  return executing != nullptr ? executing->m_flags : 0;
}

EACTrack* EAnimController::GetFirstOutgoingTrack() const {
  if (m_outgoingList == nullptr || m_outgoingCount == 0) return nullptr;
  return GetTrack(m_outgoingList[0]);
}

// The position is checked against the list's capacity rather than the current count, so an unused
// place answers -1 just as an invalid one does.
int EAnimController::GetOutgoingEntry(int position) const {
  if (m_outgoingList == nullptr || position < 0 || position >= m_mainTrackCount - 1) return -1;
  return m_outgoingList[position];
}

EACTrack* EAnimController::GetOverlayTrack(unsigned int i) const {
  if (m_tracks == nullptr || i >= unsigned(m_overlayTrackCount)) return nullptr;
  return &m_tracks[m_mainTrackCount + int(i)];
}

uint32_t EAnimController::GetOverlayTrackFlag(unsigned int i) const {
  return i < unsigned(m_overlayTrackCount) ? uint32_t(kTrackFlagFirstOverlay) << i : 0;
}

uint32_t EAnimController::GetNonMainTrackFlagFromIndex(int trackIndex) const {
  if (trackIndex < m_mainTrackCount || trackIndex >= m_trackCount) return 0;
  return GetOverlayTrackFlag(unsigned(trackIndex - m_mainTrackCount));
}

// Finds the track by its place, not by its flag word, so it works for an inactive overlay whose
// flags were cleared. If several overlay bits are set the lowest wins: 0x600 gives overlay 1.
EACTrack* EAnimController::GetOverlayTrackFromFlag(eTrackFlags flag) const {
  if (m_tracks == nullptr || IsMainTrackFlag(flag)) return nullptr;
  for (int i = 0; i < m_overlayTrackCount; ++i) {
    if ((flag & (uint32_t(kTrackFlagFirstOverlay) << i)) != 0) return &m_tracks[m_mainTrackCount + i];
  }
  return nullptr;
}

// Returns a track index, not an overlay number. 0 means that none is open; it cannot be mistaken
// for an overlay, because track 0 is a main track.
int EAnimController::GetOpenOverlayTrackIndex() {
  if (m_tracks == nullptr) return 0;
  for (int i = 0; i < m_overlayTrackCount; ++i) {
    EACTrack& track = m_tracks[m_mainTrackCount + i];
    if (!track.IsActive() || track.m_anim == nullptr) {
      track.m_state = EACTrack::kInactive;
      track.m_flags = 0;
      return m_mainTrackCount + i;
    }
  }
  return 0;
}

// ---- Starting animations ----

EACTrack* EAnimController::SetTrackAnim(eTrackFlags flag, const char* name) {
  return SetTrackAnim(flag, EResourceManager::CalcId(name, true), kTrackBlendDefault, -1.0f,
                      nullptr);
}

namespace {

// An animation asked for that the disc does not give (not in its index, or damaged): said once
// per id, since the persons ask again every time their state changes. No track plays it.
void ReportMissingAnim(unsigned int animId) {
  static std::set<unsigned int> s_reported;
  // insert reports false in second when the id was already there, which ends the repeats. Id 0 is
  // never reported.
  if (animId == 0 || !s_reported.insert(animId).second) return;
  OSReport("animation %08x did not load: the track is not started\n", animId);
}

}  // namespace

// Returns the track now holding the animation, or null if none could be started. A main track with
// a character also gets its intensity here; an overlay comes back inactive at intensity 0, and the
// caller has to switch it on. The outgoing pointer, if given, receives the track that is still
// fading out, or null.
EACTrack* EAnimController::SetTrackAnim(eTrackFlags flag, unsigned int animId, int blendType,
                                        float blendTime, EACTrack** outgoing) {
  if (outgoing != nullptr) *outgoing = nullptr;
  if (m_tracks == nullptr) return nullptr;
  const bool main = IsMainTrackFlag(flag);
  EACTrack* current = main ? GetExecutingTrack() : GetOverlayTrackFromFlag(flag);
  // A completed animation does not count as running, so asking for the same id again starts it
  // from frame 0.
  if (current != nullptr && current->IsActive() && current->m_anim != nullptr &&
      current->m_animId == animId && current->m_completed == 0)
    return current;  // an animation already running is not restarted
  // The reference is taken before any track is touched, so an animation that fails to load leaves
  // the current one playing. From here on, each exit must either store the reference in a track or
  // give it back.
  auto* anim = static_cast<ERAnim*>(_animman.AddRef(animId, nullptr, 0));
  if (anim == nullptr) {
    ReportMissingAnim(animId);
    return nullptr;
  }

  EACTrack* chosen = nullptr;
  EACTrack* out = nullptr;
  EACTrack* executing = main ? GetExecutingTrack() : nullptr;
  if (!main) {
    chosen = current;
  } else if (executing != nullptr) {
    if (executing->HasFlag(kTrackFlagStarted)) {
      // Started and never updated: it plays nothing yet, so it is simply used again.
      out = GetFirstOutgoingTrack();
      // The executing track is not in the outgoing list, so deactivating it leaves the older fades
      // alone. The newest of them, fetched just before, is what the caller gets as outgoing.
      DeactivateTrack(executing);
      chosen = executing;
    } else if (blendType == kTrackBlendStatic) {
      // A static blend gives the old track no fade and no place in the list. It stays active, so
      // GetOpenTrack sees it as busy, and it ends when the track it is phase-locked to is
      // deactivated.
      executing->SetTrackFlag(kTrackFlagStaticBlend, true);
      executing->SetTrackFlag(kTrackFlagExecuting, false);
      m_executingTrack = -1;
      chosen = GetOpenTrack();
    } else {
      executing->SetTrackFlag(kTrackFlagExecuting, false);
      // Cleared before GetOpenTrack, which skips the executing index. With a single main track,
      // AddOutgoingTrack deactivates track 0 and GetOpenTrack must then be able to hand that same
      // track back.
      m_executingTrack = -1;
      SetUpTrackBlend(executing, animId, blendType, blendTime, 0.0f);
      // Setting up the blend can leave the track inactive; such a track has nothing to fade and
      // must not enter the list.
      if (executing->IsActive()) {
        executing->SetTrackFlag(kTrackFlagOutgoing, true);
        AddOutgoingTrack(executing);
      }
      out = executing;
      chosen = GetOpenTrack();
    }
  } else {
    chosen = GetOpenTrack();
  }
  // Reached, for example, when an overlay flag is used on a controller without overlays. No track
  // took the reference, so it is returned.
  if (chosen == nullptr) {
    _animman.DelRef(anim, EResourceManager::kDelRefNormal);
    return nullptr;
  }

  // The decoders go before the animation they were created for. Unlocking removes the track from
  // its former master's tree, which would otherwise go on driving the new animation.
  DestroyStreams(chosen);
  ReleaseAnim(chosen);
  UnlockFromMaster(chosen);
  chosen->m_anim = anim;
  chosen->m_state = EACTrack::kInactive;
  // The whole word is replaced, so mirroring, suspension and the other status bits of the previous
  // use do not carry over.
  chosen->m_flags = uint32_t(flag) | kTrackFlagStarted;
  if (main) {
    chosen->m_flags |= kTrackFlagExecuting;
    m_executingTrack = chosen->m_index;
  }
  chosen->m_animDef = anim->GetAnimDef();
  chosen->m_proceduralUpdate = nullptr;
  chosen->m_proceduralCompute = nullptr;
  chosen->m_position = 0.0f;
  chosen->m_previousPosition = -1.0f;
  chosen->m_setFrame = int32_t(_framecount) - 1;
  chosen->m_speed = 1.0f;
  chosen->m_phaseOffset = 0.0f;
  chosen->m_completed = 0;
  chosen->m_blend = EACBlendState();
  chosen->m_animId = animId;
  chosen->m_intensity = 0.0f;
  chosen->m_blendFactors = nullptr;
  chosen->m_translationScale = 1.0f;
  // Changes only the track's own copy of the definition. The flag must be exactly this value; a
  // combination with other bits leaves the play mode alone.
  if (flag == kTrackFlagLocomotion) chosen->m_animDef.playMode = kAnimPlayLoop;

  // An animation for 5 nodes cannot play on a skeleton of 4, while one with fewer nodes is
  // accepted. The track is still inactive here, so DeactivateTrack clears its flags and the
  // executing index but does not release the animation; that takes the separate call.
  if (m_character != nullptr && anim->GetNodes().GetSize() > m_character->GetNodeCount()) {
    DeactivateTrack(chosen);
    ReleaseAnim(chosen);
    chosen->m_animId = 0;
    return nullptr;
  }
  if (m_character != nullptr && main) SetTrackIntensity(chosen, chosen->m_animDef.intensity, true);
  // The old track may have been deactivated since it was noted, for instance by AddOutgoingTrack
  // when there is no list, so its state is tested again.
  if (outgoing != nullptr) *outgoing = out != nullptr && out->IsActive() ? out : nullptr;
  return chosen;
}

// Takes the first idle main track. If all are busy it gives up the one with the lowest intensity:
// with 0.6, 0.2 and 0.2 the first 0.2 is deactivated and reused. Null means that there is no main
// track besides the executing one.
EACTrack* EAnimController::GetOpenTrack() {
  EACTrack* candidate = nullptr;
  for (int i = 0; i < m_mainTrackCount; ++i) {
    if (i == m_executingTrack) continue;
    EACTrack* track = &m_tracks[i];
    const bool busy = IsInOutgoingList(i) || (track->IsActive() && track->m_anim != nullptr);
    if (!busy) {
      track->m_state = EACTrack::kInactive;
      track->m_flags = 0;
      return track;
    }
    if (candidate == nullptr || track->m_intensity < candidate->m_intensity) candidate = track;
  }
  if (candidate != nullptr) DeactivateTrack(candidate);
  return candidate;
}

// A track holds one reference at most. Nulling the pointer makes a second call harmless, which
// Deallocate relies on after StopAllTracks.
void EAnimController::ReleaseAnim(EACTrack* track) {
  if (track->m_anim == nullptr) return;
  _animman.DelRef(track->m_anim, EResourceManager::kDelRefNormal);
  track->m_anim = nullptr;
}

void EAnimController::ResetAnim(EACTrack* track) {
  if (track != nullptr) ReleaseAnim(track);
}

// ---- Outgoing list ----

bool EAnimController::IsInOutgoingList(int index) const {
  for (unsigned i = 0; i < m_outgoingCount; ++i) {
    if (m_outgoingList[i] == index) return true;
  }
  return false;
}

// Puts a track at the head of the list. With A, B, C in it, newest first, adding a track that
// plays B's animation ends B and with it C, and the result is the new track followed by A.
void EAnimController::AddOutgoingTrack(EACTrack* track) {
  const int capacity = m_mainTrackCount - 1;
  if (m_outgoingList == nullptr || capacity <= 0) {
    // A single main track has no list: the old animation cannot blend out.
    DeactivateTrack(track);
    return;
  }
  // An older entry of the same animation goes, and every entry older than it.
  for (unsigned i = 0; i < m_outgoingCount; ++i) {
    EACTrack* entry = GetTrack(m_outgoingList[i]);
    // An entry without an animation breaks the chain, so it and everything older are dropped from
    // the list.
    if (entry == nullptr || entry->m_anim == nullptr) {
      for (int k = int(i); k < capacity; ++k) m_outgoingList[k] = -1;
      m_outgoingCount = i;
      break;
    }
    if (entry->m_animId == track->m_animId) {
      DeactivateTrack(entry);
      break;
    }
  }
  // Entries still blending out move one place older; the others drop out and the list closes up.
  int kept[8];
  int keptCount = 0;
  for (unsigned i = 0; i < m_outgoingCount; ++i) {
    EACTrack* entry = GetTrack(m_outgoingList[i]);
    if (entry == nullptr) continue;
    // The limit of 8 is above the longest possible list, which has 5 places for 6 main tracks.
    if (entry->HasFlag(kTrackFlagOutgoing) && entry->IsActive() && keptCount < 8) {
      kept[keptCount++] = entry->m_index;
    } else {
      entry->m_flags = 0;
      entry->m_outgoingPos = -1;
    }
  }
  for (int k = 0; k < capacity; ++k) m_outgoingList[k] = -1;
  for (int k = 0; k < keptCount; ++k) {
    m_outgoingList[k] = int8_t(kept[k]);
    m_tracks[kept[k]].m_outgoingPos = k;
  }
  m_outgoingCount = unsigned(keptCount);
  while (int(m_outgoingCount) >= capacity) DeactivateTrack(&m_tracks[m_outgoingList[m_outgoingCount - 1]]);
  // The loop before this has ended the oldest entries until a place is free. Moving from the tail
  // towards the head keeps an entry from being overwritten before it is copied: 2, 4 becomes 2, 2,
  // 4 and place 0 can then be reused.
  for (int k = int(m_outgoingCount) - 1; k >= 0; --k) {
    m_outgoingList[k + 1] = m_outgoingList[k];
    m_tracks[m_outgoingList[k + 1]].m_outgoingPos = k + 1;
  }
  m_outgoingList[0] = int8_t(track->m_index);
  track->m_outgoingPos = 0;
  ++m_outgoingCount;
}

// Takes a track out together with every older entry after it. The tracks behind it are
// deactivated; the track itself is only unlisted, and stopping it is left to the caller.
void EAnimController::RemoveTrackFromOutgoingList(EACTrack* track) {
  if (m_outgoingList == nullptr) return;
  int position = track->m_outgoingPos;
  // The remembered position is only a hint: it is used if the list agrees, and otherwise the list
  // is searched.
  if (position < 0 || position >= m_mainTrackCount - 1 || m_outgoingList[position] != track->m_index) {
    position = -1;
    for (int k = 0; k < m_mainTrackCount - 1; ++k) {
      if (m_outgoingList[k] == track->m_index) position = k;
    }
    if (position < 0) return;
  }
  // Cleared before the older entry is deactivated, so the nested calls no longer find this track
  // in the list.
  m_outgoingList[position] = -1;
  track->m_outgoingPos = -1;
  track->SetTrackFlag(kTrackFlagOutgoing, false);
  // The older entries reach the pose only through this one: they end with it.
  if (position + 1 < m_mainTrackCount - 1) {
    if (EACTrack* older = GetTrack(m_outgoingList[position + 1])) DeactivateTrack(older);
  }
  // DeactivateTrack calls back into this method for the next entry, down to the oldest. The calls
  // return in reverse order, so the smallest position is written last: removing place 1 of 4 sets
  // the count to 3, then 2, then 1.
  m_outgoingCount = unsigned(position);
}

// Closes gaps without changing the order: 3, -1, 1 becomes 3, 1, -1 with a count of 2, and each
// track's remembered position is corrected.
void EAnimController::CleanupOutgoingTracks() {
  if (m_outgoingList == nullptr) return;
  int to = 0;
  for (int k = 0; k < m_mainTrackCount - 1; ++k) {
    if (m_outgoingList[k] == -1) continue;
    m_outgoingList[to] = m_outgoingList[k];
    m_tracks[m_outgoingList[to]].m_outgoingPos = to;
    ++to;
  }
  for (int k = to; k < m_mainTrackCount - 1; ++k) m_outgoingList[k] = -1;
  m_outgoingCount = unsigned(to);
}

// ---- Activation and stopping ----

void EAnimController::SetTrackActive(EACTrack* track, bool on) {
  if (track == nullptr) return;
  if (on) {
    if (track->IsActive()) return;
    if (track->m_anim != nullptr) {
      // Any decoders left from an earlier use are dropped first, so that creating new ones does
      // not lose them. A procedural track has no animation and gets none.
      DestroyStreams(track);
      CreateStreams(track);
    }
    track->m_state = EACTrack::kActive;
    return;
  }
  if (track->IsActive()) {
    // Switching off an executing track that has been updated stops every track, overlays included.
    // One that was only started has not played yet and goes alone.
    if (track->HasFlag(kTrackFlagExecuting) && !track->HasFlag(kTrackFlagStarted))
      StopAllTracks();
    else
      DeactivateTrack(track);
    return;
  }
  if (track->HasFlag(kTrackFlagOutgoing) || IsInOutgoingList(track->m_index))
    RemoveTrackFromOutgoingList(track);
  // An inactive track keeps its animation reference here; it is released when the track is reused
  // or the controller deallocated.
  track->m_flags = 0;
}

// The lock is stored on both sides, as the slave's master index and as an entry in the master's
// tree, and both must go together. Without a master only the index is reset.
void EAnimController::UnlockFromMaster(EACTrack* track) {
  if (EACTrack* master = GetTrack(track->m_master)) master->m_phaseLockedTracks.Remove(track->m_index);
  track->m_master = -1;
}

// Ends a track and undoes its links to the others. The cleanup callback runs first, while the
// animation and locks are still in place, and it runs for inactive tracks too, as StopAllTracks
// passes every track through here.
void EAnimController::DeactivateTrack(EACTrack* track) {
  if (track == nullptr) return;
  if (track->m_cleanup != nullptr) track->m_cleanup(track->m_cleanupArgs[0], track->m_cleanupArgs[1]);
  EACTrack* lastStatic = nullptr;
  for (auto p = track->m_phaseLockedTracks.Head(); p != nullptr; p = track->m_phaseLockedTracks.Next(p)) {
    EACTrack* slave = TRedBlackTree<int, EACTrack*>::GetValue(p);
    slave->m_master = -1;
    if (slave->HasFlag(kTrackFlagStaticBlend)) lastStatic = slave;
  }
  track->m_phaseLockedTracks.RemoveAll();
  // Done only after the tree has been walked and emptied, since this call deactivates a track that
  // was in it. The slave's master is already -1, so it does not reach back into this track.
  if (lastStatic != nullptr) DeactivateTrack(lastStatic);
  UnlockFromMaster(track);
  if (track->HasFlag(kTrackFlagOutgoing) || IsInOutgoingList(track->m_index))
    RemoveTrackFromOutgoingList(track);
  // Only an active track gives up its animation here. Callers that hold an inactive one must call
  // ReleaseAnim themselves.
  if (track->IsActive()) {
    DestroyStreams(track);
    track->m_animId = 0;
    ReleaseAnim(track);
    track->m_state = EACTrack::kInactive;
  }
  if (track->HasFlag(kTrackFlagExecuting) && m_executingTrack == track->m_index) m_executingTrack = -1;
  track->m_flags = 0;
}

void EAnimController::StopTrack(eTrackFlags flag) { DeactivateTrack(GetTrackFromFlag(flag)); }

void EAnimController::StopAllTracks() {
  if (m_tracks == nullptr) return;
  for (int i = 0; i < m_trackCount; ++i) DeactivateTrack(&m_tracks[i]);
  if (m_outgoingList != nullptr) std::memset(m_outgoingList, -1, size_t(m_mainTrackCount - 1));
  m_outgoingCount = 0;
}

void EAnimController::RestartTrack(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track == nullptr || !track->IsActive()) return;
  track->m_position = 0.0f;
  track->m_completed = 0;
  for (auto p = track->m_phaseLockedTracks.Head(); p != nullptr; p = track->m_phaseLockedTracks.Next(p)) {
    EACTrack* slave = TRedBlackTree<int, EACTrack*>::GetValue(p);
    // The slaves' positions are derived from the master's, so they are recomputed once it is back
    // at 0; otherwise they would stay at their old phase.
    slave->m_position = GetSlavePos(slave, track);
  }
}

void EAnimController::SuspendTrack(EACTrack* track) {
  if (track != nullptr && track->IsActive()) track->SetTrackFlag(kTrackFlagSuspended, true);
}

void EAnimController::ResumeTrack(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track != nullptr && track->IsActive()) track->SetTrackFlag(kTrackFlagSuspended, false);
}

// ---- Relations between tracks ----

void EAnimController::SetTrackPhaseLock(EACTrack* slave, EACTrack* master, float offset) {
  // The slave must already be active. A null master, or the slave itself, only removes the
  // existing lock, and the offset is stored either way.
  if (slave == nullptr || !slave->IsActive()) return;
  UnlockFromMaster(slave);
  if (master != nullptr && master != slave) {
    master->m_phaseLockedTracks.Insert(slave->m_index, slave, false);
    slave->m_master = master->m_index;
  }
  slave->m_phaseOffset = offset;
}

void EAnimController::UpdateTrackPhaseLockOffset(eTrackFlags flag, float offset) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track != nullptr && track->IsActive()) track->m_phaseOffset = offset;
}

// Turns the track the flag finds into one driven by callbacks. For a main flag this needs a
// matching executing track; no free one is looked for.
void EAnimController::SetProceduralTrack(eTrackFlags flag, EACTrack::ProceduralUpdate update,
                                         EACTrack::ProceduralCompute compute,
                                         unsigned int userData) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track == nullptr) return;
  // With the same two functions only the user data changes, so position and intensity carry on
  // undisturbed.
  if (track->m_proceduralUpdate == update && track->m_proceduralCompute == compute) {
    track->m_proceduralUserData = userData;
    return;
  }
  DestroyStreams(track);
  ReleaseAnim(track);
  UnlockFromMaster(track);
  track->m_proceduralUpdate = update;
  track->m_proceduralCompute = compute;
  track->m_proceduralUserData = userData;
  track->m_position = 0.0f;
  track->m_speed = 1.0f;
  track->m_animDef.frameRate = 1.0f;
  track->m_blend = EACBlendState();
  track->m_phaseOffset = 0.0f;
  track->m_intensity = 1.0f;
  track->m_blendFactors = nullptr;
  track->m_animId = 0;
  track->m_flags = flag;
  // SetTrackActive returns at once for an active track, so the state is reset first to make it go
  // through a full activation.
  track->m_state = EACTrack::kInactive;
  SetTrackActive(track, true);
}

void EAnimController::SetTrackCleanup(EACTrack* track, EACTrack::Cleanup cleanup, unsigned int a,
                                      unsigned int b) {
  if (track == nullptr) return;
  track->m_cleanup = cleanup;
  track->m_cleanupArgs[0] = a;
  track->m_cleanupArgs[1] = b;
}

// Matches on the second cleanup argument as a set of bits: a mask of 0x6 removes a callback
// registered with 0x4, but one registered with 0 is never matched.
void EAnimController::UnsetAllTrackCleanup(unsigned int mask) {
  for (int i = 0; i < m_trackCount; ++i) {
    if ((m_tracks[i].m_cleanupArgs[1] & mask) != 0) m_tracks[i].m_cleanup = nullptr;
  }
}

// Ignored while the track is inactive, and SetTrackAnim resets the pointer, so an overlay's
// factors have to be set after it is switched on.
void EAnimController::SetTrackBlendFactors(EACTrack* track, const float* factors) {
  if (track != nullptr && track->IsActive()) track->m_blendFactors = factors;
}

void EAnimController::UpdateMirrorForTrack(eTrackFlags flag, bool on) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track != nullptr && track->IsActive()) track->SetTrackFlag(kTrackFlagMirrored, on);
}

// ---- Queries ----

bool EAnimController::IsTrackValid(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive();
}

bool EAnimController::IsTrackAnimComplete(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  // A missing or inactive track counts as complete, so code waiting for an animation that was
  // replaced or never started does not wait forever.
  if (track == nullptr || !track->IsActive()) return true;
  return track->m_completed != 0;
}

unsigned int EAnimController::GetTrackAnimId(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() ? track->m_animId : 0;
}

// Unlike the other queries this also answers for an inactive track. The pointer leads into the
// track itself: its contents change with the next animation, and it is invalid after Deallocate.
const EAnimDef* EAnimController::GetTrackAnimDef(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr ? &track->m_animDef : nullptr;
}

float EAnimController::GetTrackSpeed(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() ? track->m_speed : 0.0f;
}

float EAnimController::GetTrackIntensity(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() ? track->m_intensity : 0.0f;
}

float EAnimController::GetTrackFrame(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() ? track->m_position : 0.0f;
}

int EAnimController::GetTrackFrameCount(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() && track->m_anim != nullptr
             ? track->m_anim->GetFrameCount()
             : 0;
}

float EAnimController::GetTrackPos(eTrackFlags flag) {
  EACTrack* track = GetTrackFromFlag(flag);
  return track != nullptr && track->IsActive() ? GetTrackPos(track) : 0.0f;
}

// The position as a fraction of the last frame: frame 15 of a 31-frame animation is 15 / 30 = 0.5.
// With one frame or no animation it is 0.
float EAnimController::GetTrackPos(const EACTrack* track) const {
  if (track == nullptr || !track->IsActive()) return 0.0f;
  const float last = track->GetLastFrame();
  return last > 0.0f ? track->m_position / last : 0.0f;
}

bool EAnimController::ExecutingTrackIsLooping() const {
  const EACTrack* executing = GetExecutingTrack();
  return executing != nullptr && executing->IsActive() &&
         executing->m_animDef.playMode == kAnimPlayLoop;
}

bool EAnimController::OutgoingBlendingInProcess() const {
  // The track array is not tested for null: Deallocate and a failed Init zero the count along with
  // it, so the loop does not run.
  for (int i = 0; i < m_mainTrackCount; ++i) {
    const EACTrack& track = m_tracks[i];
    if (track.IsActive() && track.HasFlag(kTrackFlagOutgoing) && track.m_intensity > 0.0f) return true;
  }
  return false;
}

int EAnimController::GetNodeCount() const {
  return m_character != nullptr ? m_character->GetNodeCount() : 0;
}

void EAnimController::SetPlayerControl(bool on) {
  if (on)
    m_controllerFlags |= kControllerPlayerControl;
  else
    m_controllerFlags &= ~kControllerPlayerControl;
}
