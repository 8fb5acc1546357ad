// What a person plays when it does nothing: the default idle on the main track with a long idle
// now and then, the idles of the person's idle states, the impatience idle of a waiting person and
// a trait's idle; the next idle is chosen each time the current one completes.
#include <vector>

#include "base/EMath.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "game/animation/SAnimator2.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "platform/libc/libc.h"

namespace {

// Drives an idle person's animation from timers, flags and the state of the controller's track.
// Each call of handleIdleAnimation advances the timers, then either starts an optional idle that
// was waiting to load or, when the current idle completes, turns the idle state into a standard
// animation index, resolves it to an AnimRef and starts it looping. selectRandomIdle supplies that
// index in states 0 and 3 and has side effects, since each call moves the idle count and the long
// idle on. Loading is asynchronous: an animation is requested once, a pending flag remembers it,
// and later calls start it when IsAnimHeld answers true.
constexpr int kIdleNoIndex = -1;
// A trait keeps one idle per species 0 to 7.
constexpr int kIdleTraitSpecies = 8;

}  // namespace

// Held means the manager can hand out the animation right now; one merely requested through
// PreloadAnim is not held yet. Id 0 stands for no animation and is never held.
bool SAnimator2::IsAnimHeld(uint32_t id) const {
  return id != 0 && _animman.IsEnabled() && _animman.GetRef(id) != nullptr;
}

// The entry in m_preloadedAnims makes repeated calls cheap and limits each id to one asynchronous
// reference, so callers may ask again on every pass while they wait.
void SAnimator2::PreloadAnim(AnimRef anim) {
  if (anim.id == 0 || !_animman.IsEnabled() || _animman.GetRef(anim.id) != nullptr) return;
  if (!_animman.IsValid(anim.id) || m_preloadedAnims.count(anim.id) != 0) return;
  m_preloadedAnims[anim.id] = 1;
  _animman.AddRefAsync(anim.id);
}

// Accepts a null track, so callers can pass on the result of a start that failed.
void SAnimator2::SetIdleAnimPlaybackParameters(EACTrack* track) {
  EAnimController* controller = Controller();
  if (track == nullptr || controller == nullptr) return;
  controller->SetTrackSpeed(track, m_timeMultiplier);
  // Looping keeps the person moving while a replacement is still loading; the handlers, not the
  // end of the animation, decide when the idle changes.
  track->m_animDef.playMode = kAnimPlayLoop;
}

// The facing is read again whatever the value of the argument, so the idle holds the direction the
// person has at this moment.
void SAnimator2::SetIdleInitializedFromPerson(bool on) {
  SetIdleInitialized(on);
  m_direction = getPersonDirection();
}

// ---- The pending optional animation and the long idle ----

void SAnimator2::SetPendingOptionalAnim(AnimRef anim) {
  // Only one optional animation waits at a time. A request for another id replaces the waiting
  // one, while asking again for the same id changes nothing, which lets the handlers repeat the
  // request on every call.
  if ((m_flags & kFlagOptionalAnimPending) != 0 && m_pendingOptionalAnim != 0 &&
      m_pendingOptionalAnim != anim.id)
    ClearOptionalPendingAnim();
  if ((m_flags & kFlagOptionalAnimPending) != 0) return;
  PreloadAnim(anim);
  m_pendingOptionalAnim = anim.id;
  SetFlag(kFlagOptionalAnimPending, true);
}

// Ends the wait only: the preload already asked for is neither cancelled nor released here.
void SAnimator2::ClearOptionalPendingAnim() {
  if ((m_flags & kFlagOptionalAnimPending) == 0 || m_pendingOptionalAnim == 0) return;
  m_pendingOptionalAnim = 0;
  SetFlag(kFlagOptionalAnimPending, false);
}

AnimRef SAnimator2::LoadOptionalIdleAnim() {
  AnimRef anim;
  if (m_optionalIdleIndex == 0 || m_pPerson == nullptr) return anim;
  GetStdAnimRef(m_pPerson, m_optionalIdleIndex, anim);
  SetPendingOptionalAnim(anim);
  return anim;
}

// Drops both the wait and the chosen index. The index has to be zeroed last, because the lookup of
// the waiting animation above still needs it.
void SAnimator2::UnloadOptionalIdleAnim() {
  if ((m_flags & kFlagOptionalAnimPending) != 0) {
    if (m_optionalIdleIndex != 0 && m_pPerson != nullptr) {
      AnimRef anim;
      GetStdAnimRef(m_pPerson, m_optionalIdleIndex, anim);
      SetPendingOptionalAnim(anim);
    }
    if ((m_flags & kFlagOptionalAnimPending) != 0) ClearOptionalPendingAnim();
  }
  m_optionalIdleIndex = 0;
}

// Resets the count as well, so a full run of default idles has to pass before the next long idle
// is drawn.
void SAnimator2::UnloadPendingLongIdleAnim() {
  m_idleCount = 0;
  if ((m_flags & kFlagLongIdlePending) != 0) {
    if (m_longIdleIndex != 0) {
      m_longIdleIndex = 0;
      SetFlag(kFlagLongIdlePending, false);
    }
  } else {
    m_longIdleIndex = 0;
  }
}

// ---- Choosing ----

int SAnimator2::selectRandomIdle() {
  const int def = GetLocomotionAnimIndex(kStdDefaultIdle);
  int optional = 0;
  // An optional idle outranks everything else: a long idle already drawn is given up, and its
  // count starts over.
  if (SelectOptionalIdle(optional)) {
    if (m_longIdleIndex != 0) UnloadPendingLongIdleAnim();
    if (m_optionalIdleIndex != 0 && m_optionalIdleIndex != optional) UnloadOptionalIdleAnim();
    m_optionalIdleIndex = static_cast<uint8_t>(optional);
    return optional;
  }
  UnloadOptionalIdleAnim();
  SetFlag(kFlagLongIdle | kFlagIdleOneShot, false);
  EAnimController* controller = Controller();
  const uint32_t executing =
      controller != nullptr && controller->HasTracks() ? controller->ExecutingFlags() : 0;
  // Default idles count towards a long idle only while the main or the skill-idle track is
  // executing. After a turn, or with nothing playing, the count returns to zero.
  if ((executing & (kTrackFlagDefault | kTrackFlagSkillIdle)) == 0) {
    UnloadPendingLongIdleAnim();
    return def;
  }
  const auto anim = [this](int index) {
    AnimRef r;
    if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, index, r);
    return r;
  };
  // A long idle drawn earlier is played at the first call that finds it loaded. Its index and
  // count are cleared before it is returned, so the next call begins a new run of defaults.
  if (m_longIdleIndex != 0) {
    const AnimRef waiting = anim(m_longIdleIndex);
    if (IsAnimHeld(waiting.id)) {
      const int index = m_longIdleIndex;
      m_longIdleIndex = 0;
      m_idleCount = 0;
      SetFlag(kFlagLongIdle, true);
      SetFlag(kFlagLongIdlePending, false);
      return index;
    }
    if ((m_flags & kFlagLongIdlePending) == 0) {
      PreloadAnim(waiting);
      SetFlag(kFlagLongIdlePending, true);
    }
    ++m_idleCount;
    return def;
  }
  // With a kReselectIdleCount of 5, as the tests imply, four calls raise the count from 0 to 4 and
  // the fifth goes on to draw a long idle.
  if (m_idleCount < kReselectIdleCount - 1) {
    ++m_idleCount;
    return def;
  }
  // A long idle: one of three, the first not for a man who carries something.
  const int k = (clib::rand() & 255) % 3;
  // k is the low byte of the random number modulo 3: 300 gives 44, then 2, the third long idle. Of
  // the 256 byte values 86 give 0 and 85 each give 1 and 2, so a carrying man, whose 0 also leads
  // to the second idle, gets that one for 171 of them.
  int index;
  if (k == 1) {
    index = GetLocomotionAnimIndex(kStdLongIdle2);
  } else if (k == 0) {
    const bool carrying = (m_flags & kFlagCarrying) != 0 || m_carryState != 0;
    const bool male = m_pPerson != nullptr && !m_pPerson->IsFemale();
    index = GetLocomotionAnimIndex(male && carrying ? kStdLongIdle2 : kStdLongIdle1);
  } else {
    index = GetLocomotionAnimIndex(kStdLongIdle3);
  }
  // The draw is only remembered here and the default is still returned, so at least one more
  // default idle plays before the long one, even if it is already loaded.
  m_longIdleIndex = index;
  const AnimRef drawn = anim(index);
  if (!IsAnimHeld(drawn.id)) {
    PreloadAnim(drawn);
    SetFlag(kFlagLongIdlePending, true);
  }
  ++m_idleCount;
  return def;
}

// Starts an idle at once, without waiting for the current one to complete. If an optional idle is
// chosen but not loaded, nothing is started and the pending flag stays set, so that
// handleIdleAnimation or handleSkillIdleAnimation can start it later.
void SAnimator2::StartDefaultIdle() {
  const int index = selectRandomIdle();
  m_optionalIdleIndex = 0;
  int optional = 0;
  if (SelectOptionalIdle(optional)) {
    if (optional != m_optionalIdleIndex) UnloadOptionalIdleAnim();
    m_optionalIdleIndex = static_cast<uint8_t>(optional);
  } else {
    SetFlag(kFlagIdleOneShot, false);
  }
  if (m_optionalIdleIndex != 0) {
    if (m_longIdleIndex != 0) UnloadPendingLongIdleAnim();
    LoadOptionalIdleAnim();
    if ((m_flags & kFlagOptionalAnimPending) != 0 && !IsAnimHeld(m_pendingOptionalAnim)) return;
  }
  AnimRef anim;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, index, anim);
  EAnimController* controller = Controller();
  EACTrack* track = nullptr;
  if (anim.id != 0 && controller != nullptr && controller->HasTracks())
    track = controller->SetTrackAnim(kTrackFlagDefault, anim.id, kTrackBlendDefault, kBlendToDefaultIdle, nullptr);
  if ((m_flags & kFlagOptionalAnimPending) != 0) {
    // The one-shot mark belongs to the optional idle alone, so it is set only when the animation
    // just started is the one that was waiting.
    if (m_pendingOptionalAnim == anim.id) SetFlag(kFlagIdleOneShot, true);
    ClearOptionalPendingAnim();
  }
  SetIdleAnimPlaybackParameters(track);
  SetSkillName(anim);
}

// ---- The handlers ----

void SAnimator2::handleIdleAnimation() {
  const float dt = _dt;
  m_idleWaitTimer += dt;
  const int state = m_pPerson != nullptr ? m_pPerson->GetIdleState() : 0;
  DrawTuk(true);
  SetFlag(kFlagNoIdleOverlay, false);
  // A change of idle state takes the person's facing afresh, as the first idle does.
  if (m_idleInitialized == 0 || m_idleState != state) SetIdleInitializedFromPerson(true);
  m_idleState = state;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // Also true when neither track is playing, which is how the very first idle gets started.
  const bool complete = tracks && controller->IsTrackAnimComplete(static_cast<eTrackFlags>(kTrackFlagDefault | kTrackFlagSkillIdle));
  bool restart = false;
  if (m_idleState == 3) {
    const float before = m_impatienceTimer;
    m_impatienceTimer += dt;
    // True only on the call where the timer crosses the limit, so a running idle is cut short
    // once. From then on the impatience idle is chosen again at each completion. The timer also
    // runs while a skill animation plays; if it crosses then, the impatience idle waits for the
    // next completion.
    restart = m_impatienceTimer > kImpatientWaitTime && before <= kImpatientWaitTime;
  }
  // No idle is chosen while an interaction's animation runs (its animation missing, nothing
  // executes): the idle would take the skill clock from it and the interaction would never end.
  // Nor without a controller that plays.
  if (!tracks || m_skillRunning != 0) return;
  const uint32_t executing = controller->ExecutingFlags();
  const bool afterTurn = (executing & (kTrackFlagStandTurn | kTrackFlagMoveTurn)) != 0;
  // Starts an idle on the main track: blending out of a turn, the turn becomes the monitored track.
  const auto start = [&](uint32_t id, float blend) -> EACTrack* {
    if (id == 0 || !tracks) return nullptr;
    // Here the blend argument is ignored in favour of the turn's own blend time. The old monitored
    // track is detached before the outgoing turn takes its place.
    if (afterTurn) {
      EACTrack* outgoing = nullptr;
      EACTrack* track = controller->SetTrackAnim(kTrackFlagDefault, id, kTrackBlendDefault, kTurnToIdleBlendTime, &outgoing);
      DetachMonitoredTrack();
      m_pMonitoredTrack = outgoing;
      return track;
    }
    return controller->SetTrackAnim(kTrackFlagDefault, id, kTrackBlendDefault, blend, nullptr);
  };
  // While an optional idle waits, no other idle is chosen and the current one loops on. A blend of
  // -1 selects the controller's default blend time.
  if ((m_flags & kFlagOptionalAnimPending) != 0) {
    AnimRef anim;
    if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, m_optionalIdleIndex, anim);
    SetPendingOptionalAnim(anim);
    if (IsAnimHeld(anim.id)) {
      SetFlag(kFlagIdleOneShot, true);
      SetSkillName(anim);
      SetIdleAnimPlaybackParameters(start(anim.id, -1.0f));
      ClearOptionalPendingAnim();
    }
    return;
  }
  if (!complete && !restart) return;
  int index = kIdleNoIndex;
  switch (m_idleState) {
    case 0:
      index = selectRandomIdle();
      m_impatienceTimer = 0.0f;
      if (m_idleWaitTimer > kIdleAnimWaitTime) {
        Simulation::CommodityManager* commodities =
            m_pPerson != nullptr ? m_pPerson->GetCommodityManager() : nullptr;
        if ((m_flags & kFlagIdleOneShot) == 0 && commodities != nullptr &&
            commodities->GetTraitCount() > 0 && Rndf() < kTraitIdleAnimChance)
          m_traitIdlePending = 1;
        // The timer restarts below zero whether or not a trait idle was drawn, which makes the
        // next wait longer by a random amount: a draw of 0.5 adds half of
        // kIdleAnimWaitTimeDeviation.
        m_idleWaitTimer = -Rndf() * kIdleAnimWaitTimeDeviation;
      }
      break;
    case 1:
    case 2:
      // In these two states the state number is itself the standard animation index.
      index = m_idleState;
      m_idleWaitTimer = m_impatienceTimer = 0.0f;
      break;
    case 3:
      if (m_impatienceTimer > kImpatientWaitTime)
        index = kStdImpatienceIdle;
      else if (complete)
        index = selectRandomIdle();
      break;
    case 4:
      // The index stays at kIdleNoIndex, so state 4 starts nothing and leaves the current track as
      // it is.
      UnloadOptionalIdleAnim();
      m_idleWaitTimer = m_impatienceTimer = 0.0f;
      break;
    case 5:
      index = kStdSwimIdle;
      m_idleWaitTimer = m_impatienceTimer = 0.0f;
      break;
    default: break;
  }
  if (index == kIdleNoIndex) return;
  if (m_optionalIdleIndex != 0) {
    LoadOptionalIdleAnim();
    if ((m_flags & kFlagOptionalAnimPending) != 0 && !IsAnimHeld(m_pendingOptionalAnim)) return;
  }
  AnimRef anim;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, index, anim);
  SetSkillName(anim);
  EACTrack* track = nullptr;
  // An idle out of a turn comes first; a trait idle that is due keeps its flag and waits for a
  // later start.
  if (afterTurn) {
    track = start(anim.id, kTurnToIdleBlendTime);
  } else if (m_traitIdlePending != 0) {
    // The trait is drawn at random, so the id is kept while it loads; drawing again on each pass
    // could switch to an animation nobody has requested.
    if (m_traitIdleLoading == 0) m_traitIdleAnim = TraitIdleAnim();
    if (m_traitIdleLoading == 0 && (m_traitIdleAnim == 0 || !_animman.IsEnabled() ||
                                    !_animman.IsValid(m_traitIdleAnim))) {
      // No idle for this person's traits (or its species), or one the disc does not have: the
      // default idle plays.
      m_traitIdleLoading = m_traitIdlePending = 0;
      track = start(anim.id, -1.0f);
    } else if (m_traitIdleLoading == 0 || !IsAnimHeld(m_traitIdleAnim)) {
      // The trait idle is asked for when it falls due and plays at the first idle start after it
      // is loaded; the default idles play on meanwhile, each counted once more.
      if (m_traitIdleLoading == 0) {
        AnimRef trait;
        trait.id = m_traitIdleAnim;
        PreloadAnim(trait);
        m_traitIdleLoading = 1;
      }
      selectRandomIdle();
      SetIdleAnimPlaybackParameters(start(anim.id, kBlendToDefaultIdle));
      return;
    } else {
      m_traitIdleLoading = m_traitIdlePending = 0;
      track = start(m_traitIdleAnim, -1.0f);
    }
  } else {
    track = start(anim.id, -1.0f);
  }
  SetIdleAnimPlaybackParameters(track);
  if ((m_flags & kFlagOptionalAnimPending) != 0) {
    if (m_pendingOptionalAnim == anim.id) SetFlag(kFlagIdleOneShot, true);
    ClearOptionalPendingAnim();
  }
}

// Picks one of the person's traits at random and returns its idle for the person's species, or 0
// when there is none. The empty check also guards the modulo below against dividing by zero.
uint32_t SAnimator2::TraitIdleAnim() const {
  if (m_pPerson == nullptr) return 0;
  Simulation::CommodityManager* commodities = m_pPerson->GetCommodityManager();
  if (commodities == nullptr) return 0;
  std::vector<Simulation::CommodityKind> traits;
  commodities->GetTraits(traits);
  if (traits.empty()) return 0;
  const uint32_t kind = uint32_t(traits[size_t(clib::rand()) % traits.size()]);
  // A trait holds one idle per species 0 to 7; a person without a description counts as species
  // 11, and a species outside the eight takes no trait idle.
  const RuqTukDescription* description = m_pPerson->GetTukDescription();
  const int species = description != nullptr ? static_cast<int>(description->GetSpecies()) : 11;
  if (species < 0 || species >= kIdleTraitSpecies) return 0;
  return Simulation::TraitManager::GetTrait(kind).GetIdleAnimID(species);
}

// Only swaps a waiting optional idle in; it never chooses one. Nothing happens while the primitive
// keeps the executing idle, and the request then stays pending.
void SAnimator2::handleSkillIdleAnimation() {
  DrawTuk(true);
  if ((m_flags & kFlagKeepExecutingIdle) != 0 || (m_flags & kFlagOptionalAnimPending) == 0) return;
  AnimRef anim;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, m_optionalIdleIndex, anim);
  SetPendingOptionalAnim(anim);
  if (!IsAnimHeld(anim.id)) return;
  SetFlag(kFlagIdleOneShot, true);
  EAnimController* controller = Controller();
  EACTrack* track = nullptr;
  // The optional idle goes on the skill-idle track rather than the default one, so the idle
  // primitive's track keeps its role.
  if (controller != nullptr && controller->HasTracks())
    track = controller->SetTrackAnim(kTrackFlagSkillIdle, anim.id, kTrackBlendDefault, -1.0f, nullptr);
  SetSkillName(anim);
  SetIdleAnimPlaybackParameters(track);
  ClearOptionalPendingAnim();
}
