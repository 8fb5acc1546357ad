// The household story actions: a household is generated, moves into a free lot from out of town
// (or is generated and moved in at once), moves out of town, loses an adult who founds a household
// of its own, merges with another, or leaves the game.
#pragma once

#include "game/simulator/goals/CreationSpecs.h"
#include "game/simulator/goals/StoryAction.h"

namespace Simulation::StoryProgression {

// A factory of one action class under one key.
template <typename Action>
class SingleKeyFactory : public StoryActionFactory {
 public:
  explicit SingleKeyFactory(const char* key) : m_key(key) {}
  void GetActionKeys(std::vector<const char*>& keys) override { keys.push_back(m_key); }
  StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;

 private:
  const char* m_key;
};

class CreateHousehold : public StoryAction {
 public:
  struct Factory : SingleKeyFactory<CreateHousehold> {
    Factory() : SingleKeyFactory("Create Household") {}
  };
  explicit CreateHousehold(ActionTuning* tuning);
  bool IsValid() const override { return true; }
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  const HouseholdCreationSpec& GetSpec() const { return m_spec; }
  // The household Execute made (null before, or when none could be made).
  FamilyImpl* GetCreatedHousehold() const { return m_created; }

 private:
  HouseholdCreationSpec m_spec;
  FamilyImpl* m_created = nullptr;
};

class MoveInHousehold : public StoryAction {
 public:
  // Households out of town with at least one member.
  struct HouseholdSearchContext {
    bool IsValid(FamilyImpl* household) const;
  };
  // Lots no household lives in.
  struct LotSearchContext {
    int members;
    bool IsValid(int lot) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  MoveInHousehold(ActionTuning* tuning, bool pickHousehold);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  void PickLotForHousehold(const HouseholdCreationSpec& spec);
  void SetHousehold(FamilyImpl* household) { m_household = household; }
  FamilyImpl* GetHousehold() const { return m_household; }
  int GetTargetLot() const { return m_targetLot; }

 private:
  FamilyImpl* m_household = nullptr;
  HouseholdCreationSpec m_spec;
  int m_targetLot;
};

class CreateAndMoveIn : public CombinationAction {
 public:
  struct Factory : SingleKeyFactory<CreateAndMoveIn> {
    Factory() : SingleKeyFactory("Create and Move In") {}
  };
  explicit CreateAndMoveIn(ActionTuning* tuning);
  void OnActionACompleted() override;
};

class MoveOutHousehold : public StoryAction {
 public:
  // Households in town with no pregnant member.
  struct HouseholdSearchContext {
    bool IsValid(FamilyImpl* household) const;
  };
  struct Factory : SingleKeyFactory<MoveOutHousehold> {
    Factory() : SingleKeyFactory("Move Out Household") {}
  };
  explicit MoveOutHousehold(ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  FamilyImpl* GetHousehold() const { return m_household; }

 private:
  FamilyImpl* m_household = nullptr;
  HouseholdCreationSpec m_spec;
};

class SplitHousehold : public StoryAction {
 public:
  // Households with two or more adults of whom a young adult or an ex can leave.
  struct HouseholdSearchContext {
    bool IsValid(FamilyImpl* household) const;
  };
  struct Factory : SingleKeyFactory<SplitHousehold> {
    Factory() : SingleKeyFactory("Split Household") {}
  };
  explicit SplitHousehold(ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  FamilyImpl* GetHousehold() const { return m_household; }
  Neighbor* GetLeaver() const { return m_leaver; }

 private:
  FamilyImpl* m_household = nullptr;
  Neighbor* m_leaver = nullptr;
  HouseholdCreationSpec m_stayers;
  HouseholdCreationSpec m_newHousehold;
};

class MergeHouseholds : public StoryAction {
 public:
  // Households with room for another member.
  struct PrimaryHouseholdSearchContext {
    bool IsValid(FamilyImpl* household) const;
  };
  // Other households that fit with the primary (none pregnant when it lives out of town).
  struct SecondaryHouseholdSearchContext {
    FamilyImpl* primary;
    bool IsValid(FamilyImpl* household) const;
  };
  struct Factory : SingleKeyFactory<MergeHouseholds> {
    Factory() : SingleKeyFactory("Merge Households") {}
  };
  explicit MergeHouseholds(ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  FamilyImpl* GetPrimary() const { return m_primary; }
  FamilyImpl* GetSecondary() const { return m_secondary; }
  // Whether the two households fit into one (the limit, pregnancies out of town).
  static bool Fit(FamilyImpl* primary, FamilyImpl* secondary);

 private:
  FamilyImpl* m_primary = nullptr;
  FamilyImpl* m_secondary = nullptr;
  HouseholdCreationSpec m_merged;
};

class EmigrateHousehold : public StoryAction {
 public:
  // Households in town with no boss, person with coworkers or spawned visitor.
  struct HouseholdSearchContext {
    bool IsValid(FamilyImpl* household) const;
  };
  struct Factory : SingleKeyFactory<EmigrateHousehold> {
    Factory() : SingleKeyFactory("Emigrate Household") {}
  };
  explicit EmigrateHousehold(ActionTuning* tuning);
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  FamilyImpl* GetHousehold() const { return m_household; }

 private:
  FamilyImpl* m_household = nullptr;
};

template <typename Action>
StoryAction* SingleKeyFactory<Action>::CreateAction(const char* key, ActionTuning* tuning) {
  if (key == nullptr) return nullptr;
  for (const char *a = key, *b = m_key;; ++a, ++b) {
    if (*a != *b) return nullptr;
    if (*a == 0) break;
  }
  return new Action(tuning);
}

}  // namespace Simulation::StoryProgression
