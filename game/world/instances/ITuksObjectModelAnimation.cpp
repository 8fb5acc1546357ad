// How an object model animates its object: the main track chosen by the shown definition or the
// animation table, the note events of the animation, preloading, tree substitutions and the entry
// points through which the behaviour primitives start animations and wait for them.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/anim/EACTrack.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/instances/ITuksObjectModel.h"

// Turns an animation id into a running controller track, and its timed notes into sounds, effects
// and queued numbers for waiting callers. UpdateAnimTrack does the per-frame work: it starts the
// track when the id changes, advances a millisecond event clock past the notes, then updates the
// controller. Numbers land in m_queuedEvents, from which TryAnimateObject hands out one per call,
// holding the animation through m_eventPaused until it is called again. Overlays work by request:
// TryAnimateObjectOverlay only writes the wanted index into an object attribute, and
// UpdateAnimOverlayTracks later brings the tracks in line with it.
float ITuksObjectModel::s_frameTime = 0.0f;

// Frame length in seconds; the event clocks multiply it by 1000. A positive s_frameTime overrides
// the engine's _dt.
float ITuksObjectModel::FrameTime() { return s_frameTime > 0.0f ? s_frameTime : _dt; }
void (*ITuksObjectModel::s_playSound)(const char* name, short source, int offset) = nullptr;
// Optional hook for the simulation speed. While it is null, animations and their notes run at
// speed 1.
float (*ITuksObjectModel::s_simSpeed)() = nullptr;

namespace {

constexpr eTrackFlags kMainStart = eTrackFlags(1);
constexpr eTrackFlags kMainQuery = eTrackFlags(0x20000);
constexpr int kTableId = 135;
// Milliseconds by which ProcessAnimEvents brings a sound note forward.
constexpr int kSoundLead = 400;
// The slot count is tied to the flag layout below. Slots 0 and 1 use 32 and 64 for running, 128
// and 256 for mirrored; a third slot would give 32 << 2 = 128 and collide with the mirror flag of
// slot 0.
constexpr int kOverlaySlots = 2;

// The animation flags of an overlay slot: running, and played mirrored.
short OverlayRunningFlag(int slot) { return short(32 << slot); }
short OverlayMirrorFlag(int slot) { return short(128 << slot); }

}  // namespace

// Looks the index up in two tables, the one of the object's own namespace and the one of its
// semi-namespace. The own table wins unless its entry is missing or has id 0. With 10 own entries
// and 14 in the other, index 12 comes from the second table. The result is 0 when there is no
// selector, the index is out of range or neither table has an id.
uint32_t ITuksObjectModel::GetAnimRefByIndex(int index, bool) {
  ObjSelector* selector = m_xob != nullptr ? m_xob->GetSelector() : nullptr;
  if (selector == nullptr) return 0;
  AnimTable* a = AnimTable::CreateInstance();
  const bool aUsable = a != nullptr && a->Load(selector->GetNamespaceID(), kTableId) != -1;
  AnimTable* b = nullptr;
  bool bUsable = false;
  // A semi-namespace id of -1 means there is no second table to load.
  if (int16_t(selector->GetSemiNamespaceID()) != -1) {
    b = AnimTable::CreateInstance();
    bUsable = b != nullptr && b->Load(selector->GetSemiNamespaceID(), kTableId) != -1;
  }
  int count = aUsable ? a->CountEntries() : 0;
  if (bUsable && b->CountEntries() > count) count = b->CountEntries();
  uint32_t id = 0;
  if (index >= 0 && index < count) {
    if (aUsable && index < a->CountEntries() && a->GetEntry(index).id != 0) {
      id = a->GetEntry(index).id;
    } else if (bUsable && index < b->CountEntries()) {
      id = b->GetEntry(index).id;
    }
  }
  AnimTable::DestroyInstance(a);
  AnimTable::DestroyInstance(b);
  return id;
}

// Reads the definition alone and ignores the animation table, unlike GetAnimationToCheck.
uint32_t ITuksObjectModel::GetAnimationForGraphic(int graphic) {
  const ObjAnimDef* def = GetAnimDef(graphic);
  return def != nullptr ? uint32_t(def->animationId) : 0;
}

// kAnimFromTable decides the source: the table entry at kAttrAnimIndex, or else the definition.
// StartNewAnimTrack, ProcessPropertyEventTags and TryAnimateObject repeat this choice, so a change
// to the rule has to reach all of them. The cast is needed because GetAnimRefByIndex is not const.
uint32_t ITuksObjectModel::GetAnimationToCheck(const ObjAnimDef* def) const {
  if (m_xob != nullptr && m_xob->GetObjAnimFlag(kAnimFromTable))
    return const_cast<ITuksObjectModel*>(this)->GetAnimRefByIndex(m_xob->GetData(kAttrAnimIndex), false);
  return def != nullptr ? uint32_t(def->animationId) : 0;
}

// Returns 1 when the animation is loaded or the id is 0, 0 while it is still loading, and -1 when
// the manager is disabled or does not know the id. The map entry ensures that an id is requested
// only once, however often a waiting caller asks.
int ITuksObjectModel::PreloadAnimation(uint32_t id) {
  if (id == 0) return 1;
  if (!_animman.IsEnabled() || !_animman.IsValid(id)) return -1;
  auto it = m_preloadedAnims.find(id);
  if (it == m_preloadedAnims.end())
    it = m_preloadedAnims.emplace(id, _animman.AddRefAsync(id) != nullptr).first;
  return it->second ? 1 : 0;
}

// Each entry is released according to its state: a pending request through DelRefAsync, a loaded
// animation through DelRef. The stored flag must therefore be right, which CheckAnimationPreload
// sees to. With the manager disabled nothing is released, but the map is still emptied.
void ITuksObjectModel::ClearPreloadedAnims() {
  for (const auto& [id, loaded] : m_preloadedAnims) {
    if (!_animman.IsEnabled()) break;
    if (!loaded) {
      _animman.DelRefAsync(id, EResourceManager::kDelRefNormal);
    } else if (EResource* anim = _animman.GetRef(id)) {
      _animman.DelRef(anim, EResourceManager::kDelRefNormal);
    }
  }
  m_preloadedAnims.clear();
}

// Drops the preloads once nobody uses or occupies the object. Otherwise it polls the pending
// entries and marks those that have arrived.
void ITuksObjectModel::CheckAnimationPreload() {
  if (m_xob == nullptr) return;
  if (m_xob->GetData(kAttrUsers) <= 0 && !m_xob->IsOccupied()) {
    if (!m_preloadedAnims.empty()) ClearPreloadedAnims();
    return;
  }
  for (auto& [id, loaded] : m_preloadedAnims)
    if (!loaded) loaded = _animman.IsEnabled() && _animman.GetRef(id) != nullptr;
}

// ---- the main track ------------------------------------------------------------------------------

void ITuksObjectModel::UpdateAnimTrack(const ObjAnimDef* def, bool restart) {
  // The order matters. StartNewAnimTrack comes first because it resets the event clock, so the
  // notes are read from the start of a new animation. The speed is set before UpdateTracks so that
  // the controller moves at this frame's speed. While m_eventPaused is set, speed 0 stops both the
  // track and the note clock.
  float speed = 1.0f;
  if (m_eventPaused != 0) {
    speed = 0.0f;
  } else if (s_simSpeed != nullptr) {
    speed = s_simSpeed();
  }
  StartNewAnimTrack(def, restart);
  ProcessPropertyEventTags(def, speed);
  m_animTime += FrameTime();
  if (m_xob != nullptr) m_xob->GetAnimController().SetGlobalSpeed(speed);
  UpdateTracks();
}

void ITuksObjectModel::StartNewAnimTrack(const ObjAnimDef* def, bool restart) {
  if (m_xob == nullptr) return;
  uint32_t id = m_xob->GetObjAnimFlag(kAnimFromTable)
                    ? GetAnimRefByIndex(m_xob->GetData(kAttrAnimIndex), false)
                    : (def != nullptr ? uint32_t(def->animationId) : 0);
  // The substitution comes before the comparison with m_shown.animationId, which stores the
  // substituted id. Comparing the unsubstituted id would restart a tree's animation every frame.
  id = GetTreeAnimationId(GetTreeType(), id);
  EAnimController& controller = m_xob->GetAnimController();
  // Without a character nothing is recorded as shown, so the start is tried again on the next
  // call.
  if ((id == m_shown.animationId && !restart) || controller.GetCharacter() == nullptr) return;
  m_eventFraction = 0.0f;
  m_eventTime = 0;
  m_eventsEnabled = 1;
  m_complete = 0;
  m_queuedEvents.clear();
  float start = 0.0f;
  // While the synchronisation partner is not ready, the method leaves before m_shown.animationId
  // is updated, so the next update comes back here. Once the partner is ready, start holds the
  // offset in seconds for AnimStart.
  if (id != 0 && m_xob->GetSyncObject() != nullptr && !m_xob->SyncObjectIsReady(&start)) {
    m_xob->TagGraphicsField();
    return;
  }
  controller.Enable(true, m_orient);
  m_stateFlags &= ~kControllerFrozen;
  m_animTime = 0.0f;
  // Blending needs a previous animation to blend from. A first start and a forced restart cut
  // straight to the new one.
  if (m_shown.animationId != 0 && id != 0 && !restart) {
    AnimStart(id, start, true);
  } else if (id != 0) {
    AnimStart(id, start, false);
  } else {
    KillAllAnimTracks();
  }
  m_shown.animationId = id;
}

void ITuksObjectModel::AnimStart(uint32_t id, float start, bool blend) {
  EAnimController& controller = m_xob->GetAnimController();
  EACTrack* track = controller.SetTrackAnim(kMainStart, id, blend ? kTrackBlendByDef : kTrackBlendCut,
                                            blend ? -1.0f : 0.0f, nullptr);
  // m_trackCount is 0 with nothing playing, 1 for a single track and 2 while the old track blends
  // into the new one. UpdateTracks goes by this count.
  m_trackCount = blend ? 2 : 1;
  if (track == nullptr) return;
  if (track->m_anim == nullptr) return;
  track->SetTrackFlag(1u << 29, m_xob->GetObjAnimFlag(kAnimMirrored));
  // The track starts at `start` seconds (a synchronisation partner's progress, else 0) as a
  // fraction of the animation; a restarted animation so starts again from its beginning.
  const int duration = track->m_anim->GetDuration();
  // For example, a start of 0.5 s at speed 1 in a 2000 ms animation gives 0.5 / 2.0 = 0.25. A zero
  // duration gives 0 instead of a division by zero, and the clamp keeps a partner that is further
  // along than this animation lasts at its end.
  float position = duration > 0 ? start * controller.GetGlobalSpeed() / (float(duration) / 1000.0f) : 0.0f;
  position = std::clamp(position, 0.0f, 1.0f);
  controller.SetTrackPos(track, position, true);
}

// Also gives up the preloads, so switching to id 0 in StartNewAnimTrack releases them too.
void ITuksObjectModel::KillAllAnimTracks() {
  if (m_xob != nullptr) m_xob->GetAnimController().StopAllTracks();
  m_trackCount = 0;
  ClearPreloadedAnims();
}

void ITuksObjectModel::UpdateTracks() {
  if (m_xob == nullptr) return;
  EAnimController& controller = m_xob->GetAnimController();
  if (m_trackCount == 1) {
    const EAnimDef* playing = controller.GetTrackAnimDef(kMainQuery);
    // The controller is enabled again during the first 0.24 seconds, or for as long as the playing
    // definition has blendKind 0. Otherwise kControllerFrozen is set, but only for the duration of
    // the Update call below.
    if (m_animTime < 0.24f || (playing != nullptr && playing->blendKind == 0)) {
      controller.Enable(true, m_orient);
      m_stateFlags &= ~kControllerFrozen;
    } else {
      m_stateFlags |= kControllerFrozen;
    }
    controller.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    m_stateFlags &= ~kControllerFrozen;
  } else if (m_trackCount == 2) {
    controller.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    // Once the old track has faded out, the next update takes the single-track path.
    if (!controller.OutgoingBlendingInProcess()) m_trackCount = 1;
  }
}

// ---- overlays ------------------------------------------------------------------------------------

void ITuksObjectModel::UpdateAnimOverlayTracks() {
  // Compares the wanted index of each slot with what its track plays and starts or stops the track
  // to match. Nothing happens without an active main track, and the overlay note clocks then stand
  // still as well.
  if (m_xob == nullptr) return;
  EAnimController& controller = m_xob->GetAnimController();
  const EACTrack* main = controller.GetExecutingTrack();
  if (main == nullptr || !main->IsActive()) return;
  for (int slot = 0; slot < kOverlaySlots; ++slot) {
    EACTrack* track = controller.GetOverlayTrack(unsigned(slot));
    const short wanted = m_xob->GetData(kAttrOverlay0 + slot);
    const bool active = track != nullptr && track->IsActive();
    if (wanted == -1) {
      if (!active) continue;
      controller.StopTrack(track);
      m_xob->SetObjAnimFlag(OverlayRunningFlag(slot), false);
      m_xob->SetObjAnimFlag(OverlayMirrorFlag(slot), false);
      continue;
    }
    const uint32_t id = GetAnimRefByIndex(wanted, false);
    // A slot that already plays the wanted id is left alone. So is an active track whose m_anim is
    // still null, which would otherwise be started again on every call.
    if (active && (track->m_anim == nullptr || id == track->m_animId)) continue;
    const auto flag = eTrackFlags(controller.GetOverlayTrackFlag(unsigned(slot)));
    EACTrack* started = controller.SetTrackAnim(flag, id, kTrackBlendDefault, -1.0f, nullptr);
    m_xob->SetObjAnimFlag(OverlayRunningFlag(slot), true);
    if (started != nullptr) {
      started->SetTrackFlag(kTrackFlagMirrored, m_xob->GetObjAnimFlag(OverlayMirrorFlag(slot)));
      controller.SetTrackIntensity(started, 1.0f, true);
    }
    // The slot's note clock restarts with its track, so the notes of the new overlay are read from
    // time 0.
    m_overlayEventTime[slot] = 0;
    m_overlayEventFraction[slot] = 0.0f;
  }
  ProcessOverlayEventTags();
}

void ITuksObjectModel::ProcessOverlayEventTags() {
  if (m_xob == nullptr) return;
  float speed = 1.0f;
  if (m_eventPaused != 0) {
    speed = 0.0f;
  } else if (s_simSpeed != nullptr) {
    speed = s_simSpeed();
  }
  EAnimController& controller = m_xob->GetAnimController();
  auto handler = [this](const EAnimNote& note, int offset) {
    return AnimEventHandler(note, offset);
  };
  for (int slot = 0; slot < kOverlaySlots; ++slot) {
    const EACTrack* track = controller.GetOverlayTrack(unsigned(slot));
    if (track == nullptr || !track->IsActive() || track->m_animId == 0) continue;
    std::vector<EAnimNote> notes;
    int duration = -1;
    if (!AnimationNotes(track->m_animId, &notes, &duration) || notes.empty()) continue;
    float& fraction = m_overlayEventFraction[slot];
    int32_t& time = m_overlayEventTime[slot];
    fraction += 1000.0f * FrameTime() * speed;
    const int n = int(fraction);
    fraction -= float(n);
    // A duration of -1, reported while the animation is not loaded, also ends up here, so the
    // slot's clock does not advance until the length is known.
    if (n == 0 || time >= duration) continue;
    const int r = ProcessAnimEvents(notes, time, n, handler);
    time = m_queuedEvents.empty() ? time + n : r + 1;
    // Parking the clock beyond the duration makes the test above skip the slot from then on. The
    // notes of an overlay are thus read through once per start and do not wrap round.
    if (time > duration) time = duration + 1;
  }
}

// ---- events --------------------------------------------------------------------------------------

int ITuksObjectModel::ProcessAnimEvents(const std::vector<EAnimNote>& notes, int from, int count,
                                        const std::function<bool(const EAnimNote&, int)>& handler) {
  // Passes the notes due in the window [from, from + count) to the handler; a negative count
  // leaves the window open at the end. The result is the time of the earliest note for which the
  // handler returned true, or the end of the window. Working on a copy keeps the loop valid
  // whatever a handler does to the caller's list.
  const std::vector<EAnimNote> copy = notes;
  int result = from + count;
  for (const EAnimNote& note : copy) {
    int t = note.time;
    // A sound note at 450 becomes due at 50. One at 150 would be due at -250, so it is due at 0
    // and the handler receives -250 as the offset.
    if (note.kind == EAnimNote::kSoundNote) t -= kSoundLead;
    int offset = 0;
    if (t < 0) {
      offset = t;
      t = 0;
    }
    const bool due = t >= from && (count < 0 || t < from + count);
    if (!due) continue;
    if (handler(note, offset) && t < result) result = note.time;
  }
  return result;
}

// Returns true only for numeric events, which makes ProcessAnimEvents report their time. Sounds
// and effects return false and so do not influence the clock.
bool ITuksObjectModel::AnimEventHandler(const EAnimNote& note, int offset) {
  switch (note.kind) {
    case 5:
      // Once the animation has completed, its sound notes stay silent.
      if (m_complete == 0 && s_playSound != nullptr)
        s_playSound(note.name.c_str(), m_xob != nullptr ? m_xob->GetID() : 0, offset);
      return false;
    case 6: {
      // The note's name is the event number in decimal: "12" queues 12, and text that does not
      // begin with a number gives 0.
      const short value = short(std::atoi(note.name.c_str()));
      // The animation of a person's interaction: the person's animator takes the event.
      if (cXObject* person = m_xob != nullptr ? m_xob->GetAnimForwardPerson() : nullptr) {
        auto* tuk = dynamic_cast<cXPerson*>(person);
        if (SAnimator2* animator = tuk != nullptr ? tuk->GetSAnimator() : nullptr)
          animator->QueueAnimEvent(value);
        return true;
      }
      m_queuedEvents.push_back(value);
      return true;
    }
    case kNoteToggleEffect:
    case kNoteToggleContinualEffect:
    case kNoteStartEffect:
    case kNoteStopEffect: {
      // The note names an effect attachment: a running particle of it is stopped (a start note
      // leaves it running); without one a particle of it is started (a stop note does nothing).
      const uint32_t id = EResourceManager::CalcId(note.name.c_str(), true);
      if (Effects::EParticleObj* running = FindParticle(id)) {
        if (note.kind != kNoteStartEffect) {
          m_stateFlags |= kParticlesStopped;
          DeleteParticle(running);
        }
      } else if (note.kind != kNoteStopEffect) {
        m_stateFlags &= ~kParticlesStopped;
        m_shown.effectId = id;
        AddParticle(id, note.kind == kNoteToggleContinualEffect);
      }
      return false;
    }
    default:
      return false;
  }
}

// Copies the notes of an animation and returns false, leaving both outputs untouched, if it has no
// note track. The duration is -1 while the animation itself is not loaded, so callers must handle
// notes without a known length.
bool ITuksObjectModel::AnimationNotes(uint32_t id, std::vector<EAnimNote>* notes, int* duration) {
  const auto* track =
      id != 0 ? static_cast<const ERNoteTracks*>(g_notetracksman.GetRef(id)) : nullptr;
  if (track == nullptr) return false;
  notes->clear();
  const EAnimNoteVector& list = track->GetNoteTracks();
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i] != nullptr) notes->push_back(*list[i]);
  const auto* anim = _animman.IsEnabled() ? static_cast<const ERAnim*>(_animman.GetRef(id)) : nullptr;
  *duration = anim != nullptr ? anim->GetDuration() : -1;
  return true;
}

// Returns -1 when no track is executing, which ProcessPropertyEventTags takes as a reason to leave
// the end of the animation unhandled.
int ITuksObjectModel::ExecutingPlayMode() {
  if (m_xob == nullptr) return -1;
  const EACTrack* track = m_xob->GetAnimController().GetExecutingTrack();
  return track != nullptr ? int(track->m_animDef.playMode) : -1;
}

void ITuksObjectModel::ProcessPropertyEventTags(const ObjAnimDef* def, float speed) {
  const uint32_t id = m_xob != nullptr && m_xob->GetObjAnimFlag(kAnimFromTable)
                          ? GetAnimRefByIndex(m_xob->GetData(kAttrAnimIndex), false)
                          : (def != nullptr ? uint32_t(def->animationId) : 0);
  std::vector<EAnimNote> notes;
  int duration = -1;
  if (!AnimationNotes(id, &notes, &duration)) return;
  // The clock counts whole milliseconds and carries the remainder. At 60 frames per second a frame
  // is 16.67 ms: the first advances 16 and keeps 0.67, the next reaches 17.33 and advances 17.
  // Without the carry the notes would drift behind the track.
  const float f = m_eventFraction + 1000.0f * FrameTime() * speed;
  const int n = int(f);
  m_eventFraction = f - float(n);
  if (n == 0) return;
  auto handler = [this](const EAnimNote& note, int offset) { return AnimEventHandler(note, offset); };
  const int r = ProcessAnimEvents(notes, m_eventTime, n, handler);
  // While events wait in the queue, the clock is set just after the note that was reported, not at
  // the end of the window.
  m_eventTime = m_queuedEvents.empty() ? m_eventTime + n : r + 1;
  // The end of the animation: its duration once loaded, else the time of its last note.
  const int end = duration >= 0 ? duration : (notes.empty() ? 0 : int(notes.back().time));
  if (m_eventsEnabled == 0 || m_eventTime <= end) return;
  const int mode = ExecutingPlayMode();
  if (mode < 0) return;
  // Events that nobody has collected by the end of the animation are dropped, whatever the play
  // mode.
  m_queuedEvents.clear();
  switch (mode) {
    case kAnimPlayLoop:
      // The part that wrapped round plays its notes in the same frame.
      m_eventTime -= end;
      ProcessAnimEvents(notes, 0, m_eventTime, handler);
      break;
    case kAnimPlayHold:
      // Holding pins the clock at the end, while a stopped animation lets it run on. Both mark the
      // animation complete.
      m_eventTime = end;
      [[fallthrough]];
    case kAnimPlayStop:
      // Clears the target set by TryAnimateObject, since the interaction's animation is over.
      if (m_xob != nullptr) m_xob->SetAnimForwardTarget(0);
      m_complete = 1;
      break;
    default:
      break;
  }
}

// ---- the behaviour primitives' entry points ------------------------------------------------------

int ITuksObjectModel::TryAnimateObject(int graphic, short* event, short forwardTarget) {
  // Meant to be called repeatedly until it reports the end: 0 means an event was handed over, 2
  // means wait and call again, 1 means finished. Without an object there is nothing to wait for.
  if (m_xob == nullptr) return 1;
  const ObjAnimDef* def = GetAnimDef(graphic);
  if (forwardTarget != 0) m_xob->SetAnimForwardTarget(forwardTarget);
  const bool fromTable = m_xob->GetObjAnimFlag(kAnimFromTable);
  const uint32_t id = fromTable ? GetAnimRefByIndex(m_xob->GetData(kAttrAnimIndex), false)
                                : (def != nullptr ? uint32_t(def->animationId) : 0);
  EAnimController& controller = m_xob->GetAnimController();
  const uint32_t current = controller.GetCharacter() != nullptr ? controller.GetTrackAnimId(kMainStart) : 0;
  // The requested animation is already playing on the main track and has not completed, so the
  // caller waits.
  if (id != 0 && id == current && !controller.IsTrackAnimComplete(kMainStart)) return 2;
  // A different animation counts as a new request and goes through the first-call setup below.
  if (id != current) m_started = 0;
  // Switches off the end handling in ProcessPropertyEventTags, so the event clock can run past the
  // duration for the wait test further down, where a looping animation would wrap it back.
  // StartNewAnimTrack switches it on again.
  m_eventsEnabled = 0;
  m_complete = 0;
  if (m_started == 0) {
    // An object driven by the table takes its animation from kAttrAnimIndex, so its graphic is
    // left as it is.
    if (!fromTable) m_xob->SetData(kAttrGraphic, short(graphic));
    m_started = 1;
    m_eventTime = 0;
  }
  if (event != nullptr) {
    // The oldest event goes out first, one per call. The pause freezes the animation at that point
    // until the next call clears m_eventPaused, giving the caller time to act on the event.
    if (!m_queuedEvents.empty()) {
      *event = m_queuedEvents.front();
      m_queuedEvents.erase(m_queuedEvents.begin());
      m_eventPaused = 1;
      m_xob->SetObjAnimFlag(kAnimWaited, false);
      return 0;
    }
    *event = -1;
  } else if (!m_queuedEvents.empty()) {
    // A caller that passes no event pointer still uses up one queued event per call.
    m_queuedEvents.erase(m_queuedEvents.begin());
  }
  m_eventPaused = 0;
  // A rerun restarts the track at once and reports the end without waiting for it.
  if (m_xob->GetObjAnimFlag(kAnimRerun)) {
    StartNewAnimTrack(def, true);
  } else if (id != 0) {
    if (!_animman.IsEnabled()) return 2;
    const auto* anim = static_cast<const ERAnim*>(_animman.GetRef(id));
    // Requests the load and waits; the following calls find the animation once it has arrived.
    if (anim == nullptr) {
      PreloadAnimation(id);
      return 2;
    }
    // The wait lasts the animation's duration on the event clock, which runs only for an
    // animation with a note track; without one it lasts until the main track completes (the event
    // clock would stand still and the wait never end). An object without a skeleton plays nothing
    // and does not wait.
    if (controller.GetCharacter() != nullptr) {
      std::vector<EAnimNote> notes;
      int duration = -1;
      if (AnimationNotes(id, &notes, &duration)) {
        if (m_eventTime < anim->GetDuration()) return 2;
      } else if (!controller.IsTrackAnimComplete(kMainStart)) {
        return 2;
      }
    }
  }
  m_started = 0;
  m_xob->SetObjAnimFlag(kAnimWaited, false);
  return 1;
}

// Returns -1 without operands, 1 when the request is met and 0 when there was nothing to do. Bytes
// 4 and 5 hold the index with the high byte first, so 0x01 and 0x2C give 300.
int ITuksObjectModel::TryAnimateObjectOverlay(const uint8_t* operands) {
  if (operands == nullptr) return -1;
  if (m_xob == nullptr) return 0;
  // The operand record: the animation index in bytes 4-5, the flags in byte 7 (1 mirrored, 2 play
  // the overlay, 4 stop it).
  short index = short((operands[4] << 8) | operands[5]);
  const uint8_t flags = operands[7];
  const bool mirrored = (flags & 0x1) != 0;
  // Index 0 means that the index is in the object's temp 0. If that leads to no animation, the
  // request counts as done.
  if (index == 0) {
    index = m_xob->GetTemp(0);
    if (GetAnimRefByIndex(index, false) == 0) return 1;
  }
  const auto mirrorFlag = &OverlayMirrorFlag;
  // The play bit is tested first and this branch always returns, so a request with both bits set
  // plays.
  if ((flags & 0x2) != 0) {
    int chosen = -1;
    for (int slot = 0; slot < 2; ++slot) {
      const short playing = m_xob->GetData(kAttrOverlay0 + slot);
      if (playing == -1) {
        chosen = slot;
        break;
      }
      // The same index with the other mirroring is a different request and does not match.
      if (playing == index && m_xob->GetObjAnimFlag(mirrorFlag(slot)) == mirrored) return 1;
    }
    // Both slots busy: the one the previous request did not take.
    if (chosen < 0) chosen = m_lastOverlaySlot == 0 ? 1 : 0;
    m_xob->SetData(kAttrOverlay0 + chosen, index);
    m_xob->SetObjAnimFlag(mirrorFlag(chosen), mirrored);
    m_lastOverlaySlot = chosen;
    // The overlay step of the next frame starts the slot's track.
    return 1;
  }
  if ((flags & 0x4) != 0) {
    bool stopped = false;
    for (int slot = 0; slot < 2; ++slot) {
      if (m_xob->GetData(kAttrOverlay0 + slot) != index ||
          m_xob->GetObjAnimFlag(mirrorFlag(slot)) != mirrored)
        continue;
      // Only the attribute changes here. UpdateAnimOverlayTracks finds the -1, stops the track and
      // clears the slot's flags.
      m_xob->SetData(kAttrOverlay0 + slot, -1);
      stopped = true;
    }
    return stopped ? 1 : 0;
  }
  return 0;
}

// ---- trees ---------------------------------------------------------------------------------------

uint32_t ITuksObjectModel::GetTreeModelId(int type, uint32_t id) {
  // One row per tree type, each with three pairs of model and replacement. The fourth entry is the
  // fallback for any other id; its null name is never hashed because the search stops after three.
  // Replacement names are not searched for, so applying the method twice loses the fruit: type 1
  // with ISDATEPALMTREETRUNKFRUITFULL gives the matching WII model first and the plain
  // ISDATEPALMTREEWIITRUNK the second time.
  static const char* const kTrees[4][4][2] = {
      {{"ISPALMTREETRUNKQUELT", "ISPALMTREEWIITRUNKQUELT"},
       {"ISPALMTREETRUNKQUELTFRUITFULL", "ISPALMTREEWIITRUNKQUELTFRUITFULL"},
       {"ISPALMTREETRUNKQUELTFRUITSOME", "ISPALMTREEWIITRUNKQUELTFRUITSOME"},
       {nullptr, "ISPALMTREEWIITRUNK"}},
      {{"ISDATEPALMTREETRUNK", "ISDATEPALMTREEWIITRUNK"},
       {"ISDATEPALMTREETRUNKFRUITFULL", "ISDATEPALMTREEWIITRUNKFRUITFULL"},
       {"ISDATEPALMTREETRUNKFRUITSOME", "ISDATEPALMTREEWIITRUNKFRUITSOME"},
       {nullptr, "ISDATEPALMTREEWIITRUNK"}},
      {{"ISBANANATREETRUNK", "ISBANANATREEWIITRUNK"},
       {"ISBANANATREETRUNKFRUITFULL", "ISBANANATREEWIITRUNKFRUITFULL"},
       {"ISBANANATREETRUNKFRUITSOME", "ISBANANATREEWIITRUNKFRUITSOME"},
       {nullptr, "ISBANANATREEWIITRUNK"}},
      {{"ISPAPAYATREETRUNK", "ISPAPAYATREEWIITRUNK"},
       {"ISPAPAYATREETRUNKFRUITFULL", "ISPAPAYATREEWIITRUNKFRUITFULL"},
       {"ISPAPAYATREETRUNKFRUITSOME", "ISPAPAYATREEWIITRUNKFRUITSOME"},
       {nullptr, "ISPAPAYATREEWIITRUNK"}},
  };
  if (type < 0 || type > 3) return id;
  for (int i = 0; i < 3; ++i)
    if (id == EResourceManager::CalcId(kTrees[type][i][0])) return EResourceManager::CalcId(kTrees[type][i][1]);
  return EResourceManager::CalcId(kTrees[type][3][1]);
}

// For types 0 to 3 the id passed in is ignored, even 0, so such a tree always has an animation.
// Any other type keeps its id.
uint32_t ITuksObjectModel::GetTreeAnimationId(int type, uint32_t id) {
  switch (type) {
    case 0:
    case 3:
      return EResourceManager::CalcId("O_ISTREEWIICLIMBABLE1");
    case 1:
      return EResourceManager::CalcId("O_TREECLIMBABLEWII2");
    case 2:
      return EResourceManager::CalcId("O_ISTREEWIIBANANAPOSE");
    default:
      return id;
  }
}
