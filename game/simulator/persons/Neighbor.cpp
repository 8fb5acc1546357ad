#include "game/simulator/persons/Neighbor.h"

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/goals/WishesManager.h"

Neighbor::Neighbor(int tukType) : m_skills(new Simulation::Skills::SkillManager(this)) {
  SetTukType(tukType);
  m_commodities.reset(new Simulation::CommodityManager(this));
  m_mood.reset(new Simulation::Mood::MoodManager(this));
  m_moodlets.reset(new Simulation::Moodlets::MoodletManager(this));
  m_wishes.reset(new Simulation::WishesManager);
  m_wishes->SetNeighbor(this);
}

bool Neighbor::HasMoodlet(int moodletName) const {
  return m_moodlets != nullptr &&
         m_moodlets->HasElement(static_cast<Simulation::Moodlets::MoodletNames>(moodletName));
}

bool Neighbor::HasTrait(uint32_t trait) const {
  return m_commodities != nullptr &&
         m_commodities->HasCommodity(static_cast<Simulation::CommodityKind>(trait));
}

Neighbor::~Neighbor() = default;

void Neighbor::SetTukType(int tukType) {
  m_tukType = tukType;
  m_ageType = tukType >= kBaby && tukType <= kElder ? 1u << tukType : 0u;
}
