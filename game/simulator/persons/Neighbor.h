// The persistent record of a person. Started with what the needs read of it (age type, person
// kind, the live person, the commodity and skill managers it owns, and the person's situation); the
// rest of the record (its 109 fields, family, relationships, inventory and save stream) grows here.
#pragma once

#include <cstdint>
#include <memory>

class cXObject;
namespace Simulation {
class CommodityManager;
}
namespace Simulation::Mood {
class MoodManager;
}
namespace Simulation::Moodlets {
class MoodletManager;
}
namespace Simulation::Skills {
class SkillManager;
}
namespace Simulation {
class WishesManager;
}

class Neighbor {
 public:
  // Person kinds (tTukType) and age-type bits.
  enum { kBaby = 0, kChild = 1, kTeen = 2, kYoungAdult = 3, kAdult = 4, kElder = 5 };
  enum : uint32_t {
    kAgeBaby = 1,
    kAgeChild = 2,
    kAgeTeen = 4,
    kAgeYoungAdult = 8,
    kAgeAdult = 16,
    kAgeElder = 32
  };

  explicit Neighbor(int tukType = kAdult);
  virtual ~Neighbor();
  Neighbor(const Neighbor&) = delete;
  Neighbor& operator=(const Neighbor&) = delete;

  int GetTukType() const { return m_tukType; }
  uint32_t GetAgeType() const { return m_ageType; }
  // Sets the person kind and the matching age-type bit.
  void SetTukType(int tukType);
  // The live person, or null while the person is not on the lot.
  cXObject* GetPersonObject() const { return m_person; }
  void SetPersonObject(cXObject* person) { m_person = person; }
  Simulation::Skills::SkillManager* GetSkillManager() const { return m_skills.get(); }
  Simulation::CommodityManager* GetCommodityManager() const { return m_commodities.get(); }
  Simulation::Mood::MoodManager* GetMoodManager() const { return m_mood.get(); }
  Simulation::Moodlets::MoodletManager* GetMoodletManager() const { return m_moodlets.get(); }
  Simulation::WishesManager* GetWishesManager() const { return m_wishes.get(); }
  short GetID() const { return m_id; }
  void SetID(short id) { m_id = id; }
  float GetLifetimeHappiness() const { return m_lifetimeHappiness; }
  void AddLifetimeHappiness(float amount) { m_lifetimeHappiness += amount; }
  bool HasTrait(uint32_t trait) const;
  // PENDING(Neighbor): ghosts get no moodlets.
  virtual bool IsGhost() const { return false; }

  // The person's situation as the needs read it.
  // PENDING(Neighbor): asleep, at work and at home come from the live person's state and the
  // lots; pregnancy and its hunger-and-bladder rule from the record's fields.
  virtual bool IsAsleep() const { return false; }
  virtual bool IsAtWork() const { return false; }
  virtual bool IsAtHome() const { return false; }
  virtual bool IsPregnant() const { return false; }
  virtual bool ShouldDecayHungerAndBladderFasterForPregnancy() const { return false; }
  // Whether the person has an active instance of the moodlet now.
  virtual bool HasMoodlet(int moodletName) const;

 private:
  int m_tukType = kAdult;
  uint32_t m_ageType = kAgeAdult;
  cXObject* m_person = nullptr;
  std::unique_ptr<Simulation::Skills::SkillManager> m_skills;
  std::unique_ptr<Simulation::CommodityManager> m_commodities;
  std::unique_ptr<Simulation::Mood::MoodManager> m_mood;
  std::unique_ptr<Simulation::Moodlets::MoodletManager> m_moodlets;
  std::unique_ptr<Simulation::WishesManager> m_wishes;
  short m_id = 0;
  float m_lifetimeHappiness = 0.0f;
};
