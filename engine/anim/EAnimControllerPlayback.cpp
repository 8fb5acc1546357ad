// Track playback: time, loops and ends, intensity blends and the root motion handed to the owner.
#include <algorithm>
#include <cmath>

#include "base/EMat4.h"
#include "base/EVec3Decomp.h"
#include "engine/anim/BlendFunctions.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERCharacter.h"

namespace {

// 0 for not-a-number, else the value held within 0 to 1.
float ClampIntensity(float value) {
  // std::clamp would hand a NaN back, since both its comparisons fail, and SetTrackIntensity would
  // then keep the track active because NaN != 0.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// The root node's translation at a frame position. The sign of its reference picks the source:
// above zero it indexes the constants, below zero it is read from node 0's decoder, which
// CreateStreams must have made, and zero means no channel. Whatever cannot be read gives the zero
// vector.
EVec3 EAnimController::RootAt(EACTrack* track, float position) const {
  const EVec3 zero(0.0f, 0.0f, 0.0f);
  if (track->m_anim == nullptr || GetNodeCount() == 0) return zero;
  const auto& nodes = track->m_anim->GetNodes();
  if (nodes.GetSize() == 0) return zero;
  const int32_t r = nodes[0].vectorA;
  if (r > 0) {
    const auto& constants = track->m_anim->GetConstants();
    // Summed in 64 bits, so a huge reference fails the test instead of overflowing.
    if (int64_t(r) + 3 > constants.GetSize()) return zero;
    return EVec3(constants[r], constants[r + 1], constants[r + 2]);
  }
  if (r < 0 && track->m_nodeStreams != nullptr && track->m_nodeStreams[0].translation != nullptr)
    return track->m_nodeStreams[0].translation->GetFrame(position);
  return zero;
}

// Advances the active tracks by one frame and adds their joint root motion to the caller's
// displacement and rotation, either of which may be null. The pose is not touched here: Compute
// later samples the positions and intensities this leaves behind.
void EAnimController::Update(EVec3* displacement, EVec3* rotation, const EVec3& scale) {
  m_lastUpdateFrame = int32_t(_framecount);
  if (!IsEnabled()) return;
  // Emptied for the frame; Animate gathers the flags of the nodes it samples into it.
  m_nodeFlags = 0;
  EVec3 d(0.0f, 0.0f, 0.0f);
  EVec3 r(0.0f, 0.0f, 0.0f);
  // Masters move before the tracks locked to them.
  for (int i = 0; i < m_trackCount; ++i) {
    if (m_tracks[i].IsActive() && m_tracks[i].m_master == -1) UpdateTrack(&m_tracks[i], d, r);
  }
  // GetSlavePos reads the master's m_position, which the first pass has already brought up to this
  // frame.
  for (int i = 0; i < m_trackCount; ++i) {
    if (m_tracks[i].IsActive() && m_tracks[i].m_master != -1) UpdateTrack(&m_tracks[i], d, r);
  }
  if (displacement != nullptr) {
    d.Mult(scale);
    if (rotation != nullptr) {
      // Turned to the object's heading at the middle of the frame.
      const EVec3 h = *rotation + r * 0.5f;
      EMat4 m;
      // The comma keeps both steps under the if, so an axis with a zero angle leaves d alone. The
      // heading used is the old one plus half the turn: 1.0 with a turn of 0.2 gives 1.1.
      if (h.x != 0.0f) m.RotateX(h.x), d = d * m;
      if (h.y != 0.0f) m.RotateY(h.y), d = d * m;
      if (h.z != 0.0f) m.RotateZ(h.z), d = d * m;
    }
    *displacement += d;
  }
  // Added only now, because the displacement above needs the heading from before the turn.
  if (rotation != nullptr) *rotation += r;
}

// Moves one track and merges its root motion into d. A track with an animation goes through
// intensity blend, new position, then root motion; the position change is split at the loop point
// so that a wrap does not look like a jump back.
void EAnimController::UpdateTrack(EACTrack* track, EVec3& d, EVec3& r) {
  if (!track->IsActive()) return;
  track->SetTrackFlag(kTrackFlagStarted, false);
  if (track->m_anim == nullptr) {
    // A track without an animation has no frames to step; its callback changes d and r itself.
    if (track->m_proceduralUpdate != nullptr)
      track->m_proceduralUpdate(track->m_proceduralUserData, track, m_character, d, r);
    return;
  }
  if (track->m_blend.kind != EACBlendState::kNone) {
    BlendTrackIntensity(track);
    // The blend may just have reached zero, which switches the track off through
    // SetTrackIntensity.
    if (!track->IsActive()) return;
  }
  // The executing track counts in full for root motion even while its intensity is still rising.
  float w = track->HasFlag(kTrackFlagExecuting) ? 1.0f : track->m_intensity;
  // -1 marks a track with no earlier position; it starts from where it stands, so its first step
  // brings no jump.
  if (track->m_previousPosition == -1.0f) track->m_previousPosition = track->m_position;
  const bool setThisFrame =
      track->m_master == -1 && track->m_setFrame == int32_t(_framecount);
  float target = 0.0f;
  // A position set for this frame is treated as a move, not a cut: the track goes back to its
  // previous position and then steps to the target. Set from 10 to 14, it yields the root motion
  // between those frames, and time does not advance it as well.
  if (setThisFrame) {
    target = track->m_position;
    track->m_position = track->m_previousPosition;
  }
  const uint32_t accum = track->m_animDef.flags & kAnimDefAccumMask;
  const float last = track->GetLastFrame();
  EVec3 t(0.0f, 0.0f, 0.0f);
  // The root at the start of the stretch still to be counted. A wrap below closes that stretch
  // into t and moves this to the other end of the animation.
  EVec3 rootStart = accum != 0 ? RootAt(track, track->m_position) : EVec3(0.0f, 0.0f, 0.0f);
  bool stop = false;
  float& pos = track->m_position;
  if (track->m_master == -1 && !setThisFrame) {
    // Seconds become frames here: 1/60 s at speed 1 and 30 frames a second is half a frame. A
    // negative speed runs backwards.
    pos += _dt * m_globalSpeed * track->m_speed * track->m_animDef.frameRate;
    if (pos > last) {
      track->m_completed = 1;
      switch (track->m_animDef.playMode) {
        case kAnimPlayLoop:
          // With a last frame of 30, a step from 29 to 31 first counts root(30) - root(29), then
          // restarts at root(0). The position becomes 1, and the end of the method adds root(1) -
          // root(0).
          if (accum != 0) {
            t += RootAt(track, last) - rootStart;
            rootStart = RootAt(track, 0.0f);
          }
          // A one-frame animation has no lap to take off: it stays on its only frame.
          if (last <= 0.0f) {
            pos = 0.0f;
          } else {
            while (pos > last) pos -= last;
            if (pos < 0.0f) pos = 0.0f;
          }
          break;
        case kAnimPlayHold: pos = last; break;
        case kAnimPlayStop:
          pos = last;
          stop = true;
          break;
        default: break;
      }
    } else if (pos < 0.0f) {
      track->m_completed = 1;
      switch (track->m_animDef.playMode) {
        case kAnimPlayLoop:
          // The same split in reverse: with a last frame of 30, a step from 1 to -1 counts root(0)
          // - root(1), restarts at root(30) and lands on 29.
          if (accum != 0) {
            t += RootAt(track, 0.0f) - rootStart;
            rootStart = RootAt(track, last);
          }
          if (last <= 0.0f) {
            pos = 0.0f;
          } else {
            while (pos < 0.0f) pos += last;
            if (pos >= last) pos = last;
          }
          break;
        // Running backwards, both modes rest on frame 0 and the track stays active; only the
        // forward end sets stop.
        case kAnimPlayHold:
        case kAnimPlayStop: pos = 0.0f; break;
        default: break;
      }
    }
  } else {
    // A locked track takes its position from its master instead of from time, and falls to frame 0
    // if the master is gone.
    if (track->m_master != -1) {
      const EACTrack* master = GetTrack(track->m_master);
      target = master != nullptr ? GetSlavePos(track, master) : 0.0f;
    }
    if (target != pos) {
      // The shorter way round decides whether the loop point was crossed. With a last frame of 30,
      // going from 28 to 2 is 4 frames forward and 26 back, so the motion runs over the end. A tie
      // counts as backward.
      const float forward = target > pos ? target - pos : target + (last - pos);
      const float backward = target <= pos ? pos - target : pos + (last - target);
      if (forward < backward) {
        if (target < pos && accum != 0) {
          t += RootAt(track, last) - rootStart;
          rootStart = RootAt(track, 0.0f);
        }
      } else if (target > pos && accum != 0) {
        t += RootAt(track, 0.0f) - rootStart;
        rootStart = RootAt(track, last);
      }
      // The direction matters only for the root motion; the position lands on the target either
      // way.
      pos = target;
    }
  }
  // Held back until after the switch. The track leaves before the merge, so its final step adds
  // nothing to d.
  if (stop) {
    DeactivateTrack(track);
    return;
  }
  track->m_previousPosition = pos;
  // The root motion belongs to node 0, so that node's factor applies.
  if (track->m_blendFactors != nullptr) w *= track->m_blendFactors[0];
  const bool additive = (track->m_animDef.flags & kAnimDefAdditive) != 0;
  const EVec3 root = accum != 0 ? RootAt(track, pos) : EVec3(0.0f, 0.0f, 0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    if ((accum & (1u << axis)) != 0) {
      t[axis] += root[axis] - rootStart[axis];
      // An additive track adds its motion on top. Any other blends d towards its own, so at full
      // weight it replaces what earlier tracks left.
      if (additive)
        d[axis] += w * t[axis];
      else
        d[axis] = BlendFloat(w, d[axis], t[axis]);
    } else if (!additive) {
      // A track that hands over no motion on this axis still pulls d towards zero by its weight,
      // as its pose keeps that motion for itself.
      d[axis] = BlendFloat(w, d[axis], 0.0f);
    }
  }
}

// Carries the master's phase over to the slave's length: a master at 15 of 30 with an offset of
// 0.25 gives 0.75, which is frame 30 of a slave ending at 40. Exactly 1 is not wrapped and means
// the last frame.
float EAnimController::GetSlavePos(const EACTrack* slave, const EACTrack* master) const {
  const float masterLast = master->GetLastFrame();
  // A master of one frame has no phase to follow.
  if (masterLast <= 0.0f) return 0.0f;
  float f = master->m_position / masterLast + slave->m_phaseOffset;
  while (f > 1.0f) f -= 1.0f;
  return f * slave->GetLastFrame();
}

// Takes the running intensity blend one step further. Its pace follows the global speed but not
// the track's own, and a duration of zero or less finishes in one step.
void EAnimController::BlendTrackIntensity(EACTrack* track) {
  EACBlendState& blend = track->m_blend;
  const float step = blend.duration > 0.0f ? _dt * m_globalSpeed / blend.duration : 1.0f;
  blend.progress = std::clamp(blend.progress + step, 0.0f, 1.0f);
  float value;
  // The Hermite value is worked out afresh from the fixed start, so it depends on progress alone.
  if (blend.kind == EACBlendState::kHermite) {
    const float h =
        std::clamp(HermiteBlend(blend.progress, blend.slopeStart, blend.slopeEnd), 0.0f, 1.0f);
    value = blend.start + h * (blend.target - blend.start);
  } else if (blend.kind == EACBlendState::kSmooth) {
    // The smooth blend starts each step from the present intensity with a growing share. From 0 to
    // 1 in four equal steps it gives 0.25, 0.625, 0.906 and 1. The tolerance lets it snap to the
    // target early.
    value = std::clamp(BlendFloat(blend.progress, track->m_intensity, blend.target), 0.0f, 1.0f);
    if (std::fabs(blend.target - value) < blend.tolerance) value = blend.target;
  } else {
    value = track->m_intensity;
  }
  if (value == blend.target) {
    blend.kind = EACBlendState::kNone;
    blend.progress = 0.0f;
  }
  // False keeps the start and target of the blend still running; a value of zero deactivates the
  // track.
  SetTrackIntensity(track, value, false);
}

void EAnimController::SetTrackSpeed(EACTrack* track, float speed) {
  if (track == nullptr || !track->IsActive()) return;
  track->m_speed = speed;
  // The flag must follow the sign, because SetAllTrackSpeed takes each track's direction from it.
  track->SetTrackFlag(kTrackFlagReverse, speed < 0.0f);
}

// Only the size of the argument counts: -2 gives 2 to forward tracks and -2 to reversed ones.
// Inactive tracks are changed too.
void EAnimController::SetAllTrackSpeed(float speed) {
  const float s = std::fabs(speed);
  for (int i = 0; i < m_trackCount; ++i)
    m_tracks[i].m_speed = m_tracks[i].HasFlag(kTrackFlagReverse) ? -s : s;
}

void EAnimController::SetTrackFrame(eTrackFlags flag, float frame, bool setThisFrame) {
  EACTrack* track = GetTrackFromFlag(flag);
  if (track == nullptr || !track->IsActive()) return;
  track->m_position =
      track->m_anim != nullptr ? std::clamp(frame, 0.0f, track->GetLastFrame()) : frame;
  // With the mark, UpdateTrack turns the jump into root motion. Without it, the next update simply
  // starts from the new position.
  if (setThisFrame) track->m_setFrame = int32_t(_framecount);
}

void EAnimController::SetTrackPos(EACTrack* track, float t, bool setThisFrame) {
  if (track == nullptr || !track->IsActive() || track->m_anim == nullptr) return;
  // Here t is a fraction of the animation: 0.5 with a last frame of 30 gives frame 15.
  track->m_position = std::clamp(t, 0.0f, 1.0f) * track->GetLastFrame();
  if (setThisFrame) track->m_setFrame = int32_t(_framecount);
}

void EAnimController::SetTrackIntensity(EACTrack* track, float value, bool resetBlend) {
  if (track == nullptr) return;
  value = ClampIntensity(value);
  // Ends any running blend and makes the value its target, so a later request to blend to this
  // same value returns at once.
  if (resetBlend) {
    track->m_blend.kind = EACBlendState::kNone;
    track->m_blend.start = value;
    track->m_blend.target = value;
  }
  track->m_intensity = value;
  SetTrackActive(track, value != 0.0f);
}

// Unlike the overload above, this one leaves an inactive track alone, so it cannot wake one.
void EAnimController::SetTrackIntensity(eTrackFlags flag, float value) {
  value = ClampIntensity(value);
  EACTrack* track = GetTrackFromFlag(flag);
  if (track != nullptr && track->IsActive()) SetTrackIntensity(track, value, true);
}

void EAnimController::SetTrackBlendSmooth(EACTrack* track, float target, float duration,
                                          float tolerance) {
  if (track == nullptr || !track->IsActive() || track->m_blend.target == target) return;
  track->m_blend.kind = EACBlendState::kSmooth;
  track->m_blend.target = target;
  track->m_blend.duration = duration;
  track->m_blend.tolerance = tolerance;
}

// Starts a blend from the present intensity. A request for the target already set is ignored, so
// repeating the call each frame does not restart the curve.
void EAnimController::SetTrackBlendHermite(EACTrack* track, float target, float duration,
                                           float slopeStart, float slopeEnd) {
  if (track == nullptr || !track->IsActive() || track->m_blend.target == target) return;
  EACBlendState& blend = track->m_blend;
  blend.kind = EACBlendState::kHermite;
  blend.start = track->m_intensity;
  blend.target = target;
  blend.slopeStart = slopeStart;
  blend.slopeEnd = slopeEnd;
  blend.progress = 0.0f;
  // The time is given for a full change from 0 to 1 and shrinks with the distance: 0.4 s from 0.5
  // down to 0 takes 0.2 s.
  blend.duration = duration * std::fabs(blend.start - target);
  if (blend.duration == 0.0f) SetTrackIntensity(track, target, true);
}

// Blends as the track's animation definition asks; a kind not listed leaves the intensity as it
// is.
void EAnimController::SetTrackBlend(EACTrack* track, float target) {
  if (track == nullptr || !track->IsActive()) return;
  switch (track->m_animDef.blendKind) {
    case 1:
    case 2:
      SetTrackBlendSmooth(track, target, track->m_animDef.smoothBlendTime,
                          track->m_animDef.smoothBlendTolerance);
      break;
    case kAnimBlendCut: SetTrackIntensity(track, target, true); break;
    default: break;
  }
}

void EAnimController::SetUpTrackBlend(EACTrack* track, unsigned int newAnimId, int blendType,
                                      float blendTime, float target) {
  if (track == nullptr) return;
  // -1 asks for the default time.
  if (blendTime == -1.0f) blendTime = kEACDefaultBlendTime;
  switch (blendType) {
    case kTrackBlendHermite: SetTrackBlendHermite(track, target, blendTime, 0.0f, 0.0f); break;
    case kTrackBlendSmooth: SetTrackBlendSmooth(track, target, blendTime, 0.01f); break;
    case kTrackBlendCut: SetTrackIntensity(track, target, true); break;
    case kTrackBlendByDef: SetTrackBlend(track, target); break;
    case kTrackBlendKeep: break;
    default:
      // Only a change to a different animation is blended. Otherwise the track is cut to zero
      // whatever the target, so an animation is not faded against itself.
      if (DefaultBlendDoesBlend(track, newAnimId)) {
        if ((track->m_animDef.flags & kAnimDefBlendByDef) != 0)
          SetTrackBlend(track, target);
        else
          SetTrackBlendSmooth(track, target, blendTime, 0.01f);
      } else {
        SetTrackIntensity(track, 0.0f, true);
      }
      break;
  }
}

bool EAnimController::DefaultBlendDoesBlend(const EACTrack* track, unsigned int newAnimId) const {
  return track != nullptr && track->m_anim != nullptr && track->m_animId != newAnimId;
}

// Fades the outgoing main tracks that stand above the target and have no blend of their own;
// overlay tracks are not visited.
void EAnimController::BlendAllOutgoingTracks(float target, float duration, bool force) {
  (void)force;  // tracks already blending keep their blend either way
  for (int i = 0; i < m_mainTrackCount; ++i) {
    EACTrack* track = &m_tracks[i];
    if (track->IsActive() && track->HasFlag(kTrackFlagOutgoing) && track->m_intensity > target &&
        track->m_blend.kind == EACBlendState::kNone)
      SetTrackBlendSmooth(track, target, duration, 0.01f);
  }
}

// The track the pose starts from: the executing one if it has an animation, else the newest
// outgoing one, which sits at the head of the list. The index is -1 when there is neither.
EACTrack* EAnimController::GetFirstTrack(int& index) const {
  index = -1;
  EACTrack* executing = GetExecutingTrack();
  if (executing != nullptr && executing->m_anim != nullptr) {
    index = executing->m_index;
    return executing;
  }
  if (m_outgoingList != nullptr && m_outgoingCount > 0) {
    EACTrack* newest = GetTrack(m_outgoingList[0]);
    if (newest != nullptr && newest->IsActive() && newest->m_anim != nullptr) {
      index = newest->m_index;
      return newest;
    }
  }
  return nullptr;
}

EACTrack* EAnimController::GetFirstRelevantTrack() const {
  int index;
  return GetFirstTrack(index);
}

// Stamps the frame as computed, so that Compute returns early and the old matrices stay.
void EAnimController::IgnoreComputeThisFrame() {
  const EACTrack* track = GetFirstRelevantTrack();
  bool mark = true;
  if (track != nullptr) {
    if (track->m_intensity < 1.0f) {
      mark = false;
    } else {
      // A track still within its first step needs its pose computed: with a step of 0.5 frames,
      // position 0.3 does not allow the skip unless the track has already completed once.
      const float step = _dt * m_globalSpeed * track->m_speed * track->m_animDef.frameRate;
      mark = track->m_position > step || track->m_completed != 0;
    }
  }
  // With no relevant track at all the frame is also marked.
  if (mark) m_lastComputeFrame = int32_t(_framecount);
}
