/*
 * Keeps the settings of one scenery piece and owns the instance drawn from them. Model and data
 * set ids sit in two lists of equal length, indexed by progression level. Setters name a level,
 * while getters read the current one. An instance made here is replaced or destroyed through one
 * helper, which the destructor also uses.
 */
#include "game/level/MidLotObject.h"

#include "game/level/EMidLotInstance.h"

MidLotObject::MidLotObject() : m_modelIds(1), m_datasetIds(1) {}

MidLotObject::~MidLotObject() { DestroyMidLotInstance(); }

// Word 0x85 (133) gives type 4 and priority 5, and the getter rebuilds 4 * 32 + 5 = 133.
void MidLotObject::SetStreamingPriorityAndType(uint32_t word) {
  // The priority is the low five bits: clearing only bits 5 to 12 would leave the bits above 12 in
  // both halves of a word of 8192 or more, and the word read back would not be the word stored.
  m_type = word >> 5;
  m_priority = word & 0x1Fu;
}

void MidLotObject::SetAnimId(uint32_t id) {
  const bool changed = id != m_animId;
  m_animId = id;
  if (changed && m_instance != nullptr) m_instance->SetupAnimation();
}

void MidLotObject::SetNbProgressionLevel(uint32_t n) {
  m_modelIds.resize(n);
  m_datasetIds.resize(n);
  // With n = 0 the subtraction would wrap, so the level is left alone and the id getters answer 0.
  if (n > 0 && m_currentLevel > n - 1) m_currentLevel = n - 1;
}

uint32_t MidLotObject::IncreaseCurrentProgressionLevel() {
  if (m_currentLevel + 1 < GetNbProgressionLevel()) ++m_currentLevel;
  return m_currentLevel;
}

void MidLotObject::SetLowResModelId(uint32_t id, uint32_t level) {
  if (level < m_modelIds.size()) m_modelIds[level].low = id;
}

void MidLotObject::SetHiResModelId(uint32_t id, uint32_t level) {
  if (level < m_modelIds.size()) m_modelIds[level].high = id;
}

void MidLotObject::SetLowResDatasetsId(uint32_t id, uint32_t level) {
  if (level < m_datasetIds.size()) m_datasetIds[level].low = id;
}

void MidLotObject::SetHiResDatasetsId(uint32_t id, uint32_t level) {
  if (level < m_datasetIds.size()) m_datasetIds[level].high = id;
}

// The current level is set without a range check, so the bound is tested here at each read.
uint32_t MidLotObject::GetLowResModelId() const {
  return m_currentLevel < m_modelIds.size() ? m_modelIds[m_currentLevel].low : 0;
}

uint32_t MidLotObject::GetHiResModelId() const {
  return m_currentLevel < m_modelIds.size() ? m_modelIds[m_currentLevel].high : 0;
}

uint32_t MidLotObject::GetLowResDatasetsId() const {
  return m_currentLevel < m_datasetIds.size() ? m_datasetIds[m_currentLevel].low : 0;
}

uint32_t MidLotObject::GetHiResDatasetsId() const {
  return m_currentLevel < m_datasetIds.size() ? m_datasetIds[m_currentLevel].high : 0;
}

EMidLotInstance* MidLotObject::AllocMidLotInstance(eMidLotLOD lod) {
  // The factory runs before SetInstance destroys the old instance, so both exist for a moment.
  SetInstance(MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(0, *this, lod));
  return m_instance;
}

void MidLotObject::SetInstance(EMidLotInstance* instance) {
  DestroyMidLotInstance();
  m_instance = instance;
}

void MidLotObject::DestroyMidLotInstance() {
  if (m_instance != nullptr) m_instance->SafeDelete();
  // Cleared so that a later call, such as the destructor's, does not delete it twice.
  m_instance = nullptr;
}
