#include "game/simulator/persons/Neighbor.h"

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/Skills.h"

Neighbor::Neighbor(int tukType) : m_skills(new Simulation::Skills::SkillManager(this)) {
  SetTukType(tukType);
  m_commodities.reset(new Simulation::CommodityManager(this));
}

Neighbor::~Neighbor() = default;

void Neighbor::SetTukType(int tukType) {
  m_tukType = tukType;
  m_ageType = tukType >= kBaby && tukType <= kElder ? 1u << tukType : 0u;
}
