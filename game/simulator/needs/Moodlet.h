// Moodlet types and instances. A type (Moodlet) exists once per moodlet name for the whole game and
// holds the tuning of that name from its "MoodletsData" row, with hooks through which names give
// themselves behaviour of their own. An instance (MoodletInstance) is one active moodlet of one
// person: its type, strength, remaining time, mood axis and origin. The moodlet table keeps one
// prototype instance per name; a person's instances are clones of it. A MoodletTimer is a moodlet
// still waiting for its delay.
//
// Every timeout, delay and solve time held here is in game seconds; -1 means no timeout.
#pragma once

#include <cstdint>
#include <string>

#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletNames.h"

class Neighbor;
class ReconBuffer;

namespace Simulation::Moodlets {

class MoodletManager;
using Simulation::Mood::MoodAxis;

// The tuning of one moodlet name, filled from its row.
struct MoodletData {
  MoodletNames guid = kNoMoodlet;
  // Localisation keys; each female key is derived from the male one.
  uint32_t nameKey = 0;
  uint32_t nameKeyFemale = 0;
  uint32_t descriptionKey = 0;
  uint32_t descriptionKeyFemale = 0;
  uint32_t helpTextKey = 0;
  uint32_t helpTextKeyFemale = 0;
  uint32_t firstPersonTextKey = 0;
  uint32_t firstPersonTextKeyFemale = 0;
  MoodletCategory category = 0;
  bool permanent = false;
  MoodAxis axis = 0;
  int32_t effectValue = 0;
  int32_t delay = 0;  // game minutes; 0 or less for none
  int32_t timeout = 0;
  int32_t solveTime = 0;
  bool extreme = false;
  std::string facialIdle;
  bool attemptAutoSolve = false;
  uint32_t shader = 0;
  int32_t topic = 0;  // the conversation topic the moodlet makes available
  uint16_t increasedEffectiveness = 0;
  uint16_t reducedEffectiveness = 0;
  Polarity polarity = kPolarityFromEffect;
  bool showBalloon = false;
};

class MoodletInstance;

class Moodlet {
 public:
  enum OnTimeoutReasons { kTimedOut = 0 };
  static constexpr int kNoMoodletTimeout = -1;

  // Takes ownership of the data.
  explicit Moodlet(MoodletData* data) : m_data(data) {}
  virtual ~Moodlet();
  Moodlet(const Moodlet&) = delete;
  Moodlet& operator=(const Moodlet&) = delete;

  // Called once, after the row filled the data: a kind reads its own constants here.
  virtual void SetTunables() {}
  // Called once while the table is built: the name's prototype instance.
  virtual MoodletInstance* CreateMoodletInstance();
  virtual Polarity MoodletPolarity() const { return m_data->polarity; }
  // Asked before every add to a person; false refuses it. The base refuses a bad moodlet on axis 2
  // or 4 (axis 0 asks for the type's own) while the person is tranquil.
  virtual bool ShouldAdd(MoodletManager* manager, MoodAxis axis);
  virtual bool ShouldBlock(Moodlet* other) {
    (void)other;
    return false;
  }
  // A new instance was made for a person, before it enters the list and the mood.
  virtual void OnAddition(MoodletManager* manager, MoodletInstance* instance) {
    (void)manager, (void)instance;
  }
  // An instance left the list, its effect already out of the mood; it is destroyed next.
  virtual void OnRemoval(MoodletManager* manager, MoodletInstance* instance) {
    (void)manager, (void)instance;
  }
  // An instance's time ran out; its removal follows.
  virtual void OnTimeout(MoodletManager* manager, MoodletInstance* instance,
                         OnTimeoutReasons reason) {
    (void)manager, (void)instance, (void)reason;
  }
  virtual void WhileActive() {}

  const MoodletData& Data() const { return *m_data; }

  MoodletNames MoodletGuid() const { return m_data->guid; }
  void MoodletGuid(MoodletNames guid) { m_data->guid = guid; }
  // The localized texts in their neutral form.
  const unsigned short* MoodletName() const;
  const unsigned short* Description() const;
  uint32_t MoodletNameKey() const { return m_data->nameKey; }
  uint32_t MoodletNameFemale() const { return m_data->nameKeyFemale; }
  void MoodletNameKey(uint32_t key);
  uint32_t DescriptionKey() const { return m_data->descriptionKey; }
  uint32_t DescriptionFemale() const { return m_data->descriptionKeyFemale; }
  void DescriptionKey(uint32_t key);
  uint32_t HelpTextKey() const { return m_data->helpTextKey; }
  uint32_t HelpTextFemale() const { return m_data->helpTextKeyFemale; }
  void HelpTextKey(uint32_t key);
  uint32_t FirstPersonTextKey() const { return m_data->firstPersonTextKey; }
  uint32_t FirstPersonTextFemale() const { return m_data->firstPersonTextKeyFemale; }
  void FirstPersonTextKey(uint32_t key);
  MoodletCategory GetMoodletCategory() const { return m_data->category; }
  void SetMoodletCategory(MoodletCategory category) { m_data->category = category; }
  bool PermaMoodlet() const { return m_data->permanent; }
  void PermaMoodlet(bool permanent) { m_data->permanent = permanent; }
  MoodAxis AxisEffected() const { return m_data->axis; }
  void AxisEffected(MoodAxis axis) { m_data->axis = axis; }
  int EffectValue() const { return m_data->effectValue; }
  void EffectValue(int value) { m_data->effectValue = value; }
  int DelayTimer() const { return m_data->delay; }
  void DelayTimer(int minutes) { m_data->delay = minutes; }
  int TimeoutTukMinutes() const { return m_data->timeout; }
  void TimeoutTukMinutes(int seconds) { m_data->timeout = seconds; }
  int SolveTime() const { return m_data->solveTime; }
  void SolveTime(int seconds) { m_data->solveTime = seconds; }
  bool IsExtreme() const { return m_data->extreme; }
  void IsExtreme(bool extreme) { m_data->extreme = extreme; }
  bool AttemptAutoSolve() const { return m_data->attemptAutoSolve; }
  void AttemptAutoSolve(bool attempt) { m_data->attemptAutoSolve = attempt; }
  uint32_t Shader() const { return m_data->shader; }
  void Shader(uint32_t shader) { m_data->shader = shader; }
  int32_t GetTopic() const { return m_data->topic; }
  void SetTopic(int32_t topic) { m_data->topic = topic; }
  uint16_t GetIncreasedEffectiveness() const { return m_data->increasedEffectiveness; }
  void SetIncreasedEffectiveness(uint16_t flags) { m_data->increasedEffectiveness = flags; }
  uint16_t GetReducedEffectiveness() const { return m_data->reducedEffectiveness; }
  void SetReducedEffectiveness(uint16_t flags) { m_data->reducedEffectiveness = flags; }
  Polarity PolarityOverride() const { return m_data->polarity; }
  void PolarityOverride(Polarity polarity) { m_data->polarity = polarity; }
  bool ShowBalloon() const { return m_data->showBalloon; }
  void ShowBalloon(bool show) { m_data->showBalloon = show; }
  // Keeps the first facial idle (there is room for one) and counts every call.
  void AddFacialIdle(const char* idle);
  const std::string& FacialIdle() const { return m_data->facialIdle; }
  int FacialIdleCount() const { return m_facialIdleCount; }

 private:
  MoodletData* m_data;
  int m_facialIdleCount = 0;
};

class MoodletInstance {
 public:
  // An empty instance for the stream to fill.
  MoodletInstance() = default;
  // A new instance of the type: axis from the type, flags clear, origin 0.
  MoodletInstance(Moodlet* moodlet, MoodletNames guid, int effect, int timeout);
  virtual ~MoodletInstance() = default;

  // A fresh instance of the same class with the same type, name, effect and timeout; whatever a
  // kind remembers starts empty again.
  virtual MoodletInstance* Clone() const;
  // Binds the instance to the table's type of its name and puts its effect into the person's mood;
  // false (nothing changed) for a name without a type.
  virtual bool OnLoadFixup(Neighbor* person);
  // The effect the person gets from a moodlet of the given effect: 1.25 times it (truncated toward
  // zero) for a person with trait 0x11000028.
  virtual int ComputeEffectValueForTuk(int effect, const Neighbor* person) const;
  // The instance's save record; before version 165 the record starts with the name, which must
  // have a type in the moodlet table (otherwise the stream fails).
  virtual void DoStream(ReconBuffer* stream, int version);

  // Polarity 2 follows the sign of the effect; otherwise only polarity 0 is positive.
  bool IsPositive() const;
  bool PermaMoodlet() const { return m_moodlet != nullptr && m_moodlet->PermaMoodlet(); }

  Moodlet* GetMoodlet() const { return m_moodlet; }
  MoodletNames MoodletGuid() const { return m_guid; }
  const unsigned short* MoodletName() const { return m_nameText; }
  const unsigned short* Description() const { return m_descriptionText; }
  int EffectValue() const { return m_effectValue; }
  void EffectValue(int value) { m_effectValue = value; }
  int AppliedEffect() const { return m_appliedEffect; }
  void AppliedEffect(int value) { m_appliedEffect = value; }
  int TimeoutCount() const { return m_timeout; }
  void TimeoutCount(int seconds) { m_timeout = seconds; }
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  bool IsSolvable() const { return m_solvable; }
  void SetSolvable(bool solvable) { m_solvable = solvable; }
  MoodAxis Axis() const { return m_axis; }
  void Axis(MoodAxis axis) { m_axis = axis; }
  Origin MoodletOrigin() const { return m_origin; }
  void MoodletOrigin(Origin origin) { m_origin = origin; }
  bool IsWaitingToAddToUI() const { return m_waitingToAddToUI; }
  // Texts of the instance's own in place of its type's (they are not saved: a loaded instance
  // shows its type's texts again).
  void SetTexts(const unsigned short* name, const unsigned short* description) {
    m_nameText = name;
    m_descriptionText = description;
  }
  void SetWaitingToAddToUI(bool waiting) { m_waitingToAddToUI = waiting; }

 protected:
  void FetchTexts();

 private:
  Moodlet* m_moodlet = nullptr;
  MoodletNames m_guid = kNoMoodlet;
  int32_t m_effectValue = 0;
  int32_t m_appliedEffect = 0;
  int32_t m_timeout = 0;
  bool m_paused = false;
  bool m_solvable = false;
  MoodAxis m_axis = 0;
  const unsigned short* m_nameText = nullptr;
  const unsigned short* m_descriptionText = nullptr;
  Origin m_origin = kOriginUnspecified;
  bool m_waitingToAddToUI = false;
};

// A clone of the prototype with the given axis, effect and timeout: every new instance of a person
// is made this way.
MoodletInstance* MakeMoodlet(const MoodletInstance* prototype, MoodAxis axis, int effect,
                             int timeout);

// A moodlet waiting for its delay.
struct MoodletTimer {
  MoodletTimer() = default;
  MoodletTimer(MoodletNames name, int delay, int effect, int timeout, bool paused, MoodAxis axis,
               Origin origin)
      : name(name),
        delay(delay),
        effect(effect),
        timeout(timeout),
        paused(paused),
        axis(axis),
        origin(origin) {}
  // Name, axis, effect, timeout, remaining delay, origin, paused.
  void DoStream(ReconBuffer* stream, int version);

  MoodletNames name = kNoMoodlet;
  int32_t delay = 0;  // game seconds still to wait
  int32_t effect = 0;
  int32_t timeout = 0;
  bool paused = false;
  MoodAxis axis = 0;
  Origin origin = kOriginUnspecified;
};

// Game minutes as game seconds, held inside the 32-bit range below the "default" marker.
int32_t MinutesToSeconds(int32_t minutes);

}  // namespace Simulation::Moodlets
