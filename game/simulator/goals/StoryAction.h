// A story action: a change story progression can make to the town. It chooses its subjects when
// it is made (through the random selections below, filtered by a search context), describes its
// outcome to the demographics without changing anything, and changes the town only when it is
// executed. Factories make the actions by key.
#pragma once

#include <functional>
#include <vector>

class Family;
class FamilyImpl;
class Neighbor;

namespace Simulation::StoryProgression {

class ActionTuning;
class Demographic;

class StoryAction {
 public:
  // Accepts every person.
  struct TukSearchAllContext {
    bool IsValid(Neighbor* person) const { return (void)person, true; }
  };

  explicit StoryAction(ActionTuning* tuning) : m_tuning(tuning) {}
  virtual ~StoryAction() = default;
  StoryAction(const StoryAction&) = delete;
  StoryAction& operator=(const StoryAction&) = delete;

  virtual bool IsValid() const = 0;
  virtual float GetMultiplier() { return 1.0f; }
  // Applies the described outcome to the demographics; never changes the town.
  virtual void UpdateDemographics(std::vector<Demographic*>& demographics) {
    (void)demographics;
  }
  virtual void Execute() {}
  virtual ActionTuning* GetTuning() { return m_tuning; }

  // A person of an in-town, usable household other than the active one, not a service person,
  // that the context accepts; drawn with the C library's generator. Null for none.
  template <typename Context>
  static Neighbor* SelectRandomTukDescription(Context context) {
    return SelectTuk([&context](Neighbor* p) { return context.IsValid(p); });
  }
  // A usable household other than the active one that the context accepts; null for none.
  template <typename Context>
  static FamilyImpl* SelectRandomHousehold(Context context) {
    return SelectHousehold([&context](FamilyImpl* f) { return context.IsValid(f); });
  }
  // A lot of the town the context accepts; 0 for none.
  template <typename Context>
  static int SelectRandomLot(Context context) {
    return SelectLot([&context](int lot) { return context.IsValid(lot); });
  }

  // The household of the player's selected person; null without a selection.
  static FamilyImpl* GetActiveHousehold();
  // Whether the player has a person selected.
  static bool IsTukSelected();
  // The neighbourhood's largest number of persons in a household.
  static int GetHouseholdLimit();
  // A person of a household in town goes home to the household's lot.
  static void SendTukHome(Neighbor* person);
  // A member of the household (not the person's own) is the person's friend, romance, ex or enemy.
  static bool HasSignificantRelationship(FamilyImpl* household, Neighbor* person);
  static bool HasSignificantRelationship(FamilyImpl* a, FamilyImpl* b);
  static FamilyImpl* HouseholdOf(const Neighbor* person);
  static Neighbor* FindTuk(int guid);
  // The records of the household's members in member order (missing records skipped).
  static std::vector<Neighbor*> MembersOf(const FamilyImpl* household);

 private:
  static Neighbor* SelectTuk(const std::function<bool(Neighbor*)>& accept);
  static FamilyImpl* SelectHousehold(const std::function<bool(FamilyImpl*)>& accept);
  static int SelectLot(const std::function<bool(int)>& accept);

  ActionTuning* m_tuning;
};

// Two actions made by key, run one after the other.
class CombinationAction : public StoryAction {
 public:
  CombinationAction(ActionTuning* tuning, const char* keyA, const char* keyB);
  ~CombinationAction() override;
  bool IsValid() const override;
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  virtual void OnActionACompleted() {}
  virtual void OnActionBCompleted() {}

 protected:
  StoryAction* m_a;
  StoryAction* m_b;
};

class StoryActionFactory {
 public:
  virtual ~StoryActionFactory() = default;
  virtual void GetActionKeys(std::vector<const char*>& keys) { (void)keys; }
  // A new action for a key the factory serves (exact text); null otherwise.
  virtual StoryAction* CreateAction(const char* key, ActionTuning* tuning) {
    (void)key, (void)tuning;
    return nullptr;
  }
};

}  // namespace Simulation::StoryProgression
