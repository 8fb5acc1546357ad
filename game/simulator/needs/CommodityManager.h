// A person's commodities: the motives, traits and skill markers, each one value from -100 to 100
// keyed by its commodity code. The manager makes the default motives, decays them on the person's
// tick, fills them by time of day for persons the player cannot select, picks the critical motive
// the person shows in a thought balloon, keeps trait membership, and streams all of it with the
// person record. It hears the event bus to give the person a skill commodity on a first level.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletNames.h"
#include "game/simulator/persons/GameTime.h"

class Neighbor;
class ReconBuffer;

namespace Simulation {

struct CommodityTuningEntry;

class Commodity {
 public:
  static constexpr float kDefaultDecayHours = 48.0f;
  // The game-wide state's debug options the values obey: "always_good_motive_on_selected_tuk"
  // (non-zero) and "stress_test_app" (1). Installed with the debug options; default off.
  static inline bool (*s_alwaysGoodMotiveOnSelected)() = nullptr;
  static inline bool (*s_stressTestApp)() = nullptr;

  // Value 100 (work 100, be at home -100), the tuning for the person kind, and a personal offset
  // of -1 to 1 hours for the daily curve.
  Commodity(CommodityKind kind, int tukType);

  float GetValue() const { return m_value; }
  float& GetValueRef() { return m_value; }
  CommodityKind GetKind() const { return m_kind; }
  const CommodityTuningEntry* GetTuning() const { return m_tuning; }
  float GetPersonalOffset() const { return m_personalOffset; }
  void SetValue(float value);
  // Moves toward the target through the person's modifiers; returns the value before clamping.
  float UpdateValue(float target, bool fromFull, const Neighbor* record);
  // One decay step of `hours`.
  void Update(float hours, const Neighbor* record);
  bool ShouldDecay(const Neighbor* record) const;
  bool AllowDecay(const Neighbor* record, float a, float b) const { return true; }
  bool ShouldAutoSatisfy(const Neighbor* record) const;
  // Moves from full to the daily curve at the person's hour of day.
  void AutoSatisfy(Neighbor* record);

 private:
  float m_value = 100.0f;
  CommodityKind m_kind;
  const CommodityTuningEntry* m_tuning;
  float m_personalOffset;
};

class CommodityManager : public Events::EventListener {
 public:
  struct MoodletMotivePair {
    Moodlets::MoodletNames moodlet;
    CommodityKind motive;
    int32_t icon;
    int32_t spriteOptions;
    int32_t balloonType;
    bool priority;
  };

  explicit CommodityManager(Neighbor* owner);
  ~CommodityManager() override;

  // Registers for event 32 with the types 0 to 12, once.
  void InitialSetup();
  bool AddCommodity(CommodityKind kind);
  bool RemoveCommodity(CommodityKind kind);
  bool HasCommodity(CommodityKind kind) const { return m_commodities.count(kind) != 0; }
  int GetCount() const { return static_cast<int>(m_commodities.size()); }
  const std::unordered_map<uint32_t, Commodity>& GetCommodities() const { return m_commodities; }
  // Kind 0: the spare value; a held kind: its value; else 0.
  float GetCommodity(CommodityKind kind) const;
  // Kind 0: the spare value; a held kind: its value; else null.
  float* GetCommodityRef(CommodityKind kind);
  void SetCommodity(CommodityKind kind, float value);
  float UpdateCommodity(CommodityKind kind, float target, bool fromFull);
  float operator[](CommodityKind kind) const;
  float GetAmountMissingForMax(CommodityKind kind) const { return 100.0f - GetCommodity(kind); }

  // The decay step, every 60 ticks of the person.
  void UpdateCommodities(int tick);
  // For persons the player cannot select: every few game minutes, values by time of day.
  void AutoSatisfyCommodities();
  GameTime GetNextAutoSatisfyTime() const { return m_nextAutoSatisfy; }

  const MoodletMotivePair* GetAMotiveInCriticalCondition(const MoodletMotivePair* table,
                                                         int count) const;
  const MoodletMotivePair* GetSpecificMotiveInCriticalCondition(const MoodletMotivePair* table,
                                                                int count, CommodityKind kind,
                                                                bool needMoodlet) const;
  bool IsMotiveInDesperateCondition(CommodityKind kind) const;
  bool IsMotiveInCriticalCondition(CommodityKind kind) const;
  CommodityKind GetCurrentCriticalMotive() const;
  void ShowMotiveThoughtBalloon(CommodityKind kind, bool desperate, bool remember);
  void ShowMotiveThoughtBalloon(const MoodletMotivePair* pair, bool remember);
  void ShowCurrentCriticalMotiveThoughtBalloon();

  int GetTraitCount() const;
  void GetTraits(std::vector<CommodityKind>& out) const;
  bool IsConflictingTrait(CommodityKind kind) const;
  // Erases every trait without lowering the skill multipliers they raised.
  void RemoveAllTraits();
  // On ageing: removes up to count held traits, then adds up to count new ones.
  void RandomizeExistingTraits(unsigned int count);
  // The persons who know the owner forget that it held the trait.
  void ForgetTraitOfOwner(CommodityKind trait);

  int ProcessEvent(Events::EventID id, unsigned int type,
                   const Events::EventNotifyParams& params) override;
  // From version 142: count, then (kind, value) pairs; a count the data cannot hold fails the load.
  void DoStream(ReconBuffer* b, int version);

  static const MoodletMotivePair gkDesperateMoodletMotivePairs[6];
  static const MoodletMotivePair gkCriticalMoodletMotivePairs[6];

 private:
  static constexpr int kTraitTopUpDraws = 1000;
  // The trait's visible age group is not above the owner's age type.
  bool VisibleAtAge(CommodityKind trait) const;
  void ChangeTraitSkillMultipliers(CommodityKind trait, float amount);

  GameTime m_nextAutoSatisfy;
  Neighbor* m_owner;
  std::unordered_map<uint32_t, Commodity> m_commodities;
  int32_t m_lastUpdateTick = 0;
  bool m_eventsRegistered = false;
  float m_spareValue = 100.0f;
  const MoodletMotivePair* m_currentCritical = nullptr;
};

extern const float gkFastEnergyDecayModifier[8];

}  // namespace Simulation
