#include "game/simulator/persons/Neighbor.h"

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/Skills.h"

Neighbor::Neighbor(int tukType) : m_skills(new Simulation::Skills::SkillManager(this)) {
  SetTukType(tukType);
  m_commodities.reset(new Simulation::CommodityManager(this));
  m_mood.reset(new Simulation::Mood::MoodManager(this));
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
