// The story actions of persons' lives: two persons like or dislike each other more and a romance
// moves forward (partners, engagement, marriage with a shared last name) or breaks up; a new
// person joins a household as a newcomer or as the child of two members; a person dies.
#pragma once

#include <cstdint>

#include "game/simulator/goals/CreationSpecs.h"
#include "game/simulator/goals/StoryAction.h"

namespace Simulation::StoryProgression {

class ChangeRelationship : public StoryAction {
 public:
  enum ActionType : int32_t { kIncrease = 1, kDecrease = 2, kRomance = 3 };
  // The trait under which a romance advances like a friendship.
  static constexpr uint32_t kSlowRomanceTrait = 0x1100000B;

  // Teens and older without a partner, or married to it.
  struct RomanceCandidateSearchContext {
    bool IsValid(Neighbor* person) const;
  };
  // Anyone but A; for a romance only A's partner or a free person A may romance.
  struct RelationshipChangeSearchContext {
    Neighbor* a;
    bool romance;
    bool IsValid(Neighbor* person) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  ChangeRelationship(ActionTuning* tuning, ActionType type, float amount);
  bool IsValid() const override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  Socializing::LTR::Names NextPositiveRomanceState(Socializing::LTR::Names state) const;
  Socializing::LTR::Names NextNegativeRomanceState(Socializing::LTR::Names state) const;
  void HandleMarriage();

  Neighbor* GetTukA() const { return m_a; }
  Neighbor* GetTukB() const { return m_b; }
  const RelationshipSpec& GetSpec() const { return m_spec; }

 private:
  ActionType m_type;
  Neighbor* m_a = nullptr;
  Neighbor* m_b = nullptr;
  RelationshipSpec m_spec;
};

class AddTuk : public StoryAction {
 public:
  // The largest number of random trait draws for a new person, refusals included.
  static constexpr int kMaxTraitDraws = 64;

  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  AddTuk(bool haveBaby, ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  static bool CanParticipateInPregnancy(Neighbor* person, bool checkPartner);

  FamilyImpl* GetHousehold() const { return m_household; }
  const TukCreationSpec& GetSpec() const { return m_spec; }

 private:
  TukCreationSpec m_spec;
  FamilyImpl* m_household = nullptr;
};

class KillTuk : public StoryAction {
 public:
  // Persons who are not ghosts, bosses, pregnant or spawned visitors and have no coworkers.
  struct TukSearchContext {
    bool IsValid(Neighbor* person) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  explicit KillTuk(ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override { KillTukExecute(m_person); }
  static void KillTukExecute(Neighbor* person);
  Neighbor* GetTuk() const { return m_person; }

 private:
  Neighbor* m_person = nullptr;
};

}  // namespace Simulation::StoryProgression
