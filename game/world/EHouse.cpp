#include "game/world/EHouse.h"

#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/weather/WeatherManager.h"

EHouse::~EHouse() {
  if (m_worldLighting != nullptr) {
    if (m_pLevel != nullptr && m_pLevel->GetWorldLighting() == m_worldLighting)
      m_pLevel->SetWorldLighting(nullptr);
    delete m_worldLighting;
    m_worldLighting = nullptr;
  }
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

void EHouse::BuildWorldLighting(const Level::LightingSequence* table) {
  if (m_pLevel == nullptr || m_worldLighting != nullptr) return;
  m_worldLighting = new WorldLighting();
  m_worldLighting->SetDayNightLightTable(table);
  m_pLevel->SetWorldLighting(m_worldLighting);
  // The set-up flushes the grid: the first update builds it with the house's rooms.
  m_worldLighting->InitializeLightingGrid();
}

float EHouse::ClockHours(int32_t gameSeconds) {
  int32_t rem = gameSeconds % 86400;
  if (rem < 0) rem += 86400;
  float hours = 6.5f + float(rem) / 3600.0f;
  if (hours >= 24.0f) hours -= 24.0f;
  return hours;
}

void EHouse::UpdateLighting(int32_t gameSeconds) {
  if (WeatherManager* weather = GetWeatherManager()) weather->SetCurrentTime(gameSeconds);
  if (m_worldLighting == nullptr) return;
  m_worldLighting->OutsideLightsUpdate(ClockHours(gameSeconds), m_lightingEntry);
  // PENDING(RoomManager): the house's room count; the outdoors alone until the rooms exist.
  m_worldLighting->UpdateLightingEtc(1);
}
