// The animate, idle-animate, overlay and change-outfit primitives of the person's animator, the
// resolution of an operand's animation reference, and the skill animation they start, wait for and
// stop.
#include <algorithm>

#include "engine/anim/EAnimController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/animation/IBaseETuk.h"

namespace {

// The primitives here are polled: the tree calls one again each tick while it returns yield, and
// true, false or error ends that wait. A reference is resolved first, then loaded, then started on
// a controller track, and every step hands back these same codes so a caller can return anything
// but true unchanged. An empty reference counts as success along this path. The skill animation is
// held in shared members, so stopCurAnim has to run before startSkill, and a saved animation id
// with its restore mark lets an interrupted animation continue from its elapsed time.
constexpr int kPrimTrue = 1;
constexpr int kPrimFalse = 0;
constexpr int kPrimYield = 2;
constexpr int kPrimError = -1;
constexpr short kPrimErrBadParam = 8;
constexpr short kPrimErrNoControllingObject = 23;
constexpr int kPrimCarriedData = 3;
constexpr int kPrimSocialAnimTable = 5;
constexpr auto kPrimFxTrack = static_cast<eTrackFlags>(0x8000);  // overlay 7, the effect animation
// Standard person animations the algorithmic idle asks for by idle state.
constexpr int kPrimStdSwimIdle = 83;

// A tree error of the animate primitives: the assertion flag, the error latched, the machine told.
int AnimatePrimitiveError(cXPerson* person, short code) {
  // A missing person only loses the error report; the caller still gets the error code.
  if (person != nullptr) person->RaiseError(code);
  return kPrimError;
}

}  // namespace

// ---- Animation references ----

namespace {

// The lookup shared by both records, after the index and its object are known.
int ResolvePrimitiveAnimBySource(cXPerson* person, int8_t source, cXObject* object, int index, bool social,
                    AnimRef& out) {
  // Only -1 from a lookup becomes an error. Any other result is reported as success, and an
  // unknown source succeeds with an empty reference, so callers must be ready for an id of 0. The
  // social flag matters to source 0 alone.
  int r = 1;
  switch (source) {
    case 0:
      if (object == nullptr) return AnimatePrimitiveError(person, kPrimErrNoControllingObject);
      r = GetObjectAnimRef(object, person, index, social, out);
      break;
    case 1: r = GetGlobalAnimRef(person, index, out); break;
    case 2: r = GetPersonStockAnimRef(person, index, out); break;
    case 3: r = GetMiscAnimRef(person, index, out); break;
    default: out = AnimRef(); return 1;
  }
  return r == -1 ? kPrimError : 1;
}

}  // namespace

cXObject* SAnimator2::ControllingObject() const {
  // The object whose tree runs the animation primitive.
  return m_pPerson != nullptr ? m_pPerson->GetControllingObject() : nullptr;
}

int SAnimator2::resolveSkillForPrimitive(StackElem* frame, const AnimateNewParam* param,
                                         AnimRef& out) {
  out = AnimRef();
  int index = param->GetAnimIndex();
  cXObject* object = ControllingObject();
  // With the stack variable option the operand is not an animation index but the position of a
  // frame parameter that holds one. With two parameters, positions 0 and 1 are accepted and 2
  // raises the bad parameter error. The object changes too: the frame's stack object replaces the
  // controlling object.
  if (param->GetUsesStackVar()) {
    if (frame == nullptr || index < 0 || index >= frame->GetNumParams())
      return AnimatePrimitiveError(m_pPerson, kPrimErrBadParam);
    index = frame->GetParam(index);
    object = m_pPerson != nullptr ? m_pPerson->GetObjectFromID(frame->GetStackObject()) : nullptr;
  }
  if (param->GetSocialization()) {
    // The social animation of the conversation's current action: the index is its kind (0
    // opening, 1 loop, 2 closing).
    Neighbor* record = m_pPerson != nullptr ? m_pPerson->GetNeighbor() : nullptr;
    // Having no neighbor record or no social manager gives false, not an error, so the tree can
    // branch on it. Source and table are ignored on this path.
    Simulation::Socializing::SocialManager* social =
        record != nullptr ? record->GetSocialManager() : nullptr;
    return social != nullptr && social->GetSocialAnimRef(short(index), out.id) ? kPrimTrue
                                                                               : kPrimFalse;
  }
  return ResolvePrimitiveAnimBySource(m_pPerson, param->GetSource(), object, index,
                         param->GetAnimTableIndex() == kPrimSocialAnimTable, out);
}

// Same resolution as for the animate operand, but without the conversation branch, so the result
// here is true or error and never false.
int SAnimator2::resolveSkillForPrimitive(StackElem* frame, const IdleAnimateParam* param,
                                         AnimRef& out) {
  out = AnimRef();
  int index = param->GetAnimIndex();
  cXObject* object = ControllingObject();
  if (param->GetUsesStackVarForAnimID()) {
    if (frame == nullptr || index < 0 || index >= frame->GetNumParams())
      return AnimatePrimitiveError(m_pPerson, kPrimErrBadParam);
    index = frame->GetParam(index);
    object = m_pPerson != nullptr ? m_pPerson->GetObjectFromID(frame->GetStackObject()) : nullptr;
  }
  return ResolvePrimitiveAnimBySource(m_pPerson, param->GetSource(), object, index,
                         param->GetAnimTableIndex() == kPrimSocialAnimTable, out);
}

// Returns true when there is nothing left to wait for, which is not the same as the animation
// being in memory: an empty, invalid or failed one also gives true. Callers repeat the call each
// tick while it yields.
int SAnimator2::loadSkillAnim(AnimRef anim) {
  if (anim.id == 0) return kPrimTrue;
  PreloadEvents(anim);
  // The animation is ready once the animation manager holds it. One the disc does not have (or
  // no manager to load it) is not waited for.
  if (_animman.GetRef(anim.id) != nullptr) return kPrimTrue;
  if (!_animman.IsEnabled() || !_animman.IsValid(anim.id)) return kPrimTrue;
  // The map entry makes the asynchronous request go out once per id, although this method runs
  // again on every tick of the wait.
  if (m_preloadedAnims.count(anim.id) == 0) {
    m_preloadedAnims[anim.id] = 1;
    _animman.AddRefAsync(anim.id);
  }
  // A failed load ends the wait instead of yielding for ever. Erasing the entry lets a later call
  // request the animation again.
  if (_animman.TakeFailedLoad(anim.id)) {
    m_preloadedAnims.erase(anim.id);
    return kPrimTrue;
  }
  return _animman.GetRef(anim.id) != nullptr ? kPrimTrue : kPrimYield;
}

// Picks an idle from the person's idle state. States 0 and 3 take a random idle, 1 and 2 a
// locomotion animation, 5 the swim idle. State 4 only unloads the optional idle and leaves the
// index at -1, so it ends in false.
int SAnimator2::SelectAlgorithmicIdle(AnimRef& out) {
  out = AnimRef();
  m_idleState = m_pPerson != nullptr ? m_pPerson->GetIdleState() : 0;
  int index = -1;
  switch (m_idleState) {
    case 0:
    case 3: index = selectRandomIdle(); break;
    case 1:
    case 2: index = GetLocomotionAnimIndex(m_idleState); break;
    case 4: UnloadOptionalIdleAnim(); break;
    case 5: index = kPrimStdSwimIdle; break;
    default: return kPrimFalse;
  }
  m_impatienceTimer = 0.0f;
  if (index < 0) return kPrimFalse;
  // A pending optional idle takes precedence: the index chosen above then only had to be
  // non-negative. Yield is returned while its load is pending, unless the animation is already
  // held.
  if (m_optionalIdleIndex != 0) {
    out = LoadOptionalIdleAnim();
    if (IsAnimHeld(out.id)) return kPrimTrue;
    return (m_flags & kFlagOptionalAnimPending) != 0 ? kPrimYield : kPrimTrue;
  }
  GetStdAnimRef(m_pPerson, index, out);
  if (out.id == 0) return kPrimFalse;
  return loadSkillAnim(out);
}

// ---- The skill animation ----

bool SAnimator2::startSkill(AnimRef anim, bool backwards, unsigned int trackFlags, float startTime,
                            bool mirrored) {
  SetFlag(kFlagCleanupSkillParticles, true);
  // Resuming needs both the restore mark and the same animation id. The test comes before the two
  // members are cleared below, which makes a restore usable once only.
  const bool resume = m_skillRestorePending == 1 && m_savedSkillAnimId == anim.id;
  const int length = AnimLengthMs(anim);
  // Events the outgoing animation has not yet delivered are flushed before its reference and
  // elapsed time are overwritten. After stopCurAnim the id is already 0 and this does nothing.
  if (m_skillAnim.id != 0) MakeSureAllAnimEventsAreDone(m_skillAnim, m_skillElapsedMs);
  m_skillAnim = anim;
  float position = 0.0f;
  // A resumed animation keeps its elapsed time and turns it into a track position: 500 ms into a
  // 2000 ms animation gives 0.25. A length of 0 leaves the position at 0 and avoids the division.
  if (resume) {
    if (length != 0)
      position = std::clamp(static_cast<float>(m_skillElapsedMs) / static_cast<float>(length), 0.0f, 1.0f);
  } else {
    m_skillElapsedMs = 0;
    m_skillTimeRemainder = 0.0f;
  }
  m_skillRestorePending = 0;
  m_savedSkillAnimId = 0;
  m_currentSkillAnimId = anim.id;
  m_skillEventsActive = 1;
  // Without an instance no track can report completion, so the end is taken from the time of the
  // last note, converted to seconds: 2500 becomes 2.5. Forwards the clock starts at 0 with 2.5 as
  // its end; backwards it starts at 2.5 with 0 as its end. Without notes both stay 0.
  if (!HasInstance()) {
    m_skillEventsActive = 0;
    m_skillEndTime = m_skillTime = 0.0f;
    const ERNoteTracks* notes = NoteTrack(anim);
    if (notes != nullptr && notes->GetNoteTracks().GetSize() > 0) {
      const EAnimNoteVector& list = notes->GetNoteTracks();
      const float last = static_cast<float>(list[list.GetSize() - 1]->time) / 1000.0f;
      if (backwards)
        m_skillTime = last;
      else
        m_skillEndTime = last;
    }
  }
  EAnimController* controller = Controller();
  float globalSpeed = 1.0f;
  if (controller != nullptr && controller->HasTracks()) {
    globalSpeed = controller->GetGlobalSpeed();
    const uint32_t executing = controller->ExecutingFlags();
    // Sampled before the new track is set, so the blend time depends on what was running until
    // now.
    const bool fromIdle = (executing & (kTrackFlagDefault | kTrackFlagSkillIdle)) != 0;
    EACTrack* track = controller->SetTrackAnim(static_cast<eTrackFlags>(trackFlags), anim.id,
                                               kTrackBlendByDef,
                                               fromIdle ? kIdleToSkillBlendTime : -1.0f, nullptr);
    if (track != nullptr) {
      if (mirrored) track->SetTrackFlag(kTrackFlagMirrored, true);
      if (!resume && length > 0)
        position = std::clamp(startTime * globalSpeed * 1000.0f / static_cast<float>(length), 0.0f, 1.0f);
      // Backwards play starts at the far end, position 1, with a negative speed.
      if (backwards) {
        controller->SetTrackSpeed(track, -m_timeMultiplier);
        controller->SetTrackPos(track, 1.0f, true);
      } else {
        controller->SetTrackSpeed(track, m_timeMultiplier);
        controller->SetTrackPos(track, position, true);
      }
    }
  }
  SetFlag(kFlagSkillNoteOption, backwards);
  // A late start has to deliver the events it skips. With a start time of 0.5 and a global speed
  // of 1, the events from 0 to 500 ms are processed and the clock is set to 500, matching the
  // track position computed above. A resumed animation has already passed its earlier events.
  if (!resume && startTime != 0.0f) {
    const int n = static_cast<int>(1000.0f * startTime * globalSpeed);
    processEvents(m_skillAnim, 0, n, backwards, false);
    m_skillElapsedMs = n;
  }
  ClearOptionalPendingAnim();
  m_direction = getPersonDirection();
  return true;
}

// Pass false for resetClock only when the same animation is about to be resumed, because
// startSkill then reads the elapsed time kept here.
void SAnimator2::stopCurAnim(bool resetClock) {
  if (m_skillAnim.id != 0) MakeSureAllAnimEventsAreDone(m_skillAnim, m_skillElapsedMs);
  if (resetClock) {
    m_skillElapsedMs = 0;
    m_skillTimeRemainder = 0.0f;
  }
  m_skillAnim = AnimRef();
  SetFlag(kFlagSkillNoteOption, false);
  // Cleared last, so that no event of the stopped animation, including those flushed above, is
  // dequeued as an event of the next one.
  m_animEventQueue.clear();
}

// Has two ways of telling the end, chosen by m_skillEventsActive, which startSkill sets to 1 with
// an instance and 0 without. With an instance the controller's track decides, and losing the
// controller or its tracks counts as ended.
bool SAnimator2::ShouldEndSkillTrack() {
  if (m_skillEventsActive != 0) {
    EAnimController* controller = Controller();
    if (controller == nullptr || !controller->HasTracks()) return true;
    if (controller->IsTrackAnimComplete(static_cast<eTrackFlags>(kTrackFlagSkill | kTrackFlagSkillIdle)))
      return true;
    // Under player control, a skill idle gives way as soon as the person has an action counted,
    // without waiting for the animation to complete.
    return GetPlayerControl() && (controller->ExecutingFlags() & kTrackFlagSkillIdle) != 0 &&
           m_pPerson != nullptr && m_pPerson->CountActions(false) > 0;
  }
  const bool backwards = (m_flags & kFlagSkillNoteOption) != 0;
  const bool ended = backwards ? m_skillTime < m_skillEndTime : m_skillTime > m_skillEndTime;
  // Equal times satisfy neither comparison, so zeroing both keeps the end from being reported
  // again on the next call.
  if (ended) m_skillTime = m_skillEndTime = 0.0f;
  return ended;
}

bool SAnimator2::isAnimationDone() {
  if (m_skillAnim.id == 0) return false;
  if (!ShouldEndSkillTrack()) return false;
  // Only the current id is cleared. m_skillAnim stays set until stopCurAnim, which still needs it
  // to flush the remaining events.
  m_currentSkillAnimId = 0;
  return true;
}

void SAnimator2::UpdateAnimationValidity() {
  EAnimController* controller = Controller();
  // Matrix updates are switched off while no track is executing and on again once one is.
  if (controller != nullptr && controller->HasTracks())
    controller->SetUpdateMatrixesAtAll(controller->GetExecutingTrack() != nullptr);
}

// Gets the animation started on the first tick that everything is ready. Returning true means the
// primitive must return the code in out now; false means the animation is running, started here or
// on an earlier tick, and the caller goes on to its events.
bool SAnimator2::ProcessAnimatePrimitiveNotEntered(int& out, const AnimateNewParam* param,
                                                   AnimRef& anim, StackElem* frame,
                                                   bool overrideCarry, bool mirrored) {
  if (m_skillRunning != 0) return false;
  const int behavior = param->GetBehavior();
  int r;
  if (behavior == 6) {
    r = SelectAlgorithmicIdle(anim);
  } else {
    r = resolveSkillForPrimitive(frame, param, anim);
    if (r == kPrimTrue) r = loadSkillAnim(anim);
  }
  if (r != kPrimTrue) {
    out = r;
    return true;
  }
  float startTime = 0.0f;
  // Checked only after the animation has loaded, so a synchronized start is not delayed further by
  // loading. The call also supplies the start time handed to startSkill.
  if (param->GetSyncSlot() != 0 && m_pPerson != nullptr) {
    const int ready = m_pPerson->SyncObjectIsReady(param->GetSyncSlot(), &startTime);
    if (ready != kPrimTrue) {
      out = ready;
      return true;
    }
  }
  // Worked out before startSkill, which clears the members it reads. A resumed animation keeps its
  // clock, and also its event count and the number already handled.
  const bool fresh = !(m_skillRestorePending == 1 && m_savedSkillAnimId == anim.id);
  stopCurAnim(fresh);
  if (behavior == 6) {
    SetFlag(kFlagKeepExecutingIdle, false);
    startSkill(anim, param->GetBackwards(), kTrackFlagSkillIdle, startTime, mirrored);
  } else {
    startSkill(anim, param->GetBackwards(), kTrackFlagSkill, startTime, mirrored);
  }
  ProcessOverrideCarry(overrideCarry);
  m_skillRunning = 1;
  if (fresh) {
    m_skillEventCount = NoteCount(anim);
    m_skillEventsHandled = 0;
  }
  return false;
}

void SAnimator2::ProcessOverrideCarry(bool override) {
  if (!override) return;
  SetFlag(kFlagOverrideCarry, true);
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return;
  // The carry fades while the animation before it blends out, and then as long again; the
  // frame's carry update suspends the carry once it is down to the override's intensity.
  const EACTrack* outgoing = controller->GetFirstOutgoingTrack();
  // Twice the outgoing blend: a duration of 0.25 gives a fade of 0.5. With nothing blending out
  // the fade time is 0.
  const float fade = outgoing != nullptr ? 2.0f * outgoing->m_blend.duration : 0.0f;
  if (EACTrack* carry = controller->GetTrackFromFlag(eTrackFlags(kCarryTrack)))
    controller->SetTrackBlendSmooth(carry, 0.0001f, fade, 0.01f);
}

// Clearing m_skillRunning lets the next animate primitive start a new animation instead of
// continuing this one.
int SAnimator2::TurnOffAnim() {
  m_skillRunning = 0;
  stopCurAnim(true);
  if (m_pPerson != nullptr) m_pPerson->SetPersonData(kPrimCarriedData, 0);
  clearSuspendedCarry();
  return kPrimTrue;
}

int SAnimator2::BackgroundBehavior(const AnimateNewParam* param, short index, AnimRef& anim) {
  (void)param;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // Index 0 starts nothing. It marks the idle as uninitialized if the default track is active.
  if (index == 0) {
    if (tracks) {
      EACTrack* track = controller->GetTrackFromFlag(kTrackFlagDefault);
      if (track != nullptr && track->IsActive()) SetIdleInitialized(false);
    }
    return kPrimTrue;
  }
  // An animation still playing is left alone; a background idle is only put on once the executing
  // track is complete or absent.
  if (tracks && controller->GetExecutingTrack() != nullptr &&
      !controller->IsTrackAnimComplete(kTrackFlagExecuting))
    return kPrimTrue;
  GetStdAnimRef(m_pPerson, selectRandomIdle(), anim);
  if (m_optionalIdleIndex == 0) {
    const int r = loadSkillAnim(anim);
    if (r != kPrimTrue) return r;
  } else {
    anim = LoadOptionalIdleAnim();
    if ((m_flags & kFlagOptionalAnimPending) != 0) return kPrimYield;
  }
  SetSkillName(anim);
  if (tracks && anim.id != 0)
    SetIdleAnimPlaybackParameters(
        controller->SetTrackAnim(kTrackFlagDefault, anim.id, kTrackBlendDefault, -1.0f, nullptr));
  return kPrimTrue;
}

// Runs the effect animation on its own track with its own reference, clock and direction flag, so
// the skill animation is not disturbed. Index 0 silences the track and drops the effect.
int SAnimator2::FXAnimationBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                                    StackElem* frame) {
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  if (index == 0) {
    if (tracks && controller->IsTrackValid(kPrimFxTrack)) {
      controller->SetTrackIntensity(kPrimFxTrack, 0.0f);
      SetFlag(kFlagCleanupFxParticles, true);
    }
    if (m_fxAnim.id != 0) MakeSureAllAnimEventsAreDone(m_fxAnim, m_fxElapsedMs);
    m_fxAnim = AnimRef();
    return kPrimTrue;
  }
  int r = resolveSkillForPrimitive(frame, param, anim);
  if (r == kPrimTrue) r = loadSkillAnim(anim);
  if (r != kPrimTrue) return r;
  // The previous effect is wound up only after the new one has resolved and loaded, so it keeps
  // playing through the ticks that yield. Its events must be flushed before the reference and
  // clock are replaced below.
  if (m_fxAnim.id != 0) {
    SetFlag(kFlagCleanupFxParticles, true);
    MakeSureAllAnimEventsAreDone(m_fxAnim, m_fxElapsedMs);
  }
  const bool backwards = param->GetBackwards();
  if (tracks) {
    EACTrack* track = controller->SetTrackAnim(kPrimFxTrack, anim.id, kTrackBlendCut, -1.0f, nullptr);
    if (track != nullptr) {
      controller->SetTrackIntensity(track, 1.0f, true);
      // The adult kinds keep the effect to its own nodes over the main animation.
      SetFXNodeArrayBlendFactor(track);
      controller->SetTrackSpeed(track, backwards ? -m_timeMultiplier : m_timeMultiplier);
      if (backwards) controller->SetTrackPos(track, 1.0f, true);
    }
  }
  SetFlag(kFlagFxNoteOption, backwards);
  m_fxAnim = anim;
  m_fxElapsedMs = 0;
  return kPrimTrue;
}

// ---- The primitives ----

int SAnimator2::TryAnimate(StackElem* frame, const AnimateNewParam* param) {
  if (param->GetPlayOverlay() || param->GetStopOverlay()) return TryAnimateOverlay(frame, param);
  AnimRef anim;
  const int behavior = param->GetBehavior();
  if (param->GetPreloadOnly()) {
    bool done = false;
    const int r = PreloadOnly(done, param, anim, frame);
    if (done) return r;
  }
  IBaseETuk* instance = m_pPerson != nullptr ? m_pPerson->GetTukInstance() : nullptr;
  // Nothing is started while the instance has commands pending; the primitive yields and keeps the
  // matrix state current meanwhile.
  if (instance != nullptr && instance->m_pendingCommands > 0) {
    UpdateAnimationValidity();
    return kPrimYield;
  }
  SetFlag(kFlagNoIdleOverlay, false);
  short index = param->GetAnimIndex();
  if (param->GetUsesStackVar()) {
    if (frame == nullptr || frame->GetNumParams() < 1) return AnimatePrimitiveError(m_pPerson, kPrimErrBadParam);
    index = frame->GetParam(0);
  }
  if (instance != nullptr) instance->DrawTuk(true);
  bool overrideCarry = false;
  switch (behavior) {
    case 1: return BackgroundBehavior(param, index, anim);
    case 2:
    case 5:
      return CarryBehavior(param, index, anim, frame);
    case 4: return FXAnimationBehavior(param, index, anim, frame);
    case 3: overrideCarry = true; break;
    default: break;
  }
  // Index 0 normally means stop. For a conversation it is a real animation, the opening, so it
  // must not end up here.
  if (!param->GetSocialization() && index == 0) return TurnOffAnim();
  m_animateEntered = 1;
  bool mirrored = param->GetMirrored();
  // The owner value can only turn mirroring on. A zero or a failed lookup leaves the operand's own
  // setting.
  if (param->GetOwnerCombo() != 0 && m_pPerson != nullptr) {
    short value = 0;
    if (m_pPerson->GetValueFromShortOwnerCombo(param->GetOwnerCombo(), &value) == 1 && value != 0)
      mirrored = true;
  }
  int result = kPrimError;
  if (ProcessAnimatePrimitiveNotEntered(result, param, anim, frame, overrideCarry, mirrored))
    return result;
  CheckForInstanceLoss(param->GetBackwards());
  int event = 0;
  // One queued event is taken per call, and the handler for it decides what the primitive returns.
  if (DequeueAnimEvent(&event)) return ProcessDequeueEvent(param, event, frame);
  return ProcessNoDequeueEvent(param, event, frame);
}

int SAnimator2::TryAnimateOverlay(StackElem* frame, const AnimateNewParam* param) {
  AnimRef anim;
  const int r = resolveSkillForPrimitive(frame, param, anim);
  // Only an error stops both requests. Playing also needs a true result and a loaded animation,
  // while stopping needs just the id and never waits for a load.
  if (r == kPrimError) return kPrimError;
  if (param->GetPlayOverlay()) {
    if (r != kPrimTrue) return r;
    const int loaded = loadSkillAnim(anim);
    if (loaded != kPrimTrue) return loaded;
    return StartOverlay(anim.id, param) ? kPrimTrue : kPrimFalse;
  }
  if (param->GetStopOverlay()) return StopOverlay(anim.id, param->GetMirrored()) ? kPrimTrue : kPrimFalse;
  return r;
}

int SAnimator2::TryIdleAnimate(StackElem* frame, IdleAnimateParam* param) {
  // The primitive waits (2, tried again next tick) while any animation is still preloading.
  if (IsAnyAnimPreloading()) return kPrimYield;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  int result = kPrimTrue;
  // An index of 0 means no animation only when it is literal. With a stack variable it names the
  // first frame parameter, and with algorithmic selection it is not used.
  const bool noAnimation = param->GetAnimIndex() == 0 && !param->GetUsesStackVarForAnimID() &&
                           !param->GetUseAlgorithmicSelection();
  if (noAnimation) {
    // The running animation becomes the idle.
    if (tracks)
      if (EACTrack* track = controller->GetExecutingTrack())
        track->m_flags = (track->m_flags & ~0xFFu) | kTrackFlagSkillIdle | kTrackFlagExecuting;
    SetFlag(kFlagKeepExecutingIdle, true);
  } else {
    SetFlag(kFlagKeepExecutingIdle, false);
    AnimRef anim;
    if (param->GetUseAlgorithmicSelection()) {
      // An algorithmic idle never cuts off an animation in progress. The return also skips the
      // overlay handling below.
      if (tracks && controller->GetExecutingTrack() != nullptr &&
          !controller->IsTrackAnimComplete(kTrackFlagExecuting))
        return kPrimTrue;
      result = SelectAlgorithmicIdle(anim);
    } else {
      result = resolveSkillForPrimitive(frame, param, anim);
      // The requested animation is already executing, so it is left to run rather than restarted
      // from its beginning.
      if (result == kPrimTrue && tracks && controller->GetExecutingTrack() != nullptr &&
          controller->GetTrackAnimId(kTrackFlagExecuting) == anim.id && anim.id != 0)
        return kPrimTrue;
      if (result == kPrimTrue) result = loadSkillAnim(anim);
    }
    float syncProgress = 0.0f;
    if (param->GetSyncObject() > 0 && m_pPerson != nullptr && result == kPrimTrue)
      result = m_pPerson->SyncObjectIsReady(param->GetSyncObject(), &syncProgress);
    if (result != kPrimTrue) return result;
    const bool isNew = !(m_skillRestorePending == 1 && m_savedSkillAnimId == anim.id);
    stopCurAnim(true);
    startSkill(anim, param->GetBackwards(), kTrackFlagSkillIdle, syncProgress, false);
    // Behaviors 0 and 2 loop the animation; others keep the play mode the track was given.
    if ((param->GetBehavior() == 0 || param->GetBehavior() == 2) && tracks)
      if (EACTrack* track = controller->GetExecutingTrack()) track->m_animDef.playMode = kAnimPlayLoop;
    if (isNew) {
      m_skillEventCount = NoteCount(anim);
      m_skillEventsHandled = 0;
    }
  }
  const int idle = m_pPerson != nullptr ? m_pPerson->GetIdleState() : 0;
  // Overlays are allowed only in idle states 0 and 3, the two for which SelectAlgorithmicIdle
  // picks a random idle. In other states a running overlay is stopped and further ones are barred
  // by the flag.
  if (param->GetUseIdleOverlays() && (idle == 0 || idle == 3)) {
    SetFlag(kFlagNoIdleOverlay, false);
    // selectIdleOverlay: nothing in the base animator.
  } else {
    stopIdleOverlay();
    SetFlag(kFlagNoIdleOverlay, true);
  }
  return result;
}

int SAnimator2::TryChangeSuit() {
  IBaseETuk* instance = m_pPerson != nullptr ? m_pPerson->GetTukInstance() : nullptr;
  // Without an instance there is no model to dress, so the primitive finishes at once.
  if (instance == nullptr) return kPrimTrue;
  // The person waits while its model is not loaded yet.
  if (!instance->GetIsModelLoaded()) return kPrimYield;
  // A person with a service NPC record does not wait for an outfit; both changing marks are
  // cleared so neither stays set from an earlier tick.
  if (m_pPerson->GetServiceNPC() != nullptr) {
    instance->SetIsChangingOutfit(false);
    m_changingOutfit = false;
    return kPrimTrue;
  }
  // The person waits while the new outfit is not on yet: the outfit differs from the one last put
  // on, a model operation is queued, or the instance is in the middle of a clothing change. The
  // waiting mark is the animator's own: the instance's changing-outfit flag, set here, would stop
  // the outfit update and the instance's rebuild from ever starting (both wait for it to clear),
  // and the person would wait for ever.
  if (m_pPerson->GetPersonData(cXPerson::kOutfit) != m_lastCostume ||
      instance->HasQueuedOperation() || instance->GetIsChangingOutfit()) {
    m_changingOutfit = true;
    return kPrimYield;
  }
  m_changingOutfit = false;
  return kPrimTrue;
}
