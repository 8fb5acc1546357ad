// The town's demographics: each measures one number or one distribution over the town (occupied
// lots, persons per lot, employment, gender balance, household sizes, career levels, likings),
// compares it with its desired shape from the tuning and reports an error. Demographics owns one of
// each kind, measures the town, proposes story actions from the demographics furthest from their
// targets and scores an action by applying its described outcome to copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/simulator/goals/CreationSpecs.h"
#include "game/simulator/goals/DemographicTuningTable.h"

class FamilyImpl;
class Neighbor;

namespace Simulation {
class DesireCurve;
}

namespace Simulation::StoryProgression {

class StoryAction;

class Demographic {
 public:
  // What Demographics::Collect feeds a demographic.
  enum Interest : unsigned { kPersons = 1, kLots = 2, kHouseholds = 4, kRelationships = 8 };

  Demographic() = default;
  Demographic(const Demographic&) = default;
  virtual ~Demographic() = default;
  virtual void Clear() {}
  virtual unsigned GetInterestSet() { return 0; }
  virtual const char* GetTuningKey() const { return ""; }
  virtual float GetError() = 0;
  virtual void Complete() {}
  // A new action that moves this demographic toward its target (null for none), owned by the
  // caller.
  virtual StoryAction* GetRandomActionItem() const { return nullptr; }
  virtual Demographic* Clone() { return nullptr; }
  virtual const DemographicTuning* GetTuning() const { return m_tuning; }
  virtual bool IsValid() { return true; }
  virtual void Add(int lot) { (void)lot; }
  virtual void Add(FamilyImpl* household) { (void)household; }
  virtual void Add(HouseholdCreationSpec& spec) { (void)spec; }
  virtual void Remove(FamilyImpl* household) { (void)household; }
  virtual void Modify(FamilyImpl* household, HouseholdCreationSpec& spec) {
    Remove(household);
    Add(spec);
  }
  virtual void Add(Neighbor* person) { (void)person; }
  virtual void Add(TukCreationSpec& spec) { (void)spec; }
  virtual void Remove(Neighbor* person) { (void)person; }
  virtual void Modify(Neighbor* person, TukCreationSpec& spec) {
    Remove(person);
    Add(spec);
  }
  virtual void Add(RelationshipSpec spec) { (void)spec; }
  virtual void Remove(RelationshipSpec spec) { (void)spec; }
  virtual void CustomCollect() {}
  // Takes the tuning under the demographic's key; false when the table has none.
  virtual bool AttachTuning(const DemographicTuningTable* table);

 protected:
  // The action of a name drawn from the list; null for an empty list.
  static StoryAction* CreateRandomAction(const std::vector<std::string>& keys);

  const DemographicTuning* m_tuning = nullptr;
};

class SingleValuedDemographic : public Demographic {
 public:
  float GetError() override;
  StoryAction* GetRandomActionItem() const override;
  virtual float GetValue() const = 0;

 protected:
  static float Ratio(int32_t a, int32_t b) { return b != 0 ? float(a) / float(b) : 0.0f; }
};

class HistogramDemographic : public Demographic {
 public:
  struct Bucket {
    float lower = 0.0f;
    float upper = 0.0f;
    float value = 0.0f;
    float width = 0.0f;
  };

  HistogramDemographic() = default;
  HistogramDemographic(const HistogramDemographic& other);
  ~HistogramDemographic() override;
  HistogramDemographic& operator=(const HistogramDemographic&) = delete;

  void Clear() override;
  float GetError() override;
  void Complete() override;
  StoryAction* GetRandomActionItem() const override;
  bool IsValid() override { return m_totalCount > 0; }
  bool AttachTuning(const DemographicTuningTable* table) override;

  bool SetBuckets(const std::vector<Bucket>& buckets);
  void AddItem(float x);
  void RemoveItem(float x);
  void AddMultipleItems(float x, int n);
  // The bucket with lower <= x < upper; -1 for none.
  int BucketIndex(float x) const;

  const std::vector<Bucket>& GetBuckets() const { return m_buckets; }
  const std::vector<float>& GetValues() const { return m_values; }
  float GetWidth() const { return m_totalWidth; }
  int32_t GetTotalCount() const { return m_totalCount; }
  float GetScaledCount() const { return m_scaledCount; }
  DesireCurve* GetCurve() const { return m_curve.get(); }
  float GetArea() const { return m_area; }

 private:
  std::vector<Bucket> m_buckets;
  std::vector<float> m_values;
  float m_totalWidth = 0.0f;
  int32_t m_totalCount = 0;
  float m_scaledCount = 0.0f;
  std::unique_ptr<DesireCurve> m_curve;
  float m_area = 0.0f;
};

class LotDensity : public SingleValuedDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  void Clear() override { m_lots = m_occupied = 0; }
  unsigned GetInterestSet() override { return kLots | kHouseholds; }
  const char* GetTuningKey() const override { return "LotDensity"; }
  Demographic* Clone() override { return new LotDensity(*this); }
  void Add(int lot) override;
  void Add(FamilyImpl* household) override;
  void Add(HouseholdCreationSpec& spec) override;
  void Remove(FamilyImpl* household) override;
  float GetValue() const override { return Ratio(m_occupied, m_lots); }
  // Fewer than four free house lots, or not more than a tenth of them free, allow no more.
  virtual bool AllowMoreStoryProgressionMoveIns() const;
  int32_t GetLots() const { return m_lots; }
  int32_t GetOccupied() const { return m_occupied; }

 protected:
  int32_t m_lots = 0;
  int32_t m_occupied = 0;
};

class PopulationDensity : public SingleValuedDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  void Clear() override { m_lots = m_persons = 0; }
  unsigned GetInterestSet() override { return kPersons | kLots; }
  const char* GetTuningKey() const override { return "PopulationDensity"; }
  Demographic* Clone() override { return new PopulationDensity(*this); }
  void Add(int lot) override;
  void Add(Neighbor* person) override;
  void Add(TukCreationSpec& spec) override;
  void Remove(Neighbor* person) override;
  float GetValue() const override { return Ratio(m_persons, m_lots); }

 private:
  int32_t m_lots = 0;
  int32_t m_persons = 0;
};

class EmploymentRate : public SingleValuedDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  void Clear() override { m_persons = m_employed = 0; }
  unsigned GetInterestSet() override { return kPersons; }
  void Add(Neighbor* person) override;
  void Add(TukCreationSpec& spec) override;
  void Remove(Neighbor* person) override;
  float GetValue() const override { return Ratio(m_employed, m_persons); }

 protected:
  virtual bool Counts(uint32_t ageType) const = 0;

 private:
  int32_t m_persons = 0;
  int32_t m_employed = 0;
};

class AdultEmploymentRate : public EmploymentRate {
 public:
  const char* GetTuningKey() const override { return "AdultEmployment"; }
  Demographic* Clone() override { return new AdultEmploymentRate(*this); }

 protected:
  bool Counts(uint32_t ageType) const override { return ageType == 8 || ageType == 16; }
};

class ElderEmploymentRate : public EmploymentRate {
 public:
  const char* GetTuningKey() const override { return "ElderEmployment"; }
  Demographic* Clone() override { return new ElderEmploymentRate(*this); }

 protected:
  bool Counts(uint32_t ageType) const override { return ageType == 32; }
};

class GenderBalance : public SingleValuedDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  void Clear() override { m_persons = m_males = 0; }
  unsigned GetInterestSet() override { return kPersons; }
  const char* GetTuningKey() const override { return "GenderBalance"; }
  Demographic* Clone() override { return new GenderBalance(*this); }
  void Add(Neighbor* person) override;
  void Add(TukCreationSpec& spec) override;
  void Remove(Neighbor* person) override;
  float GetValue() const override { return Ratio(m_males, m_persons); }

 private:
  int32_t m_persons = 0;
  int32_t m_males = 0;
};

class FamilySize : public HistogramDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  unsigned GetInterestSet() override { return kHouseholds; }
  const char* GetTuningKey() const override { return "FamilySize"; }
  Demographic* Clone() override { return new FamilySize(*this); }
  void Add(FamilyImpl* household) override;
  void Remove(FamilyImpl* household) override;
};

class CareerLevel : public HistogramDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  unsigned GetInterestSet() override { return kPersons; }
  const char* GetTuningKey() const override { return "CareerLevel"; }
  Demographic* Clone() override { return new CareerLevel(*this); }
  void Add(Neighbor* person) override;
  void Add(TukCreationSpec& spec) override;
  void Remove(Neighbor* person) override;
};

class RelationshipLiking : public HistogramDemographic {
 public:
  using Demographic::Add;
  using Demographic::Remove;
  unsigned GetInterestSet() override { return kRelationships; }
  const char* GetTuningKey() const override { return "RelationshipLiking"; }
  Demographic* Clone() override { return new RelationshipLiking(*this); }
  void Add(RelationshipSpec spec) override { AddItem(spec.GetLiking()); }
  void Remove(RelationshipSpec spec) override { RemoveItem(spec.GetLiking()); }
  void CustomCollect() override;
};

// The persons the town's demographics count: the spawner manager's persons with a record that
// are neither ghosts nor service persons.
std::vector<Neighbor*> CountedTuks();

class Demographics {
 public:
  explicit Demographics(const DemographicTuningTable* table);
  ~Demographics();
  Demographics(const Demographics&) = delete;
  Demographics& operator=(const Demographics&) = delete;

  void Clear();
  // Measures the whole town.
  void Collect();
  // Appends up to 50 candidate actions, owned by the caller.
  void GenerateActions(std::vector<StoryAction*>& out);
  // A demographic drawn favouring large errors; its factor is halved. Null for none.
  Demographic* GetBadDemographic(std::vector<float>& factors);
  // How much the action's outcome lowers the town's error (0 when not more than a small margin).
  float ScoreAction(StoryAction* action, float factor);
  bool AllowMoreStoryProgressionMoveIns() const;

  float GetTotalError() const { return m_totalError; }
  const std::vector<Demographic*>& GetAll() const { return m_all; }

 private:
  float m_totalError = 0.0f;
  std::vector<Demographic*> m_all;
  std::vector<Demographic*> m_persons;
  std::vector<Demographic*> m_households;
  std::vector<Demographic*> m_lots;
  std::vector<Demographic*> m_relationships;
  LotDensity* m_lotDensity = nullptr;
};

}  // namespace Simulation::StoryProgression
