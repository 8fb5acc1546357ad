// A person's awareness of the objects around it: turns head and torso toward the object of
// awareness and reacts to passive influences and rain. One per animator, owned by it.
// PENDING(AwarenessManager): the looking itself; until then the manager keeps what the animator
// tells it each frame and counts its checks.
#pragma once

class EAnimController;
class SAnimator2;

class AwarenessManager {
 public:
  void Init(SAnimator2* animator, EAnimController* controller) {
    m_animator = animator;
    m_controller = controller;
  }
  void Reset() { ++m_resets; }
  void SetTimeMultiplier(float multiplier) { m_timeMultiplier = multiplier; }
  float GetTimeMultiplier() const { return m_timeMultiplier; }
  void AwarenessCheck(int animState) { (void)animState, ++m_checks; }
  void HandleAwarenessAnimations(int animState) { (void)animState; }
  // Whether a route of `distance` tiles starts a run: under player control from 4 tiles, else
  // while it rains from 5.
  bool AwarenessAutoRunCheck(float distance, bool playerControl, bool raining) const {
    if (playerControl) return distance >= 4.0f;
    return raining && distance >= 5.0f;
  }
  SAnimator2* GetAnimator() const { return m_animator; }
  int GetCheckCount() const { return m_checks; }
  int GetResetCount() const { return m_resets; }

 private:
  SAnimator2* m_animator = nullptr;
  EAnimController* m_controller = nullptr;
  float m_timeMultiplier = 1.0f;
  int m_checks = 0;
  int m_resets = 0;
};
