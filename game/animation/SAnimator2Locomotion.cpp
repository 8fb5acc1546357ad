// Locomotion of the person's animator: the walk and run cycles paced to the movement, the
// walk-turn blend of smoothed routes, the fade from walking into the idle at a route's end, turn
// animations sized to the turn, sidesteps, the stop from a run and the direct-control walk and
// run; the speeds of the walk animations and the lengths of the turn animations are measured once.
#include <algorithm>
#include <cmath>

#include "base/EVec3Decomp.h"
#include "engine/anim/EAnimController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ERAnim.h"
#include "game/animation/SAnimator2.h"
#include "game/animation/SmoothRouteInterpolator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/XRoute.h"

namespace {

// Angles here are radians. Turn sizes are cut in eighths and quarters of this half circle, and
// directions wrap at plus and minus this value.
constexpr float kLocoPi = 3.14159265358979f;
// Index into the person's data from which UpdateWalkRunAnimation reads the walk style that is
// wanted at the moment.
constexpr int kLocoAttrWalkStyle = 17;
// m_measuredSpeeds: the walk and run slots on the ground and off it, the two optional styles and
// the sidestep; the turn durations from bit 8 (standing) and bit 19 (moving) by direction.
constexpr uint32_t kMeasuredWalk = 1u << 0;
constexpr uint32_t kMeasuredRun = 1u << 1;
constexpr uint32_t kMeasuredLowMotive = 1u << 2;
constexpr uint32_t kMeasuredLowMotiveAlt = 1u << 3;
constexpr uint32_t kMeasuredSidestep = 1u << 4;
constexpr uint32_t kMeasuredAltWalk = 1u << 27;
constexpr uint32_t kMeasuredAltRun = 1u << 28;
// The direction, minus five to plus five, is added to this base to get a turn's bit, so the base
// itself stands for direction zero.
constexpr int kStandingTurnBit = 8;
constexpr int kMovingTurnBit = 19;
// Weight for a track that must stay alive without being seen. The fades treat anything below it as
// exactly zero, which is their signal to let the track go.
constexpr float kLocoHidden = 0.0001f;

// Length in seconds is the frame count over the frame rate: 60 frames at 30 a second give 2. A
// null animation or a rate that is not positive gives 0, which the callers read as having no
// usable length.
float LocoAnimSeconds(const ERAnim* anim) {
  if (anim == nullptr) return 0.0f;
  const float rate = anim->GetAnimDef().frameRate;
  return rate > 0.0f ? static_cast<float>(anim->GetFrameCount()) / rate : 0.0f;
}

// Node 1's translation at a frame: the constant, or the keyed channel's value; false without one.
bool LocoNodeOnePosition(ERAnim* anim, float frame, EVec3& out) {
  const auto& nodes = anim->GetNodes();
  if (nodes.GetSize() < 2) return false;
  // The sign of this reference picks the storage. A positive value indexes the constants, a
  // negative one is negated and handed to the decompressor as a channel, and zero means the node
  // has no translation.
  const int32_t r = nodes[1].vectorA;
  if (r > 0) {
    const auto& constants = anim->GetConstants();
    // The three components are read from r on, so r = 12 needs at least 15 constants. The sum is
    // made in 64 bits so that a huge r cannot wrap round and pass the test.
    if (int64_t(r) + 3 > constants.GetSize()) return false;
    out = EVec3(constants[r], constants[r + 1], constants[r + 2]);
    return true;
  }
  if (r < 0) {
    EVec3Decomp channel;
    channel.Init(&anim->GetChannelBits(), -r);
    out = channel.GetFrame(frame);
    return true;
  }
  return false;
}

// Holds a reference to an animation for a measurement (loaded now when the disc has it).
ERAnim* LocoReferenceAnim(uint32_t id) {
  // Null means there is nothing to measure at present. Any other result carries a reference that
  // the caller must give back through LocoReleaseAnim once the frames have been read.
  if (id == 0 || !_animman.IsEnabled()) return nullptr;
  if (_animman.GetRef(id) == nullptr && !_animman.IsValid(id)) return nullptr;
  return static_cast<ERAnim*>(_animman.AddRef(id, nullptr, 0));
}

void LocoReleaseAnim(ERAnim* anim) {
  if (anim != nullptr) _animman.DelRef(anim, EResourceManager::kDelRefNormal);
}

}  // namespace

// ---- Speeds ----

float SAnimator2::GetMovementVelocityFromStyle(int style) const {
  if (m_type == 3) return 0.0f;  // babies do not move by themselves
  const bool child = m_type == 2;
  switch (style) {
    case kStyleWalk: return child ? 16.0f : kTukMoveWalkVelocity;
    case kStyleRun:
    case kStyleRun2: return child ? 72.0f : kTukMoveRunVelocity;
    // The two low-motive speeds are members that setMovementVelocityFromAnimation can overwrite,
    // so the answer for these styles may change after their animation has been measured. The other
    // styles answer with constants.
    case kStyleLowMotiveWalk: return m_lowMotiveWalkVelocity;
    case kStyleLowMotiveAlt: return m_lowMotiveAltVelocity;
    case kStyleSidestepStart:
    case kStyleSidestepStop: return 0.0f;
    case kStyleSidestep: return kRoutingSidestepVelocity;
    case kStyleDCWalk: return child ? 16.0f : kFreeMoveWalkVelocity;
    case kStyleDCRun: return child ? 72.0f : kFreeMoveRunVelocity;
    default: return child ? 16.0f : kTukMoveWalkVelocity;
  }
}

// Returns the forward speed built into an animation. Minus one means it could not be obtained and
// may be tried again, and zero means it was read but shows no usable movement. The caller has to
// keep these two apart.
float SAnimator2::MeasureAnimSpeed(AnimRef anim) {
  ERAnim* resource = LocoReferenceAnim(anim.id);
  if (resource == nullptr) return -1.0f;
  float speed = 0.0f;
  const int frames = resource->GetFrameCount();
  // One frame moves nowhere: nothing to measure (and no frame before the last to read).
  if (frames >= 2) {
    // Time at which the last frame but one is reached. With 30 frames at 30 a second the length is
    // 1 and t is 28/29, about 0.966. If node 1 stands at y = 2 there, the speed is 2 * 16 / 0.966,
    // about 33.1. Two frames give t = 0, which the next test rejects before the division.
    const float t = LocoAnimSeconds(resource) * static_cast<float>(frames - 2) / static_cast<float>(frames - 1);
    EVec3 at(0.0f, 0.0f, 0.0f);
    if (t != 0.0f && LocoNodeOnePosition(resource, static_cast<float>(frames - 2), at) &&
        at.y > kMinWalkAnimDistance)
      speed = at.y * 16.0f / t;
  }
  // The reference is dropped whether or not a speed was found, since the reading above needs the
  // resource only for this moment.
  LocoReleaseAnim(resource);
  return speed;
}

// Fills the speed slot that belongs to the present style and locomotion state, once per slot.
// m_walkRunStyle must already hold the new style when this is called, because both the slot and
// the animation are chosen from it.
void SAnimator2::setMovementVelocityFromAnimation() {
  const bool ground = m_locomotionState == kOnGround;
  const bool run = m_walkRunStyle == kStyleRun || m_walkRunStyle == kStyleRun2 || m_walkRunStyle == kStyleDCRun;
  float* slot;
  uint32_t bit;
  // On the ground the low-motive styles have slots of their own. Off the ground they share the
  // slot of the walk, so only running is told apart there.
  if (ground) {
    if (m_walkRunStyle == kStyleLowMotiveWalk) slot = &m_lowMotiveWalkVelocity, bit = kMeasuredLowMotive;
    else if (m_walkRunStyle == kStyleLowMotiveAlt) slot = &m_lowMotiveAltVelocity, bit = kMeasuredLowMotiveAlt;
    else if (run) slot = &m_runAnimSpeed, bit = kMeasuredRun;
    else slot = &m_walkAnimSpeed, bit = kMeasuredWalk;
  } else {
    if (run) slot = &m_altRunAnimSpeed, bit = kMeasuredAltRun;
    else slot = &m_altWalkAnimSpeed, bit = kMeasuredAltWalk;
  }
  if ((m_measuredSpeeds & bit) != 0) return;
  AnimRef walk;
  getWalkRunSkillID(walk);
  const float speed = MeasureAnimSpeed(walk);
  if (speed < 0.0f) return;  // not available yet: measured another time
  // A speed of zero leaves the slot's earlier value standing, which keeps a zero out of the
  // divisions made with it. The bit is still set, so an animation without movement is not measured
  // again.
  if (speed > 0.0f) *slot = speed;
  m_measuredSpeeds |= bit;
}

// Measures the sidestep's own speed from the blended animation that initSidestep passes in. The
// result becomes the divisor when the sidestep's playback is paced.
void SAnimator2::setSideStepSpeedFromAnimation(AnimRef anim) {
  if ((m_measuredSpeeds & kMeasuredSidestep) != 0) return;
  ERAnim* resource = LocoReferenceAnim(anim.id);
  if (resource == nullptr) return;
  const int frames = resource->GetFrameCount();
  // Half the time between the two motion positions, to go with the translation read at the middle
  // frame. If those positions were 0.25 and 0.75, a clip of 2 seconds would give 0.5 seconds.
  const float t = LocoAnimSeconds(resource) * (kSidestepStopMotionTrackPos - kSidestepStartMotionTrackPos) * 0.5f;
  EVec3 at(0.0f, 0.0f, 0.0f);
  // A sidestep may move either way along y, so the distance is taken without its sign. When a
  // condition fails, m_sidestepVelocity keeps the value it had.
  if (frames >= 2 && t > 0.0f &&
      LocoNodeOnePosition(resource, static_cast<float>(frames - 1) * 0.5f, at) &&
      std::fabs(at.y) > kMinWalkAnimDistance)
    m_sidestepVelocity = std::fabs(at.y) * 16.0f / t;
  LocoReleaseAnim(resource);
  // Reached only when the resource could be referenced. A missing animation returned earlier
  // without setting the bit, so a later sidestep tries again.
  m_measuredSpeeds |= kMeasuredSidestep;
}

// ---- Animation choice ----

void SAnimator2::getWalkRunSkillID(AnimRef& out) {
  // The result is cleared first, so an id of 0 tells the callers that there is no animation to
  // play.
  out = AnimRef();
  if (m_pPerson == nullptr) return;
  const bool ghost = m_pPerson->IsGhost();
  // True when the person's animation at this index is either in memory or can be loaded. The
  // low-motive styles use it to decide whether to fall back on the plain walk.
  const auto held = [this](int index) {
    AnimRef r;
    GetStdAnimRef(m_pPerson, index, r);
    return r.id != 0 && _animman.IsEnabled() && (_animman.GetRef(r.id) != nullptr || _animman.IsValid(r.id));
  };
  int index;
  switch (m_walkRunStyle) {
    // A ghost's own walk goes before the low-motive one, and the plain walk is used when the
    // low-motive animation cannot be had. The style itself is not changed by this fallback.
    case kStyleLowMotiveWalk: index = ghost ? kStdGhostWalk : held(kStdLowMotiveWalk) ? kStdLowMotiveWalk : kStdWalk; break;
    case kStyleLowMotiveAlt: index = ghost ? kStdGhostWalk : held(kStdAltLowMotiveWalk) ? kStdAltLowMotiveWalk : kStdWalk; break;
    case kStyleRun:
    case kStyleRun2:
    case kStyleDCRun: index = ghost ? kStdGhostRun : kStdRun; break;
    case kStyleAltWalk: index = kStdAltWalk; break;
    default:
      // No optional motion set is ever loaded here: the plain walk.
      index = ghost ? kStdGhostWalk : kStdWalk;
      break;
  }
  GetStdAnimRef(m_pPerson, index, out);
}

void SAnimator2::getMotionCurveSkillID(AnimRef& out) {
  out = AnimRef();
  if (m_pPerson == nullptr) return;
  // Only these two styles have a curve animation. For the others the id stays 0, and initWalkRun
  // then sets up no walk-turn track.
  if (m_walkRunStyle == kStyleWalk) GetStdAnimRef(m_pPerson, kStdWalkCurve, out);
  else if (m_walkRunStyle == kStyleRun) GetStdAnimRef(m_pPerson, kStdRunCurve, out);
}

// ---- Turns ----

int SAnimator2::getShuffleDirFromDeltaDir(float delta) {
  // Sizes a turn upwards to the next animation and gives it the opposite sign of delta. For delta
  // = 1.0 (57 degrees) q is -1, h is -2, so q becomes -2 and then -3, the quarter turn. Below an
  // eighth of the half circle the size is 1, and from three quarters of it the size is 5.
  if (delta == 0.0f) return 0;
  int q = static_cast<int>(delta / (-kLocoPi / 4.0f));
  // A delta of exactly half a circle already counts four whole quarters, so a single step outwards
  // gives the largest size, 5.
  if (q == 4 || q == -4) return delta < 0.0f ? q + 1 : q - 1;
  const int h = static_cast<int>(delta / (-kLocoPi / 8.0f));
  if (h != 0) q += h > 0 ? 1 : -1;
  q += delta < 0.0f ? 1 : -1;
  // The turn tables and the duration array hold sizes up to five, so a delta beyond half a circle
  // is held to that range.
  return std::clamp(q, -5, 5);
}

// Gives the angle that the animation of a direction turns through, with the sign of the original
// delta. Size 1 is an eighth of the half circle, and the larger sizes are (size - 1) quarters of
// it, so direction -3 gives +1.571.
float SAnimator2::GetAnimationTurnAngle(int dir) {
  if (dir == 0) return 0.0f;
  if (dir == 1 || dir == -1) return -(kLocoPi / 8.0f) * static_cast<float>(dir);
  if (dir > 1) return -(kLocoPi / 4.0f) * static_cast<float>(dir - 1);
  return -(kLocoPi / 4.0f) * static_cast<float>(dir + 1);
}

// Returns the length of the turn animation in seconds and sets m_shuffleTurnRate, the rate at
// which delta would be covered in that time. The length is measured on first use and kept in
// m_turnDurations.
float SAnimator2::setRotationRateFromShuffleDir(int dir, float delta) {
  dir = std::clamp(dir, -5, 5);
  EAnimController* controller = Controller();
  const uint32_t executing = controller != nullptr && controller->HasTracks() ? controller->ExecutingFlags() : 0;
  // Standing and moving turns keep separate lengths. A walk or run in progress counts as moving
  // whatever the tracks say, and so does a controller without tracks, since its flags read as
  // zero.
  const bool standing = m_animState != kAnimWalkRun &&
                        (executing & (kTrackFlagDefault | kTrackFlagSkillIdle | kTrackFlagStandTurn)) != 0;
  const int kind = standing ? 0 : 1;
  const int base = standing ? kStandingTurnBit : kMovingTurnBit;
  const uint32_t bit = 1u << (base + dir);
  if ((m_measuredSpeeds & bit) == 0) {
    AnimRef turn;
    bool mirrored = false;
    getTurnSkillID(turn, dir, mirrored);
    if (ERAnim* resource = LocoReferenceAnim(turn.id)) {
      const float seconds = LocoAnimSeconds(resource);
      LocoReleaseAnim(resource);
      if (seconds != 0.0f) {
        // One measurement serves both directions, because the opposite turn plays the same
        // animation mirrored. Index 5 is direction zero, so direction 3 fills entries 8 and 2.
        m_turnDurations[kind][dir + 5] = seconds;
        m_turnDurations[kind][-dir + 5] = seconds;
      }
      m_measuredSpeeds |= bit | (1u << (base - dir));
    }
  }
  const float duration = m_turnDurations[kind][dir + 5];
  // A delta of 1.0 over 0.8 seconds gives 1.25 radians a second. The floor of about 0.39 keeps
  // tiny turns from having a rate near zero, and it also stands in when no length is known, so the
  // rate is always positive.
  m_shuffleTurnRate = duration > 0.0f ? std::max(std::fabs(delta) / duration, kLocoPi / 8.0f) : kLocoPi / 8.0f;
  return duration;
}

// Prepares a turn before rotateAnimation and handleTurnAnimation carry it out. The direction has
// to be chosen first, since the length, the rate and the correction all depend on it.
void SAnimator2::initShuffleRotation(float delta) {
  SetFlag(kFlagShuffleInit, true);
  m_shuffleDir = getShuffleDirFromDeltaDir(delta);
  const float duration = setRotationRateFromShuffleDir(m_shuffleDir, delta);
  // Spreads the gap between the wanted turn and the animation's own angle over its length. With
  // delta = 1.0 the animation turns 1.571, so over 0.8 seconds the correction is -0.571 / 0.8,
  // about -0.71 radians a second.
  m_turnRateCorrection = duration > 0.0f ? (delta - GetAnimationTurnAngle(m_shuffleDir)) / duration : 0.0f;
  // Clearing this lets handleTurnAnimation start an animation for the new turn even if one was
  // running for the last.
  SetFlag(kFlagTurnStarted, false);
  m_turnStartDirection = m_direction;
}

void SAnimator2::getTurnSkillID(AnimRef& out, int dir, bool& mirrored) {
  out = AnimRef();
  // The animations are stored by size only, and a negative direction plays the same one mirrored.
  // This is set even when no animation is returned, so the caller has to test the id as well.
  mirrored = dir < 0;
  const int size = dir < 0 ? -dir : dir;
  if (size == 0 || size > 5 || m_pPerson == nullptr) return;
  static const int kStanding[6] = {0, 29, 29, 31, 33, 35};
  static const int kOther[6] = {0, 14, 8, 6, 17, 4};
  // Turns from a stand, turns that end an awareness and turns under direct control take the first
  // table. Entry 0 is filler in both, because size 0 has returned by now.
  const bool standingTable = m_followMode == kFollowStandToTurn || m_followMode == kFollowAwarenessEnd ||
                             IsDirectControlEnabled();
  GetStdAnimRef(m_pPerson, standingTable ? kStanding[size] : kOther[size], out);
}

// Moves m_direction towards the desired angle and returns true once it is there. The caller
// supplies delta as the signed way still to go, and in a vehicle nothing turns.
bool SAnimator2::rotateAnimation(float dt, float desired, float delta) {
  if (IsInVehicle()) return false;
  bool done = false;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const bool swimTurn = m_locomotionState == kSwimming && m_portalMode == 0 &&
                        (m_animState == kAnimStandTurn || m_animState == kAnimMoveTurn);
  if (swimTurn) {
    // A swimmer's turn follows its turn animation.
    const uint32_t executing = tracks ? controller->ExecutingFlags() : 0;
    // The direction stays put while the swimmer's turn plays and jumps to the goal when it
    // completes. Only a moving turn writes it to the person here.
    if ((executing & (kTrackFlagStandTurn | kTrackFlagMoveTurn)) != 0 &&
        controller->IsTrackAnimComplete(kTrackFlagExecuting)) {
      m_direction = desired;
      if (m_animState == kAnimMoveTurn) setPersonDirection(m_direction);
      done = true;
    }
    m_forceCompute = 1;
  } else {
    const float step = dt * GetTurnRate();
    // Snapping when the step reaches the goal prevents overshooting and swinging back. With dt =
    // 0.05 and a rate of 2 the step is 0.1, so a delta of 0.08 ends the turn while 0.5 leaves 0.4
    // to go.
    if (step >= std::fabs(delta)) {
      m_direction = desired;
      setPersonDirection(m_direction);
      done = true;
    } else if (delta != 0.0f) {
      // The result is wrapped back into one circle, so 3.1 plus 0.1 becomes about -3.083. The
      // person's own direction is not written on this path, which is why updateFreeMoveState does
      // it after the call.
      m_direction += delta > 0.0f ? step : -step;
      while (m_direction > kLocoPi) m_direction -= 2.0f * kLocoPi;
      while (m_direction < -kLocoPi) m_direction += 2.0f * kLocoPi;
    }
  }
  // At double speed or faster a turn is finished in a single call, whichever branch ran before,
  // and the swimmer need not wait for its animation.
  if (m_timeMultiplier * m_speedFactor >= 2.0f) {
    m_direction = desired;
    done = true;
  }
  return done;
}

// ---- Walk and run ----

void SAnimator2::initWalkRun() {
  // kFlagCurveBlend marks a restart that UpdateWalkRunAnimation asked for in mid-route. Its style
  // is already decided, so neither the autorun update nor the forced walk below may replace it.
  if (!GetPlayerControl() && (m_flags & kFlagCurveBlend) == 0) UpdateNPCAutoRunState();
  const bool smooth = IsSmoothRouteEnabled();
  if (smooth && m_routeIndex <= m_firstMoveIndex + 1 && (m_flags & kFlagCurveBlend) == 0 &&
      m_walkRunStyle != kStyleAltWalk && m_walkRunStyle != kStyleWalk) {
    // The style given up is kept as the previous one. UpdateWalkRunAnimation can later leave the
    // walk by reading the wanted style from the person's data.
    m_prevWalkRunStyle = m_walkRunStyle;
    m_walkRunStyle = kStyleWalk;  // the first stretch is walked
  }
  AnimRef walk, curve;
  getWalkRunSkillID(walk);
  getMotionCurveSkillID(curve);
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  EACTrack* previous = nullptr;
  EACTrack* walkTrack = nullptr;
  if (tracks && walk.id != 0) {
    if (!smooth) {
      walkTrack = controller->SetTrackAnim(kTrackFlagLocomotion, walk.id, kTrackBlendSmooth, -1.0f, &previous);
    } else {
      EACTrack* curveTrack = nullptr;
      if (curve.id != 0) {
        // The curve track is set up before the walk and loops beside it. It starts hidden and is
        // locked to the walk's phase, so both are at the same point of the stride when its weight
        // is raised.
        curveTrack = controller->SetTrackAnim(static_cast<eTrackFlags>(kWalkTurnTrack), curve.id,
                                              kTrackBlendDefault, kDefaultBlendTime, nullptr);
        if (curveTrack != nullptr) {
          curveTrack->m_animDef.playMode = kAnimPlayLoop;
          curveTrack->SetTrackFlag(kTrackFlagStarted, false);
          curveTrack->SetTrackFlag(kTrackFlagStaticBlend, true);
        }
      }
      // The track being replaced comes back in previous, so that its fade can be driven by the
      // movement through m_pMonitoredTrack.
      walkTrack = controller->SetTrackAnim(kTrackFlagLocomotion, walk.id, kTrackBlendKeep, -1.0f, &previous);
      if (curveTrack != nullptr && walkTrack != nullptr) {
        controller->SetTrackIntensity(curveTrack, kLocoHidden, true);
        controller->SetTrackPhaseLock(curveTrack, walkTrack, 0.0f);
      }
    }
  }
  if (walk.id != 0) SetSkillName(walk);
  if (previous != nullptr) {
    // The old monitored track is detached before the pointer is overwritten, as no other reference
    // to it is kept here.
    DetachMonitoredTrack();
    m_pMonitoredTrack = previous;
    // Mirroring carries over to the new cycle, so the stride does not change sides in the middle
    // of the blend.
    if (walkTrack != nullptr && previous->HasFlag(kTrackFlagMirrored))
      walkTrack->SetTrackFlag(kTrackFlagMirrored, true);
    if ((m_flags & kFlagCurveBlend) != 0) {
      // The new cycle goes on from where the one it replaces was.
      if (walkTrack != nullptr) {
        const float at = controller->GetTrackPos(m_pMonitoredTrack);
        if (at > 0.0f) controller->SetTrackPos(walkTrack, at, true);
      }
    } else if (smooth) {
      // On a smoothed route the outgoing track is kept, and handleWalkRunAnimation lowers its
      // weight as m_motionParam rises.
      SetFlag(kFlagCurveTrack, true);
    } else {
      DetachMonitoredTrack();
    }
  }
  SetFlag(kFlagWalkRunStarted, true);
  // Cleared last, because the tests above still need to know whether this was a restart in
  // mid-route.
  SetFlag(kFlagCurveBlend, false);
}

void SAnimator2::initWalkRunFadeOut() {
  AnimRef idle;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, kStdWalkToIdle, idle);
  EAnimController* controller = Controller();
  // Nothing is changed when the idle cannot be played. handleWalkRunAnimation sees that no default
  // track is running and calls this again while the fade lasts.
  if (idle.id == 0 || controller == nullptr || !controller->HasTracks()) return;
  EACTrack* previous = nullptr;
  controller->SetTrackAnim(kTrackFlagDefault, idle.id, kTrackBlendKeep, -1.0f, &previous);
  SetSkillName(idle);
  // The walk that is being replaced becomes the monitored track, whose weight then follows
  // m_motionParam down to zero.
  if (previous != nullptr) {
    DetachMonitoredTrack();
    m_pMonitoredTrack = previous;
  }
}

void SAnimator2::handleWalkRunAnimation() {
  if (m_followMode != kFollowMiddle) {
    // The cycles are driven only in the middle of a route. Outside it the marker is reset and no
    // track is touched.
    m_walkRunStarted = 0;
    return;
  }
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // The cycle may have been replaced by another animation since the last call. Clearing the flag
  // then makes the next line start it again.
  if (!tracks || (controller->ExecutingFlags() & kTrackFlagLocomotion) == 0)
    SetFlag(kFlagWalkRunStarted, false);
  if ((m_flags & kFlagWalkRunStarted) == 0) initWalkRun();
  // Returns the weight after cutting small values to exactly 0, which makes the comparisons with
  // 0.0f below dependable. It gives an answer even without a monitored track, so the fade flags
  // are cleared in that case too.
  const auto fade = [&](float intensity) {
    if (intensity < kLocoHidden) intensity = 0.0f;
    if (m_pMonitoredTrack != nullptr && tracks) controller->SetTrackIntensity(m_pMonitoredTrack, intensity, true);
    return intensity;
  };
  if ((m_flags & kFlagCurveTrack) != 0) {
    // The outgoing track loses weight as the movement builds up: a parameter of 0.25 leaves 0.75.
    // At zero the pointer is let go and the fade is over.
    if (fade(1.0f - m_motionParam) == 0.0f) {
      m_pMonitoredTrack = nullptr;
      SetFlag(kFlagCurveTrack, false);
    }
  } else if ((m_flags & kFlagWalkFade) != 0) {
    if (tracks && (controller->ExecutingFlags() & kTrackFlagDefault) == 0) initWalkRunFadeOut();
    // At a route's end the walk fades the other way, with the parameter itself as its weight, so
    // it vanishes as the movement dies out.
    if (fade(m_motionParam) == 0.0f) {
      m_pMonitoredTrack = nullptr;
      SetFlag(kFlagWalkFade, false);
    }
  }
  const float f = GetTrackScaleVelocityFactor();
  const bool ghost = m_pPerson != nullptr && m_pPerson->IsGhost();
  const int style = m_walkRunStyle;
  float s;
  // While one walk or run cycle is blending into another, the motion parameter is left out of the
  // playback speed.
  if (m_pMonitoredTrack != nullptr && m_pMonitoredTrack->HasFlag(kTrackFlagLocomotion)) {
    s = (style == kStyleRun || style == kStyleRun2) ? f * GetMovementVelocityFromStyle(style) / m_runAnimSpeed : f;
  } else if (style == kStyleWalk || style == kStyleAltWalk) {
    // Playback is the movement speed over the animation's own speed, so that the feet keep pace
    // with the ground. A movement of 24 with an animation made for 32 plays at 0.75. A ghost's
    // walk is not divided by the measured speed.
    s = ghost ? f * m_motionParam : f * m_motionParam * GetMovementVelocityFromStyle(style) / m_walkAnimSpeed;
  } else if (style == kStyleRun || style == kStyleRun2) {
    // A ghost's run is paced by the ratio of run to walk instead of a measured speed. For a child
    // that is 72 / 16 = 4.5 before the other factors.
    s = ghost ? f * m_motionParam * GetMovementVelocityFromStyle(kStyleRun) / GetMovementVelocityFromStyle(kStyleWalk)
              : f * m_motionParam * GetMovementVelocityFromStyle(style) / m_runAnimSpeed;
  } else {
    s = f * m_motionParam;
  }
  if (tracks && controller->GetExecutingTrack() != nullptr)
    controller->SetTrackSpeed(kTrackFlagExecuting, s * m_timeMultiplier * m_speedFactor);
  m_walkRunStarted = 1;
}

// Places m_speed between walk and run: 0 at the walk, 1 at the run. A child at 44 gives (44 - 16)
// / (72 - 16) = 0.5. The result is not clamped, and equal speeds, as for babies, give 0 instead of
// a division by zero.
float SAnimator2::GetWalkRunIntensityRatio() const {
  const float f = GetTrackScaleVelocityFactor();
  const float walk = GetMovementVelocityFromStyle(kStyleWalk) * f;
  const float run = GetMovementVelocityFromStyle(kStyleRun) * f;
  return run != walk ? (m_speed - walk) / (run - walk) : 0.0f;
}

void SAnimator2::UpdateWalkRunMonitoredTrack(float intensity) {
  if (m_pMonitoredTrack == nullptr) return;
  EAnimController* controller = Controller();
  // Negative ratios from a speed below the walk also end here, so the track is hidden and released
  // rather than given a negative weight.
  if (intensity < kLocoHidden) {
    if (controller != nullptr && controller->HasTracks()) controller->SetTrackIntensity(m_pMonitoredTrack, 0.0f, true);
    m_pMonitoredTrack = nullptr;
  } else if (controller != nullptr && controller->HasTracks()) {
    controller->SetTrackIntensity(m_pMonitoredTrack, intensity, true);
  }
}

void SAnimator2::UpdateWalkRunStyleForMovingTurns() {
  if (m_pMonitoredTrack != nullptr && m_pMonitoredTrack->HasFlag(kTrackFlagLocomotion)) {
    const float r = GetWalkRunIntensityRatio();
    // The monitored track is the cycle being left. When walking takes over, the old cycle weighs
    // as much as the speed is still above the walk, and when running takes over it gets the
    // remainder.
    if (m_walkRunStyle == kStyleWalk || m_walkRunStyle == kStyleAltWalk) UpdateWalkRunMonitoredTrack(r);
    else if (m_walkRunStyle == kStyleRun) UpdateWalkRunMonitoredTrack(1.0f - r);
  }
  if (m_walkRunStyle == kStyleWalk || m_walkRunStyle == kStyleRun || m_walkRunStyle == kStyleAltWalk)
    UpdateWalkRunAnimation();
}

// Changes between walk and run by the distance to the route points behind and ahead. It only sets
// the style and flags, and the new cycle is started by handleWalkRunAnimation through initWalkRun.
void SAnimator2::UpdateWalkRunAnimation() {
  if (m_pRoute == nullptr) return;
  const int n = static_cast<int>(m_pRoute->size());
  const int i = m_routeIndex;
  // The stretch needs a point behind and a point ahead, so the start of the route and an index
  // past its end are left alone.
  if (i < 1 || i >= n) return;
  const auto point = [this](int k) {
    return EVec2(static_cast<float>((*m_pRoute)[static_cast<size_t>(k)].x.Raw()),
                 static_cast<float>((*m_pRoute)[static_cast<size_t>(k)].y.Raw()));
  };
  const EVec2 here(static_cast<float>(static_cast<int>(m_position.x)),
                   static_cast<float>(static_cast<int>(m_position.y)));
  const EVec2 b = here - point(i - 1), a = point(i) - here;
  const float back = std::sqrt(b.x * b.x + b.y * b.y);
  const float ahead = std::sqrt(a.x * a.x + a.y * a.y);
  // Near the point just passed no change of style is made, which leaves room for the turn there to
  // finish.
  if (back <= static_cast<float>(GetWalkToRunDistance())) return;
  EAnimController* controller = Controller();
  // Far enough from the next point the style in the person's data is taken up again. The walk-turn
  // track is hidden first, as it has no part in a straight stretch.
  if (ahead > static_cast<float>(GetRunToWalkDistance())) {
    if (controller != nullptr && controller->HasTracks() &&
        controller->IsTrackValid(static_cast<eTrackFlags>(kWalkTurnTrack)))
      controller->SetTrackIntensity(static_cast<eTrackFlags>(kWalkTurnTrack), kLocoHidden);
    const int asked = m_pPerson != nullptr ? m_pPerson->GetData(kLocoAttrWalkStyle) : m_walkRunStyle;
    if (asked != m_walkRunStyle) {
      m_prevWalkRunStyle = m_walkRunStyle;
      m_walkRunStyle = asked;
      // Together the two flags order a restart: the first makes initWalkRun run again, and the
      // second makes the new cycle continue from the old one's position.
      SetFlag(kFlagWalkRunStarted, false);
      SetFlag(kFlagCurveBlend, true);
    }
  }
  // A run has to end before the last stretches, before a stretch too short for it, or when the
  // segment behind is not smoothed. In a route of 6 points, index 4 already counts.
  bool shortStretch = i >= n - 2 || (m_pSmoothRoute != nullptr && !m_pSmoothRoute->SmoothThisSegment(i - 1));
  if (!shortStretch && i + 1 < n) {
    const EVec2 next = point(i + 1) - point(i);
    shortStretch = std::sqrt(next.x * next.x + next.y * next.y) < static_cast<float>(GetRunToWalkDistance());
  }
  // The slowdown needs the distance ahead to be below the same limit that the branch above needs
  // it to exceed, so one call cannot switch to a run and back.
  if (shortStretch && ahead < static_cast<float>(GetRunToWalkDistance()) && m_walkRunStyle != kStyleWalk &&
      m_walkRunStyle != kStyleAltWalk) {
    m_prevWalkRunStyle = m_walkRunStyle;
    m_walkRunStyle = kStyleWalk;
    SetFlag(kFlagWalkRunStarted, false);
    SetFlag(kFlagCurveBlend, true);
  }
}

// ---- Turn, sidestep and run-stop handlers ----

void SAnimator2::handleTurnAnimation() {
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const uint32_t executing = tracks ? controller->ExecutingFlags() : 0;
  // If no turn track is running any more, the earlier turn is over or was replaced, and a new
  // animation may start.
  if ((executing & (kTrackFlagStandTurn | kTrackFlagMoveTurn)) == 0) SetFlag(kFlagTurnStarted, false);
  if ((m_flags & kFlagTurnStarted) != 0 || m_portalMode == 2 || (m_portalMode == 1 && m_animState == kAnimMoveTurn))
    return;
  AnimRef anim;
  bool mirrored = false;
  getTurnSkillID(anim, m_shuffleDir, mirrored);
  eTrackFlags flag = kTrackFlagNone;
  if (m_animState == kAnimStandTurn || m_animState == kAnimAwarenessEndTurn) {
    flag = kTrackFlagStandTurn;
  } else if (m_animState == kAnimMoveTurn || m_animState == kAnimAwarenessTurn) {
    flag = kTrackFlagMoveTurn;
    // Set before the track exists, because it decides further down whether the track gets the
    // cleanup call.
    SetFlag(kFlagTurnTrack, true);
  } else if (IsDirectControlEnabled()) {
    flag = (executing & kTrackFlagLocomotion) != 0 ? kTrackFlagMoveTurn : kTrackFlagStandTurn;
  }
  if (anim.id == 0 || flag == kTrackFlagNone || !tracks) return;
  // Going from one turn into another has its own blend time, separate from that for entering a
  // turn out of another animation.
  const float blend = (executing & flag) != 0 ? kTurnToTurnBlendTime : kOtherToTurnBlendTime;
  SetSkillName(anim);
  EACTrack* track = controller->SetTrackAnim(flag, anim.id, kTrackBlendDefault, blend, nullptr);
  if (track == nullptr) return;
  // A moving turn's track clears the turn-track flag when it ends.
  if ((m_flags & kFlagTurnTrack) != 0) controller->SetTrackCleanup(track, &SAnimator2::TrackCleanup, m_cleanupHandle, 1);
  controller->SetTrackPos(track, 0.0f, true);
  if (mirrored) track->SetTrackFlag(kTrackFlagMirrored, true);
  // The last pose is held at the end, so the body does not start the turn again if the direction
  // is still catching up.
  track->m_animDef.playMode = kAnimPlayHold;
  SetFlag(kFlagTurnStarted, true);
  // The playback speed makes the animation last as long as the turn would at this rate. A delta of
  // 1.0 with a length of 0.8 gave a shuffle rate of 1.25, so at 6.91 radians a second it plays
  // 5.53 times as fast and ends after 0.145 seconds.
  const float rate = m_animState == kAnimFreeTurn ? kFreeMoveStandingTurnRate : 2.2f * kLocoPi;
  if (m_shuffleTurnRate > 0.0f)
    controller->SetTrackSpeed(track, rate / m_shuffleTurnRate * m_timeMultiplier * m_speedFactor);
}

// ---- Swirling ----

bool SAnimator2::UseSwirlingStates() const {
  // The range test keeps the answer true while the closing animation plays, after the change of
  // clothes itself has ended.
  return IsChangingClothes() || (m_animState >= kAnimSwirlStart && m_animState <= kAnimSwirlEnd);
}

void SAnimator2::updateSwirlState() {
  EAnimController* controller = Controller();
  // A person without tracks counts as done, so the sequence still moves on when nothing can be
  // played. The loop does not look at this and lasts as long as the change of clothes.
  const bool done = controller == nullptr || !controller->HasTracks() ||
                    controller->GetExecutingTrack() == nullptr ||
                    controller->IsTrackAnimComplete(kTrackFlagExecuting);
  const bool changingClothes = IsChangingClothes();
  switch (m_animState) {
    case kAnimSwirlStart:
      if (done) m_animState = kAnimSwirlLoop;
      break;
    case kAnimSwirlLoop:
      if (!changingClothes) m_animState = kAnimSwirlEnd;
      break;
    case kAnimSwirlEnd:
      if (done) m_animState = kAnimFreeIdle;
      break;
    default:
      if (changingClothes) m_animState = kAnimSwirlStart;
      break;
  }
}

void SAnimator2::handleSwirlAnimation() {
  if (m_animState < kAnimSwirlStart || m_animState > kAnimSwirlEnd || m_pPerson == nullptr) return;
  AnimRef anim;
  // The start, loop and end animations are picked by offset, so their indices must follow one
  // another in the same order as the three states.
  GetStdAnimRef(m_pPerson, kStdSwirlStart + (m_animState - kAnimSwirlStart), anim);
  EAnimController* controller = Controller();
  if (anim.id == 0 || controller == nullptr || !controller->HasTracks()) return;
  // The state stays the same over many calls. Setting its animation again while it is already
  // playing would restart it.
  if (controller->GetExecutingTrack() != nullptr && controller->GetTrackAnimId(kTrackFlagExecuting) == anim.id)
    return;
  controller->SetTrackAnim(kTrackFlagExecuting, anim.id, kTrackBlendDefault, -1.0f, nullptr);
}

void SAnimator2::getSidestepSkillIDs(AnimRef& blend, AnimRef& pure, float angle) {
  blend = pure = AnimRef();
  if (m_pPerson == nullptr) return;
  // The sign of the angle selects the side, and this test separates the blended animations for
  // angles up to a quarter turn from those beyond it.
  const bool within = angle >= -kLocoPi / 2.0f && angle <= kLocoPi / 2.0f;
  if (angle <= 0.0f) {
    GetStdAnimRef(m_pPerson, 40, pure);
    GetStdAnimRef(m_pPerson, within ? 42 : 44, blend);
  } else {
    GetStdAnimRef(m_pPerson, 39, pure);
    GetStdAnimRef(m_pPerson, within ? 41 : 43, blend);
  }
}

float SAnimator2::getSidestepIntensity() const {
  // The squared sine gives the pure sidestep's share: 0 straight ahead, 0.5 at an eighth of a
  // circle and 1 at a quarter. Values close to the ends are snapped, so initSidestep can compare
  // with 1.0f exactly.
  const float s = std::sin(m_motionParam);
  const float w = s * s;
  if (w < 0.0001f) return 0.0f;
  if (w > 0.9999f) return 1.0f;
  return w;
}

void SAnimator2::initSidestep() {
  DetachMonitoredTrack();
  AnimRef blend, pure;
  getSidestepSkillIDs(blend, pure, m_motionParam);
  // The speed is measured before the tracks are set up, because the playback speed at the end of
  // this method divides by it.
  setSideStepSpeedFromAnimation(blend);
  const float w = getSidestepIntensity();
  EAnimController* controller = Controller();
  if (controller != nullptr && controller->HasTracks() && pure.id != 0) {
    EACTrack* side = controller->SetTrackAnim(kTrackFlagSidestep, pure.id, kTrackBlendSmooth, kSidestepBlendTime, nullptr);
    if (side != nullptr) side->m_animDef.playMode = kAnimPlayLoop;
    // A purely sideways step needs one track. For other angles the sidestep becomes the monitored
    // track beside a blended cycle, locked to its phase, and its weight is the share computed
    // above.
    if (w != 1.0f && side != nullptr && blend.id != 0) {
      m_pMonitoredTrack = side;
      side->SetTrackFlag(kTrackFlagStarted, false);
      EACTrack* main = controller->SetTrackAnim(kTrackFlagLocomotion, blend.id, kTrackBlendStatic, kSidestepBlendTime, nullptr);
      if (main != nullptr) {
        main->m_animDef.playMode = kAnimPlayLoop;
        controller->SetTrackPhaseLock(side, main, 0.0f);
      }
      controller->SetTrackIntensity(side, w, true);
    }
    // The sidestep covers ground at a fixed speed, so the animation is played faster or slower by
    // the ratio of that speed to its own.
    if (controller->GetExecutingTrack() != nullptr && m_sidestepVelocity > 0.0f)
      controller->SetTrackSpeed(kTrackFlagExecuting, m_timeMultiplier * kRoutingSidestepVelocity / m_sidestepVelocity);
  }
  // Set even when no track could be started, so handleSidestepAnimation does not set up the
  // sidestep again on its next call.
  SetFlag(kFlagWalkRunStarted, true);
}

void SAnimator2::handleSidestepAnimation() {
  if (m_followMode == kFollowSidestep && (m_flags & kFlagWalkRunStarted) == 0) initSidestep();
}

bool SAnimator2::getIsLeftFootUp() {
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks() || controller->GetExecutingTrack() == nullptr) return false;
  const float position = controller->GetTrackPos(kTrackFlagExecuting);
  // The first and last quarters of the stride count as one stretch across the loop point, so
  // positions 0.1 and 0.8 are true and 0.5 is false. Without a playing track the answer is false,
  // which selects the right-hand stop.
  return position < 0.25f || position >= 0.75f;
}

void SAnimator2::handleRunStopAnimation() {
  // The stop is chosen once. updateFreeMoveState clears this flag on entering the state, and a
  // second choice during the stop would read the foot from the wrong animation.
  if ((m_flags & kFlagRunStopping) != 0) return;
  AnimRef stop;
  const int index = m_locomotionState == kSwimming ? kStdSwimRunStop
                    : getIsLeftFootUp()              ? kStdRunStopLeft
                                                     : kStdRunStopRight;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, index, stop);
  EAnimController* controller = Controller();
  if (stop.id != 0) {
    SetSkillName(stop);
    if (controller != nullptr && controller->HasTracks())
      if (EACTrack* track = controller->SetTrackAnim(kTrackFlagDefault, stop.id, kTrackBlendSmooth,
                                                     kWalkRunBlendTime, nullptr)) {
        controller->SetTrackPos(track, 0.0f, true);
        controller->SetTrackSpeed(track, m_timeMultiplier * m_speedFactor);
      }
  }
  // Set even without a stop animation. The state then ends as soon as updateFreeMoveState finds
  // the executing track complete or absent.
  SetFlag(kFlagRunStopping, true);
}

// ---- Direct control ----

void SAnimator2::handleImpatientIdleAnimation() {
  if ((m_flags & kFlagImpatientStarted) != 0) return;
  // The kind's own impatient idle: a swimmer treads water.
  AnimRef anim;
  if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, GetLocomotionAnimIndex(kStdImpatientIdle), anim);
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // Not loaded yet: asked for once, and the person keeps what it plays meanwhile. One the disc
  // does not have is not waited for.
  if (anim.id != 0 && !IsAnimHeld(anim.id) && _animman.IsEnabled() && _animman.IsValid(anim.id)) {
    // The flag remembers that loading was asked for, so later calls wait without repeating the
    // request. It is cleared when the idle starts or is given up.
    if ((m_flags & kFlagImpatientIdle) == 0) {
      PreloadAnim(anim);
      SetFlag(kFlagImpatientIdle, true);
    }
    ClearOptionalPendingAnim();
    return;
  }
  EACTrack* track = nullptr;
  if (anim.id != 0 && tracks)
    track = controller->SetTrackAnim(kTrackFlagDefault, anim.id, kTrackBlendDefault, kDefaultBlendTime, nullptr);
  if (track == nullptr) {
    // Nothing to play: the wait is over at once.
    m_desiredAnimState = m_animState = kAnimFreeIdle;
    SetFlag(kFlagImpatientIdle, false);
    if (m_pPerson != nullptr) m_pPerson->SetIdlePlayerTukAutonomous();
    ClearOptionalPendingAnim();
    return;
  }
  controller->SetTrackPos(track, 0.0f, true);
  // updateFreeMoveState waits for this flag before it tests for completion. Otherwise the end of
  // an earlier animation could be taken for the end of the impatient idle.
  SetFlag(kFlagImpatientStarted, true);
  SetFlag(kFlagImpatientIdle, false);
  ClearOptionalPendingAnim();
}

void SAnimator2::SetNextStateFromCompletedTurn() {
  // The next turn is measured from where this one ended. A desired free turn counts as idle here,
  // since its facing has been reached and staying in the turn state would leave it with no goal.
  m_turnStartDirection = m_direction;
  // The optional motion sets are never loaded in this system, so a carried direct-control object
  // changes nothing here.
  if (m_desiredAnimState == kAnimFreeTurn || m_desiredAnimState == kAnimFreeIdle)
    m_animState = kAnimFreeIdle;
  else
    m_animState = m_desiredAnimState;
}

void SAnimator2::updateFreeMoveState() {
  const float dt = FrameDt();
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // Having nothing to play counts as complete, so a state that waits for its animation cannot
  // hang.
  const auto mainDone = [&] {
    return !tracks || controller->GetExecutingTrack() == nullptr ||
           controller->IsTrackAnimComplete(kTrackFlagExecuting);
  };
  // A wanted facing comes before the other changes of state: while it is set, the method returns
  // at the end of this block.
  if (m_desiredFacing != kNoFacing) {
    const float delta = getDeltaDirFromDesiredDir(m_desiredFacing);
    if (delta != 0.0f) {
      if (m_turnStartFacing == kNoFacing) m_turnStartFacing = m_direction;
      // A turn from standing first silences the person's sounds.
      if (m_animState == kAnimFreeIdle && cXObject::sPresentationHooks.quietBySourceID != nullptr)
        cXObject::sPresentationHooks.quietBySourceID(m_pPerson->GetID());
      // Leaving these states for the turn state means the turn is set up once, and later calls
      // only rotate. A person on the move turns without a turn state of its own.
      if (m_animState == kAnimFreeIdle || m_animState == kAnimRunStop) {
        initShuffleRotation(delta);
        SetFlag(kFlagLongIdlePending, false);
        m_animState = kAnimFreeTurn;
        if (m_locomotionState == kSwimming) m_turnStartDirection = m_direction;
      }
      if (rotateAnimation(dt, m_desiredFacing, delta)) {
        m_desiredFacing = m_turnStartFacing = kNoFacing;
        SetNextStateFromCompletedTurn();
      }
    } else {
      m_desiredFacing = m_turnStartFacing = kNoFacing;
      SetNextStateFromCompletedTurn();
    }
    // Brings the person into line with the animator after a partial step, which rotateAnimation
    // does not pass on itself.
    setPersonDirection(m_direction);
    return;
  }
  if (m_animState == kAnimImpatientIdle) {
    if (m_desiredAnimState == kAnimImpatientIdle) {
      // The impatient idle plays out, then the person is handed back to its own will.
      if ((m_flags & kFlagImpatientStarted) != 0 && mainDone()) {
        m_desiredAnimState = m_animState = kAnimFreeIdle;
        SetFlag(kFlagImpatientStarted | kFlagImpatientIdle | kFlagLongIdlePending, false);
        if (m_pPerson != nullptr) m_pPerson->SetIdlePlayerTukAutonomous();
      }
      return;
    }
    // Another state was asked for before the idle had finished. Both flags are reset so that the
    // next impatient idle starts from the beginning.
    SetFlag(kFlagImpatientStarted | kFlagImpatientIdle, false);
  }
  EACTrack* outgoing = tracks ? controller->GetFirstOutgoingTrack() : nullptr;
  const bool outgoingLocomotion = outgoing != nullptr && outgoing->HasFlag(kTrackFlagLocomotion);
  // Ending a run leads through the stop animation. A walk does so only while a walk or run cycle
  // is still fading out beneath it, and otherwise goes straight to the idle in the last branch.
  if (m_desiredAnimState == kAnimFreeIdle &&
      (m_animState == kAnimFreeMove || (m_animState == kAnimFreeMoveOptional && outgoingLocomotion))) {
    m_animState = kAnimRunStop;
    SetFlag(kFlagRunStopping, false);
  } else if (m_desiredAnimState == kAnimFreeIdle && m_animState == kAnimRunStop) {
    if (mainDone()) {
      SetFlag(kFlagRunStopping, false);
      m_animState = kAnimFreeIdle;
    }
  } else if (m_desiredAnimState != m_animState) {
    m_animState = m_desiredAnimState;
  }
}

// Returns true if the step was blocked and replaces to with the corrected point. The z of to is
// left as it was.
bool SAnimator2::CheckCollision(const EVec3& from, EVec3& to) {
  const CollisionMapHooks& map = GetCollisionMapHooks();
  // Engine ground points: tiles, x and y exchanged.
  const EVec2 a(from.y / 16.0f, from.x / 16.0f);
  EVec2 b(to.y / 16.0f, to.x / 16.0f);
  const bool ghost = m_pPerson != nullptr && m_pPerson->IsGhost();
  // The controller's player control always answers true.
  const bool playerControl = true;
  bool hit = false;
  EVec2 out = b;
  // Each hit moves the end point b, so the next test starts from the corrected step. A missing
  // hook counts as no hit.
  const auto environment = [&](bool slide) {
    if (map.collideEnvironment == nullptr) return false;
    if (!map.collideEnvironment(a, b, m_pPerson, kTukRadius, slide, ghost, playerControl, out,
                                m_lastHit.get()))
      return false;
    b = out;
    return true;
  };
  const auto object = [&](bool slide) {
    if (map.collideObject == nullptr || m_pPerson == nullptr) return false;
    if (!map.collideObject(a, b, m_pPerson->GetLevel(), kTukRadius, slide, out)) return false;
    b = out;
    return true;
  };
  // The first pass lets the person slide along what it hits, and the second checks the slid point
  // without sliding, so that the slide does not end inside something else.
  if (environment(true)) {
    hit = true;
    environment(false);
  }
  // Ghosts pass through objects. For others, being pushed aside by an object can lead into a wall,
  // so the surroundings are tested again before the object gets its last say.
  if (!ghost && object(true)) {
    hit = true;
    environment(false);
    object(false);
  }
  // Undoes the exchange and the scale from above: a point (32, 48) was tested as (3, 2) and comes
  // back as (32, 48).
  to.x = 16.0f * b.y;
  to.y = 16.0f * b.x;
  return hit;
}

void SAnimator2::handleFreeMoveWalkRunAnimation() {
  // Kept for the whole method, since the person is put back here if its new place is refused.
  const EVec2 start(m_position.x, m_position.y);
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const float dt = FrameDt();
  const int style = m_animState == kAnimFreeMoveOptional ? kStyleDCWalk : kStyleDCRun;
  if (style != m_walkRunStyle) {
    m_prevWalkRunStyle = m_walkRunStyle;
    m_walkRunStyle = style;
  }
  stopIdleOverlay();
  AnimRef anim;
  getWalkRunSkillID(anim);
  const uint32_t current = tracks ? controller->GetTrackAnimId(kTrackFlagExecuting) : 0;
  if (anim.id != 0 && anim.id != current) {
    if (m_pMonitoredTrack != nullptr && !m_pMonitoredTrack->HasFlag(kTrackFlagStaticBlend)) DetachMonitoredTrack();
    // Needs the style set above, and must come before the playback speed below, which divides by
    // the measured speed.
    setMovementVelocityFromAnimation();
    if (tracks) {
      EACTrack* previous = nullptr;
      EACTrack* track = controller->SetTrackAnim(kTrackFlagLocomotion, anim.id, kTrackBlendSmooth,
                                                 kWalkRunBlendTime, &previous);
      // Changing between walk and run keeps the mirroring, so the stride goes on with the same
      // foot.
      if (track != nullptr && previous != nullptr && previous->HasFlag(kTrackFlagMirrored))
        track->SetTrackFlag(kTrackFlagMirrored, true);
    }
    SetSkillName(anim);
  }
  const float f = GetTrackScaleVelocityFactor();
  // The camera zoom raises the speed by a share of the base. With a base of 16 and a share of a
  // quarter the result is 20 before the track scale.
  const auto speedOf = [&](int s) {
    const float base = GetMovementVelocityFromStyle(s);
    return (base + kCameraZoomVelocityFactor * base * m_cameraZoomRatio) * f;
  };
  float v = speedOf(m_walkRunStyle);
  const float animSpeed = m_walkRunStyle == kStyleDCWalk ? m_walkAnimSpeed : m_runAnimSpeed;
  // Playback follows the full speed of the new style. The blend with the old style below changes
  // only the distance moved.
  if (tracks && controller->GetExecutingTrack() != nullptr && animSpeed > 0.0f)
    controller->SetTrackSpeed(kTrackFlagExecuting, m_timeMultiplier * v / animSpeed);
  m_motionParam = 0.0f;
  if (EACTrack* outgoing = tracks ? controller->GetFirstOutgoingTrack() : nullptr) {
    // The share of the new cycle is what the outgoing track has lost. Going from 16 to 72 with the
    // outgoing track at 0.25 gives 16 + 0.75 * 56 = 58, so the speed changes as smoothly as the
    // picture.
    m_motionParam = 1.0f - outgoing->m_intensity;
    if (outgoing->HasFlag(kTrackFlagLocomotion)) {
      const float w = speedOf(m_prevWalkRunStyle);
      v = w + m_motionParam * (v - w);
    }
  }
  // The angle is negated because positive angles turn towards smaller y on the map, so a direction
  // of a quarter circle moves along negative y.
  EVec2 move(std::cos(-m_direction) * dt * v, std::sin(-m_direction) * dt * v);
  const float length = std::sqrt(move.x * move.x + move.y * move.y);
  // A long frame or a high speed could carry the person far in one step. The step is shortened
  // without changing its direction.
  if (length > kMaxFreeMoveStep) move = move * (kMaxFreeMoveStep / length);
  EVec3 target(start.x + move.x, start.y + move.y, m_position.z);
  // A blocked step goes nine tenths of the way to the free point.
  if (CheckCollision(EVec3(start.x, start.y, m_position.z), target))
    target = EVec3(start.x + 0.9f * (target.x - start.x), start.y + 0.9f * (target.y - start.y), target.z);
  UpdatePos(EVec2(target.x, target.y));
  if (m_pPerson == nullptr) return;
  // UpdatePos has already changed m_position, and the place asked for is its nearest whole unit.
  const FTilePt at(FInt(static_cast<int>(std::lround(m_position.x))), FInt(static_cast<int>(std::lround(m_position.y))));
  const int level = m_pPerson->GetLevel();
  if (m_pPerson->CanPlace(at, level, nullptr, 0)) {
    m_pPerson->Place(at, level, nullptr, 0);
  } else {
    // The refused step is undone by restoring the position from the start of the call, so the
    // animator and the person stay in the same place.
    SetPos(start.x, start.y);
    m_followState = 3;
  }
}
