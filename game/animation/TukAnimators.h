// The animator kinds: adults (male and female), children and babies share SAnimator2 and differ in
// their skeletons' bone indices, speeds, turning, carrying, the censor and, for babies, an
// animation chosen from the baby's state in place of the whole locomotion.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "game/animation/SAnimator2.h"

class AdultTukAnimator : public SAnimator2 {
 public:
  static constexpr int kNodeArraySize = 65;
  static float s_RightArmCarryIndexArray[kNodeArraySize];
  static float s_LeftArmCarryIndexArray[kNodeArraySize];
  static float s_DualArmCarryIndexArray[kNodeArraySize];
  static float s_HeadIndexArray[kNodeArraySize];
  static float s_FXNodeIndexArray[kNodeArraySize];
  static float s_UpperBodyIndexArray[kNodeArraySize];
  static const char* const s_lRequiredAnimations[1];
  static void InitStaticAnimationElements();

  explicit AdultTukAnimator(int type) : SAnimator2(type) {}
  bool Initialize(cXPerson* person) override;
  float GetMovementVelocityFromStyle(int style) const override;
  void startCarry() override;
  int CarryBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                    StackElem* frame) override;
  void lockHandsUpCarryNodes() override;
  void SetFXNodeArrayBlendFactor(EACTrack* track) override;
  // Asks for the carry animation (standard 38); whether it is loaded.
  void LoadCarryAsync();
  bool CheckPendingCarryAnimation(AnimRef& out);
};

class AdultMaleTukAnimator : public AdultTukAnimator {
 public:
  static uint32_t s_BoneTranslationIds[6];
  static EVec3 s_BoneTranslationData[6];
  // The bone translation table of the person-creation mode's adult male.
  static void CreateBoneTranslationTable();
  AdultMaleTukAnimator() : AdultTukAnimator(0) {}
};

class AdultFemaleTukAnimator : public AdultTukAnimator {
 public:
  AdultFemaleTukAnimator() : AdultTukAnimator(1) {}
  // The pregnant walk on the ground: 18, 20 and 59 become 87.
  int GetLocomotionAnimIndex(int index) const override;
};

class ChildAnimator : public SAnimator2 {
 public:
  static float s_RightArmCarryIndexArray[AdultTukAnimator::kNodeArraySize];
  static const char* const s_lRequiredAnimations[6];
  static void InitStaticAnimationElements();

  ChildAnimator() : SAnimator2(2) {}
  bool Initialize(cXPerson* person) override;
  float GetMovementVelocityFromStyle(int style) const override;
  float GetMinWalkTurnRadius() const override { return 0.12125f; }
  int GetWalkToRunDistance() const override { return 8; }
  int GetRunToWalkDistance() const override { return 64; }
  bool IsSmoothRouteEnabled() override { return false; }
  float GetZRotation() const override { return ComputeZRotation(false); }
  bool rotateAnimation(float step, float target, float remaining) override;
  int CarryBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                    StackElem* frame) override;
};

class BabyAnimator : public SAnimator2 {
 public:
  static const char* const s_lRequiredAnimations[26];
  BabyAnimator() : SAnimator2(3) {}
  bool Initialize(cXPerson* person) override;
  float GetMovementVelocityFromStyle(int) const override { return 0.0f; }
  void StartDefaultIdle() override {}
  void updateFreeMoveState() override {}
  float GetZRotation() const override { return m_direction; }
  // The animation of the baby's state (person data 0, 0 to 25) on the executing track.
  void handleAnimState() override;
};
