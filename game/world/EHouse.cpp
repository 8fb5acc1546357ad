#include "game/world/EHouse.h"

#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"

EHouse::~EHouse() {
  if (m_takenLevel == nullptr) return;
  if (m_pLevel == m_takenLevel) m_pLevel = nullptr;
  _levelman.DelRef(m_takenLevel, EResourceManager::kDelRefNormal);
  m_takenLevel = nullptr;
}

void EHouse::TakeLevel(const char* name) {
  if (!_levelman.IsEnabled() || !_levelman.IsValid(EResourceManager::CalcId(name))) return;
  auto* level = static_cast<ERLevel*>(_levelman.AddRef(name, nullptr, 0));
  if (level == nullptr) return;
  if (m_takenLevel != nullptr) _levelman.DelRef(m_takenLevel, EResourceManager::kDelRefNormal);
  m_takenLevel = level;
  m_pLevel = level;
}
