// A person's mood: each moodlet adds its effect to one of six mood axes when it enters and takes it
// away when it leaves; a shown value per axis follows those targets at a limited speed, and the
// mood is their sum. The mood gives the person's flavour, drives the mood motive, accrues lifetime
// happiness above 100 and colours the selected person's plumb bob.
#pragma once

#include <cstdint>

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"

class Neighbor;

namespace Simulation::Mood {

typedef int32_t MoodAxis;
constexpr int kMoodAxisCount = 6;

class MoodManager : public Events::EventListener, public AlarmListener {
 public:
  static constexpr uint32_t kMotiveMoods = 0x0100000E;
  static constexpr int kMoodStrongNegativeValue = -50;
  static constexpr int kMoodWeakNegativeValue = -10;
  static constexpr int kMoodFairValue = 10;
  static constexpr int kMoodHappyValue = 40;
  static constexpr int kMoodVeryHappyValue = 75;
  static constexpr int kMoodMinValue = -100;
  static constexpr int kMoodSuperBarStart = 100;
  static constexpr int kMoodSuperBarEnd = 200;
  static constexpr float kMoodBarLerpPerTukMinute = 10.0f;
  static constexpr float kBaseLifetimeHappinessIncrement = 0.0f;
  static constexpr float kExtraLifetimeHappinessIncrement = 0.02f;
  static constexpr int kNumOfPlumbbobMoodRange = 2;
  static constexpr float kPlumbbobMoodRanges[kNumOfPlumbbobMoodRange] = {-37.0f, 23.0f};
  static constexpr int kNumOfIndexPerPlumbobColor = 3;
  static constexpr float kPlumbbobColorRanges[3][kNumOfIndexPerPlumbobColor] = {
      {1.0f, 0.0f, 0.0f}, {1.0f, 0.4f, 0.3f}, {0.0f, 1.0f, 0.0f}};
  static constexpr Events::EventID kLeftBuildBuyEvent = 330;

  explicit MoodManager(Neighbor* person);
  ~MoodManager() override;

  // Adds to the axis target; returns the value unchanged.
  int AddEffect(MoodAxis axis, int value);
  void RemoveEffect(MoodAxis axis, int value);
  // The per-tick step: the shown values follow (unless skipLerp), flavour, mood motive, lifetime
  // happiness, plumb bob.
  void UpdateMood(float elapsedSeconds, bool skipLerp);
  void UpdateMoodLerp(float elapsedSeconds, bool unused);

  int GetMoodValue() const { return m_moodValue; }
  void SetMoodValue(int value) { m_moodValue = value; }
  void SetMoodFlavor(int flavour) { m_moodFlavor = flavour; }
  int GetMoodFlavor() const { return m_moodFlavor; }
  bool IsInNegativeMood() const { return m_moodValue <= kMoodWeakNegativeValue; }
  float GetAxisTarget(MoodAxis axis) const { return m_targets[axis]; }
  float GetAxisShown(MoodAxis axis) const { return m_shown[axis]; }

  static int FindPlumbbobColorIndex(int mood);
  void UpdatePlumbbobColor();
  void UpdatePlumbbobColorTransition(int oldIndex, int newIndex);

  void SetupEvents();
  int ProcessEvent(Events::EventID id, unsigned int type,
                   const Events::EventNotifyParams& params) override;
  void OnAlarmReceive(Alarm* alarm) override;

 private:
  static bool ValidAxis(MoodAxis axis) { return axis >= 0 && axis < kMoodAxisCount; }

  Neighbor* m_person;
  int32_t m_moodValue = 0;
  int32_t m_moodFlavor = 0;
  float m_targets[kMoodAxisCount] = {};
  float m_shown[kMoodAxisCount] = {};
  uint32_t m_moodMotiveApplied = 0;
  bool m_eventsToRegister = true;
  unsigned int m_tutorialAlarm = 0;
  GameTime m_lastLifetimeStep;
};

}  // namespace Simulation::Mood
