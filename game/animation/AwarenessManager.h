// A person's awareness of the objects around it: turns head and torso toward the object of
// awareness through a procedural overlay track (overlay 8), reacts to passive influences with short
// upper-body animations on overlay 1, and answers whether a route starts a run. One per animator,
// made by the animator kinds and owned by the animator. Application thread only; the compute
// callbacks run inside the controller's pose computation on the same thread.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "engine/resource/ERSocialAnimationSet.h"  // AnimRef

class EACTrack;
class EAnimController;
class ERCharacter;
class SAnimator2;
class cXObject;
class cXPerson;
struct EACNodeState;
struct EMat4;

struct AwarenessTweakTool {
  static constexpr float kAwarenessAngleTurnRate = 3.14159265f;
  static constexpr float kInfluenceTileDistance = 15.0f;
  static constexpr float kAwarenessMaxAllowableAngle = 1.91986f;
  static constexpr float kAwarenessMaxAllowableLookupAngle = 0.872665f;
  static constexpr float kMaxLookupAngle = 0.6f;
  static EVec3 kMaxHeadNodeAwarenessAngle() { return EVec3(0.6f, 0.0f, 1.22173f); }
  static EVec3 kMaxTorsoNodeAwarenessAngle() { return EVec3(0.0f, 0.0f, 0.872665f); }
  static constexpr float kTimeBetweenHungerAnims = 3.0f;
  static constexpr float kAwarenessBlendTime = 0.4f;
};

class AwarenessManager {
 public:
  enum : uint32_t {
    kFlagPlayerControl = 0x1,
    kFlagActive = 0x2,
    kFlagStart = 0x4,
    kFlagEnd = 0x8,
    kFlagSetByCall = 0x20,
    kFlagPassiveLoading = 0x40,
    kFlagSetByInfluence = 0x80,
    kFlagPassivePlaying = 0x100,
    kFlagKilled = 0x800,
  };
  static constexpr float kAwarenessSmallEpsilon = 0.0001f;
  // The look's procedural track (overlay 8) and the passive-influence track (overlay 1).
  static constexpr uint32_t kLookTrack = 0x10000;
  static constexpr uint32_t kPassiveTrack = 0x200;

  AwarenessManager();
  virtual ~AwarenessManager();
  AwarenessManager(const AwarenessManager&) = delete;
  AwarenessManager& operator=(const AwarenessManager&) = delete;

  virtual void Init(SAnimator2* animator, EAnimController* controller);
  void Reset();
  // Once per frame from the animator's update: passive influences and the look's target.
  void AwarenessCheck(int animState);
  // Once per frame from the animator's render step: the look track, then the passive animation.
  void HandleAwarenessAnimations(int animState);

  bool SetAwareOfObject(cXObject* object);
  bool SetAwareOfObjectKilled(cXObject* object);
  bool ClearAwareOfObject(cXObject* object);
  cXObject* GetAwareOfObject() const { return m_object; }

  void SetTimeMultiplier(float multiplier) { m_timeMultiplier = multiplier; }
  float GetTimeMultiplier() const { return m_timeMultiplier; }
  void SetPlayerControl(bool on) { SetFlag(kFlagPlayerControl, on); }
  // Whether a route of `distance` tiles starts a run: under player control from 4 tiles, else
  // while it rains (simulator global 2) from 5.
  bool AwarenessAutoRunCheck(float distance) const;
  // Sets simulator global 2 (it rains) when a simulator exists.
  static void SetIsRaining(bool on);

  // The yaw (radians) from the person's facing to the object; 0 within kAwarenessSmallEpsilon.
  float GetDeltaAngleToTargetObject(cXObject* object) const;
  // Sets the target angles toward the object; false (angles 0) when it is out of the world, 15
  // tiles or more away, or more than 110 degrees to the side.
  virtual bool SetAwarenessTargetAngle(cXObject* object);
  // No look in a primitive animation (state 5), nor while the person may not look (below).
  bool ShouldAwarenessBeActive(int animState) const;
  // Not in a conversation, not running an interaction unless routing, on the ground, and with an
  // executing animation that leaves the head free.
  virtual bool PersonMayLook() const;
  void UpdateAwarenessAngle(int animState);
  // Steps the current angles toward the target by dt x the turn rate and gives them clamped to
  // +-max per axis; the second node takes what lies beyond.
  virtual EVec3 GetFirstNodeRotation(float dt, const EVec3& max);
  virtual EVec3 GetSecondNodeRotation(const EVec3& max) const;
  virtual void HandleAwarenessTurningAnimation();
  virtual void RainAwarenessCheck() {}
  virtual void PassiveInfluenceAwarenessCheck(int animState);
  virtual bool StartPassiveInfluenceAnimation(AnimRef anim);
  void StopPassiveInfluenceAnimation();
  void HandlePassiveInfluenceAnimation(int animState);
  void GetPassiveInfluenceSkillID(int8_t reaction, AnimRef& out) const;

  // The compute callbacks of the look track (user data: the manager's handle).
  static void AwarenessAnimateHeadLeadsMotion(uint32_t data, EACTrack* track, const EMat4* model,
                                              ERCharacter* character, EACNodeState* states);
  static void AwarenessAnimateTorsoLeadsMotion(uint32_t data, EACTrack* track, const EMat4* model,
                                               ERCharacter* character, EACNodeState* states);
  // One pose step of a look: the leading node takes the first rotation, the other the rest.
  void ApplyLook(bool headLeads, float dt, EACNodeState* states);

  // ---- Queries ----
  uint32_t GetFlags() const { return m_flags; }
  int GetAction() const { return m_action; }
  void SetAction(int action) { m_action = action; }
  const EVec3& GetCurrentAngles() const { return m_currentAngles; }
  const EVec3& GetTargetAngles() const { return m_targetAngles; }
  void SetTargetAngles(const EVec3& angles) { m_targetAngles = angles; }
  int GetHeadNode() const { return m_headNode; }
  int GetTorsoNode() const { return m_torsoNode; }
  SAnimator2* GetAnimator() const { return m_animator; }
  AnimRef GetPassiveAnim() const { return m_passiveAnim; }
  uint32_t GetHandle() const { return m_handle; }
  int GetCheckCount() const { return m_checks; }
  int GetResetCount() const { return m_resets; }

 private:
  void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  void ClearObjectAndLookBack();
  cXPerson* Person() const;
  float FrameTime() const;

  uint32_t m_flags = 0;
  SAnimator2* m_animator = nullptr;
  EAnimController* m_controller = nullptr;
  EVec3 m_currentAngles{0.0f, 0.0f, 0.0f};
  int32_t m_action = 0;
  cXObject* m_object = nullptr;
  EVec3 m_targetAngles{0.0f, 0.0f, 0.0f};
  int32_t m_headNode = -1;
  int32_t m_torsoNode = -1;
  float m_timeMultiplier = 1.0f;
  float m_speedFactor = 1.0f;
  float m_passiveTimer = 0.0f;
  AnimRef m_passiveAnim;
  int32_t m_lastCheckTick = 0;
  // Whether a check has run since Init: before it, no game time has passed for the skills.
  bool m_lastCheckTaken = false;
  uint32_t m_handle = 0;
  int m_checks = 0;
  int m_resets = 0;
};
