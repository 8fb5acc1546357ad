// One track of an animation controller: the animation playing on it with its play parameters, its
// position, speed and weight, the intensity blend that fades it in or out, its phase lock to
// another track, and the channel decoders it holds while it is active.
//
// Track flags: a flag value names a track, and the same bits form the low part of each track's
// flag word. A value with a bit of kMainTrackMask names a kind of main animation (the executing
// track answers for it when its flag word shares a bit); overlay track i has the flag 0x100 << i.
// The status bits above them are kept by the controller.
#pragma once

#include <cstdint>

#include "base/ERedBlackTree.h"
#include "base/EVec3.h"
#include "base/TArray.h"
#include "engine/anim/EAnimDef.h"

class EMat4;
class ERAnim;
class ERCharacter;
class ERotDecomp;
class ERotDecomp1Dof;
class EVec3Decomp;
class EVisInfoDecomp;
class ScalarDecomp;
struct EACNodeState;

enum eTrackFlags : uint32_t {
  kTrackFlagNone = 0,
  kTrackFlagDefault = 0x1,     // idles and every animation of objects
  kTrackFlagLocomotion = 0x2,  // forced to loop; the root bone's Y translation is zeroed
  kTrackFlagStandTurn = 0x4,
  kTrackFlagMoveTurn = 0x8,
  kTrackFlagSkill = 0x10,
  kTrackFlagSkillIdle = 0x20,
  kTrackFlagSidestep = 0x40,  // the root bone's X translation is zeroed
  kTrackFlagFirstOverlay = 0x100,
  kTrackFlagExecuting = 0x20000,  // the executing track, whatever its kind
  kMainTrackMask = 0x200ff,
  // Status bits.
  kTrackFlagStarted = 0x40000,  // (re)started and not updated since
  kTrackFlagOutgoing = 0x80000,
  kTrackFlagStaticBlend = 0x04000000,
  kTrackFlagReverse = 0x08000000,
  kTrackFlagSuspended = 0x10000000,
  kTrackFlagMirrored = 0x20000000,
};

// The decoders of one skeleton node's compressed channels on a track; null where the channel is
// absent, constant or could not be had.
struct EACTrackNodeStreams {
  ERotDecomp* rotation = nullptr;
  ERotDecomp1Dof* rotation1Dof = nullptr;
  EVec3Decomp* translation = nullptr;
  EVec3Decomp* scale = nullptr;
  EVisInfoDecomp* visibility = nullptr;
  EVec3Decomp* tint = nullptr;
  ScalarDecomp* firstScalar = nullptr;
  ScalarDecomp* secondScalar = nullptr;
  ScalarDecomp* fieldOfView = nullptr;
};

// The decoder of one morph-weight channel on a track.
struct EACTrackMorphWeightChannelStreams {
  ScalarDecomp* stream = nullptr;
};

// An intensity blend (cut, Hermite or smooth).
struct EACBlendState {
  enum Kind : uint8_t { kNone = 0, kHermite = 1, kSmooth = 2 };
  uint8_t kind = kNone;
  float progress = 0.0f;  // 0 to 1
  float start = 0.0f;
  float target = 0.0f;
  float duration = 0.0f;
  float tolerance = 0.0f;
  float slopeStart = 0.0f;
  float slopeEnd = 0.0f;
};

class EACTrack {
 public:
  // A procedural track's update: called instead of advancing time, with the frame's displacement
  // and rotation to add to.
  typedef void (*ProceduralUpdate)(uint32_t userData, EACTrack* track, ERCharacter* character,
                                   EVec3& displacement, EVec3& rotation);
  // A procedural track's pose: writes the controller's node states.
  typedef void (*ProceduralCompute)(uint32_t userData, EACTrack* track, const EMat4* model,
                                    ERCharacter* character, EACNodeState* states);
  // Called each time the track is deactivated, until it is cleared.
  typedef void (*Cleanup)(uint32_t a, uint32_t b);

  enum State : uint8_t { kInactive = 0, kActive = 1 };

  EACTrack() = default;
  EACTrack(const EACTrack&) = delete;
  EACTrack& operator=(const EACTrack&) = delete;

  void SetTrackFlag(uint32_t bits, bool on) {
    if (on)
      m_flags |= bits;
    else
      m_flags &= ~bits;
  }
  bool HasFlag(uint32_t bits) const { return (m_flags & bits) != 0; }
  bool IsActive() const { return m_state == kActive; }
  // The last frame of the animation (frame count - 1, at least 0); 0 without animation.
  float GetLastFrame() const;

  EAnimDef m_animDef;
  ProceduralUpdate m_proceduralUpdate = nullptr;
  ProceduralCompute m_proceduralCompute = nullptr;
  Cleanup m_cleanup = nullptr;
  uint32_t m_proceduralUserData = 0;
  uint32_t m_flags = 0;
  uint32_t m_cleanupArgs[2] = {0, 0};
  int32_t m_index = 0;
  int32_t m_setFrame = -1;
  float m_position = 0.0f;
  float m_previousPosition = -1.0f;
  float m_speed = 1.0f;
  float m_intensity = 0.0f;
  EACBlendState m_blend;
  int32_t m_master = -1;
  float m_phaseOffset = 0.0f;
  ERAnim* m_anim = nullptr;  // holds one reference
  EVec3 m_rootBase{0.0f, 0.0f, 0.0f};
  TRedBlackTree<int, EACTrack*> m_phaseLockedTracks;  // not owned
  EACTrackNodeStreams* m_nodeStreams = nullptr;       // one per skeleton node; owned
  TArray<EACTrackMorphWeightChannelStreams> m_morphStreams;
  const float* m_blendFactors = nullptr;  // one per node; the caller keeps them alive
  uint8_t m_completed = 0;
  uint8_t m_state = kInactive;
  uint32_t m_animId = 0;
  float m_translationScale = 1.0f;
  // The track's entry in the controller's outgoing list while it is outgoing.
  int32_t m_outgoingPos = -1;
};
