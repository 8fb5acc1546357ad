/*
 * Turns the effects added on six axes into one mood value and acts on it. AddEffect and
 * RemoveEffect change only the targets; UpdateMood moves the shown values toward them, sums these
 * into the mood, and from the mood derives lifetime happiness, flavour, the mood motive and the
 * plumb bob colour. The first update also registers for the build/buy event, which leads through a
 * delayed alarm to the mood tutorial.
 */
#include "game/simulator/needs/MoodManager.h"

#include <cmath>

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/PlumbBobColourService.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"

PlumbBobColourService& GetPlumbBobColourService() {
  // Created on the first call and shared by all callers; its setMoodColour may be unset.
  static PlumbBobColourService s_service;
  return s_service;
}

namespace Simulation::Mood {

namespace {

constexpr float kLifetimeStepSeconds = 60.0f;
constexpr int kMoodTutorialDelaySeconds = 300;
// The tutorial the delay leads to.
constexpr int kMoodTutorial = 24;

}  // namespace

// The accrual clock starts at creation, so no lifetime happiness is added during the first minute.
MoodManager::MoodManager(Neighbor* person)
    : m_person(person), m_lastLifetimeStep(GameTime::Now()) {}

MoodManager::~MoodManager() {
  // A pending alarm has this object as its listener and must not outlive it. The bus registration
  // is removed by the EventListener destructor.
  if (m_tutorialAlarm != 0) {
    if (AlarmManager* alarms = GetAlarmManager()) alarms->RemoveAlarm(m_tutorialAlarm);
  }
}

int MoodManager::AddEffect(MoodAxis axis, int value) {
  // Targets are not clamped, so removing the same value on the same axis undoes an effect exactly;
  // only the summed mood is limited.
  if (ValidAxis(axis)) m_targets[axis] += float(value);
  return value;
}

void MoodManager::RemoveEffect(MoodAxis axis, int value) {
  if (ValidAxis(axis)) m_targets[axis] -= float(value);
}

// Spends one step of 10 * elapsedSeconds on all axes together, each getting a share in proportion
// to its remaining distance, so that they arrive at the same time. With targets 30 and -10, shown
// values 0 and elapsedSeconds 1, the distance is 40 and the axes move by 7.5 and -2.5. Without
// elapsed time the mood is not recomputed either.
void MoodManager::UpdateMoodLerp(float elapsedSeconds, bool unused) {
  (void)unused;
  if (elapsedSeconds <= 0.0f) return;
  const float step = kMoodBarLerpPerTukMinute * elapsedSeconds;
  float distance = 0.0f;
  // Summed before any axis moves, since the shares below divide by the distance at the start.
  for (int a = 0; a < kMoodAxisCount; ++a) distance += std::fabs(m_targets[a] - m_shown[a]);
  if (distance > 0.0f) {
    for (int a = 0; a < kMoodAxisCount; ++a) {
      if (distance <= step) {
        // Landing exactly on the target avoids overshoot and leaves a distance of 0 for the next
        // call.
        m_shown[a] = m_targets[a];
      } else {
        m_shown[a] += step * (m_targets[a] - m_shown[a]) / distance;
      }
    }
  }
  float sum = 0.0f;
  for (float v : m_shown) sum += v;
  const int old = m_moodValue;
  int mood = static_cast<int>(sum);  // toward zero
  if (mood > kMoodSuperBarEnd) mood = kMoodSuperBarEnd;
  if (mood < kMoodMinValue) mood = kMoodMinValue;
  m_moodValue = mood;
  UpdatePlumbbobColorTransition(FindPlumbbobColorIndex(old), FindPlumbbobColorIndex(mood));
}

void MoodManager::UpdateMood(float elapsedSeconds, bool skipLerp) {
  SetupEvents();
  if (!skipLerp) UpdateMoodLerp(elapsedSeconds, false);
  // Starting at 0 lets only negative axes count; on a tie the lower axis wins, and with no
  // negative axis worstAxis stays 0.
  float worst = 0.0f;
  int worstAxis = 0;
  for (int a = 0; a < kMoodAxisCount; ++a) {
    if (m_shown[a] < worst) {
      worst = m_shown[a];
      worstAxis = a;
    }
  }
  // Lifetime happiness accrues above 100, at most once a game minute (kept as tuned: the elapsed
  // time of the step that passes the gate counts, not the minute since the last accrual).
  if (m_moodValue > kMoodSuperBarStart && m_person != nullptr) {
    const GameTime now = GameTime::Now();
    // The stamp moves only on an accrual, so after a long time at 100 or below the first update
    // above it passes at once.
    if (m_lastLifetimeStep.GetDeltaSeconds(now) >= kLifetimeStepSeconds) {
      m_lastLifetimeStep = now;
      // With mood 150 and elapsedSeconds 2 this adds 2 * (0 + 50 * 0.02) = 2.
      m_person->AddLifetimeHappiness(elapsedSeconds * (kBaseLifetimeHappinessIncrement +
                                                       float(m_moodValue - kMoodSuperBarStart) *
                                                           kExtraLifetimeHappinessIncrement));
    }
  }
  // Flavour: the negative bands name the worst axis; other axes keep the previous flavour there.
  const int mood = m_moodValue;
  if (mood < kMoodWeakNegativeValue) {
    if (worstAxis >= 1 && worstAxis <= 4) {
      // Axes 1 to 4 take the pairs 1-2, 3-4, 5-6 and 7-8, the even number being the strong one:
      // axis 3 gives 5 at mood -30 and 6 at -60.
      m_moodFlavor = (mood < kMoodStrongNegativeValue ? 2 : 1) + 2 * (worstAxis - 1);
    }
  } else if (mood < kMoodFairValue) {
    m_moodFlavor = 0;
  } else if (mood < kMoodHappyValue) {
    m_moodFlavor = 9;
  } else if (mood < kMoodVeryHappyValue) {
    m_moodFlavor = 10;
  } else if (mood <= kMoodSuperBarEnd) {
    m_moodFlavor = 11;
  } else {
    // UpdateMoodLerp caps the mood at 200, so this needs a higher value from SetMoodValue and an
    // update that does not recompute it.
    m_moodFlavor = 12;
  }
  // The mood motive: moved toward -100 once when the mood turns negative on axis 4, toward 100 on
  // every update otherwise.
  const uint32_t apply = IsInNegativeMood() && worstAxis == 4 ? kMotiveMoods : 0;
  CommodityManager* motives = m_person != nullptr ? m_person->GetCommodityManager() : nullptr;
  if (apply != m_moodMotiveApplied) {
    m_moodMotiveApplied = apply;
    if (apply == kMotiveMoods && motives != nullptr)
      motives->UpdateCommodity(static_cast<CommodityKind>(kMotiveMoods), -100.0f, false);
  }
  if (apply != kMotiveMoods && motives != nullptr)
    motives->UpdateCommodity(static_cast<CommodityKind>(kMotiveMoods), 100.0f, false);
  UpdatePlumbbobColor();
}

// Limits are inclusive: -37 gives 0, 23 gives 1 and 24 gives 2. The result past the last limit is
// still valid, as the colour table has one row more than there are limits.
int MoodManager::FindPlumbbobColorIndex(int mood) {
  for (int i = 0; i < kNumOfPlumbbobMoodRange; ++i)
    if (float(mood) <= kPlumbbobMoodRanges[i]) return i;
  return kNumOfPlumbbobMoodRange;
}

namespace {

void SendPlumbbobColour(const Neighbor* person, int index) {
  const auto send = ::GetPlumbBobColourService().setMoodColour;
  if (send == nullptr) return;
  const float* c = MoodManager::kPlumbbobColorRanges[index];
  send(person, EVec3(c[0], c[1], c[2]));
}

}  // namespace

void MoodManager::UpdatePlumbbobColor() {
  SendPlumbbobColour(m_person, FindPlumbbobColorIndex(m_moodValue));
}

void MoodManager::UpdatePlumbbobColorTransition(int oldIndex, int newIndex) {
  (void)oldIndex;
  SendPlumbbobColour(m_person, newIndex);
}

void MoodManager::SetupEvents() {
  // Registering again would make each event arrive twice. With type 0, only events raised with
  // type 0 are heard.
  if (!m_eventsToRegister) return;
  if (Events::EventManager* bus = GetEventManager()) bus->AddEvent(this, kLeftBuildBuyEvent, 0);
  m_eventsToRegister = false;
}

int MoodManager::ProcessEvent(Events::EventID id, unsigned int type,
                              const Events::EventNotifyParams& params) {
  (void)type;
  // The event reaches every registered mood manager, so each one reacts only to its own person's
  // object.
  if (id == kLeftBuildBuyEvent && m_person != nullptr && params.object != nullptr &&
      params.object == m_person->GetPersonObject()) {
    if (AlarmManager* alarms = GetAlarmManager()) {
      m_tutorialAlarm = alarms->AddCodeAlarm(false, GameTime::Now() + kMoodTutorialDelaySeconds,
                                             AlarmManager::NullRepeatLength, this, 0);
    }
  }
  return 1;
}

void MoodManager::OnAlarmReceive(Alarm* alarm) {
  if (alarm->GetEventId() == 0) {
    const LifeEventScreens& screens = GetLifeEventScreens();
    if (screens.showTutorial != nullptr) screens.showTutorial(kMoodTutorial, "tutorial.mood", false);
  }
  // The alarm has fired, so its id is dropped and the destructor will not try to remove it.
  if (alarm->GetId() == m_tutorialAlarm) m_tutorialAlarm = 0;
}

}  // namespace Simulation::Mood
